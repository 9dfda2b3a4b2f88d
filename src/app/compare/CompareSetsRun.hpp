#pragma once
// Compare Sets in a document window: this issue (the window's set, else its one file) compared with a
// previous issue in one queued set job with the progress sheet and Cancel; the engine clouds and saves
// this other files, the open document's clouds are drawn here (unsaved), and the result is
// reported in an alert. Also the developer run "--comparesets PREVIOUS" with "--report", "--dpi",
// "--cancel-after" and "--cancel-clouds-after". Main thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace CompareSetsRun {

// The result (with "openClouds") or none, and the engine's error text.
using Done = std::function<void(const std::optional<Json>& result, const std::optional<std::string>& error)>;

// Runs the comparison with `options` (the dialog's eight), writing the Compare Report to `report` when
// given. Without `done` the result's alert shows and, with changes, the Markups list shows the clouds.
void run(Doc& doc, const std::filesystem::path& previous, const Json& options,
         const std::optional<std::filesystem::path>& report, Done done = {});

// The developer run: false, doing nothing, without "--comparesets" and its path.
bool devLaunch(Doc& doc);

}  // namespace CompareSetsRun
}  // namespace quova
