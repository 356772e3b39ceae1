#pragma once

#include <QtGlobal>

#include <sys/types.h>

// Writes the bytes whole to the open file, at its offset or, given one, at that position, going
// on after a write that was interrupted or cut short. Returns errno, or 0.
int writeAll(int fd, const char *data, qsizetype size, off_t at = -1);
