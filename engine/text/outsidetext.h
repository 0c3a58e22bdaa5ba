// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Text that came from outside (a page, an API reply, a header, a pasted address) made
// fit to be written into README.TXT, a message box or a terminal: no character of it
// can end a line, move the cursor, recolour a terminal or reorder what is shown.
// Those characters are the C0 and C1 controls, DEL, the bidirectional marks, embeddings,
// overrides and isolates, and the line and paragraph separators.
namespace OutsideText {

// True for a character that must not reach the user as it stands.
bool isSteering(char32_t c);

// The address with each such character percent-encoded (its UTF-8 bytes, "%1B"), so
// that it stays one line and still names what it named.
QString address(const QString &text);

// The text (a title, a tool's or a server's words) without such characters; a line
// end or tab among them becomes a space, so that words stay apart.
QString plain(const QString &text);

} // namespace OutsideText
