// SPDX-License-Identifier: MIT
#include "windows/menubar1.h"

#include "windows/focusededit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

const char EditCommandProperty[] = "albumhaulEditCommand";

} // namespace

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    addFileMenu();
    addEditMenu();
}

MenuBar1::~MenuBar1() = default;

QAction *MenuBar1::item(const QString &name) const
{
    return findChild<QAction *>(name);
}

QList<QAction *> MenuBar1::shortcutItems() const
{
    QList<QAction *> items;
    for (QAction *action : findChildren<QAction *>()) {
        if (!action->shortcut().isEmpty())
            items.append(action);
    }
    return items;
}

void MenuBar1::addFileMenu()
{
    QMenu *menu = addMenu(tr("&File"));
    menu->setObjectName(QStringLiteral("FileMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("FileMenu"));
    QAction *quit =
        addItem(menu, QStringLiteral("FileQuit"), tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MenuBar1::addEditMenu()
{
    using FocusedEdit::Command;
    QMenu *menu = addMenu(tr("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("EditMenu"));

    const auto addEditItem = [this, menu](const QString &name, const QString &text,
                                          const QKeySequence &shortcut, Command command) {
        QAction *action = addItem(menu, name, text, shortcut);
        action->setProperty(EditCommandProperty, int(command));
        connect(action, &QAction::triggered, this, [command] { FocusedEdit::perform(command); });
    };
    addEditItem(QStringLiteral("EditUndo"), tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                Command::Undo);
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("UntitledMenu0"));
    addEditItem(QStringLiteral("EditCut"), tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X),
                Command::Cut);
    addEditItem(QStringLiteral("EditCopy"), tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                Command::Copy);
    addEditItem(QStringLiteral("EditPaste"), tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                Command::Paste);
    addEditItem(QStringLiteral("EditClear"), tr("Clear"), QKeySequence(), Command::Clear);

    // The items follow the focused field's state the moment the user looks at them.
    connect(menu, &QMenu::aboutToShow, this, &MenuBar1::updateEditItems);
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

void MenuBar1::updateEditItems()
{
    for (QAction *action : findChildren<QAction *>()) {
        const QVariant command = action->property(EditCommandProperty);
        if (command.isValid())
            action->setEnabled(
                FocusedEdit::isAvailable(static_cast<FocusedEdit::Command>(command.toInt())));
    }
}
