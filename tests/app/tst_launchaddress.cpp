// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "client/fakesite.h"
#include "client/sandbox.h"
#include "launchaddress.h"
#include "messageboxanswerer.h"
#include "windows/window1.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// What `albumhaul ADDRESS` (or a launcher's %u) leaves in the main window.
class TestLaunchAddress final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void landsSelectedAndStartsNothing_data();
    void landsSelectedAndStartsNothing();

private:
    // One fake site is started for the whole case, and each row clears its request log before
    // launching.
    FakeSite m_site;
};

void TestLaunchAddress::initTestCase()
{
    QVERIFY(m_site.start());
}

void TestLaunchAddress::landsSelectedAndStartsNothing_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("field");
    // setAddress builds the set page address on the fake site from this id.
    const QString set = FakeSite::setAddress(u"72157600000000003"_s);
    // With no address the field keeps the text the window starts with.
    QTest::newRow("no address keeps the window's own")
        << QStringList{} << u"http://www.flickr.com/"_s;
    QTest::newRow("a set") << QStringList{set} << set;
    // Only the first of several addresses is used; the rest are ignored.
    QTest::newRow("the first of several") << QStringList{set, u"http://other/"_s} << set;
    QTest::newRow("a file from a launcher")
        << QStringList{u"file:///tmp/a b.html"_s} << u"file:///tmp/a b.html"_s;
    // An empty argument still replaces the default text, leaving the field empty.
    QTest::newRow("an empty %u") << QStringList{QString()} << QString();
}

void TestLaunchAddress::landsSelectedAndStartsNothing()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, field);
    // A fresh sandbox per row, tied to the fake site; its desktop folder must still be empty at
    // the end, showing nothing was downloaded.
    Sandbox sandbox(m_site);
    QVERIFY(sandbox.isValid());
    MessageBoxAnswerer answerer;
    m_site.clearRequests();

    Window1 &window = Window1::instance();
    showLaunchAddress(window, addresses);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Whatever the launch queued (a click, a run) gets its turn before "nothing started"
    // is checked: it runs ahead of this call, posted after it.
    bool queuedCallsRan = false;
    QMetaObject::invokeMethod(
        &window, [&] { queuedCallsRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(queuedCallsRan);

    QCOMPARE(window.urlfield()->text(), field);
    // The whole text is selected and the field has focus, so typing replaces the address.
    QCOMPARE(window.urlfield()->selectedText(), field);
    QVERIFY(window.urlfield()->hasFocus());
    // Nothing started: no run, no message box, no request to the fake site and no file on the
    // sandbox desktop.
    QVERIFY(!window.runInProgress());
    QVERIFY(answerer.answered().isEmpty());
    QVERIFY(m_site.requests().isEmpty());
    QVERIFY(QDir(sandbox.desktop()).isEmpty());
}

ALBUMHAUL_APP_TEST_MAIN(TestLaunchAddress)
#include "tst_launchaddress.moc"
