/*
 * Reads and merges the set's JSON file and builds index and sheet rows. Reads go through
 * readSetJSON, which turns a failure into an empty object, so storedIndex and updateSetJSON need
 * no branch for a missing file. indexForCover tries storedIndex first and asks the engine through
 * the document when that gives nothing; both sources pass the same row check.
 */
#include "core/sets/SetJson.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetsDocument.hpp"

namespace fs = std::filesystem;

namespace quova::SetOps {

namespace {
// The rows of an array of objects with at least one element; none otherwise.
std::optional<std::vector<Json>> setJsonRows(const Json* rows) {
  // One element that is not an object rejects the whole array, so callers never get a partial
  // index; a null pointer counts as no rows.
  if (!rows || !rows->is_array() || rows->empty()) return std::nullopt;
  for (const Json& row : *rows)
    if (!row.is_object()) return std::nullopt;
  return std::vector<Json>(rows->begin(), rows->end());
}
}  // namespace

fs::path setJSONURL(const fs::path& folder) { return folder / ".quova" / "set.json"; }

Json readSetJSON(const fs::path& folder) {
  auto text = DiskFile::read(setJSONURL(folder));
  if (!text) return Json::object();
  auto value = json::parse(*text);
  if (!value || !value->is_object()) return Json::object();
  return std::move(*value);
}

void updateSetJSON(const fs::path& folder, const Json& changes) {
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  updateSetJSON(folder, changes, now);
}

void updateSetJSON(const fs::path& folder, const Json& changes, double now) {
  // Starting from what is on disk keeps the keys `changes` does not name: {"order": [...],
  // "index": [...]} merged with {"index": null} still has its order.
  Json content = readSetJSON(folder);
  if (changes.is_object())
    for (const auto& [key, value] : changes.items()) {
      if (value.is_null())
        content.erase(key);
      else
        content[key] = value;
    }
  // Set after the merge, so a "version" or "updated" inside `changes` is overwritten.
  content["version"] = 1;
  content["updated"] = unicode::internetTimeText(now * 1000.0);
  std::string text;
  try {
    // nlohmann's objects keep their keys sorted, nested ones too.
    text = content.dump(2) + "\n";
  } catch (const Json::exception&) {
    // dump throws on a string that is not valid UTF-8; leaving here, before the folder or file is
    // touched, keeps the old content.
    return;
  }
  std::error_code ec;
  fs::create_directories(folder / ".quova", ec);
  (void)DiskFile::writeAtomically(setJSONURL(folder), text);
}

std::optional<std::vector<Json>> storedIndex(const std::optional<fs::path>& folder) {
  if (!folder) return std::nullopt;
  const Json content = readSetJSON(*folder);
  return setJsonRows(json::member(content, "index"));
}

void indexForCover(SetsDocument& doc, const std::optional<fs::path>& folder, bool hasSheets,
                   std::function<void(std::optional<std::vector<Json>>)> then) {
  // With stored rows, or with no sheets to look at, `then` runs before this function returns;
  // otherwise it runs from pageAsync's callback, so callers must cope with both.
  if (auto rows = storedIndex(folder)) return then(std::move(rows));
  if (!doc.file() || !hasSheets) return then(std::nullopt);
  doc.pageAsync("return await window.quova.sheetIndex.detect({})", Json::object(),
                [then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
                  if (error || !value || !value->is_string()) return then(std::nullopt);
                  // The script's answer is JSON text inside a string, hence the parse here.
                  auto answer = json::parse(value->get<std::string>());
                  if (!answer || !answer->is_object()) return then(std::nullopt);
                  then(setJsonRows(json::member(*answer, "rows")));
                });
}

std::vector<Json> setSheets(const std::vector<fs::path>& files, const std::map<std::string, SetFileRows>& models) {
  std::vector<Json> out;
  for (const fs::path& file : files) {
    auto it = models.find(key(file));
    if (it == models.end()) continue;
    const SetFileRows& m = it->second;
    auto text = [](const std::map<std::int64_t, std::string>& by, std::int64_t i) {
      auto found = by.find(i);
      return found == by.end() ? std::string() : found->second;
    };
    for (std::int64_t i = 0; i < m.sheets; ++i) {
      // Pages count from 0. With 2 sheets, revs {0: "B"} and the file's revision "A", the rows get
      // "B" and "A".
      std::string rev = text(m.revs, i);
      out.push_back({{"key", m.path},
                     {"file", m.name},
                     {"name", m.name},
                     {"page", i},
                     {"label", text(m.labels, i)},
                     {"title", text(m.titles, i)},
                     {"rev", rev.empty() ? m.revision : rev}});
    }
  }
  return out;
}

std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

}  // namespace quova::SetOps
