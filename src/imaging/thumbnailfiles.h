#pragma once

#include <QString>
#include <QStringList>

// The files of a folder that the thumbnail strip shows, as paths inside the folder: regular
// files that are not hidden and whose extension the image decoder reads (video types never),
// sorted by name as a person reads them ("Icon36" before "Icon144"). Sub-folders are neither
// listed nor entered, and nothing is opened or decoded. A missing folder gives no files.
QStringList listThumbnailFiles(const QString &folder);
