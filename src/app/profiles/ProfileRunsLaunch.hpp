#pragma once
// The profiles' launch step: a profile flag on the command line ("--profile-export", "--profile-import",
// "--profile-firm", "--standards-dry") runs instead of the rest of the launch, writes its lines on the
// standard error stream and ends the process; without one, the firm profile is followed as usual.
// Main thread only.
#include "app/shell/AppDelegate.hpp"

namespace quova {
class Doc;
}

namespace quova::ProfileRunsLaunch {

// True when a profile flag took the launch over (the process then ends as soon as the step returns).
bool launch(AppDelegate& app);

}  // namespace quova::ProfileRunsLaunch

namespace quova::RevuProfiles {

// "--importbpx <path>" on the first document whose developer hooks run: reads the Revu profile through
// the document's engine, applies it to an emptied setup, checks its custom columns in the engine and
// its first list view in the Markups List, writes "[bpx] preview|applied|computed|view {…}" (or
// "[bpx] refused <why>"), empties the setup again and ends the process. It insists on
// QUOVA_DEFAULTS_SUITE. False, doing nothing, without the flag or when the flag is the last argument.
bool runDevFlag(Doc& doc);

}  // namespace quova::RevuProfiles
