#pragma once
// What the screenshot run's switches of the markups, text, sidebar and list ask for, read from their
// values; the window does what they name (app/shell/ScreenshotSwitches).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::ScreenshotSwitches {

// A comma-separated value ("Door, Wall"): its items trimmed of blanks, empty ones dropped.
std::vector<std::string> listOf(std::string_view value);

// The id of the first markup (in the mirror's order) whose subject is `subject`; none when there is no
// such markup or it has no id.
std::optional<std::string> firstWithSubject(const std::vector<Json>& markups, std::string_view subject);

// The script that selects the current sheet's text from the start of its first run to the end of run
// `lastRun` (counted from 1; the last run when there are fewer) and brings the first run into view;
// nothing on a sheet without text. Answers the text the engine then holds selected.
std::string selectTextScript(long long lastRun);

// The delay of the k-th subject's reveal (from 0): 2.5 + 0.6·k seconds, in milliseconds.
unsigned selectDelayMs(std::size_t k);

}  // namespace quova::ScreenshotSwitches
