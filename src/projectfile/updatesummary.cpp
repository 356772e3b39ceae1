/*
 * Builds the summary from the count of updated entries, either a plain sentence or the missing
 * IDs, and the backup note.
 */
#include "updatesummary.h"

QString updateSummaryText(const ProjectUpdateResult &result)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QString::number(result.updatedCount);
    if (result.missingIds.empty()) {
        text += QStringLiteral(" Entries updated.") + crlf;
    } else {
        text += QStringLiteral(" Entries updated, the following entries were not found and need to be set manually:") + crlf;
        for (const QString &id : result.missingIds)
            text += id + crlf;
        // The extra CR LF leaves a blank line before the backup note.
        text += crlf;
    }
    return text + QStringLiteral("A backup of the project file was made first.");
}
