// SPDX-License-Identifier: MIT
#pragma once

class QByteArray;
class QFile;

// True when the bytes begin the way a video file does: ISO media (MP4, M4V, 3GP: "ftyp"
// at offset 4) or QuickTime ("moov", "mdat", "wide", "free" or "skip" at offset 4). A
// check of the signature only: an error page, an image or a still frame fails it.
bool startsLikeAVideo(const QByteArray &head);

// How many leading bytes startsLikeAVideo needs at most.
inline constexpr int VideoSignatureBytes = 8;

// True when the file's top-level boxes (ISO media and QuickTime alike) follow one another
// to exactly its last byte, the last perhaps one that runs to the end: a body cut short
// ends inside a box.
bool endsAsItsBoxesEnd(QFile &file);
