/*
 * A process-wide error code makes this program's acl_get_file fail with that errno while it is
 * non-zero; otherwise the call goes to the next definition.
 */
#include "aclreadfailure.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <sys/acl.h>

namespace {

std::atomic<int> failure{0};

} // namespace

AclReadFailure::AclReadFailure(int error)
{
    failure = error;
}

AclReadFailure::~AclReadFailure()
{
    failure = 0;
}

extern "C" acl_t acl_get_file(const char *path, acl_type_t type)
{
    if (const int error = failure) {
        errno = error;
        return nullptr;
    }
    // Resolved once, on the first forwarded call.
    static const auto real = reinterpret_cast<acl_t (*)(const char *, acl_type_t)>(::dlsym(RTLD_NEXT, "acl_get_file"));
    return real(path, type);
}
