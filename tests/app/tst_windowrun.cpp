// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "duringrun.h"
#include "fixtures/pagefixtures.h"
#include "menuitem.h"
#include "messageboxanswerer.h"
#include "windows/window1.h"
#include "windows/window2.h"

#include <algorithm>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;
using RunExpectations::completionSentence;
using RunExpectations::readFile;
using RunExpectations::stoppedNote;

namespace {

const QString TwoPageSet = QStringLiteral("72157600000000023");
const QString TenPhotoSet = QStringLiteral("72157600000000010");
const QString SixPhotoSet = QStringLiteral("72157600000000006");
// Ten photos, the third of whose large image stalls (set up by the test that uses it).
const QString StallingSet = QStringLiteral("72157600000002010");

// Stands in for the desktop's file manager: QDesktopServices hands it what it opens.
class FolderOpener final : public QObject
{
    Q_OBJECT

public:
    // The third argument names a slot, so open must stay under public slots; while this object is
    // registered, QDesktopServices::openUrl with a file URL calls it and records the URL instead
    // of starting the desktop's file manager.
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unregistering when the test's local FolderOpener goes out of scope returns file URLs to
    // their default handling for the cases that follow.
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Filled by open in call order; completionBoxOpensTheSetFolder expects exactly one entry, the
    // set folder's URL.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Each new value the bar showed on screen, in order.
class BarPaintRecorder final : public QObject
{
public:
    // Starting from the bar's current value keeps a repaint of the unchanged starting value out of
    // the record, so only values that moved appear.
    explicit BarPaintRecorder(QProgressBar *bar) : m_bar(bar), m_lastShown(bar->value())
    {
        // As an event filter on the bar itself, eventFilter sees each Paint before the bar draws.
        bar->installEventFilter(this);
    }
    QList<int> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A value is recorded only when a Paint arrives while the bar is visible and the value
        // differs from the last one recorded: valueChanged to 21 followed by three repaints
        // records 21 once, and a value replaced before any paint never appears.
        if (watched == m_bar && event->type() == QEvent::Paint && m_bar->isVisible() &&
            m_bar->value() != m_lastShown) {
            m_lastShown = m_bar->value();
            shown.append(m_lastShown);
        }
        // Returning false lets every event, paints included, reach the bar, so recording never
        // changes what is drawn.
        return false;
    }

private:
    QProgressBar *m_bar;
    int m_lastShown;
};

// A click as the window system delivers it: to the native window, where the run's input
// blocker meets it before any widget does. Each gets a time of its own, far from the
// last; a click 200 ms after the one before makes it a double-click.
void windowSystemClick(QWidget *widget, bool secondOfADoubleClick = false)
{
    // The counter is static, so timestamps keep rising across calls and across test cases. A plain
    // click adds 100'000 ms, far beyond any double-click interval, so two plain clicks never pair:
    // the first plain call presses at 1'000'100'000, the next at 1'000'200'000.
    static int time = 1'000'000'000;
    time += secondOfADoubleClick ? 200 : 100'000;
    QWidget *top = widget->window();
    // Native mouse events carry coordinates of the top-level window, so the widget's centre is
    // mapped into that window and, separately, into global coordinates.
    const QPoint local = widget->mapTo(top, widget->rect().center());
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    // The press names LeftButton both as the held buttons and as the button that changed; the
    // release below holds NoButton, still names LeftButton as changed, and comes 50 ms later at
    // the same place.
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, time);
    qt_handleMouseEvent(top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, time + 50);
}

} // namespace

// Every case drives the one Window1 against one FakeSite and Sandbox that live for the whole run;
// init empties the desktop and the request log between cases, so each case's folder and request
// checks see only its own run.
class TestWindowRun final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void wholeRunThroughTheWindow();
    void completionBoxOpensTheSetFolder();
    void photoPageIsNamedForWhatItIs();
    void runFollowsDownloadLargest();
    void videoThroughTheWindow();
    void runFollowsWriteTitlesAndTags();
    void cancelKeystrokeEndsTheRun_data();
    void cancelKeystrokeEndsTheRun();
    void doubleClickOnGetTheSetDoesNotStop();
    void inputDuringTheRunIsSwallowed_data();
    void inputDuringTheRunIsSwallowed();
    void stopTakesEffectAtOnce_data();
    void stopTakesEffectAtOnce();
    void boxSaysHowTheRunEnded_data();
    void boxSaysHowTheRunEnded();

private:
    // Always the same window, so what one case changes on it, such as a checked menu item, reaches
    // the next case unless undone, which is what the scope guards in the menu cases do.
    Window1 &window() { return Window1::instance(); }
    // The run is expected to write a set or album into a desktop folder named after its id.
    QString setFolder(const QString &setId) const { return m_sandbox->desktop() + u'/' + setId; }
    // Sorted by name so comparisons against a sorted expected list do not depend on directory
    // order; a missing folder gives an empty list.
    QStringList largeFiles(const QString &setId) const;
    QByteArray readme(const QString &setId) const;
    // One per run that reached the photos.
    int firstPhotoFetches(const QString &setId) const;
    void typeAddress(const QString &address);

    // Started in initTestCase before the Sandbox is built from it, and stopped only after the
    // Sandbox is reset in cleanupTestCase.
    FakeSite m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestWindowRun::initTestCase()
{
    QVERIFY(m_site.start());
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
    // Key clicks in typeAddress need the window active, so no case starts before it is.
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestWindowRun::init()
{
    QDir desktop(m_sandbox->desktop());
    // Every folder is removed, not only the sets this case uses, so checks such as an empty
    // desktop or a single set folder are not misled by an earlier case.
    for (const QString &folder : desktop.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(desktop.filePath(folder)).removeRecursively());
    // Request counts such as firstPhotoFetches and the contains checks rely on starting from an
    // empty log.
    m_site.clearRequests();
    // A box or the Instructions window from the previous case may have taken activation.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestWindowRun::cleanupTestCase()
{
    m_sandbox.reset();
    m_site.stop();
}

QStringList TestWindowRun::largeFiles(const QString &setId) const
{
    return QDir(setFolder(setId) + QStringLiteral("/large")).entryList(QDir::Files, QDir::Name);
}

QByteArray TestWindowRun::readme(const QString &setId) const
{
    return readFile(setFolder(setId) + QStringLiteral("/README.TXT"));
}

int TestWindowRun::firstPhotoFetches(const QString &setId) const
{
    // Counts exact matches of the GET line for photo page 1; a run asks for it once, so 1 shows
    // that no second run started.
    return int(
        m_site.requests().count(QStringLiteral("GET ") + FakeSite::photoPageAddress(setId, 1)));
}

void TestWindowRun::typeAddress(const QString &address)
{
    QLineEdit *field = window().urlfield();
    field->setFocus();
    // Selecting all first makes the typed address replace whatever an earlier case left, and the
    // comparison below proves every character arrived.
    field->selectAll();
    QTest::keyClicks(field, address);
    QCOMPARE(field->text(), address);
}

void TestWindowRun::wholeRunThroughTheWindow()
{
    typeAddress(FakeSite::setAddress(TwoPageSet));
    // Built before the click so it sees the first paint of the run.
    BarPaintRecorder bar(window().ProgressBar1());
    QSignalSpy barValues(window().ProgressBar1(), &QProgressBar::valueChanged);
    MessageBoxAnswerer answerer;

    // The checks that follow rely on the run, its completion box and the answer all being over
    // when the click returns.
    QTest::mouseClick(window().PushButton1(), Qt::LeftButton);

    const QString message = completionSentence(TwoPageSet, 23);
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(answerer.answered().constFirst().title, QStringLiteral("Albumhaul"));
    QCOMPARE(readme(TwoPageSet), message.toUtf8() + '\n');

    QStringList expectedFiles;
    for (int k = 1; k <= 23; ++k)
        expectedFiles.append(FakeSite::largeFileName(TwoPageSet, k));
    expectedFiles.sort();
    QCOMPARE(largeFiles(TwoPageSet), expectedFiles);
    for (int k = 1; k <= 23; ++k) {
        QCOMPARE(readFile(setFolder(TwoPageSet) + QStringLiteral("/large/") +
                          FakeSite::largeFileName(TwoPageSet, k)),
                 FakeSite::imageBytes(FakeSite::largeImageAddress(TwoPageSet, k)));
    }

    // Every fifth photo of 23 moves the bar, and each new value reached the screen.
    QList<int> values;
    for (const QList<QVariant> &signal : barValues)
        values.append(signal.constFirst().toInt());
    // These are integer percentages after photos 5, 10, 15 and 20 of 23: 500/23 is 21, 1000/23 is
    // 43, 1500/23 is 65, 2000/23 is 86; 23 is not a multiple of five, so no further value is sent.
    QCOMPARE(values, (QList<int>{21, 43, 65, 86}));
    // Equal to the signal list, so no value was replaced before it was painted.
    QCOMPARE(bar.shown, (QList<int>{21, 43, 65, 86}));
    QVERIFY(!window().ProgressBar1()->isVisible());
    QVERIFY(!window().ProgressBar1()->isEnabled());
    QVERIFY(!window().runInProgress());
}

void TestWindowRun::completionBoxOpensTheSetFolder()
{
    typeAddress(FakeSite::setAddress(SixPhotoSet));
    FolderOpener fileManager;
    MessageBoxAnswerer answerer;
    // The answerer presses the box button with this object name instead of its usual one.
    answerer.preferredButton = QStringLiteral("openFolderButton");

    // Return in the address field starts a run as the button does.
    QTest::keyClick(window().urlfield(), Qt::Key_Return);

    QCOMPARE(answerer.texts(), QStringList{completionSentence(SixPhotoSet, 6)});
    // The box's informative text carries the set folder's path, the same folder the file manager
    // is asked to open.
    QCOMPARE(answerer.answered().constFirst().informativeText, setFolder(SixPhotoSet));
    QCOMPARE(fileManager.opened, QList<QUrl>{QUrl::fromLocalFile(setFolder(SixPhotoSet))});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWindowRun::photoPageIsNamedForWhatItIs()
{
    const QString address = QStringLiteral("https://www.flickr.com/photos/tester/8745132947/");
    typeAddress(address);
    MessageBoxAnswerer answerer;

    QTest::mouseClick(window().PushButton1(), Qt::LeftButton);

    QCOMPARE(answerer.texts(),
             QStringList{QStringLiteral("ERROR!  ") + address +
                         QStringLiteral(" is the page of one photo, not of an album.")});
    // Nothing at all was created on the desktop for an address refused before the run.
    QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
    QVERIFY(!window().runInProgress());
}

void TestWindowRun::runFollowsDownloadLargest()
{
    // Photos 1 to 4 offer originals, photo 5 none.
    const QString albumId = FakeSite::albumId(0, 5);
    QAction *item = menuItem(QStringLiteral("FileDownloadLargest"));
    // trigger toggles the checkable item; the guard unchecks it on every exit, including a failed
    // check, so later cases run with the setting off.
    item->trigger();
    const auto turnOff = qScopeGuard([item] { item->setChecked(false); });
    QVERIFY(item->isChecked());
    typeAddress(FakeSite::albumAddress(albumId));
    MessageBoxAnswerer answerer;

    QTest::mouseClick(window().PushButton1(), Qt::LeftButton);

    QCOMPARE(answerer.texts(),
             QStringList{completionSentence(albumId, 5, FakeSite::albumAddress(albumId))});
    QStringList originals;
    for (int k = 1; k <= 4; ++k)
        originals.append(FakeSite::albumOriginalFileName(albumId, k));
    originals.sort();
    QCOMPARE(
        QDir(setFolder(albumId) + QStringLiteral("/original")).entryList(QDir::Files, QDir::Name),
        originals);
    // Photo 5, having no original, goes to large with the "b" suffix instead.
    QCOMPARE(largeFiles(albumId),
             QStringList{FakeSite::albumFileName(albumId, 5, QStringLiteral("b"))});
}

void TestWindowRun::videoThroughTheWindow()
{
    // Item 4 is a video; the others are photos.
    const QString albumId = FakeSite::albumId(6, 5);
    typeAddress(FakeSite::albumAddress(albumId));
    MessageBoxAnswerer answerer;

    QTest::mouseClick(window().PushButton1(), Qt::LeftButton);

    const QString message = completionSentence(albumId, 5, FakeSite::albumAddress(albumId)) +
                            QStringLiteral("  1 of them were videos.");
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(readme(albumId), message.toUtf8() + '\n');
    // The video is saved under its item's photo id with an .mp4 extension, apart from the four
    // photos in large.
    const QString video = FakeSite::albumPhotoId(albumId, 4) + QStringLiteral(".mp4");
    QCOMPARE(QDir(setFolder(albumId) + QStringLiteral("/video")).entryList(QDir::Files),
             QStringList{video});
    QCOMPARE(largeFiles(albumId).size(), 4);
    QVERIFY(QFile::exists(setFolder(albumId) + QStringLiteral("/album.json")));
}

void TestWindowRun::runFollowsWriteTitlesAndTags()
{
    const QString albumId = FakeSite::albumId(0, 2);
    QAction *item = menuItem(QStringLiteral("FileWriteTitlesAndTags"));
    item->trigger();
    // Unchecked on every exit, as in runFollowsDownloadLargest.
    const auto turnOff = qScopeGuard([item] { item->setChecked(false); });
    QVERIFY(item->isChecked());
    typeAddress(FakeSite::albumAddress(albumId));
    MessageBoxAnswerer answerer;

    QTest::mouseClick(window().PushButton1(), Qt::LeftButton);

    QCOMPARE(answerer.texts(),
             QStringList{completionSentence(albumId, 2, FakeSite::albumAddress(albumId))});
    QFile photo(setFolder(albumId) + QStringLiteral("/large/") +
                FakeSite::albumFileName(albumId, 1, QStringLiteral("b")));
    QVERIFY(photo.open(QIODevice::ReadOnly));
    // The image carries its title now, and is no longer the bytes the service sent.
    const QByteArray bytes = photo.readAll();
    // The title text sits between > and < in the saved file.
    QVERIFY(bytes.contains(">Photo 1<"));
}

void TestWindowRun::cancelKeystrokeEndsTheRun_data()
{
    QTest::addColumn<std::function<void(Window1 &)>>("stop");

    QTest::newRow("Escape") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    // Command-period where the keyboard has a Command key.
    QTest::newRow("Ctrl+period") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::keyClick(&w, Qt::Key_Period, Qt::ControlModifier); });
    // "Get The Set!" reads "Stop" while the run goes, and stops it.
    QTest::newRow("Stop button") << std::function<void(Window1 &)>([](Window1 &w) {
        QCOMPARE(w.PushButton1()->text(), QStringLiteral("Stop"));
        // The stop goes through the window system path so it meets the run's input blocker as a
        // real click would, unlike QTest::mouseClick.
        windowSystemClick(w.PushButton1());
    });
}

void TestWindowRun::cancelKeystrokeEndsTheRun()
{
    QFETCH(std::function<void(Window1 &)>, stop);

    typeAddress(FakeSite::setAddress(TenPhotoSet));
    MessageBoxAnswerer answerer;
    QString barText;
    // DuringRun runs the lambda when the third photo page is requested, which is when the progress
    // text is read and the stop sent.
    DuringRun pressCancel(m_site, FakeSite::photoPageAddress(TenPhotoSet, 3), [&] {
        barText = window().ProgressBar1()->text();
        stop(window());
    });

    window().PushButton1()->click();

    QVERIFY(pressCancel.actedInsideRun());
    // Two photos were through when the third page was asked for.
    QCOMPARE(barText, QStringLiteral("2 of 10"));
    // The photo in progress when the stop was seen is fetched but not counted; the
    // folder holds it all the same.
    const QString message = completionSentence(TenPhotoSet, 2) + stoppedNote(3, 10);
    QCOMPARE(answerer.texts(), QStringList{message});
    // A stopped run is reported with the Warning icon.
    QCOMPARE(answerer.answered().constFirst().icon, int(QMessageBox::Warning));
    QCOMPARE(readme(TenPhotoSet), message.toUtf8() + '\n');
    // Three files though only two are counted: the third photo was under way when the stop was
    // seen.
    QCOMPARE(largeFiles(TenPhotoSet).size(), 3);
    // No fourth page request shows the run ended before the next photo.
    QVERIFY(!m_site.requests().contains(QStringLiteral("GET ") +
                                        FakeSite::photoPageAddress(TenPhotoSet, 4)));
    // The button's text goes back from Stop once the run is over.
    QCOMPARE(window().PushButton1()->text(), QStringLiteral("Get The Set!"));
}

void TestWindowRun::doubleClickOnGetTheSetDoesNotStop()
{
    typeAddress(FakeSite::setAddress(SixPhotoSet));
    MessageBoxAnswerer answerer;
    // The second click comes while the run it started is under way.
    DuringRun secondClick(m_site, FakeSite::photoPageAddress(SixPhotoSet, 1),
                          [&] { windowSystemClick(window().PushButton1(), true); });

    // The first click also goes through windowSystemClick so that the second, 200 ms later, is
    // taken as the second half of a double-click; the run must still finish all six photos.
    windowSystemClick(window().PushButton1());

    QVERIFY(secondClick.actedInsideRun());
    QCOMPARE(answerer.texts(), QStringList{completionSentence(SixPhotoSet, 6)});
    QCOMPARE(largeFiles(SixPhotoSet).size(), 6);
}

void TestWindowRun::inputDuringTheRunIsSwallowed_data()
{
    QTest::addColumn<std::function<void(Window1 &)>>("input");

    QTest::newRow("Return") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::keyClick(w.urlfield(), Qt::Key_Return); });
    QTest::newRow("typing in the field") << std::function<void(Window1 &)>([](Window1 &w) {
        QTest::keyClicks(w.urlfield(), QStringLiteral("xyz"));
        QTest::keyClick(w.urlfield(), Qt::Key_Backspace);
    });
    // PushButton2 opens the Instructions window when no run is going.
    QTest::newRow("Instructions click") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::mouseClick(w.PushButton2(), Qt::LeftButton); });
}

void TestWindowRun::inputDuringTheRunIsSwallowed()
{
    QFETCH(std::function<void(Window1 &)>, input);

    const QString address = FakeSite::setAddress(SixPhotoSet);
    typeAddress(address);
    MessageBoxAnswerer answerer;
    // Only the starting click is expected here; a swallowed Return or click must not add one.
    QSignalSpy clicks(window().PushButton1(), &QPushButton::clicked);
    QSignalSpy quits(menuItem(QStringLiteral("FileQuit")), &QAction::triggered);
    DuringRun userInput(m_site, FakeSite::photoPageAddress(SixPhotoSet, 2),
                        [&] { input(window()); });

    window().PushButton1()->click();
    // Whatever the run left queued gets its chance now.
    QCoreApplication::processEvents();

    QVERIFY(userInput.actedInsideRun());
    QCOMPARE(answerer.texts(), QStringList{completionSentence(SixPhotoSet, 6)});
    // One request for photo page 1 proves the swallowed input did not start another run after the
    // first.
    QCOMPARE(firstPhotoFetches(SixPhotoSet), 1);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(quits.size(), 0);
    // Typing during the run left the field as typed before it.
    QCOMPARE(window().urlfield()->text(), address);
    QVERIFY(window().isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // Asked of the Instructions window itself: the check above sees it only while it is
    // modal.
    QVERIFY(!Window2::existing() || !Window2::existing()->isVisible());
}

void TestWindowRun::stopTakesEffectAtOnce_data()
{
    QTest::addColumn<QString>("address");
    // The request that never gets its answer; the stop comes once it was made.
    QTest::addColumn<QString>("stalled");
    QTest::addColumn<QByteArray>("apiKey");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("photosKept");

    // FakeSite is expected to hold this page's request without an answer; the row's message is
    // empty, meaning the stop came before any photo.
    const QString page = u"http://www.flickr.com/stall/photos/tester/sets/1/"_s;
    QTest::newRow("a page") << page << u"GET "_s + page << QByteArray() << QString() << 0;
    const QString album = FakeSite::albumAddress(FakeSite::albumId(0, 5));
    // The key "stall" goes into ALBUMHAUL_API_KEY, and the stalled prefix matches any GET to the
    // API host.
    QTest::newRow("an API call") << album << u"GET https://api.flickr.com/"_s
                                 << QByteArrayLiteral("stall") << QString() << 0;
    // The only photo's server asks, every time, to be asked again in 30 s.
    const QString waiting = FakeSite::albumId(0, 1);
    // The report counts 0 photos and notes the stop at 0 of 1.
    QTest::newRow("a wait for the server")
        << FakeSite::albumAddress(waiting)
        << u"GET https://live.staticflickr.com/65535/1_ab-large429inimf_b.jpg"_s << QByteArray()
        << completionSentence(waiting, 0, FakeSite::albumAddress(waiting)) + stoppedNote(0, 1) << 0;
    // Photo 3's image stalls; photos 1 and 2 are in the folder.
    QTest::newRow("an image") << FakeSite::setAddress(StallingSet)
                              << u"GET http://farm4.static.flickr.com/7/3_ab-largestall_b.jpg"_s
                              << QByteArray()
                              << completionSentence(StallingSet, 2) + stoppedNote(2, 10) << 2;
}

void TestWindowRun::stopTakesEffectAtOnce()
{
    // Each of these waited out the stall limit (a minute and more) before the stop.
    QFETCH(QString, address);
    QFETCH(QString, stalled);
    QFETCH(QByteArray, apiKey);
    QFETCH(QString, message);
    QFETCH(int, photosKept);
    // Installed for every row: photo page 3 of StallingSet points at the stalling image.
    QVERIFY(m_site.setPage(
        FakeSite::photoPageAddress(StallingSet, 3),
        PageFixtures::photoPage({u"http://farm4.static.flickr.com/7/3_ab-largestall.jpg"_s})));
    const QString waiting = FakeSite::albumId(0, 1);
    // The API answer for the one-photo album names the image whose server asks to be asked again
    // later.
    QVERIFY(m_site.setPage(PageFixtures::apiAddress(FakeSite::siteKey(), waiting),
                           PageFixtures::apiReply({{u"https://live.staticflickr.com/65535/"
                                                    u"1_ab-large429inimf_b.jpg"_s,
                                                    QString()}}),
                           200, "application/json"));
    if (!apiKey.isEmpty())
        qputenv("ALBUMHAUL_API_KEY", apiKey);
    // The guard unsets the variable on every exit, whether or not this row set it.
    const auto keyGoes = qScopeGuard([] { qunsetenv("ALBUMHAUL_API_KEY"); });
    typeAddress(address);
    MessageBoxAnswerer answerer;
    QElapsedTimer sinceTheStop;
    QTimer watch;
    watch.setInterval(20);
    // Every 20 ms the request log is checked; the first time a request starting with the row's
    // stalled prefix appears, Stop is clicked through the window system and the timer starts. A
    // valid timer keeps it to one click.
    connect(&watch, &QTimer::timeout, this, [&] {
        const QStringList requests = m_site.requests();
        if (sinceTheStop.isValid() ||
            !std::any_of(requests.cbegin(), requests.cend(),
                         [&](const QString &request) { return request.startsWith(stalled); }))
            return;
        windowSystemClick(window().PushButton1());
        sinceTheStop.start();
    });
    watch.start();

    // The click returns only once the run has ended and its box been answered.
    window().PushButton1()->click();

    // A valid timer proves the stalled request was reached and the stop sent.
    QVERIFY(sinceTheStop.isValid());
    // Within a second in fact; generous here, far below the stall limit it used to wait.
    QVERIFY2(sinceTheStop.elapsed() < 10'000, qPrintable(QString::number(sinceTheStop.elapsed())));
    // One box only: the stop's report, not an error followed by it.
    QCOMPARE(answerer.answered().size(), 1);
    const MessageBoxAnswerer::Answered box = answerer.answered().constFirst();
    QCOMPARE(box.icon, int(QMessageBox::Warning));
    if (message.isEmpty()) {
        // Stopped before any photo: no folder, no report, the stop alone.
        QCOMPARE(box.text, u"The download was stopped before the end."_s);
        QCOMPARE(QDir(m_sandbox->desktop()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    } else {
        QCOMPARE(box.text, message);
        QCOMPARE(largeFiles(StallingSet).size(), photosKept);
    }
    // No part file and no private folder of parts is left behind.
    QDirIterator parts(m_sandbox->home(), {u".albumhaul-*"_s},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    // On failure the message names the first leftover found.
    QVERIFY2(!parts.hasNext(), qPrintable(parts.hasNext() ? parts.next() : QString()));
}

void TestWindowRun::boxSaysHowTheRunEnded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("losePhoto");
    QTest::addColumn<int>("icon");

    // Whole run gives Information, a missing photo Warning, an error Critical.
    QTest::newRow("whole set") << FakeSite::setAddress(SixPhotoSet) << false
                               << int(QMessageBox::Information);
    QTest::newRow("a photo not downloaded")
        << FakeSite::setAddress(SixPhotoSet) << true << int(QMessageBox::Warning);
    // A user's page, not an album, so the run ends in an error.
    QTest::newRow("an error") << u"http://www.flickr.com/photos/tester/"_s << false
                              << int(QMessageBox::Critical);
    // Markup in what the user pasted is shown as written, not drawn.
    QTest::newRow("markup in the address")
        << u"http://www.flickr.com/photos/<h1>Big</h1>/"_s << false << int(QMessageBox::Critical);
}

void TestWindowRun::boxSaysHowTheRunEnded()
{
    QFETCH(QString, address);
    QFETCH(bool, losePhoto);
    QFETCH(int, icon);
    // A set of its own for the lost photo, so that the others keep theirs.
    const QString setId = losePhoto ? u"72157600000001006"_s : SixPhotoSet;
    if (losePhoto) {
        address = FakeSite::setAddress(setId);
        // Both image addresses of photo 2 answer 404, so neither can supply it.
        for (const QString &image :
             {FakeSite::largeImageAddress(setId, 2), FakeSite::imageAddress(setId, 2)})
            QVERIFY(m_site.setPage(image, QByteArray(), 404));
    }
    typeAddress(address);
    MessageBoxAnswerer answerer;

    window().PushButton1()->click();

    QCOMPARE(answerer.answered().size(), 1);
    const MessageBoxAnswerer::Answered box = answerer.answered().constFirst();
    QCOMPARE(box.icon, icon);
    // The box shows its text as plain text, so markup in an address appears as typed.
    QVERIFY(box.plainText);
    // The folder and the address stand whole: the box is wide enough for each.
    QVERIFY2(box.narrowestLabel >= box.widestWord,
             qPrintable(QStringLiteral("%1 < %2").arg(box.narrowestLabel).arg(box.widestWord)));
    // Error boxes name no folder, so the informative text is checked only for the other two icons.
    if (icon != int(QMessageBox::Critical))
        QCOMPARE(box.informativeText, QDir::toNativeSeparators(setFolder(setId)));
}

ALBUMHAUL_APP_TEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
