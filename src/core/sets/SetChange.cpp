/*
 * Builds the texts, file lists and engine arguments for three jobs on a set: setting a status,
 * applying columns and flattening into copies. Each job goes the same way: choose the files it
 * concerns, put a question, make the arguments, then turn the engine's results into a report. The
 * report functions take one Json per file in `results` and a run-wide `info`, and give no text
 * when `info` has an "error" member. Paths are compared after their links are resolved, while
 * selections are matched by the string SetOps::key gives. Nothing is kept between calls.
 */
#include "core/sets/SetChange.hpp"

#include <system_error>

#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova::SetChange {

namespace {

// The run's duration as the report tells it: " (850 ms)".
std::string setChangeMillis(const Json& info) {
  // SetJobs puts "ms" into the info of a run before handing it on; an info without it reads as "
  // (0 ms)".
  return " (" + std::to_string(json::integer(info, "ms").value_or(0)) + " ms)";
}

// The sum over the results of the integer "result"."<field>".
long long setChangeSum(const std::vector<Json>& results, std::string_view field) {
  long long sum = 0;
  // A failed file may have no "result" object and then adds nothing, so the sum can be taken over
  // mixed results. For fields of 2, missing and 1 it is 3.
  for (const Json& r : results)
    if (const Json* result = json::object(r, "result"))
      if (auto n = json::integer(*result, field)) sum += *n;
  return sum;
}

// Counts the results whose flag is present and true. A missing flag compares as an empty optional,
// which is not equal to true, so it counts like false.
long long setChangeCount(const std::vector<Json>& results, std::string_view key) {
  long long n = 0;
  for (const Json& r : results)
    if (json::boolean(r, key) == true) ++n;
  return n;
}

// The folder a path resolves to, its symbolic links followed as far as it exists.
fs::path setChangeReal(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical follows links in the part that exists and tidies the rest as text. With /link
  // pointing to /sets/A, the path /link/new/x becomes /sets/A/new/x even when "new" does not exist
  // yet.
  fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // When the links can't be resolved, the path is still made absolute and freed of "." and "..",
  // so callers get something to compare, but without its links followed.
  if (ec) real = fs::absolute(path, ec).lexically_normal();
  // A trailing "/" would make the same folder compare as two different ones. The size test keeps
  // the root "/" from becoming an empty path.
  std::string text = real.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

}  // namespace

// The pointers in `rows` are dereferenced unchecked, so none may be null. The map's keys are taken
// as they stand from the rows or from `documentPath`; selectedFiles later looks them up by
// SetOps::key, so both must already be in that form.
std::map<std::string, std::vector<std::string>> selectionByFile(const std::vector<const Json*>& rows,
                                                                const std::optional<std::string>& documentPath) {
  std::map<std::string, std::vector<std::string>> out;
  for (const Json* row : rows) {
    auto file = json::str(*row, "_file");
    if (!file) file = documentPath;
    auto id = json::str(*row, "id");
    // A row that has no id, or neither a "_file" nor a document path to fall back on, is left out
    // without notice. Ids are not compared with earlier ones, so a repeated row gives a repeated
    // id.
    if (file && id) out[*file].push_back(*id);
  }
  return out;
}

std::map<std::string, std::vector<std::string>> reduced(const std::map<std::string, std::vector<std::string>>& selection) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [key, ids] : selection)
    if (!ids.empty()) out.emplace(key, ids);
  return out;
}

// Files without ids count neither as markups nor as files, so a selection need not go through
// reduced first. With two ids under A, none under B and one under C the totals are 3 markups and 2
// files.
std::string statusQuestion(const std::map<std::string, std::vector<std::string>>& selection) {
  long long total = 0;
  long long files = 0;
  for (const auto& [key, ids] : selection)
    if (!ids.empty()) {
      total += static_cast<long long>(ids.size());
      ++files;
    }
  return "Set the status of " + SetOps::plural(total, "markup") + " in " + SetOps::plural(files, "file") + "?";
}

// Walks the set's files and not the map, because the map is sorted by key and would lose the set's
// order. A selection key that matches no file of the set adds nothing.
std::vector<fs::path> selectedFiles(const std::vector<fs::path>& files,
                                    const std::map<std::string, std::vector<std::string>>& selection) {
  std::vector<fs::path> out;
  for (const fs::path& file : files)
    if (auto it = selection.find(SetOps::key(file)); it != selection.end() && !it->second.empty()) out.push_back(file);
  return out;
}

Json statusArgs(const std::string& status) {
  // The inner braces hold a name and a value, which the Json type reads as an object with one
  // member, not as an array.
  return Json{{"status", status == "None" ? Json(nullptr) : Json(status)}};
}

// Markups are counted from each result's "changed" number and files from the "saved" flags. Two
// saved results with 2 and 1 changed give 3 markups in 2 files.
std::optional<Text> statusReport(const std::string& status, const std::vector<Json>& results, const Json& info) {
  if (json::member(info, "error")) return std::nullopt;
  const long long changed = setChangeSum(results, "changed");
  const long long saved = setChangeCount(results, "saved");
  return Text{SetOps::cancelled(results) ? "Set Status stopped" : "Status set",
              status + " on " + SetOps::plural(changed, "markup") + " in " + SetOps::plural(saved, "file") +
                  ", each saved." + setChangeMillis(info) + SetOps::failures(results)};
}

// Counts the columns by their readable names, so the number in the title agrees with the names
// listed below it; a column without a text "name" is in neither.
Text columnsQuestion(const std::vector<Json>& columns, std::size_t setFiles, const std::optional<fs::path>& file) {
  std::vector<std::string> names;
  for (const Json& c : columns)
    if (const std::string* name = json::text(c, "name")) names.push_back(*name);
  // The open file is one of the set's files, so a set of 3 has 2 others. An empty set stays at 0
  // where the subtraction would give -1.
  const long long others = setFiles > 0 ? static_cast<long long>(setFiles) - 1 : 0;
  std::string quoted;
  // The inner parentheses build a std::string first. Without them two string literals would be
  // added, which does not compile.
  for (const std::string& name : names) quoted += (quoted.empty() ? "" : ", ") + ("\u201c" + name + "\u201d");
  return Text{"Apply " + SetOps::plural(static_cast<long long>(names.size()), "column") + " to the other " +
                  SetOps::plural(others, "file") + "?",
              quoted + " from " + (file ? file->filename().string() : std::string("this file")) +
                  ", with their types and formulas. Columns are matched by name, so values a file already has stay "
                  "with their column; a file's other columns stay after these. Changed files are saved."};
}

std::vector<fs::path> columnTargets(const std::vector<fs::path>& files, const std::optional<fs::path>& open) {
  if (!open) return files;
  // The open file is resolved once, and every set file is resolved the same way below, so a link
  // or a ".." in either path can't hide that they are one file.
  const fs::path own = setChangeReal(*open);
  std::vector<fs::path> out;
  for (const fs::path& file : files)
    if (setChangeReal(file) != own) out.push_back(file);
  return out;
}

Json columnsArgs(const std::vector<Json>& columns) {
  Json list = Json::array();
  for (const Json& c : columns) {
    Json copy = c;
    // Erasing by name throws on a Json value that is not an object, hence the test. The work is
    // done on a copy because the caller's columns are const.
    if (copy.is_object()) copy.erase("key");
    list.push_back(std::move(copy));
  }
  return Json{{"columns", std::move(list)}};
}

std::optional<Text> columnsReport(const std::vector<Json>& results, const Json& info) {
  if (json::member(info, "error")) return std::nullopt;
  const long long saved = setChangeCount(results, "saved");
  // A file that succeeded without being saved needed no change. Of four results with two saved,
  // one ok but not saved and one failed, `saved` is 2 and `already` is 1; the failed one is left
  // to SetOps::failures.
  long long already = 0;
  for (const Json& r : results)
    if (json::boolean(r, "ok") == true && json::boolean(r, "saved") != true) ++already;
  std::string message = SetOps::plural(saved, "file") + " updated and saved";
  if (already > 0) message += ", " + std::to_string(already) + " already had these columns";
  message += ". Columns are matched by name; each file's own other columns stay after them." + setChangeMillis(info) +
             SetOps::failures(results);
  return Text{SetOps::cancelled(results) ? "Apply Columns stopped" : "Columns applied", message};
}

// Compares resolved paths as text. The "/" added to the set's path makes the match end at a folder
// boundary, so /sets/A contains /sets/A/out but not /sets/A2.
bool insideSet(const fs::path& folder, const fs::path& setFolder) {
  const std::string chosen = setChangeReal(folder).string();
  const std::string set = setChangeReal(setFolder).string();
  // A set at the root already ends in "/". Adding another would give "//", which no resolved path
  // begins with.
  return chosen == set || chosen.starts_with(set == "/" ? set : set + "/");
}

// Keeps the set's sub-folders, so files of the same name in different folders don't collide:
// /sets/A/E/1.pdf flattened into /out becomes /out/E/1.pdf. Outputs stand in the order of `files`,
// one for each. SetOps::relative has to give a path without a root, since joining an absolute path
// would drop the destination.
std::vector<fs::path> flattenOutputs(const std::vector<fs::path>& files, const fs::path& setFolder,
                                     const fs::path& destination) {
  std::vector<fs::path> out;
  for (const fs::path& file : files) out.push_back(destination / SetOps::relative(file, setFolder));
  return out;
}

std::size_t existing(const std::vector<fs::path>& outputs) {
  std::size_t n = 0;
  for (const fs::path& out : outputs) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // something at the path. A path that can't be examined gives an unknown status and is not
    // counted.
    if (fs::exists(fs::symlink_status(out, ec))) ++n;
  }
  return n;
}

Text replaceQuestion(std::size_t count, const fs::path& destination) {
  // The count picks singular or plural throughout: 1 gives "a file" and "it", other numbers give
  // "files" and "them".
  const long long n = static_cast<long long>(count);
  return Text{"Replace " + SetOps::plural(n, "existing file") + "?",
              "\u201c" + destination.filename().string() + "\u201d already holds " + (n == 1 ? "a file" : "files") +
                  " with the names of the flattened copies. Replacing " + (n == 1 ? "it" : "them") +
                  " can't be undone."};
}

std::optional<Text> flattenReport(const std::vector<Json>& results, const Json& info, const fs::path& destination) {
  if (json::member(info, "error")) return std::nullopt;
  long long done = 0;
  for (const Json& r : results)
    if (json::boolean(r, "ok") == true) ++done;
  // The drawn markups are summed over the successful results alone, so a failed file that still
  // carries a "flattened" number does not raise the total beside the count of copies.
  std::vector<Json> ok;
  for (const Json& r : results)
    if (json::boolean(r, "ok") == true) ok.push_back(r);
  const long long drawn = setChangeSum(ok, "flattened");
  std::string name = destination.filename().string();
  // A path ending in "/" has an empty filename; its parent_path is the same folder without the
  // slash, so /out/Flat/ is named "Flat".
  if (name.empty()) name = destination.parent_path().filename().string();
  return Text{SetOps::cancelled(results) ? "Flatten Set stopped" : "Set flattened",
              std::to_string(done) + " flattened " + (done == 1 ? "copy" : "copies") + " with " +
                  SetOps::plural(drawn, "markup") + " drawn in, in \u201c" + name +
                  "\u201d. The set's own files are unchanged." + setChangeMillis(info) + SetOps::failures(results)};
}

}  // namespace quova::SetChange
