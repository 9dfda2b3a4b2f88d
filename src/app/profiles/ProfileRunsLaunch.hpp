#pragma once
// The profiles' launch step: a profile flag on the command line ("--profile-export", "--profile-import",
// "--profile-firm", "--standards-dry") runs instead of the rest of the launch, writes its lines on the
// standard error stream and ends the process; without one, the firm profile is followed as usual.
// Main thread only.
#include "app/shell/AppDelegate.hpp"

namespace quova::ProfileRunsLaunch {

// True when a profile flag took the launch over (the process then ends as soon as the step returns).
bool launch(AppDelegate& app);

}  // namespace quova::ProfileRunsLaunch
