/*
 * Collects the runner's switches, wraps the script with its save and return statements, packs the
 * tool-set files into arguments, and formats the result as one line. The caller supplies the file
 * reader, so this code opens no files itself.
 */
#include "core/devtools/PageScript.hpp"

#include "core/chest/ToolSetImport.hpp"

namespace quova::PageScript {

std::optional<Options> options(const LaunchArgs& args) {
  auto script = args.after("--pagejs");
  if (!script) return std::nullopt;
  Options o;
  o.script = *script;
  if (auto target = args.after("--export")) o.exportTarget = std::filesystem::path(*target);
  o.save = args.has("--out");
  const auto& all = args.all();
  // Writing i + 1 < size keeps all[i + 1] in range and also holds for an empty list. A value that
  // starts with "--" is taken as the next switch, so "--btx --out" adds no file.
  for (std::size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i] == "--btx" && !all[i + 1].starts_with("--")) o.btx.emplace_back(all[i + 1]);
  return o;
}

// The line feed in front keeps a script that ends in a // comment from swallowing the save. A
// script that never sets `out.ok` is still saved.
std::string body(const std::string& script) {
  return script + "\nif (save && out.ok !== false) out.saved = await window.quova.save();\nreturn out;";
}

Json btxRecords(const std::vector<std::filesystem::path>& files, const ReadFile& read) {
  Json records = Json::array();
  for (const auto& file : files) {
    auto bytes = read(file);
    if (!bytes) continue;
    records.push_back({{"name", file.filename().string()}, {"text", ToolSetImport::decodeText(*bytes)}});
  }
  return records;
}

Json arguments(bool save, Json btx) { return Json{{"save", save}, {"btx", std::move(btx)}}; }

std::string line(const std::optional<Json>& value, const std::optional<std::string>& error) {
  std::string text = "[pagejs] ";
  // A null result prints like an absent one. An error is appended after the value, so one line can
  // carry both.
  if (!value || value->is_null()) text += "{}";
  else if (value->is_object() || value->is_array()) text += json::containerText(*value);
  else text += value->dump(-1, ' ', false, Json::error_handler_t::replace);
  if (error) text += " error " + *error;
  return text + "\n";
}

}  // namespace quova::PageScript
