#pragma once

#include "projectupdate.h"

#include <QString>

// The text of the information shown after an update: the count, then the IDs that had no
// entry one to a line, and the reminder that a backup was made. Lines end with CR LF.
QString updateSummaryText(const ProjectUpdateResult &result);
