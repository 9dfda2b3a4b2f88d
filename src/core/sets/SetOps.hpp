#pragma once
// Small shared pieces of the set-wide work: file keys, stamps and relative names of set files, the
// texts of reports (failures, plurals, a save that failed first), the engine's result lists, and
// where a set keeps its index. No state; usable from any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

struct FileStamp {
  double mtime = 0;       // seconds since 1970, with the file system's nanoseconds; 0 when unreadable
  std::int64_t size = 0;  // bytes; 0 when unreadable
};

namespace SetOps {

// The key a set file is known by: its standardized absolute path.
std::string key(const std::filesystem::path& file);
FileStamp stamp(const std::filesystem::path& file);

// The file's path relative to `folder` (folder names and file name joined by "/"), or its file name
// when it lies outside; the folder is compared with a trailing "/", so /a/setb/x.pdf is not in /a/set.
std::string relative(const std::filesystem::path& file, const std::filesystem::path& folder);
std::string relativeName(const std::filesystem::path& file, const std::optional<std::filesystem::path>& folder);

// "1 file", "0 files", "3 files".
std::string plural(long long n, std::string_view word);
// The paragraph a job's report ends with when files failed ("" when none did): two line breaks, then
// "Couldn't process N files: " and the first five as "<name> (<error>)" joined by "; ", with " …" when
// there are more. Cancelled files are not failures.
std::string failures(const std::vector<Json>& results);
bool cancelled(const std::vector<Json>& results);
// The message of a job that did not start because the document could not be saved first.
std::string saveFailed(const std::filesystem::path& file);
// Whether the engine's answer to a save before set work says it was made: a number or a boolean, whatever
// its value, and no error.
bool savedAnswer(const std::optional<Json>& value, const std::optional<std::string>& error);

// The objects of the JSON array in `text`; empty unless it is an array of objects.
std::vector<Json> parseArray(std::string_view text);

// <folder>/.quova/set-index.json
std::filesystem::path indexPath(const std::filesystem::path& folder);
// Seconds since 1970 as an internet date-time in UTC with milliseconds: 2025-03-04T05:06:07.890Z.
std::string isoMillis(double seconds);

}  // namespace SetOps
}  // namespace quova
