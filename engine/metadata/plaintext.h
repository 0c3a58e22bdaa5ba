// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A description as the service stores it (HTML-ish text: entities, a little markup,
// literal newlines that the site shows as line breaks) turned into plain text as a
// browser would show it: tags removed (a script's or style's content with them),
// character references decoded, <br> and the edges of paragraphs and other blocks as
// line breaks, literal newlines kept. Control characters are removed, except "\n"; a
// tab or a no-break space becomes a space; lines end in "\n" alone; the text is trimmed.
QString plainTextOfHtml(const QString &html);
