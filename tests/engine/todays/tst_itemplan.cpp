// SPDX-License-Identifier: MIT
#include "fetch/setfolder.h"
#include "todays/albumitem.h"
#include "todays/itemplan.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Saved = PhotoListing::Saved;

// Registers AlbumItem with Qt's meta-type system so that triesInOrder_data can add an AlbumItem
// column and triesInOrder can QFETCH it. Without this, addColumn<AlbumItem> does not compile.
Q_DECLARE_METATYPE(AlbumItem)

// What each item of an album fetches, in order, from the sizes its listing offers.
class TestItemPlan final : public QObject
{
    Q_OBJECT

private slots:
    void triesInOrder_data();
    void triesInOrder();
    void jobsLandInTheirSizesFolders();
};

namespace {

// Every address that itemOffering builds starts with this prefix, and described strips it with
// mid(Host.size()). The strip cuts exactly that many characters whether or not the address begins
// with Host.
const QString Host = u"https://live.staticflickr.com/65535/"_s;

// "address>folder" for each try, folder being the subfolder it lands in, then its name.
QStringList described(const ItemPlan &plan)
{
    // Each entry reads "name > folder/fileName". For example, a Medium try for Host + "1_ab_z.jpg"
    // becomes "1_ab_z.jpg > medium/1_ab_z.jpg".
    QStringList tries;
    for (const ItemPlan::Try &attempt : plan.tries) {
        // A try that is neither Original nor Medium prints under "large/". Every sized step above
        // large therefore prints as large.
        const QString folder = attempt.counts == Saved::Original ? u"original"_s
                               : attempt.counts == Saved::Medium ? u"medium"_s
                                                                 : u"large"_s;
        tries.append(attempt.address.mid(Host.size()) + u" > "_s + folder + u'/' +
                     attempt.fileName);
    }
    return tries;
}

// Gives each size its own file name. A larger key is built into "1_c" + its length + "_" + key +
// ".jpg", so "3k" gives Host + "1_c2_3k.jpg" and "k" gives Host + "1_c1_k.jpg".
AlbumItem itemOffering(const QStringList &largerKeys, bool original)
{
    AlbumItem item;
    item.large = Host + u"1_ab_b.jpg"_s;
    item.medium = Host + u"1_ab_z.jpg"_s;
    // An empty original means the item offers none.
    item.original = original ? Host + u"1_9f_o.png"_s : QString();
    for (const QString &key : largerKeys)
        item.larger.insert(key,
                           Host + u"1_c"_s + QString::number(key.size()) + u'_' + key + u".jpg"_s);
    return item;
}

} // namespace

void TestItemPlan::triesInOrder_data()
{
    QTest::addColumn<AlbumItem>("item");
    QTest::addColumn<bool>("largest");
    QTest::addColumn<QStringList>("tries");

    const QString large = u"1_ab_b.jpg > large/1_ab_b.jpg"_s;
    const QString medium = u"1_ab_z.jpg > medium/1_ab_z.jpg"_s;
    const QString original = u"1_9f_o.png > original/1_9f_o.png"_s;
    // Rebuilds the name that itemOffering gives a larger key, so the expected strings match the
    // addresses the plan receives.
    const auto sized = [](const QString &key) -> QString {
        const QString name = u"1_c"_s + QString::number(key.size()) + u'_' + key + u".jpg"_s;
        return name + u" > large/"_s + name;
    };
    const QStringList everyLarger{u"6k"_s, u"5k"_s, u"4k"_s, u"3k"_s, u"k"_s, u"h"_s};

    // With largest off, only large and medium are tried, even though the item offers an original
    // and every larger size.
    QTest::newRow("largest off: large, medium, whatever is offered")
        << itemOffering(everyLarger, true) << false << QStringList{large, medium};
    QTest::newRow("largest, everything offered: the whole ladder")
        << itemOffering(everyLarger, true) << true
        << QStringList{original,       sized(u"6k"_s), sized(u"5k"_s),
                       sized(u"4k"_s), sized(u"3k"_s), sized(u"k"_s),
                       sized(u"h"_s),  large,          medium};
    // The keys are inserted as h then k, yet k is expected first. The ladder's order comes from
    // the plan, not from the order of insertion.
    QTest::newRow("largest, no original, 2048 and 1600")
        << itemOffering({u"h"_s, u"k"_s}, false) << true
        << QStringList{sized(u"k"_s), sized(u"h"_s), large, medium};
    QTest::newRow("largest, capped at 1024")
        << itemOffering({}, false) << true << QStringList{large, medium};
    QTest::newRow("largest, an original only")
        << itemOffering({}, true) << true << QStringList{original, large, medium};

    // Each larger entry and the original here should be left out of the plan. They cover an
    // address off Host, a query string, a name that belongs to the large size, a path that climbs
    // out with "..", and an http address. Only large and medium remain.
    AlbumItem hostile = itemOffering({}, false);
    // Off the image hosts, a query, a name of another size, a path under the name.
    hostile.larger.insert(u"6k"_s, u"https://evil.example/1_ab_6k.jpg"_s);
    hostile.larger.insert(u"5k"_s, Host + u"1_ab_5k.jpg?x=1"_s);
    hostile.larger.insert(u"4k"_s, Host + u"1_ab_b.jpg"_s);
    hostile.larger.insert(u"3k"_s, Host + u"1_ab_3k.jpg/../../x_3k.jpg"_s);
    hostile.original = u"http://live.staticflickr.com/65535/1_9f_o.jpg"_s;
    QTest::newRow("largest, addresses never fetched")
        << hostile << true << QStringList{large, medium};

    AlbumItem under1024 = itemOffering({}, false);
    under1024.large.clear();
    QTest::newRow("no large size") << under1024 << true << QStringList{medium};

    // Large is off Host and medium is empty, so no try is left. shownAs is still the large
    // address, which keeps it non-empty.
    AlbumItem noLarge = itemOffering({}, false);
    noLarge.large = u"https://evil.example/1_ab_b.jpg"_s;
    noLarge.medium.clear();
    QTest::newRow("nothing fetchable") << noLarge << true << QStringList{};
}

void TestItemPlan::triesInOrder()
{
    QFETCH(AlbumItem, item);
    QFETCH(bool, largest);
    const ItemPlan plan = ItemPlan::of(item, largest);
    QTEST(described(plan), "tries");
    // The report names an item by its large image, whatever it was saved as; one that
    // has none by the size it has.
    QCOMPARE(plan.shownAs, item.large.isEmpty() ? item.medium : item.large);
    // Every row has a large or a medium address, so shownAs is never empty.
    QVERIFY(!plan.shownAs.isEmpty());
}

void TestItemPlan::jobsLandInTheirSizesFolders()
{
    const SetFolder folder(u"/desk"_s, u"72157600000000001"_s);
    // The item offers k and an original. The plan is therefore original, k, large, medium: four
    // tries.
    const ItemPlan plan = ItemPlan::of(itemOffering({u"k"_s}, true), true);
    QCOMPARE(plan.tries.size(), 4);
    const PhotoFetch::Job original = ItemPlan::jobOf(plan.tries.at(0), folder);
    QCOMPARE(original.folder, folder.original());
    // An original keeps its own format and must be of it; the other sizes are JPEG.
    QVERIFY(original.formatByName);
    // The k size and the large size both land in the large folder.
    QCOMPARE(ItemPlan::jobOf(plan.tries.at(1), folder).folder, folder.large());
    QCOMPARE(ItemPlan::jobOf(plan.tries.at(2), folder).folder, folder.large());
    const PhotoFetch::Job medium = ItemPlan::jobOf(plan.tries.at(3), folder);
    QCOMPARE(medium.folder, folder.medium());
    QCOMPARE(medium.fileName, u"1_ab_z.jpg"_s);
    // Only an original is fetched by its own format. The medium job keeps its listed file name.
    QVERIFY(!medium.formatByName);
}

QTEST_GUILESS_MAIN(TestItemPlan)
#include "tst_itemplan.moc"
