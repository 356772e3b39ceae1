#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the program: it ends the handler that raised it and reaches the
// default error dialog with its message. Catch it only at a handler boundary.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

// Ends a handler without any message, as a user's "No" to a confirmation does.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
