#pragma once
// The process's private temporary folder (mode 0700), for copies of documents (recovery, print,
// upload). Made on first use and removed with its contents when the process ends normally. While the
// process runs it holds a lock on the folder's ".lock" file, so that a later run can tell the folders
// of runs that ended without removing theirs (removeStale) from those of runs still going.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quova::PrivateTemp {

std::optional<std::filesystem::path> folder();
// A path for a new file in the folder, with a unique prefix before `name`.
std::optional<std::filesystem::path> uniquePath(std::string_view prefix, std::string_view name);

// Removes the private folders of earlier runs in `base` (the temporary folder when absent): folders
// named as ours, of this user, not links, whose ".lock" exists and is not held. Called at start.
void removeStale(std::optional<std::filesystem::path> base = std::nullopt);

// Removes `file` from the folder after `delay` on the main loop (a print copy once the print system
// has had time to read it). Files elsewhere are left alone.
void removeLater(const std::filesystem::path& file, std::chrono::milliseconds delay);

}  // namespace quova::PrivateTemp
