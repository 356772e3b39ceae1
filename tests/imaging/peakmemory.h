#pragma once

// How much the peak resident memory of this process grows while some work runs. Linux keeps the
// peak (VmHWM) and lets a process reset it to the current size through clear_refs, so what
// earlier tests allocated does not count.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <optional>

inline std::optional<qint64> statusKibibytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// Nothing when the system cannot tell (not Linux, or clear_refs refused).
template<typename Work>
std::optional<qint64> peakGrowthOf(Work &&work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return std::nullopt;
    clear.close();
    const std::optional<qint64> before = statusKibibytes("VmRSS:");
    work();
    const std::optional<qint64> peak = statusKibibytes("VmHWM:");
    if (!before || !peak)
        return std::nullopt;
    return (*peak - *before) * 1024;
}
