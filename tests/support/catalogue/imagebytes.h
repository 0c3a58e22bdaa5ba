// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace FakeImages {

// The body the fake image hosts serve for an address, a whole image of 2 KB: a JPEG (a
// JFIF header and a scan header, FF D8 FF E0 ... FF DA ..., then FF D9) around text
// naming host and path, with an APP1 of the owner's EXIF (XPTitle "Owner's own title",
// DateTimeOriginal "2001:02:03 04:05:06") when the path holds "ownexif", an XMP packet no
// toolkit can read when it holds "badxmp"; a PNG (IHDR, the
// text in a private chunk, IEND), a GIF or a WebP (one VP8 chunk) for a path ending in
// ".png", ".gif" or ".webp", each laid out as its format is. The query is ignored, so an address
// with "?v=0" names the same image as the one without.
QByteArray bytesFor(const QString &imageUrl);

// The body a video stream's address serves: a small ISO media file ("ftyp" box of brand
// isom, a "free" box naming host and path, an "mdat" box), about 4 KB. The query is
// ignored, as for images.
QByteArray videoBytesFor(const QString &streamUrl);

} // namespace FakeImages
