#pragma once
// What the whole-file document tools (combine, reduce, headers and footers, PDF/A copies, and the page
// tools that share their frame) decide without a window: the launch flags of their command-line runs
// and the values given after them, the engine's answers read as dictionaries, byte counts written for
// people, and how a progress message of the engine shows on the progress panel. Pure; the panel and
// the engine calls are in app/doctools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::DocTools {

// The document tools' command-line flag in force: the first of "--combine", "--reduce" and "--headers"
// present anywhere among the arguments. Under it no progress panel is shown and alerts become lines.
std::optional<std::string_view> devFlag(const LaunchArgs& args);
// The argument right after the first occurrence of `flag`; none when the flag is absent or last.
std::optional<std::string> arg(const LaunchArgs& args, std::string_view flag);
// arg() read as JSON: the object it holds, else an empty object (absent, not JSON, not an object).
Json jsonArg(const LaunchArgs& args, std::string_view flag);

// An engine result as a dictionary: only a string is read, as JSON text, and only an object counts;
// anything else (none, another type, text that is not JSON or holds no object) gives an empty object.
Json parse(const std::optional<Json>& value);

// A byte count for people, in decimal units (1 KB is 1000 bytes) and only KB, MB and GB: "Zero KB",
// "1 KB" for any count under 1.5 KB, "999 KB", "1.5 MB", "1.23 GB", "4,000 GB". Whole kilobytes, one
// decimal of megabytes and two of gigabytes, without trailing zeros; a count that rounds up to 1000 of
// a unit is written in the next.
std::string size(std::int64_t bytes);

// How a progress message shows on a panel titled `title` ("Combining"): the label, and the bar's value
// of its maximum. A message of counted files ("done" of "total", total above 0) or of steps ("step" of
// "steps") sets both; any other message changes nothing.
struct ProgressView {
  std::string label;
  double value = 0;
  double maximum = 1;
  bool operator==(const ProgressView&) const = default;
};
std::optional<ProgressView> progressView(const std::string& title, const Json& message);

// The line a reduce run on the command line ("--report") writes for each labelled progress message:
// "[reduce] step <step>/<steps> <label>", the numbers as the message gives them (0 when missing). None
// without "--report" or without a label.
std::optional<std::string> reportLine(const LaunchArgs& args, const Json& message);

}  // namespace quova::DocTools
