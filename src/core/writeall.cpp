/*
 * Writes a buffer whole, using write() or, for an offset of zero or more, pwrite().
 */
#include "writeall.h"

#include <cerrno>

#include <unistd.h>

int writeAll(int fd, const char *data, qsizetype size, off_t at)
{
    for (qsizetype done = 0; done < size;) {
        const size_t rest = size_t(size - done);
        // pwrite() is given at plus the bytes already done, so each round goes on where the last
        // one stopped.
        const ssize_t n = at < 0 ? ::write(fd, data + done, rest) : ::pwrite(fd, data + done, rest, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing would be repeated for ever.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}
