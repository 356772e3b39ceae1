#pragma once

#include <vector>

// The X11 colour set as the background editor offers it: rows of related hues, each row from
// light to dark, the greys last. Values are Windows colour values (0x00BBGGRR).
const std::vector<std::vector<int>> &x11ColorRows();
