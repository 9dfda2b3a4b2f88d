#include "core/sheetindex/SheetIndex.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <set>

#include "core/foundation/UnicodeText.hpp"
#include "core/sets/SetOps.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::SheetIndexUI {
namespace {

// The dashes a sheet number may be printed with, each read as a hyphen.
constexpr char32_t kIndexDashes[] = {0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212};
// How many numbers and names the report lists, and how many the sheet's line of unindexed sheets names.
constexpr std::size_t kIndexReportListed = 12;
constexpr std::size_t kIndexMissingListed = 20;

std::u32string indexDecoded(std::string_view text) {
  std::u32string out;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

std::string indexEncoded(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    uint8_t bytes[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
  }
  return out;
}

// White space as regular expressions take "\s": the tab, line feed, form feed, carriage return and the
// separators (spaces, line and paragraph separators).
bool indexSpace(char32_t c) {
  if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r') return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string indexTextOf(const Json& j, std::string_view key) { return json::str(j, key).value_or(""); }

std::string indexJoined(const std::vector<std::string>& items, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  if (items.size() > limit) out += ", \u2026";
  return out;
}

// Runs of white space made one space, then trimmed.
std::string indexCleaned(std::string_view typed) {
  std::u32string out;
  bool space = false;
  for (char32_t c : indexDecoded(typed)) {
    if (indexSpace(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out.push_back(U' ');
    space = false;
    out.push_back(c);
  }
  return indexEncoded(out);
}

bool indexInside(const std::optional<std::int64_t>& match, const std::vector<Json>& sheets) {
  return match && *match >= 0 && static_cast<std::size_t>(*match) < sheets.size();
}

// The positions of the sheets that no used row matches, ascending.
std::vector<std::size_t> indexUnmatchedSheets(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets) {
  std::set<std::int64_t> taken;
  for (const IndexRow& r : rows)
    if (r.use && r.match) taken.insert(*r.match);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (!taken.count(static_cast<std::int64_t>(i))) out.push_back(i);
  return out;
}

void indexRematch(std::vector<IndexRow>& rows, const std::vector<Json>& sheets) {
  const auto matches = match(rows, sheets);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].match = matches[i];
}

}  // namespace

std::string normalize(std::string_view text) {
  std::u32string s = indexDecoded(unicode::uppered(text));
  for (char32_t& c : s)
    if (std::find(std::begin(kIndexDashes), std::end(kIndexDashes), c) != std::end(kIndexDashes)) c = U'-';
  // White space next to a hyphen goes; other runs become one space; both ends are trimmed.
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    if (!indexSpace(s[i])) {
      out.push_back(s[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && indexSpace(s[end])) ++end;
    const bool nextToHyphen = (end < s.size() && s[end] == U'-') || (!out.empty() && out.back() == U'-');
    if (!nextToHyphen && !out.empty() && end < s.size()) out.push_back(U' ');
    i = end;
  }
  return indexEncoded(out);
}

std::string loose(std::string_view text) {
  std::string out;
  for (char c : normalize(text))
    if (c != ' ' && c != '-') out += c;
  return out;
}

std::vector<Json> documentSheets(const std::vector<Json>& pages) {
  std::vector<Json> out;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Json& p = pages[i];
    Json entry = {{"page", static_cast<std::int64_t>(i)},
                  {"label", indexTextOf(p, "label")},
                  {"title", indexTextOf(p, "title")},
                  {"rev", indexTextOf(p, "rev")}};
    if (auto sheet = json::str(p, "sheet"); sheet && !sheet->empty()) entry["sheet"] = *sheet;
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<std::optional<std::int64_t>> match(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets) {
  // Texts are compared in their composed form, so that a decomposed letter equals the composed one.
  std::vector<std::string> exact;
  std::vector<std::string> rough;
  for (const Json& s : sheets) {
    const std::string label = indexTextOf(s, "label");
    exact.push_back(label.empty() ? std::string() : unicode::canonical(normalize(label)));
    rough.push_back(label.empty() ? std::string() : unicode::canonical(loose(label)));
  }
  std::vector<bool> taken(sheets.size(), false);
  std::vector<std::optional<std::int64_t>> out;
  for (const IndexRow& row : rows) {
    if (!row.use || row.number.empty()) {
      out.push_back(std::nullopt);
      continue;
    }
    const std::string key = unicode::canonical(normalize(row.number));
    const std::string looseKey = unicode::canonical(loose(row.number));
    std::optional<std::int64_t> found;
    for (int pass = 0; pass < 2 && !found; ++pass) {
      const auto& forms = pass == 0 ? exact : rough;
      const std::string& wanted = pass == 0 ? key : looseKey;
      for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (taken[i] || exact[i].empty()) continue;
        if (forms[i] == wanted) {
          found = static_cast<std::int64_t>(i);
          break;
        }
      }
    }
    if (found) taken[static_cast<std::size_t>(*found)] = true;
    out.push_back(found);
  }
  return out;
}

std::string sheetName(const Json& entry, bool set) {
  const std::string label = indexTextOf(entry, "label");
  const std::int64_t page = json::integer(entry, "page").value_or(0);
  const std::string name = !label.empty() ? label : "Sheet " + std::to_string(page + 1);
  if (set) return indexTextOf(entry, "file") + " \u00B7 " + name;
  return name + " (sheet " + std::to_string(page + 1) + ")";
}

Detected detected(const std::optional<Json>& answer, const std::vector<Json>& sheets) {
  Detected out;
  if (!answer || !answer->is_object()) return out;
  if (const Json* rows = json::array(*answer, "rows"))
    for (const Json& r : *rows) {
      if (!r.is_object()) continue;
      out.rows.push_back(IndexRow{.use = true,
                                  .number = indexTextOf(r, "number"),
                                  .title = indexTextOf(r, "title"),
                                  .rev = indexTextOf(r, "rev"),
                                  .date = indexTextOf(r, "date"),
                                  .match = std::nullopt});
    }
  indexRematch(out.rows, sheets);
  out.page = json::integer(*answer, "page");
  return out;
}

Outcome prepared(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool set) {
  Outcome out;
  for (const IndexRow& r : rows)
    if (r.use && !r.match) out.unmatched.push_back(r.number);
  for (std::size_t i : indexUnmatchedSheets(rows, sheets)) out.unindexed.push_back(sheetName(sheets[i], set));
  return out;
}

Json indexRows(const std::vector<IndexRow>& rows) {
  Json out = Json::array();
  for (const IndexRow& r : rows)
    if (r.use) out.push_back({{"number", r.number}, {"title", r.title}, {"rev", r.rev}, {"date", r.date}});
  return out;
}

Json documentArgs(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool titles, bool reorder) {
  Json matches = Json::array();
  for (const IndexRow& r : rows) {
    if (!r.use) continue;
    if (!indexInside(r.match, sheets)) {
      matches.push_back(nullptr);
      continue;
    }
    const Json& entry = sheets[static_cast<std::size_t>(*r.match)];
    if (auto sheet = json::str(entry, "sheet"))
      matches.push_back(*sheet);
    else
      matches.push_back(json::integer(entry, "page").value_or(*r.match));
  }
  return {{"rows", indexRows(rows)}, {"matches", matches}, {"titles", titles}, {"reorder", reorder}};
}

void takeDocumentAnswer(Outcome& outcome, const std::optional<Json>& answer, const std::optional<std::string>& error) {
  const Json counts = answer && answer->is_object() ? *answer : Json::object();
  outcome.labelled = json::integer(counts, "labelled").value_or(0);
  outcome.titled = json::integer(counts, "titled").value_or(0);
  outcome.moved = json::integer(counts, "moved").value_or(0);
  outcome.error = error;
}

std::vector<FilePlan> setPlans(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool titles) {
  std::vector<FilePlan> plans;
  for (const IndexRow& r : rows) {
    if (!r.use || !indexInside(r.match, sheets)) continue;
    const Json& entry = sheets[static_cast<std::size_t>(*r.match)];
    auto key = json::str(entry, "key");
    auto page = json::integer(entry, "page");
    if (!key || !page) continue;
    auto it = std::find_if(plans.begin(), plans.end(), [&](const FilePlan& p) { return p.key == *key; });
    if (it == plans.end()) {
      plans.push_back(FilePlan{*key, {{"labels", Json::object()}, {"titles", Json::object()}}});
      it = plans.end() - 1;
    }
    const std::string at = std::to_string(*page);
    it->args["labels"][at] = normalize(r.number);
    if (titles && !r.title.empty()) it->args["titles"][at] = r.title;
  }
  return plans;
}

bool takeSetResults(Outcome& outcome, const std::vector<Json>& results, const Json& info) {
  if (auto failed = json::str(info, "error"); failed && !failed->empty()) {
    outcome.error = *failed;
    return false;
  }
  for (const Json& r : results) {
    if (const Json* result = json::object(r, "result")) {
      outcome.labelled += json::integer(*result, "labels").value_or(0);
      outcome.titled += json::integer(*result, "titles").value_or(0);
    }
    if (json::boolean(r, "saved").value_or(false)) ++outcome.files;
  }
  const std::string failures = std::string(unicode::trimmed(SetOps::failures(results), true));
  if (!failures.empty()) outcome.error = failures;
  return true;
}

std::vector<std::size_t> indexOrder(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets,
                                    const std::vector<std::string>& files) {
  std::vector<std::size_t> order;
  std::vector<bool> placed(files.size(), false);
  for (const IndexRow& r : rows) {
    if (!r.use || !indexInside(r.match, sheets)) continue;
    auto key = json::str(sheets[static_cast<std::size_t>(*r.match)], "key");
    if (!key) continue;
    auto it = std::find(files.begin(), files.end(), *key);
    if (it == files.end()) continue;
    const auto at = static_cast<std::size_t>(it - files.begin());
    if (placed[at]) continue;
    placed[at] = true;
    order.push_back(at);
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!placed[i]) order.push_back(i);
  return order;
}

long long movedCount(const std::vector<std::size_t>& order) {
  long long n = 0;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] != i) ++n;
  return n;
}

std::string reportText(const Outcome& o, bool set, bool titles, bool reorder) {
  std::vector<std::string> parts;
  std::string named = "Named " + SetOps::plural(o.labelled, "sheet") + " by number";
  if (titles) named += " and stored " + SetOps::plural(o.titled, "title");
  named += set ? " in " + SetOps::plural(o.files, "file") + ", each saved." : ".";
  parts.push_back(named);
  if (reorder) {
    if (o.moved == 0)
      parts.push_back(std::string("The ") + (set ? "files were" : "sheets were") + " already in index order.");
    else if (set)
      parts.push_back("The Set list now follows the index.");
    else
      parts.push_back("Moved " + SetOps::plural(o.moved, "sheet") + " into index order (Edit \u25B8 Undo puts them back).");
  }
  if (const auto n = o.unmatched.size(); n > 0)
    parts.push_back("No sheet for " + (n == 1 ? std::string("index row") : std::to_string(n) + " index rows") + ": " +
                    indexJoined(o.unmatched, kIndexReportListed) + ".");
  if (!o.unindexed.empty()) parts.push_back("Not in the index: " + indexJoined(o.unindexed, kIndexReportListed) + ".");
  if (!set) parts.push_back("Save to write the numbers and titles into the PDF.");
  if (o.error) parts.push_back(*o.error);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\n\n" : "") + parts[i];
  return out;
}

std::string reportTitle(const Outcome& o) {
  return o.labelled + o.titled > 0 || o.moved > 0 ? "Sheet index applied" : "Nothing changed";
}

std::string noIndexText(bool set) {
  return std::string(ProductName::display) +
         " looks for a table of sheet numbers (like A-101 or A1.01) with titles beside them on the first three "
         "sheets of the open document. Open the file with the cover sheet and try again" +
         (set ? " (a set's index is read from the file on screen)" : "") + ".";
}

std::string summaryText(const std::vector<IndexRow>& rows, const std::optional<std::int64_t>& page,
                        const std::string& placeLabel, bool set) {
  std::string place = !page                 ? "the first sheets"
                      : !placeLabel.empty() ? "sheet " + placeLabel
                                            : "sheet " + std::to_string(*page + 1);
  long long used = 0;
  long long matched = 0;
  for (const IndexRow& r : rows) {
    if (!r.use) continue;
    ++used;
    if (r.match) ++matched;
  }
  return "Found a drawing index of " + SetOps::plural(static_cast<long long>(rows.size()), "row") + " on " + place +
         ". " + std::to_string(matched) + " of " + std::to_string(used) + " match " +
         (set ? "sheets of this set" : "sheets of this document") +
         " by number. Correct a number or title by double-clicking it; untick a row to leave it out.";
}

std::string missingText(const std::vector<IndexRow>& rows, const std::vector<Json>& sheets, bool set) {
  std::vector<std::string> unmatched;
  for (const IndexRow& r : rows)
    if (r.use && !r.match) unmatched.push_back(r.number);
  std::vector<std::string> names;
  for (std::size_t i : indexUnmatchedSheets(rows, sheets)) names.push_back(sheetName(sheets[i], set));
  std::string out;
  if (!unmatched.empty()) out = "No sheet for: " + indexJoined(unmatched, unmatched.size()) + "   \u00B7   ";
  out += names.empty() ? "Every sheet is in the index." : "Not in the index: " + indexJoined(names, kIndexMissingListed);
  return out;
}

MatchCell matchCell(const IndexRow& row, const std::vector<Json>& sheets, bool set) {
  if (!row.use) return {.text = "Left out", .left = true};
  if (!indexInside(row.match, sheets)) return {.text = "No sheet with this number", .missingRow = true};
  const Json& entry = sheets[static_cast<std::size_t>(*row.match)];
  std::string text = sheetName(entry, set);
  if (auto rev = json::str(entry, "rev"); rev && !rev->empty()) text += " \u00B7 rev " + *rev;
  return {.text = text};
}

bool applyEnabled(const std::vector<IndexRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const IndexRow& r) { return r.use && r.match; });
}

bool edit(std::vector<IndexRow>& rows, const std::vector<Json>& sheets, std::size_t row, std::string_view column,
          std::string_view typed) {
  if (row >= rows.size()) return false;
  const std::string cleaned = indexCleaned(typed);
  if (column == "number")
    rows[row].number = normalize(cleaned);
  else if (column == "title")
    rows[row].title = cleaned;
  else if (column == "rev")
    rows[row].rev = cleaned;
  else
    return false;
  indexRematch(rows, sheets);
  return true;
}

bool toggle(std::vector<IndexRow>& rows, const std::vector<Json>& sheets, std::size_t row, bool on) {
  if (row >= rows.size()) return false;
  rows[row].use = on;
  indexRematch(rows, sheets);
  return true;
}

RunOptions runOptions(const std::optional<std::string>& text) {
  RunOptions options;
  if (!text) return options;
  auto value = json::parse(*text);
  if (!value || !value->is_object()) return options;
  options.apply = json::boolean(*value, "apply").value_or(true);
  options.titles = json::boolean(*value, "titles").value_or(true);
  options.reorder = json::boolean(*value, "reorder").value_or(false);
  return options;
}

Json pagesJSON(const std::vector<Json>& pages) {
  Json out = Json::array();
  for (const Json& p : pages) out.push_back(Json::array({indexTextOf(p, "label"), indexTextOf(p, "title")}));
  return out;
}

Json detectJSON(const Detected& d, const std::optional<std::string>& error, const std::vector<Json>& sheets, bool set) {
  Json rows = Json::array();
  Json matches = Json::array();
  for (const IndexRow& r : d.rows) {
    rows.push_back({{"number", r.number}, {"title", r.title}, {"rev", r.rev}});
    if (!indexInside(r.match, sheets)) {
      matches.push_back(nullptr);
      continue;
    }
    const Json& entry = sheets[static_cast<std::size_t>(*r.match)];
    matches.push_back({{"file", indexTextOf(entry, "file")},
                       {"page", json::integer(entry, "page").value_or(0)},
                       {"label", indexTextOf(entry, "label")}});
  }
  Json unindexed = Json::array();
  for (std::size_t i : indexUnmatchedSheets(d.rows, sheets)) unindexed.push_back(sheetName(sheets[i], set));
  return {{"page", d.page ? Json(*d.page) : Json(nullptr)},
          {"error", error ? Json(*error) : Json(nullptr)},
          {"rows", rows},
          {"matches", matches},
          {"unindexed", unindexed}};
}

Json outcomeJSON(const Outcome& o, const std::vector<std::string>& order) {
  return {{"labelled", o.labelled},   {"titled", o.titled},       {"moved", o.moved},
          {"files", o.files},         {"unmatched", o.unmatched}, {"unindexed", o.unindexed},
          {"error", o.error ? Json(*o.error) : Json(nullptr)},    {"order", order}};
}

}  // namespace quova::SheetIndexUI
