#pragma once
// The shortcut system's launch-time checks: "--shortcuts-catalog" prints the menu bar as catalogue
// records (JSON), "--shortcuts-dry [map|file] [--confirm]" pushes a map of overrides through the
// assignment rules into a table of its own and prints its "[shortcuts] " report. Both run once the bar
// is built and before the user's keys are bound, never touch the settings, and end the launch.
#include <string>
#include <vector>

#include "core/shell/LaunchArgs.hpp"

namespace quova {

class MainMenuBar;

namespace ShortcutSelfChecks {

// Runs the check the arguments ask for; true when one ran (the launch then ends with status 0).
bool run(MainMenuBar& bar, const LaunchArgs& args);
// Whether a check ran in this process.
bool ran();

// The dry run's report, one line per entry, for a map text.
std::vector<std::string> dryRun(MainMenuBar& bar, const std::string& mapText, bool confirm);

}  // namespace ShortcutSelfChecks
}  // namespace quova
