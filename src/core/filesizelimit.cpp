/*
 * Sets SIGXFSZ's process-wide disposition to ignored, so oversized writes return EFBIG.
 */
#include "filesizelimit.h"

#include <csignal>

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
