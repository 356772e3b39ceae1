/*
 * Shows, clears and tests the program-wide wait cursor on Qt's override-cursor stack, and pumps
 * pending events once so long work on the user-interface thread can keep the window painted.
 */
#include "screencursor.h"

#include <QApplication>
#include <QCursor>

namespace ScreenCursor {

void showBusy()
{
    // Replacing the top override instead of pushing another keeps repeated calls from deepening
    // the stack.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void showDefault()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool isBusy()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace ScreenCursor

void processMessages()
{
    QCoreApplication::processEvents();
}
