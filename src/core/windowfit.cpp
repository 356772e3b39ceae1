/*
 * Caps the window size at a non-empty work area, then raises it to the minimum.
 */
#include "windowfit.h"

#include <algorithm>

QSize fitWindowSize(QSize outer, QSize workArea, QSize minimum)
{
    QSize fitted = outer;
    if (workArea.isValid() && !workArea.isEmpty())
        fitted = fitted.boundedTo(workArea);
    return fitted.expandedTo(minimum);
}
