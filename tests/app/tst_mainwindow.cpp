// SPDX-License-Identifier: MIT
#include "apptestmain.h"
#include "client/runexpectations.h"
#include "menuitem.h"
#include "messageboxanswerer.h"
#include "windows/menubar1.h"
#include "windows/window1.h"
#include "windows/window2.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void launchesWithTheFieldSelectedAndTheBarAtZero();
    void windowIsFixedAtItsClientSize();
    void controls_data();
    void controls();
    void tabOrder();
    void enteringTheFieldSelectsItsWholeText();
    void returnPressesTheFocusedButtonElseGetTheSet_data();
    void returnPressesTheFocusedButtonElseGetTheSet();
    void fieldTakesItsColoursFromThePalette();
    void editItems_data();
    void editItems();
    void optionIsKeptInTheSettings_data();
    void optionIsKeptInTheSettings();

private:
    Window1 &window() { return Window1::instance(); }
    // The Edit menu is reached through the EditMenu item on the menu bar.
    QMenu *editMenu() { return menuItem(QStringLiteral("EditMenu"))->menu(); }
};

void TestMainWindow::initTestCase()
{
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestMainWindow::init()
{
    // init runs before every test function and data row; the main window is activated again
    // because earlier tests open the Instructions window and message boxes on top of it.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

// Must stay the first test: it looks at the window as the launch left it.
void TestMainWindow::launchesWithTheFieldSelectedAndTheBarAtZero()
{
    QLineEdit *field = window().urlfield();
    QCOMPARE(field->text(), QStringLiteral("http://www.flickr.com/"));
    // The selection starts at 0 and covers the whole text.
    QCOMPARE(field->selectionStart(), 0);
    QCOMPARE(field->selectedText(), field->text());
    QVERIFY(field->hasFocus());

    QProgressBar *bar = window().ProgressBar1();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 100);
}

void TestMainWindow::windowIsFixedAtItsClientSize()
{
    QCOMPARE(window().windowTitle(), QStringLiteral("Albumhaul"));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window().centralWidget()->size(), QSize(415, 200));
    QCOMPARE(window().minimumSize(), window().maximumSize());
    QVERIFY(!window().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // Where menu bars live in windows, the application's bar sits above the layout.
    QCOMPARE(window().menuBar(), &MenuBar1::instance());
    QVERIFY(window().menuBar()->isVisible());
    // The central widget starts right below the menu bar, so the two do not overlap.
    QCOMPARE(window().centralWidget()->y(), window().menuBar()->height());
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Geometries are in central widget coordinates, since controls checks that each control's
    // parent is the central widget.
    QTest::newRow("urlfield") << "urlfield"
                              << "QLineEdit" << QRect(13, 42, 387, 22) << "http://www.flickr.com/";
    QTest::newRow("StaticText1") << "StaticText1"
                                 << "QLabel" << QRect(13, 15, 382, 21) << "Flickr Set Page URL:";
    QTest::newRow("PushButton1") << "PushButton1"
                                 << "QPushButton" << QRect(13, 78, 387, 35) << "Get The Set!";
    QTest::newRow("PushButton2") << "PushButton2"
                                 << "QPushButton" << QRect(13, 161, 174, 25)
                                 << "Instructions / About";
    QTest::newRow("PushButton3") << "PushButton3"
                                 << "QPushButton" << QRect(226, 161, 174, 25) << "Donate a Dollar!";
    QTest::newRow("ProgressBar1") << "ProgressBar1"
                                  << "QProgressBar" << QRect(13, 133, 387, 16) << QString();
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // findChild searches all descendants by object name; the class name is compared as a string,
    // so a subclass of the expected class fails too.
    auto *control = window().findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget(), window().centralWidget());
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());

    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(field->text(), text);
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(field->hasFrame());
        // 1 << 20 is 1048576 characters, far above QLineEdit's default maximum of 32767, so a long
        // address is not cut short.
        QVERIFY(field->maxLength() >= 1 << 20);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        // Only Get The Set! may be the default button, since Return in the field must press it and
        // nothing else.
        QCOMPARE(button->isDefault(), name == QStringLiteral("PushButton1"));
    }
}

void TestMainWindow::tabOrder()
{
    window().urlfield()->setFocus();
    QStringList visited = {QApplication::focusWidget()->objectName()};
    // Four Tab presses from the field pass the three buttons and wrap back to the field; the label
    // and progress bar are not in the focus chain.
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    const QStringList expected = {QStringLiteral("urlfield"), QStringLiteral("PushButton1"),
                                  QStringLiteral("PushButton2"), QStringLiteral("PushButton3"),
                                  QStringLiteral("urlfield")};
    QCOMPARE(visited, expected);
}

void TestMainWindow::enteringTheFieldSelectsItsWholeText()
{
    QLineEdit *field = window().urlfield();
    field->setFocus();
    field->setText(QStringLiteral("http://www.flickr.com/photos/"));
    field->setCursorPosition(5);
    QTest::keyClicks(field, QStringLiteral("abc"));
    QVERIFY(!field->hasSelectedText());

    // Through the window system, as a real pointer would: away from the field, then in.
    QWindow *handle = window().windowHandle();
    const QPoint outside = window().PushButton2()->mapTo(&window(), QPoint(5, 5));
    const QPoint inside = field->mapTo(&window(), field->rect().center());
    QTest::mouseMove(handle, outside);
    QVERIFY(!field->hasSelectedText());
    QTest::mouseMove(handle, inside);
    // Entering the field selects all of its text, including what was just typed; QTRY waits
    // because the selection may follow a posted event.
    QTRY_COMPARE(field->selectedText(), QStringLiteral("http:abc//www.flickr.com/photos/"));
    QCOMPARE(field->selectionStart(), 0);
}

void TestMainWindow::returnPressesTheFocusedButtonElseGetTheSet_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("runs");

    QTest::newRow("Return in the field")
        << Qt::Key_Return << Qt::KeyboardModifiers() << "urlfield" << true;
    QTest::newRow("keypad Enter in the field")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "urlfield" << true;
    QTest::newRow("Return on Get The Set!")
        << Qt::Key_Return << Qt::KeyboardModifiers() << "PushButton1" << true;
    QTest::newRow("Return on Instructions / About")
        << Qt::Key_Return << Qt::KeyboardModifiers() << "PushButton2" << false;
}

void TestMainWindow::returnPressesTheFocusedButtonElseGetTheSet()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focus);
    QFETCH(bool, runs);

    // An empty field makes the run stop at its first step with a message of its own,
    // which proves the run started without fetching anything.
    window().urlfield()->clear();
    auto *focused = window().findChild<QWidget *>(focus);
    focused->setFocus();
    MessageBoxAnswerer answerer;
    // keyClick sends the key to the focused widget, as a user's keystroke would.
    QTest::keyClick(focused, key, modifiers);

    if (runs) {
        // A run shows exactly one box, the address error, titled with the app's name.
        QCOMPARE(answerer.texts(), QStringList{RunExpectations::AddressError});
        QCOMPARE(answerer.answered().constFirst().title, QStringLiteral("Albumhaul"));
    } else {
        // Return on PushButton2 presses that button instead: the Instructions window opens and no
        // message box appears; it is hidden again so later rows start from the main window.
        QVERIFY2(answerer.texts().isEmpty(), qPrintable(answerer.texts().join(u'\n')));
        QVERIFY(Window2::existing() && Window2::existing()->isVisible());
        Window2::existing()->hide();
    }
    // In every row the run has ended by the time the checks run.
    QVERIFY(!window().runInProgress());
}

// A dark desktop shows the field dark: no colour of its own.
void TestMainWindow::fieldTakesItsColoursFromThePalette()
{
    QPalette dark = QApplication::palette();
    // The scope guard puts back the palette copied before the changes, even when a failed check
    // returns early.
    const auto restore = qScopeGuard([before = dark] { QApplication::setPalette(before); });
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);

    QLineEdit *field = window().urlfield();
    // QTRY waits because palette changes reach widgets through events.
    QTRY_COMPARE(field->palette().color(QPalette::Base), dark.color(QPalette::Base));
    QCOMPARE(field->palette().color(QPalette::Text), dark.color(QPalette::Text));
}

void TestMainWindow::editItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    // The field holds "abcdef" with "bcd" selected (or only the cursor after "a"), then
    // takes what is typed; the clipboard holds "XY".
    QTest::newRow("Cut") << "EditCut" << 3 << "" << true << "aef"
                         << "bcd";
    QTest::newRow("Copy") << "EditCopy" << 3 << "" << true << "abcdef"
                          << "bcd";
    // Paste replaces the selected "bcd" with "XY", giving "a" + "XY" + "ef".
    QTest::newRow("Paste") << "EditPaste" << 3 << "" << true << "aXYef"
                           << "XY";
    QTest::newRow("Clear") << "EditClear" << 3 << "" << true << "aef"
                           << "XY";
    // Typing "Z" over the selection gives "aZef", and Undo brings back "abcdef".
    QTest::newRow("Undo") << "EditUndo" << 3 << "Z" << true << "abcdef"
                          << "XY";
    // With nothing typed there is nothing to undo, so the item is disabled and triggering it
    // leaves text and clipboard as they were.
    QTest::newRow("Undo with nothing done") << "EditUndo" << 3 << "" << false << "abcdef"
                                            << "XY";
    QTest::newRow("Cut without selection") << "EditCut" << 0 << "" << false << "abcdef"
                                           << "XY";
    QTest::newRow("Copy without selection") << "EditCopy" << 0 << "" << false << "abcdef"
                                            << "XY";
    QTest::newRow("Clear without selection") << "EditClear" << 0 << "" << false << "abcdef"
                                             << "XY";
}

void TestMainWindow::editItems()
{
    QFETCH(QString, item);
    QFETCH(int, selectionLength);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);

    QLineEdit *field = window().urlfield();
    field->setFocus();
    field->setText(QStringLiteral("abcdef"));
    if (selectionLength > 0)
        field->setSelection(1, selectionLength);
    else
        field->setCursorPosition(1);
    if (!typed.isEmpty())
        QTest::keyClicks(field, typed);
    // The clipboard is set after the typing, so every row checks against "XY".
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));

    // Looked up by object name among all of the menu bar's descendants.
    QAction *action = MenuBar1::instance().findChild<QAction *>(item);
    QVERIFY(action);
    // The enabled state is checked right after aboutToShow, as when the menu opens, so the items
    // must take their state from the field at that moment.
    emit editMenu()->aboutToShow();
    QCOMPARE(action->isEnabled(), enabled);
    action->trigger();

    QCOMPARE(field->text(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
}

void TestMainWindow::optionIsKeptInTheSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("Download Largest Size")
        << QStringLiteral("FileDownloadLargest") << QStringLiteral("download/largest");
    QTest::newRow("Write Titles and Tags into Photos")
        << QStringLiteral("FileWriteTitlesAndTags") << QStringLiteral("download/embedMetadata");
}

void TestMainWindow::optionIsKeptInTheSettings()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QAction *item = menuItem(name);
    QVERIFY(item->isCheckable());
    QVERIFY(menuItem(QStringLiteral("FileMenu"))->menu()->actions().contains(item));
    // Off until the user turns it on; the test's settings start empty.
    QVERIFY(!item->isChecked());
    // A new QSettings on each call makes every read see what is stored now.
    const auto setting = [&key] {
        return QSettings(QStringLiteral("Albumhaul"), QStringLiteral("Albumhaul")).value(key);
    };
    // An invalid value means the key is absent, as expected with empty test settings.
    QVERIFY(!setting().isValid());

    item->trigger();
    QVERIFY(item->isChecked());
    // Each trigger flips the check mark and writes it to the settings at once.
    QVERIFY(setting().isValid() && setting().toBool());
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(setting().isValid() && !setting().toBool());

    // The choice an earlier version kept as download/originals stands until the new
    // key is written, which then holds whatever the old one says.
    QSettings kept(QStringLiteral("Albumhaul"), QStringLiteral("Albumhaul"));
    // With the new key removed and the old one set true, largestKept reads the old key; once the
    // new key holds false, the new key wins.
    kept.remove(QStringLiteral("download/largest"));
    kept.setValue(QStringLiteral("download/originals"), true);
    kept.sync();
    QVERIFY(MenuBar1::largestKept());
    kept.setValue(QStringLiteral("download/largest"), false);
    kept.sync();
    QVERIFY(!MenuBar1::largestKept());
    // The old key is removed so it does not leak into later tests.
    kept.remove(QStringLiteral("download/originals"));
}

ALBUMHAUL_APP_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
