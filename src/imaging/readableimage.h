#pragma once

#include <QString>

// Whether the image decoder can read a file, judged by the extension of its name alone, in any
// letter case: the file is neither opened nor looked for, so a folder named "x.png" passes.
// Video extensions never pass, whatever reader may be installed for them; an empty path and a
// name without extension fail.
bool IsReadableImage(const QString &path);
