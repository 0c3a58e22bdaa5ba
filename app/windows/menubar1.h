// SPDX-License-Identifier: MIT
#pragma once

#include "windows/focusededit.h"
#include "windows/singleinstance.h"

#include <QMenuBar>

class QKeySequence;

// The application's one menu bar: File with Download Largest Size and Write Titles and
// Tags into Photos (each kept in the settings) and Quit, Edit with the standard editing of
// the focused text field. Where the platform has a global menu bar it stands alone and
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

    QAction *fileMenu() const
    {
        return m_fileMenu;
    }
    // Download Largest Size as the settings keep it: off when they say nothing.
    static bool largestKept();
    // Checkable: runs save each photo in the largest size its owner allows.
    QAction *fileDownloadLargest() const
    {
        return m_fileDownloadLargest;
    }
    // Checkable: runs write each item's title, tags and other facts into its saved photo.
    QAction *fileWriteTitlesAndTags() const
    {
        return m_fileWriteTitlesAndTags;
    }
    // The separator between the File menu's options and Quit.
    QAction *untitledMenu1() const
    {
        return m_untitledMenu1;
    }
    QAction *fileQuit() const
    {
        return m_fileQuit;
    }
    QAction *editMenu() const
    {
        return m_editMenu;
    }
    QAction *editUndo() const
    {
        return m_editUndo;
    }
    // The separator between Undo and Cut.
    QAction *untitledMenu0() const
    {
        return m_untitledMenu0;
    }
    QAction *editCut() const
    {
        return m_editCut;
    }
    QAction *editCopy() const
    {
        return m_editCopy;
    }
    QAction *editPaste() const
    {
        return m_editPaste;
    }
    QAction *editClear() const
    {
        return m_editClear;
    }

    // Every item that has a shortcut, for windows that should answer to them as well.
    QList<QAction *> shortcutItems() const;

private:
    friend class SingleInstance<MenuBar1>;
    MenuBar1();

    void addFileMenu();
    void addEditMenu();
    QAction *addMenuTitled(const QString &name, const QString &text);
    QAction *addItem(QMenu *menu, const QString &name, const QString &text,
                     const QKeySequence &shortcut);
    QAction *addEditItem(QMenu *menu, const QString &name, const QString &text,
                         const QKeySequence &shortcut, FocusedEdit::Command command);
    void updateEditItems();
    static void keepDownloadLargest(bool on);
    static void keepWriteTitlesAndTags(bool on);

    QAction *m_fileMenu = nullptr;
    QAction *m_fileDownloadLargest = nullptr;
    QAction *m_fileWriteTitlesAndTags = nullptr;
    QAction *m_untitledMenu1 = nullptr;
    QAction *m_fileQuit = nullptr;
    QAction *m_editMenu = nullptr;
    QAction *m_editUndo = nullptr;
    QAction *m_untitledMenu0 = nullptr;
    QAction *m_editCut = nullptr;
    QAction *m_editCopy = nullptr;
    QAction *m_editPaste = nullptr;
    QAction *m_editClear = nullptr;
};
