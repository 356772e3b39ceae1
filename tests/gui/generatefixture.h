#pragma once

// The main window fixture under the name the end-to-end test still uses.
#include "mainformfixture.h"

using OutputFolderTest = MainFormFixture;
