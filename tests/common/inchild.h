#pragma once

#include <QString>

#include <functional>

// Runs the work in a forked child process, so that what it changes for the whole process (user,
// limits, signal dispositions) stays there. Returns the work's message, or the message of the
// Error it throws, or how the child ended when it did not exit.
QString runInChild(const std::function<QString()> &work);
