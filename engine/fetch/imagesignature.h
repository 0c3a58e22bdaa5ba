// SPDX-License-Identifier: MIT
#pragma once

class QByteArray;
class QString;

// True when the bytes begin the way a JPEG, PNG, GIF or WebP file does. A check of the
// signature only, not a decode: an error page or a compressed body fails it, while a
// tiny file that starts like an image passes.
bool startsLikeAnImage(const QByteArray &head);

// The file name extension of the format the bytes begin like: "jpg", "png", "gif" or
// "webp"; empty when they begin like none of them.
QString imageExtensionOf(const QByteArray &head);

// How many leading bytes startsLikeAnImage needs at most.
inline constexpr int ImageSignatureBytes = 12;
