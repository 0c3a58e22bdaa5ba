// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace FakeImages {

// The body the fake image hosts serve for an address, a whole image of about 2 KB: a
// JPEG (a JFIF header and a scan header, FF D8 FF E0 ... FF DA ..., then FF D9) around
// text naming host and path; a PNG, GIF or WebP one for a path ending in ".png", ".gif"
// or ".webp", each ending as its format ends. The query is ignored, so an address with "?v=0"
// names the same image as the one without.
QByteArray bytesFor(const QString &imageUrl);

// The body a video stream's address serves: a small ISO media file ("ftyp" box of brand
// isom, a "free" box naming host and path, an "mdat" box), about 4 KB. The query is
// ignored, as for images.
QByteArray videoBytesFor(const QString &streamUrl);

} // namespace FakeImages
