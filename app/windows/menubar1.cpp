// SPDX-License-Identifier: MIT
#include "windows/menubar1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>

using FocusedEdit::Command;

namespace {

// In ~/.config/Albumhaul/Albumhaul.conf, beside the user's API key.
const QString DownloadLargestKey = QStringLiteral("download/largest");
// Where the choice was kept while it saved originals only: read until the new key is set.
const QString DownloadOriginalsKey = QStringLiteral("download/originals");
// Write Titles and Tags into Photos is read from this key with false as the default, so it starts
// off when the settings have never held it.
const QString EmbedMetadataKey = QStringLiteral("download/embedMetadata");

// Each call makes a fresh QSettings on the same organization and application name, so a value one
// call writes can be read back by any later call.
QSettings settings()
{
    return QSettings(QStringLiteral("Albumhaul"), QStringLiteral("Albumhaul"));
}

} // namespace

// The File menu is added before Edit, so the bar shows them in that order. addEditMenu ends by
// setting each Edit item's enabled state for the field focused at that moment.
MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    addFileMenu();
    addEditMenu();
}

MenuBar1::~MenuBar1() = default;

// Only these six items are checked. Clear has an empty key sequence, so the list holds Quit, Undo,
// Cut, Copy and Paste.
QList<QAction *> MenuBar1::shortcutItems() const
{
    QList<QAction *> items;
    for (QAction *action :
         {m_fileQuit, m_editUndo, m_editCut, m_editCopy, m_editPaste, m_editClear}) {
        if (!action->shortcut().isEmpty())
            items.append(action);
    }
    return items;
}

// The menu and its action share one object name, so a lookup by that name finds either. Callers
// reach the QMenu through menuAction()->menu().
QAction *MenuBar1::addMenuTitled(const QString &name, const QString &text)
{
    QMenu *menu = addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu->menuAction();
}

void MenuBar1::addFileMenu()
{
    m_fileMenu = addMenuTitled(QStringLiteral("FileMenu"), tr("&File"));
    QMenu *menu = m_fileMenu->menu();
    m_fileDownloadLargest = addItem(menu, QStringLiteral("FileDownloadLargest"),
                                    tr("Download Largest Size"), QKeySequence());
    m_fileDownloadLargest->setCheckable(true);
    // The kept state is set before toggled is connected, so restoring it does not write the same
    // value straight back to the settings.
    m_fileDownloadLargest->setChecked(largestKept());
    connect(m_fileDownloadLargest, &QAction::toggled, this, &MenuBar1::keepDownloadLargest);
    m_fileWriteTitlesAndTags = addItem(menu, QStringLiteral("FileWriteTitlesAndTags"),
                                       tr("Write Titles and Tags into Photos"), QKeySequence());
    m_fileWriteTitlesAndTags->setCheckable(true);
    m_fileWriteTitlesAndTags->setChecked(settings().value(EmbedMetadataKey, false).toBool());
    connect(m_fileWriteTitlesAndTags, &QAction::toggled, this, &MenuBar1::keepWriteTitlesAndTags);
    m_untitledMenu1 = menu->addSeparator();
    m_untitledMenu1->setObjectName(QStringLiteral("UntitledMenu1"));
    m_fileQuit =
        addItem(menu, QStringLiteral("FileQuit"), tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // QuitRole lets the platform place Quit where it expects it, such as the application menu on
    // macOS.
    m_fileQuit->setMenuRole(QAction::QuitRole);
    connect(m_fileQuit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MenuBar1::addEditMenu()
{
    m_editMenu = addMenuTitled(QStringLiteral("EditMenu"), tr("&Edit"));
    QMenu *menu = m_editMenu->menu();
    m_editUndo = addEditItem(menu, QStringLiteral("EditUndo"), tr("&Undo"),
                             QKeySequence(Qt::CTRL | Qt::Key_Z), Command::Undo);
    m_untitledMenu0 = menu->addSeparator();
    m_untitledMenu0->setObjectName(QStringLiteral("UntitledMenu0"));
    m_editCut = addEditItem(menu, QStringLiteral("EditCut"), tr("Cu&t"),
                            QKeySequence(Qt::CTRL | Qt::Key_X), Command::Cut);
    m_editCopy = addEditItem(menu, QStringLiteral("EditCopy"), tr("&Copy"),
                             QKeySequence(Qt::CTRL | Qt::Key_C), Command::Copy);
    m_editPaste = addEditItem(menu, QStringLiteral("EditPaste"), tr("&Paste"),
                              QKeySequence(Qt::CTRL | Qt::Key_V), Command::Paste);
    m_editClear =
        addEditItem(menu, QStringLiteral("EditClear"), tr("Clear"), QKeySequence(), Command::Clear);

    // The items follow the focused field's state the moment the user looks at them.
    connect(menu, &QMenu::aboutToShow, this, &MenuBar1::updateEditItems);
    // Updating on every focus change, not only when the menu opens, keeps the shortcuts in step
    // with the field. A disabled item's shortcut does not fire.
    connect(qApp, &QApplication::focusChanged, this, &MenuBar1::updateEditItems);
    updateEditItems();
}

QAction *MenuBar1::addItem(QMenu *menu, const QString &name, const QString &text,
                           const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

QAction *MenuBar1::addEditItem(QMenu *menu, const QString &name, const QString &text,
                               const QKeySequence &shortcut, Command command)
{
    QAction *action = addItem(menu, name, text, shortcut);
    // The command is captured by value. The field acted on is whichever one has focus when the
    // item fires, not when it was made.
    connect(action, &QAction::triggered, this, [command] { FocusedEdit::perform(command); });
    return action;
}

bool MenuBar1::largestKept()
{
    const QSettings kept = settings();
    // The new key wins whenever it is present. If only download/originals=true is stored, the
    // result is true. Once download/largest=false exists, the result is false whatever the old key
    // says. With neither key, it is false.
    return kept.value(DownloadLargestKey, kept.value(DownloadOriginalsKey, false)).toBool();
}

void MenuBar1::keepDownloadLargest(bool on)
{
    // After the first toggle the new key exists, so largestKept stops consulting the old originals
    // key from then on.
    settings().setValue(DownloadLargestKey, on);
}

void MenuBar1::keepWriteTitlesAndTags(bool on)
{
    settings().setValue(EmbedMetadataKey, on);
}

// Undo, Cut, Copy, Paste and Clear are each enabled only when FocusedEdit reports that command as
// available for the focused field.
void MenuBar1::updateEditItems()
{
    m_editUndo->setEnabled(FocusedEdit::isAvailable(Command::Undo));
    m_editCut->setEnabled(FocusedEdit::isAvailable(Command::Cut));
    m_editCopy->setEnabled(FocusedEdit::isAvailable(Command::Copy));
    m_editPaste->setEnabled(FocusedEdit::isAvailable(Command::Paste));
    m_editClear->setEnabled(FocusedEdit::isAvailable(Command::Clear));
}
