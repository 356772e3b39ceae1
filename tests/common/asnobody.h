#pragma once

#include <QString>

#include <sys/resource.h>

#include <functional>
#include <optional>

// Runs the work in a child process with the user and group of "nobody", so that a test run as
// root meets the permissions a user meets. The work returns a message (empty for none) and may
// throw Error, whose message is returned instead. A file-size limit, when given, makes writes
// beyond it fail as on a full disk. Returns nothing when the test does not run as root or there
// is no such user, and the test should skip.
std::optional<QString> runAsNobody(const std::function<QString()> &work, rlim_t fileSizeLimit = RLIM_INFINITY);

// The user and group IDs of "nobody", when the system has that user.
struct UserIds
{
    uid_t uid;
    gid_t gid;
};
std::optional<UserIds> nobodyIds();
