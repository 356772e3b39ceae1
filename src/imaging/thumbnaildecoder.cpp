#include "thumbnaildecoder.h"

#include "imageloader.h"

std::optional<Thumbnail> decodeThumbnail(const QString &path, ImageSize box)
{
    LoadResult loaded = loadImageScaled(path, box);
    if (!loaded)
        return std::nullopt;
    Thumbnail thumbnail{std::move(*loaded.image), {}};
    // The header again, for the size before the reduction; it is read from the file cache.
    thumbnail.fullSize = readImageSize(path).value_or(thumbnail.image.size());
    return thumbnail;
}
