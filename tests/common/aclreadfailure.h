#pragma once

// While it lives, reading any file's access control list fails with the given error, as on a
// disk that fails or a system out of memory. The test program's own acl_get_file stands in for
// libacl's: the library under test is linked in statically and so calls it; with no failure
// set, every call is passed on to libacl unchanged.
class AclReadFailure
{
public:
    explicit AclReadFailure(int error);
    ~AclReadFailure();
    AclReadFailure(const AclReadFailure &) = delete;
    AclReadFailure &operator=(const AclReadFailure &) = delete;
};
