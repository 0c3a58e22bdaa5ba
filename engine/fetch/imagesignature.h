// SPDX-License-Identifier: MIT
#pragma once

class QByteArray;
class QFile;
class QString;

// True when the bytes begin the way a JPEG, PNG, GIF or WebP file does. A check of the
// signature only, not a decode: an error page or a compressed body fails it, while a
// tiny file that starts like an image passes.
bool startsLikeAnImage(const QByteArray &head);

// The file name extension of the format the bytes begin like: "jpg", "png", "gif" or
// "webp"; empty when they begin like none of them.
QString imageExtensionOf(const QByteArray &head);

// True when the open file, which begins like an image of the format ("jpg", "png",
// "gif" or "webp"), also ends as that format ends: a JPEG with its end marker after its
// first scan began (bytes after the marker allowed), a PNG with its IEND chunk, a GIF
// with its trailer, a WebP at least as long as its RIFF header says. A body cut short
// fails it. Reads the markers before a JPEG's scan and the file's end, in chunks: a
// large photo is never read into memory whole.
bool endsAsItsFormatEnds(QFile &file, const QString &format);

// How many leading bytes startsLikeAnImage needs at most.
inline constexpr int ImageSignatureBytes = 12;
