#include "updatelog.h"

#include "atomicfile.h"
#include "error.h"
#include "updatecontrol.h"

#include <QFile>

namespace {

// Older lines beyond this are dropped so the log cannot grow without end over the years.
constexpr qsizetype MaxKeptBytes = 256 * 1024;

} // namespace

UpdateLog::UpdateLog(const QString &path, Clock clock) : m_path(path), m_clock(std::move(clock))
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_content = file.readAll();
    if (m_content.size() > MaxKeptBytes) {
        const qsizetype cut = m_content.indexOf('\n', m_content.size() - MaxKeptBytes);
        m_content = cut < 0 ? QByteArray() : m_content.mid(cut + 1);
    }
    if (!m_content.isEmpty() && !m_content.endsWith('\n'))
        m_content.append('\n');
}

void UpdateLog::write(const QString &message)
{
    m_content.append(updateLogLine(m_clock(), message).toUtf8()).append('\n');
    try {
        writeFileAtomically(m_path, m_content);
    } catch (const Error &) {
        // A read-only program folder must not stop the update; the wizard reports the outcome.
    }
}
