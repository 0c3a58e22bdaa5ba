// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using RunExpectations::AddressError;
using RunExpectations::readFile;

// Whole runs from an address to a set folder, README.TXT and the completion message.
class TestSetDownloader final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void wholeSetOverTwoPages();
    void progressEveryFifthPhoto_data();
    void progressEveryFifthPhoto();
    void cancelDuringSeventhPhoto();
    void readmeKeepsTheAddressByteForByte();
    void messageNamesTheAddressAsItIsAtTheEnd();
    void emptyAddressRunsNothing();
    void addressWithoutSetWritesNothing_data();
    void addressWithoutSetWritesNothing();
    void severalAddressesAtOnceRunNothing_data();
    void severalAddressesAtOnceRunNothing();
    void guestPassLeadsToItsSet();
    void pastedAddressWithStrayWhitespace();
    void missingDesktopIsCreated();
    void desktopFolderOfTheUserDirs_data();
    void desktopFolderOfTheUserDirs();
    void setFolderThatCannotBeMadeStopsTheRun();
    void hostilePageRunsAndWritesNothingElse();
    void junkLinesAreNeitherFetchedNorCounted();

private:
    // Discards the RunOutcome; these cases check the view, the disk and the request log instead.
    void run(RecordingView &view);
    QString setFolder(const QString &setId) const { return sandbox().desktop() + u'/' + setId; }
    QStringList filesUnderHome() const;
};

void TestSetDownloader::run(RecordingView &view)
{
    SetDownloader(view).getTheSet();
}

QStringList TestSetDownloader::filesUnderHome() const
{
    QStringList files;
    // Walks the sandbox home with subfolders, including hidden and system files, so anything a run
    // wrote anywhere under home is seen.
    QDirIterator it(sandbox().home(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Strips the home prefix and its slash: home "/h" and "/h/Desktop/1/README.TXT" give
        // "Desktop/1/README.TXT".
        const QString file = it.next().mid(sandbox().home().size() + 1);
        // The application's own folder: its cookie jars and nothing a page chose.
        if (!file.startsWith(u".cache/albumhaul/"_s))
            files.append(file);
    }
    files.sort();
    return files;
}

void TestSetDownloader::wholeSetOverTwoPages()
{
    // The id ending in 023 gives 23 photos, which the fake site spreads over two set pages.
    const QString setId = u"72157600000000023"_s;
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    run(view);

    QStringList expected;
    for (int k = 1; k <= 23; ++k) {
        const QString name = FakeSite::largeFileName(setId, k);
        expected.append(name);
        // Each large file must equal, byte for byte, what the fake site serves for that photo's
        // large address.
        QCOMPARE(readFile(setFolder(setId) + u"/large/"_s + name),
                 FakeSite::imageBytes(FakeSite::largeImageAddress(setId, k)));
    }
    expected.sort();
    QCOMPARE(QDir(setFolder(setId) + u"/large"_s).entryList(QDir::Files, QDir::Name), expected);
    // No medium image is kept because every large image was found.
    QVERIFY(QDir(setFolder(setId) + u"/medium"_s).isEmpty());

    const QString message = u"The Flickr Set '"_s + setId +
                            u"' was downloaded with 23 photos from url '"_s + view.addressText +
                            u"' by Albumhaul.  Why not donate a dollar?"_s;
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(readFile(setFolder(setId) + u"/README.TXT"_s), message.toUtf8() + '\n');
    // The progress window is shown first. The run ends by hiding it, disabling it, beeping and
    // showing the message, in that order.
    QCOMPARE(view.calls.first(), u"visible on"_s);
    QCOMPARE(view.calls.mid(view.calls.size() - 4),
             (QStringList{u"visible off"_s, u"enabled off"_s, u"beep"_s, u"message"_s}));

    // Page 2 once (the paginator's "next" repeats it), and never the service's home page.
    const QStringList requests = site().requests();
    QCOMPARE(requests.count(u"GET "_s + view.addressText + u"?page=2"_s), 1);
    QVERIFY(!requests.contains(u"GET http://www.flickr.com/"_s));
    QVERIFY(!requests.contains(u"GET http://www.flickr.com"_s));
}

void TestSetDownloader::progressEveryFifthPhoto_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<QList<int>>("values");
    // Progress moves after each fifth photo, so 4 photos never move the bar.
    QTest::newRow("4 photos never move the bar") << u"72157600000000004"_s << QList<int>{};
    QTest::newRow("10 photos") << u"72157600000000010"_s << QList<int>{50, 100};
    // Values are truncated percentages: 5/23 gives 21.7 and so 21, 10/23 gives 43, 15/23 gives 65,
    // and 20/23 gives 86.9 and so 86.
    QTest::newRow("23 photos") << u"72157600000000023"_s << QList<int>{21, 43, 65, 86};
}

void TestSetDownloader::progressEveryFifthPhoto()
{
    QFETCH(QString, setId);
    QFETCH(QList<int>, values);
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    run(view);
    QCOMPARE(view.barValues, values);
    if (!values.isEmpty()) {
        // Checks the order of calls that follows the first bar value: refreshes, an update, then a
        // poll.
        const qsizetype at = view.calls.indexOf(u"value "_s + QString::number(values.first()));
        QCOMPARE(view.calls.mid(at, 6),
                 (QStringList{u"value "_s + QString::number(values.first()), u"refresh window"_s,
                              u"refresh bar"_s, u"refresh window"_s, u"update now"_s, u"poll"_s}));
    }
    // One poll per photo, so the poll count equals the count in the id's last three digits.
    QCOMPARE(view.polls, setId.right(3).toInt());
}

void TestSetDownloader::cancelDuringSeventhPhoto()
{
    const QString setId = u"72157600000000010"_s;
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    // Cancels at poll 7 of 10. Photos 1 to 7 are on disk, but the report says 6, so the photo
    // whose poll cancelled is not counted.
    view.onPoll = [](int poll) { return poll == 7; };
    run(view);

    for (int k = 1; k <= 10; ++k) {
        const bool fetched =
            QFile::exists(setFolder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, k));
        QVERIFY2(fetched == (k <= 7), qPrintable(QString::number(k)));
    }
    QCOMPARE(view.polls, 7);
    // Only one bar value, 50 (5 of 10), is reached before the cancel.
    QCOMPARE(view.barValues, QList<int>{50});
    QVERIFY(view.messages.value(0).contains(u" was downloaded with 6 photos "_s));
    QVERIFY(readFile(setFolder(setId) + u"/README.TXT"_s).contains(" with 6 photos "));
}

void TestSetDownloader::readmeKeepsTheAddressByteForByte()
{
    const QString setId = u"72157600000000002"_s;
    RecordingView view;
    // Shell metacharacters in the address must reach README.TXT verbatim. If a shell interpreted
    // the text, a CANARY file would appear in the working directory.
    view.addressText =
        FakeSite::setAddress(setId) + u"?x=\\c\\n'\"$HOME`touch${IFS}CANARY`$(touch${IFS}CANARY)"_s;
    run(view);
    QCOMPARE(readFile(setFolder(setId) + u"/README.TXT"_s),
             "The Flickr Set '" + setId.toUtf8() + "' was downloaded with 2 photos from url '" +
                 view.addressText.toUtf8() + "' by Albumhaul.  Why not donate a dollar?\n");
    QVERIFY(!QFile::exists(sandbox().workDir() + u"/CANARY"_s));
}

void TestSetDownloader::messageNamesTheAddressAsItIsAtTheEnd()
{
    RecordingView view;
    view.addressText = FakeSite::setAddress(u"72157600000000003"_s);
    // Edits the address at every poll; the message must name the text as it is when the run ends.
    view.onPoll = [&view](int) {
        view.addressText = u"edited meanwhile"_s;
        return false;
    };
    run(view);
    QVERIFY(view.messages.value(0).endsWith(
        u"from url 'edited meanwhile' by Albumhaul.  Why not donate a dollar?"_s));
}

void TestSetDownloader::emptyAddressRunsNothing()
{
    RecordingView view;
    run(view);
    // An empty address produces only the error message: no window, no request and no file.
    QCOMPARE(view.calls, QStringList{u"message"_s});
    QCOMPARE(view.messages, QStringList{AddressError});
    QVERIFY(site().requests().isEmpty());
    QVERIFY(filesUnderHome().isEmpty());
}

void TestSetDownloader::addressWithoutSetWritesNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("page");
    const QString fixture = u"http://www.flickr.com/photos/tester/sets/hostile/"_s;
    QTest::newRow("not a set page")
        << u"http://www.flickr.com/photos/tester/tags/"_s << QByteArray("<html>tags</html>");
    // The .invalid domain never resolves, and no page is set for it.
    QTest::newRow("nothing answers") << u"http://nowhere.invalid/"_s << QByteArray();
    QTest::newRow("not even an address") << u"-o /tmp/x"_s << QByteArray();
    // Each hostile-identifier row serves a set page whose only link carries an identifier the run
    // must reject: "..", an empty one, one with a space, or one that starts with a dash.
    QTest::newRow("set identifier climbs out")
        << fixture << PageFixtures::setPage({u"/photos/x/1/in/set-../"_s});
    QTest::newRow("set identifier is a path")
        << fixture << PageFixtures::setPage({u"/photos/x/1/in/set-"_s});
    QTest::newRow("set identifier with a space")
        << fixture << PageFixtures::setPage({u"/photos/x/1/in/set-a b/"_s});
    QTest::newRow("set identifier is an option")
        << fixture << PageFixtures::setPage({u"/photos/x/1/in/set--rf/"_s});
}

void TestSetDownloader::addressWithoutSetWritesNothing()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, page);
    // Rows with no page leave the address unanswered by the fake site.
    if (!page.isEmpty())
        QVERIFY(site().setPage(address, page));
    RecordingView view;
    view.addressText = address;
    run(view);
    QCOMPARE(view.messages, QStringList{AddressError});
    QVERIFY(view.barValues.isEmpty());
    QCOMPARE(filesUnderHome(), QStringList());
    // Besides the error, nothing may be written and no progress shown.
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
}

void TestSetDownloader::severalAddressesAtOnceRunNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    const QString one = FakeSite::setAddress(u"72157600000000001"_s);
    const QString other = FakeSite::setAddress(u"72157600000000004"_s);
    // The message counts the addresses found in the text, so the three-address row below expects
    // 3, including the one without a scheme.
    const QString two = u"ERROR!  2 addresses were given as one: give one address at a time."_s;
    QTest::newRow("two lines") << one + u'\n' + other << two;
    QTest::newRow("one line, a space between") << one + u' ' + other << two;
    QTest::newRow("the second pasted right after the first") << one + other << two;
    QTest::newRow("in a sentence") << u"See "_s + one + u" and <"_s + other + u">."_s << two;
    QTest::newRow("three, one without a scheme")
        << one + u"\n"_s + other + u"\nflic.kr/s/abc"_s
        << u"ERROR!  3 addresses were given as one: give one address at a time."_s;
}

void TestSetDownloader::severalAddressesAtOnceRunNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    RecordingView view;
    view.addressText = address;
    run(view);
    if (message.isEmpty()) {
        QCOMPARE(
            QDir(setFolder(u"72157600000000001"_s) + u"/large"_s).entryList(QDir::Files).size(), 1);
        return;
    }
    QCOMPARE(view.messages, QStringList{message});
    // With several addresses, nothing is requested and the desktop stays empty.
    QVERIFY(site().requests().isEmpty());
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
}

void TestSetDownloader::guestPassLeadsToItsSet()
{
    RecordingView view;
    // A guest pass address is followed to set ...005, whose 5 photos are saved.
    view.addressText = u"http://www.flickr.com/gp/12345678@N00/AbCdEf"_s;
    run(view);
    const QString setId = u"72157600000000005"_s;
    QCOMPARE(QDir(setFolder(setId) + u"/large"_s).entryList(QDir::Files).size(), 5);
    QVERIFY(view.messages.value(0).startsWith(u"The Flickr Set '72157600000000005' was "
                                              "downloaded with 5 photos from url "_s));
}

void TestSetDownloader::pastedAddressWithStrayWhitespace()
{
    const QString setId = u"72157600000000001"_s;
    RecordingView view;
    // A leading space and a trailing line end are trimmed before use.
    view.addressText = u" "_s + FakeSite::setAddress(setId) + u"\n"_s;
    run(view);
    QCOMPARE(QDir(setFolder(setId) + u"/large"_s).entryList(QDir::Files).size(), 1);
    // The address the run used: a line end in it made two lines of README.TXT's first.
    QVERIFY(
        view.messages.value(0).contains(u"from url '"_s + FakeSite::setAddress(setId) + u"' by"_s));
}

void TestSetDownloader::missingDesktopIsCreated()
{
    // The whole desktop is removed; the run must create it again along with the set folder.
    QVERIFY(QDir(sandbox().desktop()).removeRecursively());
    RecordingView view;
    view.addressText = FakeSite::setAddress(u"72157600000000001"_s);
    run(view);
    QVERIFY(QFile::exists(setFolder(u"72157600000000001"_s) + u"/README.TXT"_s));
    QCOMPARE(QDir(setFolder(u"72157600000000001"_s) + u"/large"_s).entryList(QDir::Files).size(),
             1);
}

void TestSetDownloader::desktopFolderOfTheUserDirs_data()
{
    // The desktop environment's user-dirs file (HOME is the sandbox's, XDG_CONFIG_HOME
    // unset), and where the set folder goes, under HOME.
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("desktop");
    QTest::newRow("named under $HOME")
        << QByteArray("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n")
        << u"Schreibtisch"_s;
    // "HOME/" without the dollar sign is replaced below by the sandbox's absolute home, so this
    // row names the desktop by a full path.
    QTest::newRow("named by its full path")
        << QByteArray("XDG_DESKTOP_DIR=\"HOME/Bureau\"\n") << u"Bureau"_s;
    QTest::newRow("not named") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n")
                               << u"Desktop"_s;
    QTest::newRow("escaped quote")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n") << u"My \"Desk\""_s;
    QTest::newRow("last line wins")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/New\"\n") << u"New"_s;
    // Only "$HOME/..." and absolute paths are allowed: these put the set folder in the
    // directory the run started in (one literally named ""), or had the shell and the
    // program disagree on where it was.
    QTest::newRow("relative") << QByteArray("XDG_DESKTOP_DIR=\"Desk2\"\n") << u"Desktop"_s;
    QTest::newRow("empty") << QByteArray("XDG_DESKTOP_DIR=\"\"\n") << u"Desktop"_s;
    QTest::newRow("tilde") << QByteArray("XDG_DESKTOP_DIR=\"~/Desk3\"\n") << u"Desktop"_s;
    QTest::newRow("unquoted") << QByteArray("XDG_DESKTOP_DIR=$HOME/Desk4\n") << u"Desktop"_s;
    QTest::newRow("$HOME without its slash")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOMEDesk5\"\n") << u"Desktop"_s;
}

void TestSetDownloader::desktopFolderOfTheUserDirs()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, desktop);
    const QString home = sandbox().home();
    QVERIFY(QDir(home).mkpath(u".config"_s));
    QFile file(home + u"/.config/user-dirs.dirs"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the sequence quote followed by HOME/ is replaced, so "$HOME/" rows keep their variable.
    // The result is a quote, the encoded home, then a slash.
    file.write(userDirs.replace("\"HOME/", QByteArray('"' + QFile::encodeName(home) + '/')));
    file.close();
    const QString setId = u"72157600000000001"_s;

    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    SetDownloader engine(view);
    const RunOutcome outcome = engine.getTheSet();

    const QString folder = home + u'/' + desktop + u'/' + setId;
    // The set folder is home, then the chosen desktop name, then the set id.
    QCOMPARE(outcome.folder, folder);
    QVERIFY(QFile::exists(folder + u"/large/"_s + FakeSite::largeFileName(setId, 1)));
    // When another desktop is chosen, the sandbox's default Desktop must stay empty.
    if (desktop != u"Desktop"_s)
        QVERIFY(QDir(sandbox().desktop()).isEmpty());
    // Nothing is made where the run started, nor beside the desktop.
    QCOMPARE(QDir(sandbox().workDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // Home may hold only .config, .cache, the default Desktop and the chosen desktop folder.
    QStringList homeFolders = QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    homeFolders.removeOne(u".config"_s);
    homeFolders.removeOne(u".cache"_s);
    homeFolders.removeOne(u"Desktop"_s);
    homeFolders.removeOne(desktop);
    QCOMPARE(homeFolders, QStringList());
}

void TestSetDownloader::setFolderThatCannotBeMadeStopsTheRun()
{
    const QString setId = u"72157600000000003"_s;
    // A file where the set folder would go.
    QFile blocker(setFolder(setId));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    site().clearRequests();

    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    run(view);
    QCOMPARE(view.messages.size(), 1);
    // The single message must name the folder that could not be made.
    QVERIFY2(view.messages.first().contains(setFolder(setId)), qPrintable(view.messages.first()));
    QVERIFY(view.barValues.isEmpty());
    // The run stops before the progress window is shown and before any image host is contacted.
    QVERIFY(!view.calls.contains(u"visible on"_s));
    for (const QString &request : site().requests())
        QVERIFY2(!request.contains(u"://farm"_s), qPrintable(request));
}

void TestSetDownloader::hostilePageRunsAndWritesNothingElse()
{
    const QString web = u"http://www.flickr.com"_s;
    const QString address = web + u"/photos/tester/sets/666/"_s;
    // Seven links, all in set 666, whose photo paths carry shell commands, glob ranges, braces or
    // a path climb. All 7 must be counted as photos.
    const QStringList hrefs = {
        u"/photos/x/1;touch${IFS}CANARY;/in/set-666/"_s,
        u"/photos/x/$(touch${IFS}CANARY)/in/set-666/"_s,
        u"/photos/x/`touch${IFS}CANARY`/in/set-666/"_s,
        u"/photos/x/[1-3]/in/set-666/"_s,
        u"/photos/x/{a,b}/in/set-666/"_s,
        u"/photos/../../../in/set-666/"_s,
        u"/photos/x/a b;touch CANARY/in/set-666/"_s,
    };
    QVERIFY(site().setPage(address, PageFixtures::setPage(hrefs)));
    // The photo pages behind the links show hostile image addresses.
    const QString farm = u"http://farm1.static.flickr.com/"_s;
    const QString optionTarget = sandbox().workDir() + u"/OPTION"_s;
    const QStringList srcs = {
        farm + u"1/$(touch${IFS}CANARY)_a;touch${IFS}CANARY`touch${IFS}CANARY`.jpg"_s,
        farm + u"1/../../../../../escape.jpg"_s,
        farm + u"[1-2]/{x,y}_c.jpg -o "_s + optionTarget,
        farm + u"1/-K/x_d.jpg"_s,
    };
    // The first four links get the hostile image addresses in srcs. The fifth gets a braced
    // address. The last two links have no photo page set.
    for (int i = 0; i < srcs.size(); ++i)
        QVERIFY(site().setPage(web + hrefs.at(i), PageFixtures::photoPage({srcs.at(i)})));
    QVERIFY(site().setPage(web + hrefs.at(4),
                           PageFixtures::photoPage({farm + u"[1-2]/{x,y}_e.jpg"_s})));

    RecordingView view;
    view.addressText = address;
    run(view);

    QCOMPARE(view.messages.size(), 1);
    QVERIFY(view.messages.first().contains(u" was downloaded with 7 photos "_s));
    QVERIFY(!QFile::exists(sandbox().workDir() + u"/CANARY"_s));
    QVERIFY(!QFile::exists(optionTarget));
    // Every file written lies under Desktop/666/, the folder named from the links' set identifier.
    for (const QString &file : filesUnderHome())
        QVERIFY2(file.startsWith(u"Desktop/666/"_s), qPrintable(file));
    // The climbing image address is saved by its last name with the large-size suffix, inside
    // large/.
    QVERIFY(QFile::exists(setFolder(u"666"_s) + u"/large/escape_b.jpg"_s));
    const QStringList requests = site().requests();
    QVERIFY(requests.contains(u"GET "_s + web + hrefs.at(3)));
    QVERIFY(requests.contains(u"GET "_s + web + hrefs.at(4)));
    // The braced and bracketed address is requested literally, with the "_b" suffix, not expanded.
    QVERIFY(requests.contains(u"GET "_s + farm + u"[1-2]/{x,y}_e_b.jpg"_s));
    for (const QString &request : requests) {
        // No request may come from cutting a link at its semicolon or from expanding its braces or
        // range.
        QVERIFY2(!request.contains(u"/photos/x/1/in/"_s), qPrintable(request));
        QVERIFY2(!request.contains(u"/photos/x/a/in/"_s), qPrintable(request));
        QVERIFY2(!request.contains(u"/1/x_e"_s), qPrintable(request));
    }
}

void TestSetDownloader::junkLinesAreNeitherFetchedNorCounted()
{
    const QString address = u"http://www.flickr.com/photos/tester/sets/667/"_s;
    const QString setId = u"72157600000000003"_s;
    // A single-quoted link and a link off the site must neither be fetched nor counted.
    QByteArray junk = "<a href='/photos/tester/1/in/set-667/'>single quotes</a>\n"
                      "<a href=\"z.example/in/set-667/\">elsewhere</a>\n";
    QStringList hrefs;
    for (int k = 1; k <= 3; ++k)
        hrefs.append(FakeSite::photoPageAddress(setId, k).mid(21));
    QVERIFY(site().setPage(address, PageFixtures::setPage(hrefs, junk)));

    RecordingView view;
    view.addressText = address;
    run(view);
    QVERIFY(view.messages.value(0).contains(u" was downloaded with 3 photos "_s));
    // Three photos are counted and polled, one poll each, so the junk links add nothing.
    QCOMPARE(view.polls, 3);
    // Every request goes to the site's web host or a farm image host; the junk link's host is
    // never contacted.
    for (const QString &request : site().requests())
        QVERIFY2(request.startsWith(u"GET http://www.flickr.com/"_s) ||
                     request.startsWith(u"GET http://farm"_s),
                 qPrintable(request));
}

QTEST_GUILESS_MAIN(TestSetDownloader)
#include "tst_setdownloader.moc"
