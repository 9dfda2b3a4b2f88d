/*
 * Gathers the PDFs of a previous issue, prepares the options and engine arguments for comparing it
 * with the current one, and words the outcome. previousFiles() lists the candidates and
 * withoutThisIssue() removes the current issue's own files; nothingToCompare() has the text for an
 * empty remainder. starting() and optionsOf() convert between options and dialog rows, sharing
 * several tables with Compare Documents, and args() wraps the figures of pageOptions() for the
 * engine. The parsed answer then feeds resultText() and showsClouds(), while cancelFires() judges
 * single progress messages. Only the listing touches the disk, and no state is kept but constant
 * tables.
 */
#include "core/compare/CompareSets.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <system_error>

#include "core/sets/NaturalOrder.hpp"
#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova::CompareSets {

namespace {
constexpr const char* kCompareSetsDefaultStroke = "#E5007D";

std::string compareSetsLower(std::string text) {
  // The unsigned char parameter matters: passing std::tolower a negative char, as bytes beyond
  // ASCII can be, is undefined.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
bool compareSetsIsPdf(const fs::path& path) { return compareSetsLower(path.extension().string()) == ".pdf"; }
// A path with a trailing slash has an empty filename, so the name comes from its parent:
// "/sets/Issue 2/" gives "Issue 2".
std::string compareSetsName(const fs::path& path) {
  return (path.filename().empty() ? path.parent_path().filename() : path.filename()).string();
}

// A folder's entries but the hidden ones, in the file manager's order of their names (stable); none
// when it can't be listed.
std::vector<fs::path> compareSetsListing(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  // The error_code form makes a folder that can't be opened an empty list instead of an exception.
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return {};
    if (!it->path().filename().string().starts_with(".")) out.push_back(it->path());
  }
  // Directory iteration has no specified order, so without the sort the file order could differ
  // from one system to another.
  std::stable_sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    return naturalLess(a.filename().string(), b.filename().string());
  });
  return out;
}

// Only numbers stored as integers count: 3 reads as 3, but 3.0 reads as 0, like a missing or
// mistyped value.
long long compareSetsInt(const Json& j, std::string_view key) {
  const Json* v = json::member(j, key);
  return v && v->is_number_integer() ? v->get<long long>() : 0;
}
// Takes whole and fractional numbers alike, so a stored 6 and a stored 6.0 select the same row.
std::optional<double> compareSetsNumber(const Json& j, std::string_view key) {
  const Json* v = json::member(j, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}
std::string compareSetsString(const Json& j, std::string_view key, std::string_view fallback) {
  const Json* v = json::member(j, key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}
bool compareSetsBool(const Json& j, std::string_view key, bool fallback) {
  const Json* v = json::member(j, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// The names of `list` joined by ", ", at most `limit` of them, then ", …" when there are more.
std::string compareSetsJoined(const std::vector<std::string>& list, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < list.size() && i < limit; ++i) out += (i ? ", " : "") + list[i];
  if (list.size() > limit) out += ", \u2026";
  return out;
}
}  // namespace

// For a set only its number of files counts, and the page count is ignored. A single file needs at
// least two sheets.
bool available(bool isSet, std::size_t setFiles, bool hasFile, long long pageCount) {
  return isSet ? setFiles > 0 : hasFile && pageCount >= 2;
}

std::string chooseFileMessage(const std::optional<std::string>& name) {
  return "Choose the previous issue of \u201c" + name.value_or("this set") + "\u201d. Sheets are paired by sheet number.";
}

// Looks one folder level deep: PDFs in the chosen folder and in its direct subfolders, nothing
// further down. A subfolder's PDFs take its place in the order, so "A.pdf", "Plans" and "Z.pdf"
// give A.pdf, then the PDFs in Plans, then Z.pdf. A missing path gives an empty list.
std::vector<fs::path> previousFiles(const fs::path& previous) {
  std::error_code ec;
  const auto status = fs::status(previous, ec);
  if (ec || !fs::exists(status)) return {};
  // A single file is returned as it is, without a test of its extension.
  if (!fs::is_directory(status)) return {previous};
  std::vector<fs::path> out;
  for (const fs::path& entry : compareSetsListing(previous)) {
    if (compareSetsIsPdf(entry)) {
      out.push_back(entry);
      continue;
    }
    if (!fs::is_directory(entry, ec)) continue;
    for (const fs::path& inner : compareSetsListing(entry))
      if (compareSetsIsPdf(inner)) out.push_back(inner);
  }
  return out;
}

// Files are matched by SetOps::key() rather than by the paths as written. This lets the chosen
// folder also contain the current issue without its files being compared with themselves. The
// remaining files keep their order.
std::vector<fs::path> withoutThisIssue(const std::vector<fs::path>& previous, const std::vector<fs::path>& thisIssue) {
  std::vector<std::string> own;
  for (const fs::path& f : thisIssue) own.push_back(SetOps::key(f));
  std::vector<fs::path> out;
  for (const fs::path& f : previous)
    if (std::find(own.begin(), own.end(), SetOps::key(f)) == own.end()) out.push_back(f);
  return out;
}

// 100 dpi must stay at row 1, the row starting() falls back to; pageOptions() uses the same 100
// when the option is missing.
const std::vector<Resolution>& resolutions() {
  static const std::vector<Resolution> rows{{"72 dpi", 72}, {"100 dpi", 100}, {"150 dpi", 150}};
  return rows;
}
// 6 pt at row 1 is likewise the fallback of both starting() and pageOptions().
const std::vector<Offset>& offsets() {
  static const std::vector<Offset> rows{{"2 pt", 2}, {"6 pt", 6}, {"12 pt", 12}};
  return rows;
}

Selection starting(const Json& remembered, const Json& compareDocs, const std::vector<HotColour>& colours) {
  // A value of the right type remembered here, else in Compare Documents' options.
  auto text = [&](std::string_view key, std::string_view fallback) {
    const Json* own = json::member(remembered, key);
    // A value of the wrong type does not block the search; it is passed over and the second source
    // is asked.
    if (own && own->is_string()) return own->get<std::string>();
    return compareSetsString(compareDocs, key, fallback);
  };
  // The second source is an argument here because resolution and offset have none: Compare
  // Documents stores neither, so those calls pass nullopt.
  auto number = [&](std::string_view key, std::optional<double> second, double fallback) {
    if (auto own = compareSetsNumber(remembered, key)) return *own;
    return second.value_or(fallback);
  };
  // Works for tables with different row types. noMatch is a std::size_t so that both returns
  // deduce the same type.
  auto rowOf = [](const auto& rows, auto matches, std::size_t noMatch) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (matches(rows[i])) return i;
    return noMatch;
  };
  Selection s;
  const std::string newer = text("newer", "open");
  s.newer = rowOf(CompareDocs::newer(), [&](const auto& r) { return r.key == newer; }, 0);
  const std::string sensitivity = text("sensitivity", "medium");
  s.sensitivity = rowOf(CompareDocs::sensitivities(), [&](const auto& r) { return r.key == sensitivity; }, 1);
  // The source is chosen before the row is looked up. With no side remembered here and 6 in
  // Compare Documents, row 2 is selected; a 4 remembered here matches no row and gives row 1,
  // without asking the second source again.
  const double side = number("minSide", compareSetsNumber(compareDocs, "minSide"), 3);
  s.size = rowOf(CompareDocs::sizes(), [&](const auto& r) { return r.side == side; }, 1);
  const double dpi = number("dpi", std::nullopt, 100);
  s.resolution = rowOf(resolutions(), [&](const auto& r) { return r.dpi == dpi; }, 1);
  const double offset = number("offset", std::nullopt, 6);
  s.offset = rowOf(offsets(), [&](const auto& r) { return r.points == offset; }, 1);
  const std::string stroke = text("stroke", kCompareSetsDefaultStroke);
  s.colour = rowOf(colours, [&](const auto& c) { return c.hex == stroke; }, 0);
  // Read from this dialog's own options only: switching clouds off in Compare Documents does not
  // switch them off here.
  s.cloud = compareSetsBool(remembered, "cloud", true);
  s.report = compareSetsBool(remembered, "report", true);
  return s;
}

Json optionsOf(const Selection& s, const std::vector<HotColour>& colours) {
  // An index past the end takes row 0. The result is a reference into the table, which is fine
  // because the tables outlive the call.
  auto pick = [](const auto& rows, std::size_t i) -> const auto& { return rows[i < rows.size() ? i : 0]; };
  return Json{{"newer", pick(CompareDocs::newer(), s.newer).key},
              {"sensitivity", pick(CompareDocs::sensitivities(), s.sensitivity).key},
              {"minSide", pick(CompareDocs::sizes(), s.size).side},
              {"dpi", pick(resolutions(), s.resolution).dpi},
              {"offset", pick(offsets(), s.offset).points},
              {"stroke", s.colour < colours.size() && !colours[s.colour].hex.empty() ? colours[s.colour].hex
                                                                                     : std::string(kCompareSetsDefaultStroke)},
              {"cloud", s.cloud},
              {"report", s.report}};
}

std::string optionsText(const fs::path& previous) {
  return "Compare this issue with \u201c" + compareSetsName(previous) +
         "\u201d. Sheets are paired by sheet number; each pair is aligned and its changes clouded on layer Compare. New "
         "and removed sheets are listed.";
}

// The set folder wins over the file. A folder keeps its whole name, so "Issue 2.1" is not cut at
// the dot, while a file loses its extension: "Tower.pdf" gives "Tower Compare Report.pdf". With
// neither, the base is "Set".
std::string reportName(const std::optional<fs::path>& setFolder, const std::optional<fs::path>& file) {
  const std::string base = setFolder ? compareSetsName(*setFolder) : file ? file->stem().string() : "Set";
  return base + " Compare Report.pdf";
}

// Each value has its own default, so partial or empty options still give a full set: "medium", a
// minArea of 9, 100 dpi and a search of 8.
Json pageOptions(const Json& options) {
  const double side = compareSetsNumber(options, "minSide").value_or(3);
  const double dpi = compareSetsNumber(options, "dpi").value_or(100);
  // The offset is in points, 72 to the inch, and the search in pixels at the chosen resolution: 6
  // pt at 100 dpi is 8.33, rounded to 8, and 12 pt at 150 dpi is 25. The lower bound of 1 below
  // keeps a tiny offset from turning into a search of 0.
  const double offset = compareSetsNumber(options, "offset").value_or(6);
  // std::round goes half away from zero.
  const double search = std::round(offset * dpi / 72);
  return Json{{"sensitivity", compareSetsString(options, "sensitivity", "medium")},
              {"minArea", side * side},
              {"dpi", dpi},
              {"search", std::max<long long>(1, static_cast<long long>(search))}};
}

Json args(const Json& options, const std::string& openKey, const std::string& current, const std::string& previousName,
          const std::optional<std::string>& report) {
  Json out{{"options", pageOptions(options)},
           {"newer", compareSetsString(options, "newer", "open")},
           {"cloud", compareSetsBool(options, "cloud", true)},
           {"style", Json{{"stroke", compareSetsString(options, "stroke", kCompareSetsDefaultStroke)}, {"width", 1.5}}},
           {"openKey", openKey},
           {"title", "Compare Report"},
           {"current", current},
           {"previousName", previousName}};
  // Without a report the key is left out altogether rather than set to null.
  if (report) out["report"] = *report;
  return out;
}

Text nothingToCompare(const fs::path& previous) {
  return {"Nothing to compare", "\u201c" + compareSetsName(previous) + "\u201d has no PDFs other than this issue's."};
}

std::optional<Json> answerOf(const std::optional<Json>& value) {
  if (!value || !value->is_string()) return std::nullopt;
  // get_ref reads the text in place, which spares a copy of a possibly long answer; it requires
  // the string test above.
  auto parsed = json::parse(value->get_ref<const std::string&>());
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// The cases are tested in order: an error hides everything else, then a cancelled run, and only a
// finished run reaches the totals and the sheet lists.
Text resultText(const Json& result, const std::optional<std::string>& error, const fs::path& previous,
                const std::optional<fs::path>& report) {
  if (error) return {"Couldn't compare the sets", *error};
  // Needs both a path and a positive "report" figure in the answer, so a report that was asked for
  // but not confirmed is not mentioned.
  const bool reported = report && compareSetsInt(result, "report") > 0;
  if (compareSetsBool(result, "cancelled", false)) {
    // Any stage but "clouds", a missing one included, is worded as a stop before any change. In
    // the clouds stage some files may already be saved, so they are named.
    if (compareSetsString(result, "stage", "") != "clouds")
      return {"Compare Sets stopped", "Nothing was changed: no clouds were added and no report was written."};
    std::vector<std::string> saved;
    if (const Json* list = json::array(result, "saved"))
      for (const Json& name : *list)
        if (name.is_string()) saved.push_back(name.get<std::string>());
    std::string text = saved.empty() ? "No file was changed: no clouds were added."
                                     : "Already saved with their clouds: " + compareSetsJoined(saved, 12) +
                                           ". Markups \u25B8 Remove Compare Clouds takes them off.";
    text += " The other files and this one were left as they were.";
    if (reported) text += "\nCompare Report: \u201c" + report->filename().string() + "\u201d (written before the clouds).";
    return {"Compare Sets stopped", text};
  }
  const Json* totals = json::object(result, "totals");
  // A named empty object lets `t` refer to either one without copying the totals; absent totals
  // then read as zeros.
  const Json none = Json::object();
  const Json& t = totals ? *totals : none;
  const long long compared = compareSetsInt(t, "compared"), changes = compareSetsInt(t, "changes"),
                  changedSheets = compareSetsInt(t, "changedSheets"), added = compareSetsInt(t, "new"),
                  removed = compareSetsInt(t, "removed");
  Text out;
  // The order matters: without matched sheets the changes are 0 as well, and "No changes found"
  // would wrongly suggest that sheets were compared.
  out.title = compared == 0  ? "No sheets matched"
              : changes == 0 ? "No changes found"
                             : SetOps::plural(changes, "change") + " on " + std::to_string(changedSheets) + " of " +
                                   SetOps::plural(compared, "sheet");
  std::string text = SetOps::plural(compared, "sheet") + " compared with \u201c" + compareSetsName(previous) +
                     "\u201d by sheet number \u00B7 " + std::to_string(added) + " new in this issue \u00B7 " +
                     std::to_string(removed) + " removed.";
  std::vector<std::string> changedLines, newSheets, removedSheets;
  if (const Json* rows = json::array(result, "rows"))
    for (const Json& row : *rows) {
      if (!row.is_object()) continue;
      const Json* number = json::member(row, "number");
      const Json* count = json::member(row, "changes");
      // Stands before the number test, so a changed sheet without a number still gets its line,
      // with nothing before the dash. The new and removed lists take only rows whose number is
      // text.
      if (count && count->is_number_integer() && count->get<long long>() > 0)
        changedLines.push_back(compareSetsString(row, "number", "") + " \u2014 " +
                               SetOps::plural(count->get<long long>(), "change"));
      if (!number || !number->is_string()) continue;
      const std::string status = compareSetsString(row, "status", "");
      if (status == "new") newSheets.push_back(number->get<std::string>());
      if (status == "removed") removedSheets.push_back(number->get<std::string>());
    }
  if (!changedLines.empty()) {
    text += "\n\n";
    // At most ten sheets are written out: with eleven, ten lines are followed by one holding an
    // ellipsis, which keeps the alert short for a large set.
    for (std::size_t i = 0; i < changedLines.size() && i < 10; ++i) text += (i ? "\n" : "") + changedLines[i];
    if (changedLines.size() > 10) text += "\n\u2026";
  }
  if (!newSheets.empty()) text += "\n\nNew in this issue: " + compareSetsJoined(newSheets, 12);
  if (!removedSheets.empty()) text += "\nRemoved: " + compareSetsJoined(removedSheets, 12);
  // Either figure is enough on its own, since the clouds may all be in the open document or all in
  // the other files. Changes found with clouding switched off leave both at 0 and the sentence
  // out.
  if (changes > 0 && compareSetsInt(result, "clouds") + compareSetsInt(result, "openClouds") > 0)
    text += "\n\nThe clouds are on layer Compare (the other files of this issue were saved); Markups \u25B8 Remove "
            "Compare Clouds takes them off.";
  if (reported) text += "\nCompare Report: \u201c" + report->filename().string() + "\u201d.";
  // Entries that are no objects are dropped here, so SetOps::failures() is handed objects only.
  std::vector<Json> results;
  if (const Json* list = json::array(result, "results"))
    for (const Json& r : *list)
      if (r.is_object()) results.push_back(r);
  text += SetOps::failures(results);
  out.detail = std::move(text);
  return out;
}

bool showsClouds(const Json& result, const std::optional<std::string>& error) {
  // A cancelled run gives false even when some files were already saved with clouds; resultText()
  // names those files instead.
  if (error || compareSetsBool(result, "cancelled", false)) return false;
  const Json* totals = json::object(result, "totals");
  return totals && compareSetsInt(*totals, "changes") > 0;
}

// Reads an optional sign and then digits to the end of the text: "+5" gives 5 and "-3" gives -3,
// while "12x", a lone "+" and a number too large for long long give none.
std::optional<long long> countArgument(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::string_view digits = *text;
  bool negative = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus.
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Stopping before the end of the text counts as failure too, because from_chars succeeds on the
  // leading digits of "12x".
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Tells whether a progress message has reached the count at which a run is to be cancelled.
// Messages of another operation are refused first, so their counts can't trigger it.
bool cancelFires(long long after, const Json& message, std::string_view op) {
  const Json* kind = json::member(message, "op");
  if (!kind || !kind->is_string() || kind->get<std::string>() != op) return false;
  // Keeps three cases apart: an absent key gives none, a value that is no integer gives 0, and an
  // integer gives itself.
  auto counted = [&](std::string_view key) -> std::optional<long long> {
    const Json* v = json::member(message, key);
    if (!v) return std::nullopt;
    return v->is_number_integer() ? v->get<long long>() : 0;
  };
  const auto done = counted("done");
  // With `after` at 3, done 3 fires and done 2 does not. Without a done count only an `after` of 0
  // or less fires at this point.
  if (done ? *done >= after : after <= 0) return true;
  if (op != "compare") return false;
  // Failing that, the compare stage counts its steps.
  const Json* step = json::member(message, "step");
  // Lets a compare run be stopped within its first sheets: with `after` at 3, a message with done
  // 0 and step 5 fires.
  if (step && step->is_number_integer()) return step->get<long long>() >= after;
  return after <= 0;
}

}  // namespace quova::CompareSets
