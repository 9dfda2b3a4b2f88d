#pragma once
// The display going away under the application (the X server ended or was killed): the process writes
// one line to stderr naming the display and ends at once with status 1. It ends with _exit rather than
// exit: the toolkit, the web engine and their threads would otherwise go on using the lost connection,
// and the process would hang or crash on the way out. Off X11 the toolkit's own handling stays.
namespace quova::DisplayLoss {

// Once the application's display is open (GTK's startup): watches that display's connection.
void watch();

}  // namespace quova::DisplayLoss
