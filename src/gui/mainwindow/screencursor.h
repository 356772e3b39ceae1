#pragma once

// The application-wide cursor of long commands and the message pump that keeps the window
// painted while they work on the user-interface thread.
namespace ScreenCursor {

// The hourglass over every window of the program.
void showBusy();
// The default cursor again, whatever was shown before the busy one.
void showDefault();
bool isBusy();

} // namespace ScreenCursor

// Lets the application handle every pending event once, without waiting for new ones.
void processMessages();
