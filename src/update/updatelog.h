#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// The update log ("WUPDATE.LOG"): one line per step and outcome, each stamped with the local
// date and time. The whole file is rewritten through a temporary file on every line, so a
// crash in the middle of an update still leaves every line written so far. A log that cannot
// be written never stops an update.
class UpdateLog
{
public:
    using Clock = std::function<QDateTime()>;

    explicit UpdateLog(const QString &path, Clock clock = &QDateTime::currentDateTime);

    QString path() const { return m_path; }
    void write(const QString &message);

private:
    QString m_path;
    Clock m_clock;
    QByteArray m_content;
};
