#pragma once

#include <QByteArrayView>

// Whether the bytes are a complete, valid sequence of Unicode scalar values (no surrogate
// code points, nothing above U+10FFFF, no overlong or cut-off sequences) in the encoding.
// Qt's decoders pass some invalid sequences through as replacement characters without
// flagging them, so a file would be changed silently on its way back.
bool isValidUtf8(QByteArrayView bytes);
bool isValidUtf16(QByteArrayView bytes, bool bigEndian);
bool isValidUtf32(QByteArrayView bytes, bool bigEndian);
