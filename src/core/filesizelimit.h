#pragma once

// Makes a write beyond the process's file-size limit (ulimit -f) fail with "File too large"
// instead of ending the program with SIGXFSZ, so the writer reports it and puts the file back
// as it was. Called once, at program start, before any thread exists.
void ignoreFileSizeLimitSignal();
