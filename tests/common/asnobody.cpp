/*
 * Looks up the user and group of "nobody" and runs work under them in a child process, only when
 * the effective user is root. The child drops supplementary groups, then the group, then the user,
 * optionally sets a file-size limit, and runs the work.
 */
#include "asnobody.h"

#include "filesizelimit.h"
#include "inchild.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

std::optional<UserIds> nobodyIds()
{
    const passwd *entry = getpwnam("nobody");
    if (entry == nullptr)
        return std::nullopt;
    return UserIds{entry->pw_uid, entry->pw_gid};
}

std::optional<QString> runAsNobody(const std::function<QString()> &work, rlim_t fileSizeLimit)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        return std::nullopt;
    return runInChild([&]() -> QString {
        // Dropping groups and the group ID needs root, so both must come before setuid.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->gid) != 0 || setuid(nobody->uid) != 0)
            return QStringLiteral("cannot become nobody");
        if (fileSizeLimit != RLIM_INFINITY) {
            // As the program does: the write then fails with EFBIG rather than ending the process.
            ignoreFileSizeLimitSignal();
            // The soft and hard limits are the same, so the work cannot raise its own limit.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return work();
    });
}
