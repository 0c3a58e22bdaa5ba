// SPDX-License-Identifier: MIT
#include "windows/focusededit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace FocusedEdit {

namespace {

// Undo, Cut, Paste and Clear all change the text, so each of them needs a field that is not
// read-only.
bool isWritable(const QLineEdit &edit)
{
    return !edit.isReadOnly();
}

// Password fields never give their text away.
bool mayCopyFrom(const QLineEdit &edit)
{
    return edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
}

bool clipboardHasText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

} // namespace

// Null when the focus is on a widget of another kind or on none at all, since qobject_cast gives
// null in both cases.
QLineEdit *current()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

bool isAvailable(Command command)
{
    const QLineEdit *edit = current();
    if (!edit)
        return false;
    // Copy alone leaves the text as it is, so a read-only field with a selection offers Copy but
    // neither Cut nor Clear.
    switch (command) {
    case Command::Undo:
        return isWritable(*edit) && edit->isUndoAvailable();
    case Command::Cut:
        return isWritable(*edit) && mayCopyFrom(*edit);
    case Command::Copy:
        return mayCopyFrom(*edit);
    case Command::Paste:
        return isWritable(*edit) && clipboardHasText();
    case Command::Clear:
        return isWritable(*edit) && edit->hasSelectedText();
    }
    return false;
}

void perform(Command command)
{
    // The check is repeated here so that a shortcut firing while its menu item is greyed out still
    // does nothing; past it, current() is never null.
    if (!isAvailable(command))
        return;
    QLineEdit *edit = current();
    switch (command) {
    case Command::Undo:
        edit->undo();
        break;
    case Command::Cut:
        edit->cut();
        break;
    case Command::Copy:
        edit->copy();
        break;
    case Command::Paste:
        edit->paste();
        break;
    case Command::Clear:
        // Clear is only available with a selection, so del() removes just that selection and never
        // the character beside the cursor.
        edit->del();
        break;
    }
}

} // namespace FocusedEdit
