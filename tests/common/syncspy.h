#pragma once

#include <QStringList>

// Records the calls that make a write durable and put it in place (fsync, fdatasync, rename,
// linkat), and those that change a file where it stands (ftruncate, pwrite), in the order they
// are made, while it lives. The test program's own definitions of these functions stand in for
// the C library's: the libraries under test are linked in statically and so call them, and
// every call is passed on to the C library unchanged.
//
// Each call becomes one line: "sync file <path>" (or "sync temporary file" for a file not yet
// in place), "sync folder <path>", "rename <new path>", "link <new path>",
// "truncate <path> to <size>", "write <path> at <offset>", where a temporary file's path reads
// "temporary"; a call made on another thread than the spy's ends in " on another thread".
// Paths are as the system spells them, links resolved.
class SyncSpy
{
public:
    SyncSpy();
    ~SyncSpy();
    SyncSpy(const SyncSpy &) = delete;
    SyncSpy &operator=(const SyncSpy &) = delete;

    QStringList events() const;
};
