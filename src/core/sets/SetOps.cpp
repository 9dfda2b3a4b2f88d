/*
 * Path, report and time helpers that the set-wide jobs share. relative puts both the file and the
 * folder through key before comparing them, and relativeName falls back to the bare file name
 * without a folder. failures and cancelled read the same result list, and a cancelled entry is
 * left to the second.
 */
#include "core/sets/SetOps.hpp"

#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "core/document/Autosave.hpp"

namespace fs = std::filesystem;

namespace quova::SetOps {

std::string key(const fs::path& file) { return Autosave::standardized(file).string(); }

FileStamp stamp(const fs::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return {};
  // At present-day times a double resolves about a quarter of a microsecond, so the nanoseconds
  // come out rounded.
  return {static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9,
          static_cast<std::int64_t>(st.st_size)};
}

std::string relative(const fs::path& file, const fs::path& folder) {
  const std::string path = key(file);
  std::string base = key(folder);
  // The root folder already ends in a slash; a second one would keep its files from matching.
  if (base.empty() || base.back() != '/') base += '/';
  // With folder /a/set, the file /a/set/b/x.pdf gives b/x.pdf.
  if (path.size() > base.size() && path.compare(0, base.size(), base) == 0) return path.substr(base.size());
  return file.filename().string();
}

std::string relativeName(const fs::path& file, const std::optional<fs::path>& folder) {
  return folder ? SetOps::relative(file, *folder) : file.filename().string();
}

std::string plural(long long n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

std::string failures(const std::vector<Json>& results) {
  std::vector<const Json*> failed;
  // An entry without "ok" doesn't count as failed, since a missing value is unequal to false.
  for (const Json& r : results)
    if (json::boolean(r, "ok") == false && json::boolean(r, "cancelled") != true) failed.push_back(&r);
  if (failed.empty()) return "";
  std::string out = "\n\nCouldn't process " + plural(static_cast<long long>(failed.size()), "file") + ": ";
  for (std::size_t i = 0; i < failed.size() && i < 5; ++i) {
    if (i) out += "; ";
    out += json::str(*failed[i], "name").value_or("?") + " (" + json::str(*failed[i], "error").value_or("error") + ")";
  }
  if (failed.size() > 5) out += " …";
  return out;
}

bool cancelled(const std::vector<Json>& results) {
  for (const Json& r : results)
    if (json::boolean(r, "cancelled") == true) return true;
  return false;
}

std::string saveFailed(const fs::path& file) {
  return "couldn't save \u201c" + file.filename().string() + "\u201d first; nothing was done";
}

bool savedAnswer(const std::optional<Json>& value, const std::optional<std::string>& error) {
  return !error && value && (value->is_number() || value->is_boolean());
}

std::vector<Json> parseArray(std::string_view text) {
  auto value = json::parse(text);
  if (!value || !value->is_array()) return {};
  // One item that isn't an object empties the whole answer, so a caller never gets part of a list.
  for (const Json& item : *value)
    if (!item.is_object()) return {};
  return std::vector<Json>(value->begin(), value->end());
}

fs::path indexPath(const fs::path& folder) { return folder / ".quova" / "set-index.json"; }

std::string isoMillis(double seconds) {
  // Rounding down keeps the milliseconds from going negative before 1970: -0.25 becomes second -1
  // and 750 ms.
  double whole = std::floor(seconds);
  long long millis = std::llround((seconds - whole) * 1000);
  // Rounding can reach a full second: 12.9996 leaves 999.6, hence 1000, which is carried to give
  // 13.000 because the field has three digits.
  if (millis == 1000) {
    whole += 1;
    millis = 0;
  }
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03lldZ", text, millis);
  return out;
}

}  // namespace quova::SetOps
