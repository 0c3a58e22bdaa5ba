// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "menuitem.h"
#include "messageboxanswerer.h"
#include "windows/menubar1.h"
#include "windows/scriptrunner.h"
#include "windows/window1.h"
#include "windows/window2.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Stands in for the web browser: remembers what it was asked to open.
class BrowserDouble final : public QObject
{
    Q_OBJECT

public:
    // Registers this object for the http, https and file schemes, so every
    // QDesktopServices::openUrl call made during a test lands in open instead of starting a real
    // browser; QDesktopServices finds the handler method by its name, which is why open is a slot.
    BrowserDouble()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    // Unregisters the same three schemes so a later openUrl cannot reach an object that no longer
    // exists; each test builds its own double on the stack, so this runs at the end of every test
    // that uses one.
    ~BrowserDouble() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // URLs in the order open received them; tests compare the whole list, so order and duplicates
    // both count.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Turns C-string literals into a QStringList so the data rows can list object names and texts
// compactly; each item is read as UTF-8.
QStringList strings(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

class TestApplication final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void singleInstances();
    void menuBarItems_data();
    void menuBarItems();
    void donateADollarOpensTheDonationPage();
    void scriptsAreDataNotCode_data();
    void scriptsAreDataNotCode();
    // Last: each row ends the event loop and closes the windows.
    void quitEndsTheApplication_data();
    void quitEndsTheApplication();

private:
    // Window1 is held as a single process-wide instance, so the tests ask for it each time instead
    // of keeping a pointer.
    Window1 &window() { return Window1::instance(); }
    void showMainWindow();
};

void TestApplication::initTestCase()
{
    showMainWindow();
}

void TestApplication::showMainWindow()
{
    window().show();
    window().activateWindow();
    // Activation is asynchronous; without this wait, clicks and keystrokes in later tests could
    // reach no window at all.
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestApplication::singleInstances()
{
    QVERIFY(App::instance());
    QCOMPARE(App::instance(), qApp);
    QCOMPARE(&App::instance()->menuBar(), &MenuBar1::instance());
    QCOMPARE(&Window1::instance(), &window());

    // Walks every widget, not just top-level ones, so a second Window1 or MenuBar1 made as a child
    // would also be counted and fail the comparisons below.
    int mainWindows = 0;
    int menuBars = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
        mainWindows += qobject_cast<Window1 *>(widget) ? 1 : 0;
        menuBars += qobject_cast<MenuBar1 *>(widget) ? 1 : 0;
    }
    QCOMPARE(mainWindows, 1);
    QCOMPARE(menuBars, 1);
    QVERIFY(window().isVisible());
    // The Instructions window is made only when first requested, and no earlier test in this case
    // has clicked PushButton2, so none may exist yet.
    QVERIFY(!Window2::existing());
}

void TestApplication::menuBarItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");

    // Object names starting with "Untitled" mark separators, which menuBarItems checks against
    // isSeparator; their texts are empty and they carry no shortcut.
    QTest::newRow("File")
        << "FileMenu"
        << strings({"FileDownloadLargest", "FileWriteTitlesAndTags", "UntitledMenu1", "FileQuit"})
        << strings({"Download Largest Size", "Write Titles and Tags into Photos", "", "Quit"})
        << QList<QKeySequence>{QKeySequence(), QKeySequence(), QKeySequence(),
                               QKeySequence(Qt::CTRL | Qt::Key_Q)};
    QTest::newRow("Edit") << "EditMenu"
                          << strings({"EditUndo", "UntitledMenu0", "EditCut", "EditCopy",
                                      "EditPaste", "EditClear"})
                          << strings({"&Undo", "", "Cu&t", "&Copy", "&Paste", "Clear"})
                          << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                                 QKeySequence(),
                                                 QKeySequence(Qt::CTRL | Qt::Key_X),
                                                 QKeySequence(Qt::CTRL | Qt::Key_C),
                                                 QKeySequence(Qt::CTRL | Qt::Key_V),
                                                 QKeySequence()};
}

void TestApplication::menuBarItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, texts);
    QFETCH(QList<QKeySequence>, shortcuts);

    const QList<QAction *> barMenus = MenuBar1::instance().actions();
    // Exactly two top-level menus, File and Edit, are on the bar.
    QCOMPARE(barMenus.size(), 2);
    // menuAction->menu() is null for a plain item, so this check rejects a name that does not open
    // a submenu.
    QAction *menuAction = menuItem(menu);
    QVERIFY(menuAction && menuAction->menu());
    // Only two rows exist, so any menu other than FileMenu is expected to read "&Edit".
    QCOMPARE(menuAction->text(), menu == QStringLiteral("FileMenu") ? QStringLiteral("&File")
                                                                    : QStringLiteral("&Edit"));
    QVERIFY(barMenus.contains(menuAction));

    const QList<QAction *> actions = menuAction->menu()->actions();
    // Sizes are compared first so the loop's actions.at(i) cannot run past the end of the list.
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(actions.at(i)->objectName(), items.at(i));
        QCOMPARE(actions.at(i)->text(), texts.at(i));
        QCOMPARE(actions.at(i)->shortcut(), shortcuts.at(i));
        // For example "UntitledMenu1" in the File row must be a separator, while "FileQuit" must
        // not.
        QCOMPARE(actions.at(i)->isSeparator(), items.at(i).startsWith(QStringLiteral("Untitled")));
    }
}

void TestApplication::donateADollarOpensTheDonationPage()
{
    // Both doubles are in place before the click, so neither a URL open nor a message box can
    // escape the test.
    BrowserDouble browser;
    MessageBoxAnswerer answerer;
    QTest::mouseClick(window().PushButton3(), Qt::LeftButton);
    // The placeholder a build without a page of its own carries is no one's page.
    if (QStringLiteral(ALBUMHAUL_EXPECTED_DONATION_URL) == u"https://example.org/donate") {
        // With the placeholder built in, nothing is opened and the only message box says so; QTRY
        // waits because the box may appear after the click returns.
        QCOMPARE(browser.opened, QList<QUrl>());
        QTRY_COMPARE(answerer.texts(),
                     QStringList{QStringLiteral("This build of Albumhaul has no donation page.")});
        return;
    }
    // Otherwise exactly one URL, the configured one, reaches the browser double, and no other.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral(ALBUMHAUL_EXPECTED_DONATION_URL))});
}

void TestApplication::scriptsAreDataNotCode_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<QUrl>>("opened");

    // The query part must come through parsing unchanged for the comparison in
    // scriptsAreDataNotCode to hold.
    const QUrl page(QStringLiteral("https://example.org/give?x=1"));
    QTest::newRow("open a web page") << "open-url https://example.org/give?x=1\n"
                                     << true << QList<QUrl>{page};
    // Every failing row expects an empty list: nothing is opened, not even from a valid line that
    // comes before a bad one, as the last row shows.
    QTest::newRow("a local program") << "open-url file:///bin/sh" << false << QList<QUrl>{};
    QTest::newRow("a shell command") << "rm -rf ~" << false << QList<QUrl>{};
    QTest::newRow("an address with a space")
        << "open-url https://example.org/a b" << false << QList<QUrl>{};
    QTest::newRow("one bad line spoils all")
        << "open-url https://example.org/give?x=1\nexec /bin/sh" << false << QList<QUrl>{};
}

void TestApplication::scriptsAreDataNotCode()
{
    QFETCH(QString, script);
    QFETCH(bool, done);
    QFETCH(QList<QUrl>, opened);

    BrowserDouble browser;
    // The return value and the URLs opened are checked together, so a script that reports failure
    // yet opened something still fails the row.
    QCOMPARE(ScriptRunner::runText(script), done);
    QCOMPARE(browser.opened, opened);
    QVERIFY(!ScriptRunner::run(167));
}

void TestApplication::quitEndsTheApplication_data()
{
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<QString>("how");

    // The rows that need Instructions never opened come first.
    QTest::newRow("Quit item, Instructions never opened") << "never opened"
                                                          << "item";
    QTest::newRow("Ctrl+Q, Instructions never opened") << "never opened"
                                                       << "keystroke";
    QTest::newRow("Quit item, Instructions open") << "open"
                                                  << "item";
    QTest::newRow("Ctrl+Q in Instructions") << "open"
                                            << "keystroke";
    QTest::newRow("Ctrl+Q, Instructions put away") << "hidden"
                                                   << "keystroke";
    QTest::newRow("main window closed") << "hidden"
                                        << "close";
}

void TestApplication::quitEndsTheApplication()
{
    QFETCH(QString, instructions);
    QFETCH(QString, how);

    // Each row starts from the main window shown and active, because the row before it ended the
    // event loop and closed the windows.
    showMainWindow();
    if (instructions == QStringLiteral("never opened")) {
        QVERIFY(!Window2::existing());
    } else {
        // PushButton2 opens the Instructions window; waiting until it is active makes the
        // keystroke in the "open" rows go to it.
        QTest::mouseClick(window().PushButton2(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(Window2::existing()));
        if (instructions == QStringLiteral("hidden")) {
            // A click anywhere in the Instructions window hides it without destroying it, so
            // existing() stays non-null; the main window is then brought back to the front.
            QTest::mouseClick(Window2::existing(), Qt::LeftButton);
            QVERIFY(!Window2::existing()->isVisible());
            showMainWindow();
        }
    }

    // The active window is both the receiver of the Ctrl+Q keystroke and the context object of the
    // timer below, so it must exist.
    QWidget *active = QApplication::activeWindow();
    QVERIFY(active);
    // Posted with a zero timeout so it runs only once exec below has started the event loop; a
    // quit sent earlier would find no loop to end, and the context object drops the call if that
    // window is gone.
    QTimer::singleShot(0, active, [&] {
        if (how == QStringLiteral("item"))
            menuItem(QStringLiteral("FileQuit"))->trigger();
        else if (how == QStringLiteral("keystroke"))
            QTest::keyClick(active, Qt::Key_Q, Qt::ControlModifier);
        else
            window().close();
    });
    // If nothing ends the loop within 10000 ms, the guard exits it with status 1 and sets
    // timedOut, so a broken quit path fails the row instead of hanging the whole run.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);

    // Returns the code passed to exit: a proper quit gives 0, the guard gives 1.
    const int status = QCoreApplication::exec();

    QVERIFY(!timedOut);
    QCOMPARE(status, 0);
}

ALBUMHAUL_APP_TEST_MAIN(TestApplication)
#include "tst_application.moc"
