/*
 * Turns one file's entry in the engine's batch answer into its row model and decides when that
 * model must be rebuilt. fromResult stores the stamp it is given and stale compares a later one
 * with it, so both stamps have to be taken the same way.
 */
#include "core/sets/SetModels.hpp"

#include <cmath>
#include <filesystem>

#include "core/foundation/UnicodeText.hpp"

namespace quova::SetModels {

bool isListed(const Json& markup) {
  if (json::str(markup, "type") != "unknown") return true;
  return !unicode::trimmed(json::str(markup, "subject").value_or(""), true).empty();
}

SetFileRows fromResult(const std::string& path, const Json& entry, const std::optional<std::string>& callError,
                       const FileStamp& stamp) {
  SetFileRows rows;
  rows.path = path;
  rows.name = std::filesystem::path(path).filename().string();
  rows.mtime = stamp.mtime;
  rows.size = stamp.size;
  rows.error = json::str(entry, "error");
  // The file's own error wins; the error of the whole call fills in where the entry has none.
  if (!rows.error) rows.error = callError;
  const Json* result = json::object(entry, "result");
  if (!result) return rows;
  if (const Json* pages = json::array(*result, "pages")) {
    // Counts the whole array, so a page without an index, skipped below, still adds to the number
    // of sheets.
    rows.sheets = static_cast<std::int64_t>(pages->size());
    for (const Json& page : *pages) {
      auto index = json::integer(page, "index");
      if (!index) continue;
      // An empty label is kept, while an empty title or revision leaves no entry; a repeated index
      // overwrites the earlier value.
      if (auto label = json::str(page, "label")) rows.labels[*index] = *label;
      if (auto title = json::str(page, "title"); title && !title->empty()) rows.titles[*index] = *title;
      if (auto rev = json::str(page, "rev"); rev && !rev->empty()) rows.revs[*index] = *rev;
    }
  }
  if (const Json* markups = json::array(*result, "markups"))
    for (const Json& m : *markups)
      if (m.is_object() && isListed(m)) rows.markups.push_back(m);
  if (const Json* columns = json::array(*result, "columns"))
    for (const Json& c : *columns)
      if (c.is_object()) rows.columns.push_back(c);
  rows.revision = json::str(*result, "revision").value_or("");
  return rows;
}

bool stale(const SetFileRows* model, const FileStamp& stamp) {
  return !model || model->error || std::fabs(model->mtime - stamp.mtime) > 0.0005 || model->size != stamp.size;
}

}  // namespace quova::SetModels
