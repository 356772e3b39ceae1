#pragma once

#include <png.h>

#include <cstring>

// libpng reports an error through a callback that must not return. The callback keeps the text
// here for the caller and jumps back to the setjmp of the call that failed; the state a reader
// or writer hands to libpng as its error pointer derives from this.
struct PngErrorText
{
    char message[200] = {};
};

[[noreturn]] inline void keepPngError(png_structp png, png_const_charp message)
{
    auto *error = static_cast<PngErrorText *>(png_get_error_ptr(png));
    std::strncpy(error->message, message ? message : "", sizeof error->message - 1);
    png_longjmp(png, 1);
}

// libpng's warnings change nothing the user sees.
inline void ignorePngWarning(png_structp, png_const_charp) {}
