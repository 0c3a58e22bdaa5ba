// SPDX-License-Identifier: MIT
#pragma once

class QByteArray;

// True when the bytes begin the way a video file does: ISO media (MP4, M4V, 3GP: "ftyp"
// at offset 4) or QuickTime ("moov", "mdat", "wide", "free" or "skip" at offset 4). A
// check of the signature only: an error page, an image or a still frame fails it.
bool startsLikeAVideo(const QByteArray &head);

// How many leading bytes startsLikeAVideo needs at most.
inline constexpr int VideoSignatureBytes = 8;
