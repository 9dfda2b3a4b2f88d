/*
 * Keeps a set's markup counts on disk between sessions. build turns the loaded models into one
 * Json, write saves it, and read with parse brings its entries back by their path relative to the
 * set folder. An entry's count is then to be taken through freshCount, which compares the stored
 * time and size with the file's present stamp. Text that can't be read or parsed gives an empty
 * map, not an error.
 */
#include "core/sets/SetIndex.hpp"

#include <cmath>
#include <system_error>

#include "core/document/DiskFile.hpp"

namespace fs = std::filesystem;

namespace quova::SetIndex {

// Looks at "files" alone; the folder name, total, time and version that build also writes are not
// checked here.
std::map<std::string, Json> parse(std::string_view text) {
  std::map<std::string, Json> out;
  auto value = json::parse(text);
  if (!value || !value->is_object()) return out;
  const Json* files = json::array(*value, "files");
  if (!files) return out;
  for (const Json& entry : *files) {
    if (!entry.is_object()) continue;
    if (auto path = json::str(entry, "path")) out[*path] = entry;
  }
  return out;
}

std::map<std::string, Json> read(const fs::path& folder) {
  auto text = DiskFile::read(SetOps::indexPath(folder));
  if (!text) return {};
  return parse(*text);
}

std::optional<long long> freshCount(const Json& entry, const FileStamp& stamp) {
  auto markups = json::integer(entry, "markups");
  auto mtime = json::num(entry, "mtime");
  auto size = json::integer(entry, "size");
  // The count must be stored as an integer in the Json itself, so the raw value is tested besides
  // the converted one.
  const Json* raw = json::member(entry, "markups");
  if (!markups || !raw || !raw->is_number_integer() || !mtime || !size) return std::nullopt;
  // The time is a floating-point number of seconds that has been through text, so a tiny
  // difference is allowed: 0.0004 s still matches, 0.002 s does not. The size must be equal.
  if (std::fabs(*mtime - stamp.mtime) > 0.001 || *size != stamp.size) return std::nullopt;
  return *markups;
}

// Totals are matched to models by position, so `totals` must follow the order of `models`. The
// model pointers must not be null.
Json build(const fs::path& folder, const std::vector<const SetFileRows*>& models,
           const std::vector<std::vector<Json>>& totals, double now) {
  Json files = Json::array();
  long long sum = 0;
  for (std::size_t i = 0; i < models.size(); ++i) {
    const SetFileRows& m = *models[i];
    Json entry = {{"mtime", m.mtime},
                  {"modified", SetOps::isoMillis(m.mtime)},
                  {"name", m.name},
                  {"path", SetOps::relative(m.path, folder)},
                  {"sheets", m.sheets},
                  {"size", m.size}};
    Json status = Json::object();
    for (const Json& markup : m.markups) {
      std::string s = json::str(markup, "status").value_or("");
      // A missing status and an empty one are both counted as "None". Markups with "Accepted", ""
      // and no status give {"Accepted": 1, "None": 2}.
      status[s.empty() ? "None" : s] = status.value(s.empty() ? "None" : s, 0) + 1;
    }
    entry["status"] = status;
    Json reduced = Json::array();
    // Models beyond the end of `totals` get an empty list, which lets the index be written even
    // when the engine gave no totals.
    if (i < totals.size())
      for (const Json& t : totals[i])
        reduced.push_back({{"kind", json::str(t, "kind").value_or("")},
                           {"n", json::member(t, "n") && json::member(t, "n")->is_number() ? *json::member(t, "n") : Json(0)},
                           {"text", json::str(t, "text").value_or("")}});
    entry["totals"] = reduced;
    // A file that failed to load gets its error text in place of a count and stays out of the sum.
    // freshCount finds no "markups" there and gives nothing, so the failure is not shown as 0
    // markups.
    if (m.error) {
      entry["error"] = *m.error;
    } else {
      entry["markups"] = static_cast<long long>(m.markups.size());
      sum += static_cast<long long>(m.markups.size());
    }
    files.push_back(std::move(entry));
  }
  return {{"files", files},
          {"folder", folder.filename().string()},
          {"markups", sum},
          {"updated", SetOps::isoMillis(now)},
          {"version", 1}};
}

bool write(const fs::path& folder, const Json& index) {
  std::string text;
  try {
    // dump throws on text that is not valid UTF-8, which a file name can contain; that is turned
    // into false here.
    text = index.dump(2) + "\n";
  } catch (const Json::exception&) {
    return false;
  }
  // The result of making the folder is not looked at. If it failed, the write below has no folder
  // to write into and gives false.
  std::error_code ec;
  fs::create_directories(folder / ".quova", ec);
  return DiskFile::writeAtomically(SetOps::indexPath(folder), text).has_value();
}

}  // namespace quova::SetIndex
