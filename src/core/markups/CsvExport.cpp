/*
 * Builds the CSV text from the row model in two passes: totalsBatches() or setTotalsBatches()
 * names the ids to total, and text() later takes the answers and matches them to the list by
 * position. The model must therefore keep its rows and groups unchanged between the two. Every
 * record with content goes through line() and field(), so quoting and the formula rule apply to
 * headers, group titles and totals as well as to rows.
 */
#include "core/markups/CsvExport.hpp"

#include <regex>

#include "core/document/DiskFile.hpp"
#include "core/markups/MarkupColumns.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova::CsvExport {

namespace {

std::string countText(std::int64_t n) { return std::to_string(n) + " markup" + (n == 1 ? "" : "s"); }

std::string line(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += field(fields[i]);
  }
  return out;
}

std::vector<std::string> rowFields(const MarkupRowModel& model, const Json& row, const std::vector<std::string>& keys) {
  std::vector<std::string> out;
  out.reserve(keys.size());
  for (const auto& key : keys) out.push_back(model.value(row, key));
  return out;
}

std::int64_t countOf(const Json& object) { return json::integer(object, "n").value_or(0); }

}  // namespace

bool plainNumber(std::string_view text) {
  // regex_match needs the whole text to fit: 1. and .5 pass, while -5+A1 does not and so gets the
  // apostrophe in field().
  static const std::regex number(R"([-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?)");
  return std::regex_match(text.begin(), text.end(), number);
}

std::string field(std::string_view text) {
  std::string value;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos && !plainNumber(text))
    value = "'";
  value += text;
  if (value.find_first_of(",\"\n\r") == std::string::npos) return value;
  // The apostrophe ends up inside the quotes: =A,B is written as "'=A,B".
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

Columns columns(const MarkupRowModel& model) {
  Columns out;
  if (model.scope() == MarkupRowModel::Scope::set) {
    out.keys.push_back("file");
    out.titles.push_back("File");
  }
  for (const auto& c : model.csvColumns()) {
    out.keys.push_back(c.id);
    out.titles.push_back(c.title);
  }
  for (const auto& key : model.customColumns()) {
    out.keys.push_back("col:" + key);
    auto name = model.columnNames().find(key);
    out.titles.push_back(name != model.columnNames().end() ? name->second : key);
  }
  return out;
}

std::vector<std::vector<std::string>> totalsBatches(const MarkupRowModel& model) {
  // The whole list is batch 0, so group i is batch i + 1; text() reads the totals back by these
  // positions.
  std::vector<std::vector<std::string>> out{model.totalledIds(model.rows())};
  if (model.grouped())
    for (const auto& g : model.groups()) out.push_back(model.totalledIds(g.members));
  return out;
}

std::optional<Json> setTotalsBatches(const MarkupRowModel& model) {
  if (model.scope() != MarkupRowModel::Scope::set) return std::nullopt;
  Json out = Json::array({model.totalledByFile(model.rows())});
  if (model.grouped())
    for (const auto& g : model.groups()) out.push_back(model.totalledByFile(g.members));
  return out;
}

std::vector<std::vector<std::string>> totalsRecords(const Json& entries, const std::string& label,
                                                    const std::vector<std::string>& summable) {
  std::vector<std::vector<std::string>> out;
  if (!entries.is_array()) return out;
  for (const auto& entry : entries) {
    if (!entry.is_object()) continue;
    // An entry of this kind bundles custom columns in one object; it yields one record per
    // summable key found there, in the order of summable.
    if (json::str(entry, "kind") == "columns") {
      const Json* cols = json::object(entry, "columns");
      if (!cols) continue;
      for (const auto& key : summable) {
        const Json* c = json::object(*cols, key);
        if (!c) continue;
        out.push_back({label, json::str(*c, "name").value_or(key), json::str(*c, "text").value_or(""),
                       countText(countOf(*c))});
      }
      continue;
    }
    out.push_back({label, MarkupColumns::kindTitle(json::str(entry, "kind").value_or("")),
                   json::str(entry, "text").value_or(""), countText(countOf(entry))});
  }
  return out;
}

std::string text(const MarkupRowModel& model, const std::optional<Json>& totals) {
  const Columns cols = columns(model);
  const auto summable = model.summableKeys();
  std::vector<std::string> lines{line(cols.titles)};
  auto totalsAt = [&](std::size_t i) -> const Json* {
    if (!totals || !totals->is_array() || i >= totals->size()) return nullptr;
    const Json& t = (*totals)[i];
    // An empty array counts as no totals, so neither a record nor a separating blank line is
    // written for it.
    return t.is_array() && !t.empty() ? &t : nullptr;
  };
  // A grouped model without groups takes the flat path, which lists the model's rows directly.
  const bool grouped = model.grouped() && !model.groups().empty();
  if (!grouped) {
    for (const auto& row : model.expanded(model.rows())) lines.push_back(line(rowFields(model, row, cols.keys)));
  } else {
    const std::string fieldTitle = MarkupRowModel::groupField(model.sortKey()).value_or("");
    for (std::size_t i = 0; i < model.groups().size(); ++i) {
      const auto& g = model.groups()[i];
      const auto members = model.expanded(g.members);
      // The count is of expanded members, so it equals the number of rows written under the
      // header.
      const auto n = static_cast<std::int64_t>(members.size());
      lines.push_back(line({fieldTitle + ": " + g.title + " (" + countText(n) + ")"}));
      for (const auto& row : members) lines.push_back(line(rowFields(model, row, cols.keys)));
      if (const Json* t = totalsAt(i + 1))
        for (const auto& r : totalsRecords(*t, "Subtotal: " + g.title, summable)) lines.push_back(line(r));
      lines.emplace_back();
    }
  }
  if (const Json* whole = totalsAt(0)) {
    // Each group already closes with a blank line, so only a flat list needs one before the
    // totals.
    if (!grouped) lines.emplace_back();
    for (const auto& r : totalsRecords(*whole, "Totals", summable)) lines.push_back(line(r));
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Separators stand between records only; a grouped list without totals still ends in CR LF,
    // since its last record is the blank line.
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::expected<void, std::string> write(const std::filesystem::path& file, std::string_view text) {
  auto written = DiskFile::writeAtomically(file, text);
  if (!written) return std::unexpected(written.error().message());
  return {};
}

}  // namespace quova::CsvExport
