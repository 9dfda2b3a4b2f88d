#pragma once
// The page-script runner ("--pagejs FILE"): a developer's script run in the document's engine page as
// the body of an asynchronous function, with the tool-set files of every "--btx" and whether to save
// ("--out") handed to it as named arguments, never spliced into its text. The script declares `out`;
// the runner saves unless `out.ok` is false, and prints what the script returned as one line.
//
// No display; the developer run in src/app drives it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::PageScript {

struct Options {
  std::filesystem::path script;
  std::optional<std::filesystem::path> exportTarget;  // "--export"
  bool save = false;                                  // "--out" is given
  std::vector<std::filesystem::path> btx;             // every "--btx", in argument order
};
// None unless "--pagejs" is followed by a value.
std::optional<Options> options(const LaunchArgs& args);

// The function body: the script, then the save unless `out.ok` is false, then `return out`.
std::string body(const std::string& script);

// Reads a file's bytes; none when it cannot be read.
using ReadFile = std::function<std::optional<std::string>(const std::filesystem::path&)>;
// {"name", "text"} of each readable tool-set file, in order; unreadable files are left out.
Json btxRecords(const std::vector<std::filesystem::path>& files, const ReadFile& read);
// The named arguments `save` and `btx`.
Json arguments(bool save, Json btx);

// The line "[pagejs] <value>[ error <text>]" with its line feed; an absent value prints as "{}".
std::string line(const std::optional<Json>& value, const std::optional<std::string>& error);

}  // namespace quova::PageScript
