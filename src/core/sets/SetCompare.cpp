/*
 * Pairs the files of a set with the PDFs of another folder and words the comparison's choices and
 * report. counterparts scans the folder into a map by sheetKey, pairs looks up each set file in
 * that map, and the engine's results for those pairs come back to report. The rows of the options
 * question come from the CompareDocs tables, and a chosen row number stands for the same place in
 * the titles and in the keys. No state is held.
 */
#include "core/sets/SetCompare.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/compare/CompareDocs.hpp"
#include "core/document/SheetKey.hpp"
#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova::SetCompare {

namespace {
// The folder's own name, also when its path ends with "/".
std::string setCompareFolderName(const fs::path& folder) {
  return (folder.filename().empty() ? folder.parent_path().filename() : folder.filename()).string();
}

std::string setCompareLower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold for bytes outside
  // ASCII; taking each byte as unsigned char avoids that.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

long long setCompareCount(const Json& result, const char* key) {
  const Json* value = json::member(result, key);
  // A missing field, a text or a number with a fraction part type counts as 0, so one odd result
  // does not spoil the totals.
  return value && value->is_number_integer() ? value->get<long long>() : 0;
}
}  // namespace

std::string optionsMessage(const fs::path& other) {
  return "Compare Set with \u201c" + setCompareFolderName(other) + "\u201d";
}

// Goes through the same table in the same order as newerKeys, so row i of the titles belongs to
// key i. Filtering or sorting one of the two lists alone would send the engine the wrong key. The
// sensitivity lists work alike.
std::vector<std::string> newerTitles() {
  std::vector<std::string> out;
  for (const auto& row : CompareDocs::newer()) out.push_back("This set is " + setCompareLower(row.title));
  return out;
}
std::vector<std::string> newerKeys() {
  std::vector<std::string> out;
  for (const auto& row : CompareDocs::newer()) out.push_back(row.key);
  return out;
}
std::vector<std::string> sensitivityTitles() {
  std::vector<std::string> out;
  for (const auto& row : CompareDocs::sensitivities()) out.push_back("Sensitivity: " + row.title);
  return out;
}
std::vector<std::string> sensitivityKeys() {
  std::vector<std::string> out;
  for (const auto& row : CompareDocs::sensitivities()) out.push_back(row.key);
  return out;
}

// Lets CompareDocs read the remembered options, so both questions start on the same rows for them,
// and keeps just the two row numbers this question has.
Choices starting(const Json& remembered) {
  const auto s = CompareDocs::starting(remembered, 0, {});
  return {s.newer, s.sensitivity};
}

std::map<std::string, fs::path> counterparts(const fs::path& folder) {
  std::map<std::string, fs::path> out;
  std::error_code ec;
  // The error_code form reports an unreadable folder through `ec` instead of throwing. Folders
  // inside it that deny access are passed over, and the scan goes on.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  // increment writes its error to `ec`, which the first line of the body checks. A scan that
  // breaks off midway still returns what it had found up to then.
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.starts_with(".")) {
      // Skipping the entry is not enough for a folder: the iterator would still go down into it.
      // This keeps everything under a folder such as ".quova" out of the map.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // A folder named like "Plans.pdf" is not taken for a file, but its contents are still scanned.
    if (it->is_directory(ec)) continue;
    if (setCompareLower(path.extension().string()) != ".pdf") continue;
    // Names that differ just in a revision suffix share a key, so "A-101_R1.pdf" and
    // "A-101_R2.pdf" leave one entry. Which one stays depends on the order the file system lists
    // them in.
    out[sheetKey(path)] = path;
  }
  return out;
}

// Both sides must be keyed by sheetKey for the lookup to match. Two set files with the same key
// are both paired with the same counterpart.
std::vector<Pair> pairs(const std::vector<fs::path>& files, const std::map<std::string, fs::path>& counterparts) {
  std::vector<Pair> out;
  for (const fs::path& file : files) {
    auto it = counterparts.find(sheetKey(file));
    // The other folder may overlap the set, and then a file can find itself as its own
    // counterpart. Comparing SetOps::key of both paths leaves such a pair out.
    if (it == counterparts.end() || SetOps::key(it->second) == SetOps::key(file)) continue;
    out.emplace_back(file, it->second);
  }
  return out;
}

Text noMatch(const fs::path& other) {
  return {"No matching files", "None of the PDFs in \u201c" + setCompareFolderName(other) +
                                   "\u201d has the same name as a file of this set (revision suffixes like "
                                   "\u201c_R2\u201d are ignored)."};
}

Json args(const std::string& newer, const std::string& sensitivity) {
  return Json{{"newer", newer}, {"options", Json{{"sensitivity", sensitivity}}}, {"cloud", true}};
}

// Files count as compared when their result has a "result" object, and as changed when its
// "regions" is above 0. Results with regions 3, 0 and 2 give 3 files compared, 5 changes and 2
// files changed.
std::optional<Text> report(const std::vector<Json>& results, const Json& info, std::size_t pairs,
                           std::size_t setFiles, const fs::path& other) {
  if (json::member(info, "error")) return std::nullopt;
  long long compared = 0, regions = 0, sheets = 0;
  std::vector<const Json*> changed;
  for (const Json& r : results) {
    const Json* result = json::object(r, "result");
    if (!result) continue;
    ++compared;
    regions += setCompareCount(*result, "regions");
    sheets += setCompareCount(*result, "pairs");
    if (setCompareCount(*result, "regions") > 0) changed.push_back(&r);
  }
  std::string list;
  // Names at most eight changed files to keep the message short. With ten changed files, eight are
  // listed with their change counts and ", …" follows, while the totals still cover all ten.
  for (std::size_t i = 0; i < changed.size() && i < 8; ++i) {
    if (i) list += ", ";
    // The dereference relies on `changed` holding just the results that passed the object test
    // above. Its pointers point into `results`, which must not change meanwhile.
    list += json::str(*changed[i], "name").value_or("") + " (" +
            std::to_string(setCompareCount(*json::object(*changed[i], "result"), "regions")) + ")";
  }
  std::string message = SetOps::plural(compared, "file") + " compared with \u201c" + setCompareFolderName(other) +
                        "\u201d (" + SetOps::plural(sheets, "sheet") + "): " + SetOps::plural(regions, "change") +
                        " clouded on layer Compare in " + SetOps::plural(static_cast<long long>(changed.size()), "file");
  if (!list.empty()) message += ": " + list + (changed.size() > 8 ? ", \u2026" : "");
  message += ". ";
  // Both sizes are made signed before subtracting, so more pairs than files gives a negative
  // number and no sentence instead of a huge count. A set of 10 with 7 pairs has 3 unmatched.
  const long long unmatched = static_cast<long long>(setFiles) - static_cast<long long>(pairs);
  if (unmatched >= 1) message += SetOps::plural(unmatched, "file") + " had no counterpart. ";
  const Json* ms = json::member(info, "ms");
  message += "Changed files were saved. (" +
             std::to_string(ms && ms->is_number() ? static_cast<long long>(ms->get<double>()) : 0LL) + " ms)" +
             SetOps::failures(results);
  return Text{SetOps::cancelled(results) ? "Compare Set stopped" : "Set compared", std::move(message)};
}

}  // namespace quova::SetCompare
