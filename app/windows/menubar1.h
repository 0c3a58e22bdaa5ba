// SPDX-License-Identifier: MIT
#pragma once

#include "windows/singleinstance.h"

#include <QMenuBar>

class QKeySequence;

// The application's one menu bar: File with Quit, Edit with the standard editing of the
// focused text field. Where the platform has a global menu bar it stands alone and
// serves every window; elsewhere the main window shows it.
class MenuBar1 final : public QMenuBar, public SingleInstance<MenuBar1>
{
    Q_OBJECT

public:
    // Windows show it; it does not show itself.
    static constexpr bool VisibleWhenMade = false;
    ~MenuBar1() override;

    // Whether the platform shows one menu bar for the whole application.
    static constexpr bool isGlobal()
    {
#ifdef Q_OS_MACOS
        return true;
#else
        return false;
#endif
    }

    // The item of that name ("FileMenu", "FileQuit", "EditUndo", ...), or null.
    QAction *item(const QString &name) const;

    // Every item that has a shortcut, for windows that should answer to them as well.
    QList<QAction *> shortcutItems() const;

private:
    friend class SingleInstance<MenuBar1>;
    MenuBar1();

    void addFileMenu();
    void addEditMenu();
    QAction *addItem(QMenu *menu, const QString &name, const QString &text,
                     const QKeySequence &shortcut);
    void updateEditItems();
};
