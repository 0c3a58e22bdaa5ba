// SPDX-License-Identifier: MIT
// While a run waits on a slow site: input is dropped and the cancel keystroke noted, and
// a request from outside to close the main window or to quit stops the run after its
// photo, writes its report as a cancelled run does, and exits without the completion box.

#include "apptestmain.h"
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "duringrun.h"
#include "menuitem.h"
#include "messageboxanswerer.h"
#include "windows/window1.h"

#include <functional>
#include <memory>
#include <optional>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using RunExpectations::completionSentence;
using RunExpectations::readFile;
using RunExpectations::stoppedNote;

namespace {

const QString TenPhotoSet = QStringLiteral("72157600000000010");
const QString SixPhotoSet = QStringLiteral("72157600000000006");
// Long enough that what a test does at a photo page's request lands while the run's
// command still waits for the answer.
constexpr int LatencyMs = 200;

using Request = std::function<void(Window1 &)>;

// The window manager's close button reaches the native window first.
void closeButton(Window1 &window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

// How the platform asks the application itself to end (a session's end, a Dock's Quit).
void applicationQuit(Window1 &)
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

} // namespace

class TestQuitDuringRun final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void requestStopsTheRunAndQuits_data();
    void requestStopsTheRunAndQuits();
    void requestAtTheCompletionBoxQuits_data();
    void requestAtTheCompletionBoxQuits();
    void inputDuringAWaitIsDroppedButCancelCounts();

private:
    Window1 &window() { return Window1::instance(); }
    QString setFolder(const QString &setId) const { return m_sandbox->desktop() + u'/' + setId; }
    void typeAddress(const QString &address);
    // Presses "Get The Set!" from inside the application's event loop, as a user does,
    // and returns the loop's exit status once the application has quit; -1 when it has
    // not quit within the time limit.
    int runAndWaitForQuit(const std::function<void()> &beforeThePress);
    void verifyPhotosWhole(const QString &setId, int count);

    FakeSite m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestQuitDuringRun::initTestCase()
{
    m_site.setLatencyMs(LatencyMs);
    QVERIFY(m_site.start());
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
}

void TestQuitDuringRun::init()
{
    QDir desktop(m_sandbox->desktop());
    for (const QString &folder : desktop.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(desktop.filePath(folder)).removeRecursively());
    m_site.clearRequests();
    // The previous case ended with the window put away.
    window().show();
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestQuitDuringRun::cleanupTestCase()
{
    m_sandbox.reset();
    m_site.stop();
}

void TestQuitDuringRun::typeAddress(const QString &address)
{
    QLineEdit *field = window().urlfield();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, address);
    QCOMPARE(field->text(), address);
}

int TestQuitDuringRun::runAndWaitForQuit(const std::function<void()> &beforeThePress)
{
    QTimer::singleShot(0, &window(), [&] {
        beforeThePress();
        window().PushButton1()->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(-1); });
    guard.start(60000);
    return QCoreApplication::exec();
}

void TestQuitDuringRun::verifyPhotosWhole(const QString &setId, int count)
{
    const QDir large(setFolder(setId) + QStringLiteral("/large"));
    QCOMPARE(large.entryList(QDir::Files).size(), count);
    for (int k = 1; k <= count; ++k) {
        QCOMPARE(readFile(large.filePath(FakeSite::largeFileName(setId, k))),
                 FakeSite::imageBytes(FakeSite::largeImageAddress(setId, k)));
    }
    QVERIFY(QDir(setFolder(setId) + QStringLiteral("/medium")).isEmpty());
}

void TestQuitDuringRun::requestStopsTheRunAndQuits_data()
{
    QTest::addColumn<Request>("request");

    QTest::newRow("close button") << Request(closeButton);
    QTest::newRow("window closed") << Request([](Window1 &w) { w.close(); });
    QTest::newRow("application asked to quit") << Request(applicationQuit);
    // The menu's Quit, whose shortcut is the one key besides the cancel keystroke that a
    // run takes.
    QTest::newRow("File > Quit (Ctrl+Q)")
        << Request([](Window1 &w) { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); });
}

void TestQuitDuringRun::requestStopsTheRunAndQuits()
{
    QFETCH(Request, request);

    typeAddress(FakeSite::setAddress(TenPhotoSet));
    MessageBoxAnswerer answerer;
    std::optional<DuringRun> askToQuit;

    const int status = runAndWaitForQuit([&] {
        askToQuit.emplace(m_site, FakeSite::photoPageAddress(TenPhotoSet, 3),
                          [&] { request(window()); });
    });

    QCOMPARE(status, 0);
    QVERIFY(askToQuit->actedInsideRun());
    QVERIFY(!window().runInProgress());
    QVERIFY(!window().isVisible());
    // As the cancel keystroke: the photo under way is finished but not counted.
    QCOMPARE(readFile(setFolder(TenPhotoSet) + QStringLiteral("/README.TXT")),
             (completionSentence(TenPhotoSet, 2) + stoppedNote(3, 10)).toUtf8() + '\n');
    verifyPhotosWhole(TenPhotoSet, 3);
    QVERIFY(!m_site.requests().contains(QStringLiteral("GET ") +
                                        FakeSite::photoPageAddress(TenPhotoSet, 4)));
    QCOMPARE(answerer.texts(), QStringList());
}

void TestQuitDuringRun::requestAtTheCompletionBoxQuits_data()
{
    requestStopsTheRunAndQuits_data();
}

void TestQuitDuringRun::requestAtTheCompletionBoxQuits()
{
    QFETCH(Request, request);

    typeAddress(FakeSite::setAddress(SixPhotoSet));
    QString boxText;
    QTimer boxWatch;
    boxWatch.setInterval(10);
    connect(&boxWatch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !boxText.isEmpty())
            return;
        boxText = box->text();
        request(window());
    });

    const int status = runAndWaitForQuit([&] { boxWatch.start(); });

    QCOMPARE(status, 0);
    QCOMPARE(boxText, completionSentence(SixPhotoSet, 6));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!window().runInProgress());
    QCOMPARE(readFile(setFolder(SixPhotoSet) + QStringLiteral("/README.TXT")),
             boxText.toUtf8() + '\n');
    verifyPhotosWhole(SixPhotoSet, 6);
}

void TestQuitDuringRun::inputDuringAWaitIsDroppedButCancelCounts()
{
    const QString address = FakeSite::setAddress(TenPhotoSet);
    typeAddress(address);
    MessageBoxAnswerer answerer;
    QSignalSpy clicks(window().PushButton1(), &QPushButton::clicked);
    QSignalSpy quits(menuItem(QStringLiteral("FileQuit")), &QAction::triggered);
    DuringRun userInput(m_site, FakeSite::photoPageAddress(TenPhotoSet, 2), [&] {
        QTest::keyClicks(window().urlfield(), QStringLiteral("xyz"));
        QTest::keyClick(window().urlfield(), Qt::Key_Return);
        QTest::keyClick(&window(), Qt::Key_Escape);
    });

    window().PushButton1()->click();
    // Whatever the run left queued gets its chance now.
    QCoreApplication::processEvents();

    QVERIFY(userInput.actedInsideRun());
    QCOMPARE(answerer.texts(),
             QStringList{completionSentence(TenPhotoSet, 1) + stoppedNote(2, 10)});
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(quits.size(), 0);
    QCOMPARE(window().urlfield()->text(), address);
    QCOMPARE(m_site.requests().count(QStringLiteral("GET ") +
                                     FakeSite::photoPageAddress(TenPhotoSet, 1)),
             1);
    verifyPhotosWhole(TenPhotoSet, 2);
    QVERIFY(window().isVisible());
}

ALBUMHAUL_APP_TEST_MAIN(TestQuitDuringRun)
#include "tst_quitduringrun.moc"
