// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "windows/window1.h"
#include "windows/window2.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

class TestInstructions final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firstRequestMakesAndShowsTheWindow();
    void windowProperties();
    void headerAndBodyText();
    void bodyFollowsTheWindowSize_data();
    void bodyFollowsTheWindowSize();
    void clickHidesItAndReopeningShowsTheSameWindowAsLeft();
    void keysCloseIt_data();
    void keysCloseIt();
    void textIsReadableOnADarkDesktop();
    void addedSectionCoversTodaysUse();

private:
    Window1 &mainWindow() { return Window1::instance(); }
    Window2 &instructions() { return Window2::instance(); }
    void openInstructions();
};

void TestInstructions::initTestCase()
{
    // Waiting until the main window is exposed makes its buttons clickable in the tests that
    // follow.
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
}

void TestInstructions::openInstructions()
{
    // Clicking PushButton2 makes Window2 on first use and only shows it on later clicks, so every
    // test can call this whatever state the window was left in.
    QTest::mouseClick(mainWindow().PushButton2(), Qt::LeftButton);
    QVERIFY(Window2::existing());
    QVERIFY(QTest::qWaitForWindowExposed(Window2::existing()));
}

// Must stay the first test: nothing may have asked for the window before.
void TestInstructions::firstRequestMakesAndShowsTheWindow()
{
    // existing() stays null until the window is first requested, which is what this test relies
    // on.
    QVERIFY(!Window2::existing());
    openInstructions();
    QVERIFY(Window2::existing()->isVisible());

    int instances = 0;
    // Counts top-level widgets, so a second Window2 made by the click would show up here.
    for (QWidget *widget : QApplication::topLevelWidgets())
        instances += qobject_cast<Window2 *>(widget) ? 1 : 0;
    QCOMPARE(instances, 1);
}

void TestInstructions::windowProperties()
{
    openInstructions();
    QCOMPARE(instructions().windowTitle(), QStringLiteral("Instructions"));
    // 502 by 353 is the starting size; the maximum must be larger so bodyFollowsTheWindowSize can
    // grow the window.
    QCOMPARE(instructions().size(), QSize(502, 353));
    QCOMPARE(instructions().minimumSize(), QSize(64, 64));
    QVERIFY(instructions().maximumWidth() > 502 && instructions().maximumHeight() > 353);
    QVERIFY(instructions().windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(instructions().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(instructions().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The body keeps margins of 20 left, 36 top, 12 right and 20 bottom: 20 + 470 + 12 = 502 and
    // 36 + 297 + 20 = 353.
    QCOMPARE(instructions().body()->geometry(), QRect(20, 36, 470, 297));
    QCOMPARE(instructions().StaticText2()->geometry(), QRect(20, 4, 452, 20));
}

void TestInstructions::headerAndBodyText()
{
    QLabel *header = instructions().StaticText2();
    QCOMPARE(header->text(), QStringLiteral("Albumhaul"));
    QVERIFY(header->font().bold());
    // Masking with AlignHorizontal_Mask drops any vertical alignment bits before comparing.
    QCOMPARE(header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    QLabel *body = instructions().StaticText1();
    QVERIFY(!body->font().bold());
    QCOMPARE(body->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QVERIFY(body->wordWrap());
    const QStringList expected = {
        QStringLiteral("Albumhaul is a very simple app for downloading all the photos in a "
                       "Flickr set (album).  By providing the full URL for the Flickr set, "
                       "Albumhaul will scrape the Flickr pages and download each image to a "
                       "folder named after the set in your Desktop folder."),
        QString(),
        QStringLiteral("Albumhaul accepts public set URLs in the form"),
        QStringLiteral("http://www.flickr.com/photos/XXXXXXXXXXXX/sets/XXXXXXXXXXXXXXXXx/"),
        QString(),
        QStringLiteral("or Guest Pass URLs in the form"),
        QStringLiteral("http://www.flickr.com/gp/XXXXXXXX@XXXX/XXXXXX"),
        QString(),
        QStringLiteral("Albumhaul will attempt to download large-format photos if they are "
                       "available."),
        QString(),
        QStringLiteral("Unfortunately, Albumhaul does not support password-protected sets "
                       "because flickr.com doesn't seem to play nice with the unix 'curl' "
                       "protocol.  Doh!"),
        QString(),
        QStringLiteral("This application is released as freeware, but if you want to donate, "
                       "that would really be appreciated.  No support is provided, as Flickr "
                       "could change their page layout at any time thus breaking the scraping "
                       "profile Albumhaul uses."),
        QString(), // the text ends with a line end
    };
    // Splitting on line feeds gives one entry per line, so blank lines become empty strings and
    // the trailing line end becomes a last empty entry.
    QCOMPARE(body->text().split(u'\n'), expected);
}

void TestInstructions::bodyFollowsTheWindowSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("body");

    // The body grows and shrinks with the same margins: 640 − 20 − 12 = 608 and 480 − 36 − 20 =
    // 424; 300 by 200 gives 268 by 144 the same way.
    QTest::newRow("larger") << QSize(640, 480) << QRect(20, 36, 608, 424);
    QTest::newRow("smaller") << QSize(300, 200) << QRect(20, 36, 268, 144);
    // The last row brings the window back to its starting size so later tests see the usual
    // layout.
    QTest::newRow("back to the start") << QSize(502, 353) << QRect(20, 36, 470, 297);
}

void TestInstructions::bodyFollowsTheWindowSize()
{
    QFETCH(QSize, size);
    QFETCH(QRect, body);

    openInstructions();
    instructions().resize(size);
    // The window system may apply a resize after the call returns, so QTRY waits for it before the
    // layout is checked.
    QTRY_COMPARE(instructions().size(), size);
    QCOMPARE(instructions().body()->geometry(), body);
    // The header keeps a fixed geometry whatever the window size.
    QCOMPARE(instructions().StaticText2()->geometry(), QRect(20, 4, 452, 20));
}

void TestInstructions::clickHidesItAndReopeningShowsTheSameWindowAsLeft()
{
    openInstructions();
    Window2 *first = Window2::existing();
    // A size other than the default lets the reopen below prove that the same hidden window, with
    // its size, comes back rather than a new one.
    first->resize(600, 420);
    QTRY_COMPARE(first->size(), QSize(600, 420));

    // The point 300,200 lies inside the 600 by 420 window, away from its edges.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(300, 200));
    QVERIFY(!first->isVisible());
    QVERIFY(Window2::existing());

    openInstructions();
    // Hiding kept the object alive, so reopening hands back the very same pointer.
    QCOMPARE(Window2::existing(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->size(), QSize(600, 420));

    // A click on the body text is a click in the window as well.
    QLabel *body = first->StaticText1();
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    QVERIFY(!first->isVisible());
}

void TestInstructions::keysCloseIt_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

void TestInstructions::keysCloseIt()
{
    QFETCH(QKeyCombination, key);
    openInstructions();
    // Key events reach the window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(&instructions()));

    QTest::keyClick(&instructions(), key.key(), key.keyboardModifiers());

    QVERIFY(!instructions().isVisible());
}

void TestInstructions::textIsReadableOnADarkDesktop()
{
    // A dark desktop's palette (Breeze Dark's): the text was near-black on #31363B.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    // The palette is set application-wide before the window opens so all of its labels pick it up.
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    QApplication::setPalette(dark);
    openInstructions();

    // The window is rendered to an image; each label's point 1,1 is mapped into window coordinates
    // and scaled by the device pixel ratio to find the matching pixel.
    const QImage shot = instructions().grab().toImage();
    for (QLabel *label :
         {instructions().StaticText1(), instructions().addedText(), instructions().StaticText2()}) {
        const QColor text = label->palette().color(label->foregroundRole());
        const QPoint where = label->mapTo(&instructions(), QPoint(1, 1));
        const QColor behind = shot.pixelColor(where * shot.devicePixelRatio());
        // Lightness runs from 0 to 255, so a gap above 128 means the text and what lies behind it
        // are far apart; the failure message names the label and both colours.
        QVERIFY2(qAbs(text.lightness() - behind.lightness()) > 128,
                 qPrintable(label->objectName() + u' ' + text.name() + u' ' + behind.name()));
    }
    // The earlier palette is put back so later tests run with the normal colours.
    QApplication::setPalette(before);
}

void TestInstructions::addedSectionCoversTodaysUse()
{
    openInstructions();
    const QString added = instructions().addedText()->text();
    for (const char *topic : {"albums/", "flic.kr/s/", "/gp/", "Escape", "Stop", "Open Folder",
                              "Download Originals", "albumhaul --no-window ADDRESS"})
        QVERIFY2(added.contains(QLatin1String(topic)), topic);
    // The text of old stands as it was, above.
    QVERIFY(instructions().StaticText1()->text().startsWith(u"Albumhaul is a very simple app"));
}

ALBUMHAUL_APP_TEST_MAIN(TestInstructions)
#include "tst_instructions.moc"
