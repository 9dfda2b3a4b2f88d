/*
 * Carries a comparison of two documents from the remembered options to the texts shown at its end.
 * lastOptions() feeds starting(), which picks the dialog's rows; optionsOf() turns rows back into
 * options, and run() turns those into the arguments that the script of runBody() uses. The
 * engine's reply goes through answerOf() before resultAlert(), showsClouds() and sheetToShow()
 * read it. Progress messages are turned into labels and bar values separately. Nothing is kept
 * between calls but constant tables, so row numbers mean something only with the same tables and
 * colour list.
 */
#include "core/compare/CompareDocs.hpp"

#include <algorithm>
#include <cmath>

namespace quova::CompareDocs {

namespace {

constexpr std::string_view kCompareMiddleDot = " \u00B7 ";
// In points, and the length of a side: run() squares it to get an area.
constexpr double kCompareDefaultSide = 3;
constexpr double kCompareCloudWidth = 1.5;

std::string compareCount(long long n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// A missing count reads as 0, so the tests for zero or for a total below 2 also cover messages
// without the field.
long long compareInteger(const Json& j, std::string_view key) { return json::integer(j, key).value_or(0); }

// The row of `rows` whose key is the remembered text (or `fallbackKey` when nothing of the kind is
// remembered); `noMatch` when no row has it.
std::size_t compareRowOf(const std::vector<Choice>& rows, const Json& remembered, std::string_view key,
                         std::string_view fallbackKey, std::size_t noMatch) {
  // The fallback key stands in only when nothing is remembered. A remembered key that the table
  // lacks gives noMatch instead: an unknown "sheets" text in a five-sheet document selects row 0,
  // "current", although the fallback there is "all".
  const std::string wanted = json::str(remembered, key).value_or(std::string(fallbackKey));
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].key == wanted) return i;
  return noMatch;
}

// An index past the end takes row 0, so the table must have at least one row.
std::string compareKeyOr(const std::vector<Choice>& rows, std::size_t index) {
  return rows[index < rows.size() ? index : 0].key;
}

}  // namespace

// The keys are stored and run() tests for "all", so changing a key disowns options already stored;
// a title can change freely. Row order matters too, since starting() names its no-match rows by
// number.
const std::vector<Choice>& sheetModes() {
  static const std::vector<Choice> rows{{"This Sheet", "current"}, {"All Matching Sheets", "all"}};
  return rows;
}

const std::vector<Choice>& newer() {
  static const std::vector<Choice> rows{{"The Newer Issue", "open"}, {"The Older Issue", "other"}};
  return rows;
}

// "medium" must stay at row 1, the row starting() uses when the remembered key is unknown.
const std::vector<Choice>& sensitivities() {
  static const std::vector<Choice> rows{{"Low", "low"}, {"Medium", "medium"}, {"High", "high"}};
  return rows;
}

// 3 pt must stay at row 1, which starting() selects when no side matches.
const std::vector<SizeChoice>& sizes() {
  static const std::vector<SizeChoice> rows{{"1 pt", 1}, {"3 pt", 3}, {"6 pt", 6}, {"12 pt", 12}};
  return rows;
}

// Selection::colour is an index into a list like this one, not into the full hot colours.
// starting() and optionsOf() must be given the same list, or the index lands on another colour.
std::vector<HotColour> cloudColours(const std::vector<HotColour>& hot) {
  std::vector<HotColour> out;
  for (const auto& c : hot)
    if (c.name != "Yellow") out.push_back(c);
  return out;
}

Json lastOptions(const DefaultsAccess& defaults) {
  if (!defaults.get) return Json::object();
  auto stored = defaults.get(optionsKey);
  // Callers get an object in every case and can look up keys without testing the type first.
  return stored && stored->is_object() ? *stored : Json::object();
}

void remember(const DefaultsAccess& defaults, const Json& options, bool devMode) {
  if (devMode || !defaults.set) return;
  defaults.set(optionsKey, options);
}

Selection starting(const Json& remembered, long long pageCount, const std::vector<HotColour>& colours) {
  Selection s;
  // The sheet count matters only when nothing is remembered: one sheet starts on "current", two or
  // more on "all". A remembered "all" is kept even for a single sheet.
  s.sheets = compareRowOf(sheetModes(), remembered, "sheets", pageCount >= 2 ? "all" : "current", 0);
  s.newer = compareRowOf(newer(), remembered, "newer", "open", 0);
  s.sensitivity = compareRowOf(sensitivities(), remembered, "sensitivity", "medium", 1);
  const double side = json::num(remembered, "minSide").value_or(kCompareDefaultSide);
  // Row 1 is set first and stays when the loop finds no equal side: a remembered 4 ends as 3 pt.
  // Comparing doubles exactly works here because the table holds small whole numbers.
  s.size = 1;
  for (std::size_t i = 0; i < sizes().size(); ++i)
    if (sizes()[i].side == side) {
      s.size = i;
      break;
    }
  const std::string stroke = json::str(remembered, "stroke").value_or(std::string(defaultStroke));
  // The match is on the exact text, letter case included; a stroke that is not in the list selects
  // the first colour.
  s.colour = 0;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colours[i].hex == stroke) {
      s.colour = i;
      break;
    }
  s.cloud = json::boolean(remembered, "cloud").value_or(true);
  return s;
}

Json optionsOf(const Selection& s, const std::vector<HotColour>& colours) {
  // An empty colour list, an index past its end or a colour without a hex value all give the
  // default stroke, so the stored stroke is not left empty.
  const std::string stroke =
      s.colour < colours.size() && !colours[s.colour].hex.empty() ? colours[s.colour].hex : std::string(defaultStroke);
  // These key names are the ones starting() and run() read back, and the starting() of Compare
  // Sets takes some of them as its second source. Rename one only together with its readers.
  return Json{{"sheets", compareKeyOr(sheetModes(), s.sheets)},
              {"newer", compareKeyOr(newer(), s.newer)},
              {"sensitivity", compareKeyOr(sensitivities(), s.sensitivity)},
              {"minSide", sizes()[s.size < sizes().size() ? s.size : 0].side},
              {"stroke", stroke},
              {"cloud", s.cloud}};
}

// The script's free names url, map, options, cloud and style are the argument keys set in run(),
// so both must change together. lastDiff() is read after the awaited diff, so that its figures
// belong to this run. The script returns JSON text, the form answerOf() expects, and without
// clouding ids is empty and "clouds" is 0.
std::string_view runBody() {
  return "const regions = await window.quova.compare.diff(url, map, options);\n"
         "const ids = cloud ? window.quova.compare.cloud(regions, style) : [];\n"
         "const last = window.quova.compare.lastDiff();\n"
         "return JSON.stringify({ regions, report: window.quova.compare.report(regions), clouds: ids.length, "
         "pairs: last.pairs, ms: last.ms, stats: last.stats });";
}

bool clouds(const Json& options) { return json::boolean(options, "cloud").value_or(true); }

Run run(const Json& options, const std::string& url, const std::string& otherName, long long pageCount) {
  // An absent "sheets" does not equal "all", so such options compare the current sheet only.
  const bool all = json::str(options, "sheets") == "all";
  // The side becomes a square's area below: 3 pt gives a minArea of 9, and 12 pt gives 144.
  const double side = json::num(options, "minSide").value_or(kCompareDefaultSide);
  Run r;
  // The floor of 2 keeps indeterminateFor() false for a run over all sheets: a page count of 0 or
  // 1 gives 2, and 7 stays 7. A run over one sheet expects 1 and gets the indeterminate bar.
  r.expected = all ? std::max(pageCount, 2LL) : 1;
  r.arguments = Json{
      {"url", url},
      {"map", all ? "all" : "current"},
      {"options",
       {{"sensitivity", json::str(options, "sensitivity").value_or("medium")},
        {"minArea", side * side},
        {"newer", json::str(options, "newer").value_or("open")},
        {"file", otherName}}},
      {"cloud", clouds(options)},
      {"style", {{"stroke", json::str(options, "stroke").value_or(std::string(defaultStroke))}, {"width", kCompareCloudWidth}}},
  };
  return r;
}

std::optional<Json> answerOf(const std::optional<Json>& value) {
  if (!value || !value->is_string()) return std::nullopt;
  auto parsed = json::parse(value->get<std::string>());
  // Text can be valid JSON and still no answer: "3" or "[1]" parses but is refused here.
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

bool cancelledError(std::string_view error) {
  // The engine rejects a cancelled run with exactly "cancelled"; the web view may name the error's kind.
  constexpr std::string_view kind = "Error: ";
  // At most one prefix is removed, and the rest must match in full: "Error: cancelled" counts as
  // cancelled, a longer sentence that begins with the word does not.
  if (error.starts_with(kind)) error.remove_prefix(kind.size());
  return error == "cancelled";
}

Alert resultAlert(const Json& result, bool clouded, const std::string& other) {
  const Json* reportMember = json::object(result, "report");
  const Json report = reportMember ? *reportMember : Json::object();
  const long long count = compareInteger(report, "count");
  const long long pages = compareInteger(report, "pages");
  const long long pairs = compareInteger(result, "pairs");
  const std::string quoted = "\u201C" + other + "\u201D";
  // Tested before the change count, because a run without pairs has no changes either and would
  // otherwise be reported as "No changes found".
  if (pairs == 0)
    return {"No sheets to compare",
            "None of the sheets in " + quoted + " matched this document's sheets by sheet number."};
  const std::string compared = compareCount(pairs, "sheet") + " compared with " + quoted + ".";
  if (count == 0) return {"No changes found", compared};
  std::string kinds;
  // Kinds with no changes are left out, and the dot goes only between entries: 2 added, 0 removed
  // and 1 changed read "2 added · 1 changed".
  for (const char* kind : {"added", "removed", "changed"}) {
    const long long n = compareInteger(report, kind);
    if (n <= 0) continue;
    if (!kinds.empty()) kinds += kCompareMiddleDot;
    kinds += std::to_string(n) + " " + kind;
  }
  Alert a;
  // With 3 changes on 1 page of a clouded run this reads "3 changes on 1 sheet, clouded".
  a.message = compareCount(count, "change") + " on " + compareCount(pages, "sheet") + (clouded ? ", clouded" : "");
  a.detail = (kinds.empty() ? "" : kinds + ". ") + compared;
  if (clouded) a.detail += " The clouds are on layer Compare; Markups \u25B8 Remove Compare Clouds takes them off.";
  return a;
}

Alert failureAlert(const std::optional<std::string>& error) {
  if (!error) return {"Couldn't compare the documents", "The comparison gave no result."};
  // The web view names the kind of the engine's error before its sentence ("Error: …", "TypeError: …").
  std::string_view text = *error;
  // Only a single word ending in "Error" before the first ": " is dropped. "TypeError: x is null"
  // becomes "x is null", while "Cannot read: page 3" stays whole, so a colon inside an ordinary
  // sentence cuts nothing off.
  if (auto colon = text.find(": "); colon != std::string_view::npos && text.substr(0, colon).ends_with("Error") &&
                                    text.substr(0, colon).find(' ') == std::string_view::npos)
    text.remove_prefix(colon + 2);
  return {"Couldn't compare the documents", std::string(text)};
}

bool showsClouds(const Json& result, bool clouded) {
  const Json* report = json::object(result, "report");
  return clouded && report && compareInteger(*report, "count") > 0;
}

std::optional<long long> sheetToShow(const Json& result, long long current) {
  const Json* report = json::object(result, "report");
  if (!report || compareInteger(*report, "count") <= 0) return std::nullopt;
  std::vector<long long> pages;
  if (const Json* regions = json::array(result, "regions"))
    for (const auto& r : *regions)
      if (auto page = json::integer(r, "page")) pages.push_back(*page);
  // A view already on a changed sheet is left alone. With changes on sheets 4, 2 and 9, a current
  // sheet of 9 gives none and a current sheet of 3 gives 2.
  if (pages.empty() || std::find(pages.begin(), pages.end(), current) != pages.end()) return std::nullopt;
  return *std::min_element(pages.begin(), pages.end());
}

// Layer and type must both match, so a cloud on another layer or another kind of markup on this
// layer does not count.
bool hasCompareClouds(const std::vector<Json>& markups) {
  return std::any_of(markups.begin(), markups.end(), [](const Json& m) {
    const std::string* l = json::text(m, "layer");
    const std::string* t = json::text(m, "type");
    return l && t && *l == layer && *t == "cloud";
  });
}

CompareProgressView compareProgress(const Json& message) {
  const long long done = compareInteger(message, "done");
  const long long total = compareInteger(message, "total");
  const long long regions = compareInteger(message, "regions");
  if (total < 2) return {"Comparing\u2026", std::nullopt, 1};
  // The label runs one ahead of the bar: done 2 of 5 reads "sheet 3 of 5" with the bar at 2. The
  // minimum keeps the last message, done 5, at "5 of 5".
  const long long n = std::min(done + 1, total);
  return {"Comparing sheet " + std::to_string(n) + " of " + std::to_string(total) + "\u2026 " +
              compareCount(regions, "change") + " so far",
          static_cast<double>(done), static_cast<double>(total)};
}

OverlayProgressView overlayProgress(const Json& message, double current) {
  const std::string phase = json::str(message, "phase").value_or("");
  const double done = static_cast<double>(compareInteger(message, "done"));
  long long total = compareInteger(message, "total");
  // Also keeps the divisions below from dividing by zero.
  if (total < 2) total = 1;
  struct Row {
    std::string_view phase;
    std::string_view label;
    double span;
    double base;
  };
  // Each row owns the stretch of the bar from base to base + span; together with rendering, which
  // fills 0.1 to 0.6, they cover 0 to 1 without gaps. "compose" at 1 of 2 gives 0.1 / 2 + 0.7 =
  // 0.75. A changed span means moving the bases after it.
  static constexpr Row kOverlayPhases[] = {
      {"open", "Opening the sheets\u2026", 0.1, 0},        {"align", "Lining the sheets up\u2026", 0.1, 0.6},
      {"compose", "Combining the colours\u2026", 0.1, 0.7}, {"encode", "Writing the picture\u2026", 0.1, 0.8},
      {"write", "Saving\u2026", 0.1, 0.9},
  };
  // Handled apart from the table because its label carries numbers. It takes half of the bar: 1 of
  // 2 gives 0.25 + 0.1 = 0.35.
  if (phase == "render") {
    const long long n = std::min(static_cast<long long>(done) + 1, total);
    return {"Drawing sheet " + std::to_string(n) + " of " + std::to_string(total) + "\u2026",
            done * 0.5 / static_cast<double>(total) + 0.1};
  }
  if (phase == "cancelled") return {"Cancelled", current};
  for (const auto& row : kOverlayPhases)
    if (row.phase == phase) return {std::string(row.label), done * row.span / static_cast<double>(total) + row.base};
  // Reached by every phase not named above, an absent one included, so a new engine phase needs a
  // row of its own or it shows a full bar.
  return {"Done", 1};
}

Json devOptions(const std::optional<std::string>& sensitivity, bool out) {
  return Json{{"sheets", "all"},   {"newer", "open"},         {"sensitivity", sensitivity.value_or("medium")},
              {"minSide", 3},      {"stroke", defaultStroke}, {"cloud", out}};
}

std::string devLine(const std::optional<Json>& result, const std::optional<std::string>& error) {
  Json out = result && result->is_object() ? *result : Json::object();
  static const std::vector<std::string> kept{"page", "otherPage", "regions", "w", "h", "shift", "render", "align", "diff", "total"};
  const Json* stats = json::member(out, "stats");
  // An empty list passes this test and stays as an empty list; a single entry that is no object
  // drops the whole key.
  const bool allDictionaries =
      stats && stats->is_array() && std::all_of(stats->begin(), stats->end(), [](const Json& s) { return s.is_object(); });
  if (allDictionaries) {
    // Built apart from `out` because `stats` points into it: the old list must be read to its end
    // before it is replaced.
    Json cut = Json::array();
    for (const auto& s : *stats) {
      Json one = Json::object();
      for (const auto& k : kept)
        if (s.contains(k)) one[k] = s[k];
      cut.push_back(std::move(one));
    }
    out["stats"] = std::move(cut);
  } else {
    out.erase("stats");
  }
  std::string line = "[compare] " + json::containerText(out);
  if (error) line += " error " + *error;
  return line;
}

std::string probeLine(const std::optional<Json>& value, const std::optional<std::string>& error) {
  std::string line = "[compare] ";
  if (value && value->is_string()) line += value->get<std::string>();
  if (error) line += " error " + *error;
  return line;
}

// Waits up to 50 times 100 ms for a status, then 1.5 s more before reading the canvas. The pixel
// data holds four bytes per pixel, hence the step of 4, and each pixel adds to at most one count:
// (200, 50, 50) is red, (60, 60, 60) dark, white none. The status is taken before close().
std::string_view probeBody() {
  return "await window.quova.compare.open(url, 0);\n"
         "for (let k = 0; k < 50 && !window.quova.compare.status(); k++) await new Promise(r => setTimeout(r, 100));\n"
         "await new Promise(r => setTimeout(r, 1500));\n"
         "const c = document.getElementById('backdrop'); const d = c.getContext('2d').getImageData(0, 0, c.width, "
         "c.height).data;\n"
         "let red = 0, blue = 0, dark = 0;\n"
         "for (let i = 0; i < d.length; i += 4) { const [r, g, b] = [d[i], d[i + 1], d[i + 2]]; if (r > 150 && g < 110 "
         "&& b < 110) red++; else if (b > 150 && r < 110) blue++; else if (r < 90 && g < 90 && b < 90) dark++; }\n"
         "const status = window.quova.compare.status();\n"
         "window.quova.compare.close();\n"
         "return JSON.stringify({ overlay: true, status, red, blue, dark });";
}

// Depends on the " error " that devLine() and probeLine() put before an error text; change the
// wording in all three together.
int devStatus(std::string_view line) { return line.find(" error") != std::string_view::npos ? 1 : 0; }

}  // namespace quova::CompareDocs
