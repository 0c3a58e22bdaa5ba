// SPDX-License-Identifier: MIT
#pragma once

class QLineEdit;

// The standard editing commands, applied to whichever text field has the keyboard focus.
namespace FocusedEdit {

enum class Command { Undo, Cut, Copy, Paste, Clear };

// The text field with the focus, or null when the focus is elsewhere.
QLineEdit *current();

// Whether the command would do anything to the focused field right now.
bool isAvailable(Command command);

// Does nothing when the command is not available.
void perform(Command command);

} // namespace FocusedEdit
