#pragma once
// A bug report's zip, written with libzip: the report's files and its document as flat entries (see
// BugReport::zipEntries), compressed as zip(1) does by default. Any thread; it blocks while it reads the
// files, so the application runs it on a worker.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "core/support/BugReportSend.hpp"

namespace quova::ReportZip {

// Writes `entries` to the zip `dest`, replacing any file there. On failure nothing is left at `dest` and
// the answer says what failed.
std::expected<void, std::string> write(const std::vector<BugReport::ZipEntry>& entries,
                                       const std::filesystem::path& dest);

}  // namespace quova::ReportZip
