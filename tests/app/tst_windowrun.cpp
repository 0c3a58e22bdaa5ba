// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "duringrun.h"
#include "menuitem.h"
#include "messageboxanswerer.h"
#include "windows/window1.h"
#include "windows/window2.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

using RunExpectations::completionSentence;
using RunExpectations::readFile;
using RunExpectations::StoppedNote;

namespace {

const QString TwoPageSet = QStringLiteral("72157600000000023");
const QString TenPhotoSet = QStringLiteral("72157600000000010");
const QString SixPhotoSet = QStringLiteral("72157600000000006");

// Stands in for the desktop's file manager: QDesktopServices hands it what it opens.
class FolderOpener final : public QObject
{
    Q_OBJECT

public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Each new value the bar showed on screen, in order.
class BarPaintRecorder final : public QObject
{
public:
    explicit BarPaintRecorder(QProgressBar *bar) : m_bar(bar), m_lastShown(bar->value())
    {
        bar->installEventFilter(this);
    }
    QList<int> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint && m_bar->isVisible() &&
            m_bar->value() != m_lastShown) {
            m_lastShown = m_bar->value();
            shown.append(m_lastShown);
        }
        return false;
    }

private:
    QProgressBar *m_bar;
    int m_lastShown;
};

} // namespace

class TestWindowRun final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void wholeRunThroughTheWindow();
    void completionBoxOpensTheSetFolder();
    void runFollowsDownloadOriginals();
    void runFollowsWriteTitlesAndTags();
    void cancelKeystrokeEndsTheRun_data();
    void cancelKeystrokeEndsTheRun();
    void inputDuringTheRunIsSwallowed_data();
    void inputDuringTheRunIsSwallowed();

private:
    Window1 &window() { return Window1::instance(); }
    QString setFolder(const QString &setId) const { return m_sandbox->desktop() + u'/' + setId; }
    QStringList largeFiles(const QString &setId) const;
    QByteArray readme(const QString &setId) const;
    // One per run that reached the photos.
    int firstPhotoFetches(const QString &setId) const;
    void typeAddress(const QString &address);

    FakeSite m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestWindowRun::initTestCase()
{
    QVERIFY(m_site.start());
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestWindowRun::init()
{
    QDir desktop(m_sandbox->desktop());
    for (const QString &folder : desktop.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(desktop.filePath(folder)).removeRecursively());
    m_site.clearRequests();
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
    return int(
        m_site.requests().count(QStringLiteral("GET ") + FakeSite::photoPageAddress(setId, 1)));
}

void TestWindowRun::typeAddress(const QString &address)
{
    QLineEdit *field = window().urlfield();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, address);
    QCOMPARE(field->text(), address);
}

void TestWindowRun::wholeRunThroughTheWindow()
{
    typeAddress(FakeSite::setAddress(TwoPageSet));
    BarPaintRecorder bar(window().ProgressBar1());
    QSignalSpy barValues(window().ProgressBar1(), &QProgressBar::valueChanged);
    MessageBoxAnswerer answerer;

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
    QCOMPARE(values, (QList<int>{21, 43, 65, 86}));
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
    answerer.preferredButton = QStringLiteral("openFolderButton");

    QTest::keyClick(window().urlfield(), Qt::Key_Return);

    QCOMPARE(answerer.texts(), QStringList{completionSentence(SixPhotoSet, 6)});
    QCOMPARE(answerer.answered().constFirst().informativeText, setFolder(SixPhotoSet));
    QCOMPARE(fileManager.opened, QList<QUrl>{QUrl::fromLocalFile(setFolder(SixPhotoSet))});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWindowRun::runFollowsDownloadOriginals()
{
    // Photos 1 to 4 offer originals, photo 5 none.
    const QString albumId = FakeSite::albumId(0, 5);
    QAction *item = menuItem(QStringLiteral("FileDownloadOriginals"));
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
    QCOMPARE(largeFiles(albumId),
             QStringList{FakeSite::albumFileName(albumId, 5, QStringLiteral("b"))});
}

void TestWindowRun::runFollowsWriteTitlesAndTags()
{
    const QString albumId = FakeSite::albumId(0, 2);
    QAction *item = menuItem(QStringLiteral("FileWriteTitlesAndTags"));
    item->trigger();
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
    QVERIFY(bytes.contains(">Photo 1<"));
}

void TestWindowRun::cancelKeystrokeEndsTheRun_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers();
    // Command-period where the keyboard has a Command key.
    QTest::newRow("Ctrl+period") << Qt::Key_Period << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestWindowRun::cancelKeystrokeEndsTheRun()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    typeAddress(FakeSite::setAddress(TenPhotoSet));
    MessageBoxAnswerer answerer;
    DuringRun pressCancel(m_site, FakeSite::photoPageAddress(TenPhotoSet, 3),
                          [&] { QTest::keyClick(&window(), key, modifiers); });

    window().PushButton1()->click();

    QVERIFY(pressCancel.actedInsideRun());
    // The photo in progress when the key was seen is fetched but not counted.
    const QString message = completionSentence(TenPhotoSet, 2) + StoppedNote;
    QCOMPARE(answerer.texts(), QStringList{message});
    QCOMPARE(readme(TenPhotoSet), message.toUtf8() + '\n');
    QCOMPARE(largeFiles(TenPhotoSet).size(), 3);
    QVERIFY(!m_site.requests().contains(QStringLiteral("GET ") +
                                        FakeSite::photoPageAddress(TenPhotoSet, 4)));
}

void TestWindowRun::inputDuringTheRunIsSwallowed_data()
{
    QTest::addColumn<std::function<void(Window1 &)>>("input");

    QTest::newRow("click on Get The Set!") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::mouseClick(w.PushButton1(), Qt::LeftButton); });
    QTest::newRow("Return") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::keyClick(w.urlfield(), Qt::Key_Return); });
    QTest::newRow("typing in the field") << std::function<void(Window1 &)>([](Window1 &w) {
        QTest::keyClicks(w.urlfield(), QStringLiteral("xyz"));
        QTest::keyClick(w.urlfield(), Qt::Key_Backspace);
    });
    QTest::newRow("Quit shortcut") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); });
    QTest::newRow("Instructions click") << std::function<void(Window1 &)>(
        [](Window1 &w) { QTest::mouseClick(w.PushButton2(), Qt::LeftButton); });
}

void TestWindowRun::inputDuringTheRunIsSwallowed()
{
    QFETCH(std::function<void(Window1 &)>, input);

    const QString address = FakeSite::setAddress(SixPhotoSet);
    typeAddress(address);
    MessageBoxAnswerer answerer;
    QSignalSpy clicks(window().PushButton1(), &QPushButton::clicked);
    QSignalSpy quits(menuItem(QStringLiteral("FileQuit")), &QAction::triggered);
    DuringRun userInput(m_site, FakeSite::photoPageAddress(SixPhotoSet, 2),
                        [&] { input(window()); });

    window().PushButton1()->click();
    // Whatever the run left queued gets its chance now.
    QCoreApplication::processEvents();

    QVERIFY(userInput.actedInsideRun());
    QCOMPARE(answerer.texts(), QStringList{completionSentence(SixPhotoSet, 6)});
    QCOMPARE(firstPhotoFetches(SixPhotoSet), 1);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(quits.size(), 0);
    QCOMPARE(window().urlfield()->text(), address);
    QVERIFY(window().isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // Asked of the Instructions window itself: the check above sees it only while it is
    // modal.
    QVERIFY(!Window2::existing() || !Window2::existing()->isVisible());
}

ALBUMHAUL_APP_TEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
