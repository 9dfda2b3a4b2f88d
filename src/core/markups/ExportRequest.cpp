/*
 * Describes the listed markups as a JSON request for an export, then handles the reply: bytes()
 * takes the file content out of the answer and report() sums up the result in one line of text.
 * For a takeoff the extension of the path decides the format, and bytes() goes by the same rule,
 * so it needs the path that takeoffPath() returned.
 */
#include "core/markups/ExportRequest.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/markups/CsvExport.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova::ExportRequest {

Json build(const MarkupRowModel& model, bool sheetPerGroup, const std::optional<std::string>& documentPath,
           const std::optional<std::string>& setName) {
  const bool overSet = model.scope() == MarkupRowModel::Scope::set;
  const bool grouped = model.grouped();
  Json o = Json::object();
  o["columns"] = CsvExport::columns(model).keys;
  Json names = Json::object();
  for (const auto& [key, name] : model.columnNames()) names[key] = name;
  o["columnNames"] = names;
  // The flag has a meaning only in a grouped list, so it is sent as false otherwise.
  o["sheetPerGroup"] = sheetPerGroup && grouped;
  if (overSet) {
    o["title"] = setName.value_or("Set") + " markups";
  } else {
    o["title"] = documentPath ? std::filesystem::path(*documentPath).stem().string() : std::string("Markups");
  }
  if (grouped) {
    // A set sorted by page is grouped by file in the request; other sort keys pass through
    // unchanged.
    o["groupBy"] = overSet && model.sortKey() == "page" ? std::string("file") : model.sortKey();
    Json groups = Json::array();
    for (const auto& g : model.groups())
      groups.push_back({{"title", g.title}, {"n", model.expandedCount(g.members)}});
    o["groups"] = groups;
  }
  const auto rows = model.expanded(model.rows());
  // Over a set each row goes as a pair of file key and id. A row without _file gets the open
  // document's path, the same value that is sent as openKey.
  if (overSet && model.setData()) {
    const std::string openKey = documentPath.value_or("");
    Json pairs = Json::array();
    for (const auto& row : rows)
      pairs.push_back(Json::array({json::str(row, "_file").value_or(openKey), json::str(row, "id").value_or("")}));
    o["rows"] = pairs;
    Json keys = Json::array(), fileNames = Json::object();
    for (const auto& f : model.setData()->files) {
      keys.push_back(f.path);
      fileNames[f.path] = f.name;
    }
    o["keys"] = keys;
    o["openKey"] = openKey;
    o["names"] = fileNames;
  } else {
    // A row without an id is left out here, whereas the pairs above keep it with an empty id.
    Json ids = Json::array();
    for (const auto& row : rows)
      if (auto id = json::str(row, "id")) ids.push_back(*id);
    o["ids"] = ids;
    Json sheets = Json::object();
    for (const auto& [index, label] : model.labels()) sheets[std::to_string(index)] = label;
    o["sheetNames"] = sheets;
  }
  return o;
}

bool takeoffKey(std::string_view key, bool overSet) {
  return key == "space" || key == "layer" || key == "page" || key == "status" || (overSet && key == "file");
}

namespace {

std::string lowerExtension(std::string_view path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Taking unsigned char matters: std::tolower is undefined for most negative values, which bytes
  // above 0x7F can have as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

std::optional<TakeoffFormat> takeoffFormatOf(std::string_view path) {
  const std::string ext = lowerExtension(path);
  if (ext == ".csv") return TakeoffFormat::csv;
  if (ext == ".xlsx") return TakeoffFormat::xlsx;
  return std::nullopt;
}

std::string takeoffPath(std::string_view confirmed, TakeoffFormat format) {
  const auto named = takeoffFormatOf(confirmed);
  if (named == format) return std::string(confirmed);
  std::filesystem::path path(confirmed);
  const std::string wanted = format == TakeoffFormat::csv ? ".csv" : ".xlsx";
  // A known extension is swapped, while anything else is kept and added to: for csv, plan.xlsx
  // becomes plan.csv, but plan.v2 becomes plan.v2.csv, since .v2 is no format.
  if (named) path.replace_extension(wanted);
  else path += wanted;
  return path.string();
}

std::optional<std::string> bytes(const Json& answer, bool takeoff, std::string_view path) {
  if (!answer.is_object()) return std::nullopt;
  // A CSV takeoff arrives as plain text and may be empty; other content arrives as base64, where
  // empty or undecodable data gives no result.
  if (takeoff && takeoffFormatOf(path) == TakeoffFormat::csv) return json::str(answer, "csv");
  auto data = json::str(answer, "data");
  if (!data) return std::nullopt;
  auto decoded = SheetThumbnail::base64(*data);
  if (!decoded || decoded->empty()) return std::nullopt;
  return std::string(decoded->begin(), decoded->end());
}

std::string report(const Json& answer, bool takeoff, const std::string& path, std::size_t size) {
  auto plain = [&](const char* key, const std::string& absent) {
    const Json* v = answer.is_object() && answer.contains(key) ? &answer.at(key) : nullptr;
    if (!v) return absent;
    // Strings are written bare, without JSON quotes; numbers and arrays appear as their JSON text.
    return v->is_string() ? v->get<std::string>() : v->dump();
  };
  std::string line = std::string("[list] ") + (takeoff ? "takeoff " : "xlsx ") + path + " " + std::to_string(size) +
                     " bytes rows " + plain("rows", "0");
  if (takeoff) return line + " by " + plain("groupBy", "") + " columns " + plain("columns", "[]");
  line += " sheets " + plain("sheets", "[]");
  if (answer.is_object() && answer.contains("missing")) line += " missing " + plain("missing", "");
  return line;
}

}  // namespace quova::ExportRequest
