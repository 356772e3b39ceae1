#pragma once

#include <QString>

// The system's text for an errno value, as strerror() gives it ("No such file or directory"),
// safe to call on any thread.
QString reasonOf(int error);
