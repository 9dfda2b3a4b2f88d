#pragma once
// Arms the developer runs' watchdogs in the running application: the main-loop ones on the GLib
// main loop, the others on threads of their own (see core/devtools/Watchdog.hpp).
#include "core/devtools/Watchdog.hpp"

namespace quova {

void armWatchdog(Watchdog::Kind kind, Watchdog::Arming arming = {});

}  // namespace quova
