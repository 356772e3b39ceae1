#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes whole to a temporary file in the target's folder and renames it over the
// target, so a failure never leaves a truncated or empty file behind. An existing file keeps
// its permissions. Throws Error("Cannot create file \"<path>\". <reason>") on any failure.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
