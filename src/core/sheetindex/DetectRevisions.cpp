/*
 * Turns the engine's JSON detection result into a proposal the user can edit, and the proposal
 * back into JSON arguments. parse builds a Reading, and Proposal keeps its rows twice: rows_ takes
 * the edits and ticks, while detected_ stays as it was read. applyArgs pairs the two by index to
 * carry a changed number over to the sheets, so both must keep the same order. The proposal's
 * texts are computed anew on each call and so follow the edits. The remaining functions word the
 * progress, log and report texts and apply a developer run's options.
 */
#include "core/sheetindex/DetectRevisions.hpp"

#include <algorithm>
#include <set>

#include "core/foundation/UnicodeText.hpp"
#include "core/markups/ListViews.hpp"
#include "core/sets/NaturalOrder.hpp"
#include "core/sets/SetOps.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::DetectRevisions {
namespace {

std::string detectTextOr(const Json& j, std::string_view key) { return json::str(j, key).value_or(""); }

// Elements that asInteger cannot read are skipped, so the result may be shorter than the array; a
// missing array gives an empty list.
std::vector<std::int64_t> detectPagesOf(const Json& j, std::string_view key) {
  std::vector<std::int64_t> out;
  if (const Json* a = json::array(j, key))
    for (const Json& v : *a)
      if (auto n = json::asInteger(v)) out.push_back(*n);
  return out;
}

// Spaces and tabs trimmed at both ends.
std::string detectTrimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  // A blank text has to leave here, because substr would throw with npos as its start. Past this
  // point a last non-blank character must exist.
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// Every run of white space made one space, then trimmed.
std::string detectCollapsed(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      space = true;
      continue;
    }
    // A run of white space is remembered and written as one space before the next character, so "a
    // \n b" becomes "a b". A run at either end leaves a single space, which the final trim
    // removes.
    if (space) out += ' ';
    space = false;
    out += c;
  }
  if (space) out += ' ';
  return detectTrimmed(out);
}

std::string detectJoined(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += items[i];
  }
  return out;
}

}  // namespace

std::string SheetRead::name() const {
  std::string n = !label.empty() ? label : "Sheet " + std::to_string((filePage ? *filePage : page) + 1);
  return file ? *file + " \u00B7 " + n : n;
}

Reading parse(const Json& result) {
  Reading out;
  if (!result.is_object()) return out;
  if (const Json* rows = json::array(result, "rows")) {
    for (const Json& r : *rows) {
      if (!r.is_object()) continue;
      Row row;
      row.number = detectTrimmed(detectTextOr(r, "number"));
      // Tested after trimming, so a number made of blanks drops the row too, and later code can
      // rely on a number being there.
      if (row.number.empty()) continue;
      // A row counts as ticked unless the engine says otherwise.
      row.use = json::boolean(r, "use").value_or(true);
      row.description = detectTextOr(r, "description");
      row.date = detectTextOr(r, "date");
      row.sheets = detectPagesOf(r, "sheets");
      row.conflict = json::strings(r, "conflict").value_or(std::vector<std::string>{});
      if (const Json* vs = json::array(r, "variants"))
        for (const Json& v : *vs)
          if (v.is_object())
            row.variants.push_back({detectTextOr(v, "description"), detectTextOr(v, "date"), detectPagesOf(v, "sheets")});
      if (const Json* e = json::object(r, "existing")) row.existing = *e;
      out.rows.push_back(std::move(row));
    }
  }
  if (const Json* sheets = json::array(result, "sheets")) {
    for (const Json& s : *sheets) {
      SheetRead sheet;
      sheet.page = json::integer(s, "page").value_or(0);
      // An empty text leaves the field unset, and applyArgs then omits the "sheet" key instead of
      // sending an empty one.
      if (auto t = json::str(s, "sheet"); t && !t->empty()) sheet.sheet = *t;
      sheet.label = detectTextOr(s, "label");
      sheet.numbers = json::strings(s, "numbers").value_or(std::vector<std::string>{});
      sheet.file = json::str(s, "file");
      sheet.key = json::str(s, "key");
      sheet.filePage = json::integer(s, "filePage");
      out.sheets.push_back(std::move(sheet));
    }
  }
  out.read = json::integer(result, "read").value_or(static_cast<std::int64_t>(out.sheets.size()));
  return out;
}

bool sameNumber(std::string_view a, std::string_view b) {
  // The byte comparison settles identical texts without converting either one.
  return a == b || unicode::loweredCanonical(a) == unicode::loweredCanonical(b);
}

// Members are initialized in the order the class declares them, so rows_ copies the rows before
// detected_ moves them out. Declaring detected_ first would leave rows_ copying a vector already
// moved from.
Proposal::Proposal(Reading reading, bool set)
    : rows_(reading.rows), detected_(std::move(reading.rows)), sheets_(std::move(reading.sheets)),
      read_(reading.read), set_(set) {}

std::size_t Proposal::ticked() const {
  std::size_t n = 0;
  for (const Row& r : rows_) n += r.use ? 1 : 0;
  return n;
}

std::string Proposal::name(std::int64_t page) const {
  for (const SheetRead& s : sheets_)
    if (s.page == page) return s.name();
  return "Sheet " + std::to_string(page + 1);
}

// A conflict is reported ahead of a difference from the schedule, and only the first variant that
// differs is described. With the same description but another date, the note shows that date, as
// in "Differs on Sheet 2: 5/1"; otherwise it quotes the variant's description. If no variant
// differs from the row, the schedule comparison below decides. The row is compared as it stands
// now, so an edit can change or clear its note.
std::string Proposal::note(const Row& row) const {
  if (!row.conflict.empty()) {
    for (const Variant& v : row.variants) {
      const bool sameText = ListViews::same(v.description, row.description);
      if (sameText && v.date == row.date) continue;
      std::vector<std::string> names;
      for (auto p : v.sheets) names.push_back(name(p));
      return "Differs on " + detectJoined(names, ", ") + ": " +
             (sameText ? v.date : "\u201C" + v.description + "\u201D");
    }
  }
  if (!row.existing) return "";
  const std::string description = detectTextOr(*row.existing, "description");
  const std::string date = detectTextOr(*row.existing, "date");
  if (ListViews::same(description, row.description) && date == row.date) return "";
  // The schedule's description is quoted even when only the date differs; the general wording is
  // left for an entry without a description.
  if (!description.empty()) return "Schedule has \u201C" + description + "\u201D";
  return "Replaces the schedule's entry";
}

std::string Proposal::noteTip(const Row& row) const {
  std::string n = note(row);
  if (n.empty() || row.conflict.empty()) return n;
  return n + ". The sheets that list this number describe or date it differently; the most common reading is "
             "proposed (edit it in place)";
}

// The result points into rows_, so it must not outlive the proposal or be kept after the proposal
// is assigned anew. Edits and ticks change rows in place and leave the pointer valid, though the
// answer may then be a different row.
const Row* Proposal::current(const SheetRead& sheet) const {
  const Row* best = nullptr;
  for (const std::string& n : sheet.numbers) {
    const Row* candidate = nullptr;
    for (const Row& r : rows_)
      if (r.use && sameNumber(r.number, n)) {
        candidate = &r;
        break;
      }
    // Natural order puts "10" after "9", which a plain text comparison would not. The strict
    // comparison lets the earlier number win a tie.
    if (candidate && (!best || naturalCompare(candidate->number, best->number) > 0)) best = candidate;
  }
  return best;
}

std::string Proposal::summary(const std::optional<std::string>& error) const {
  if (error) return "Couldn't read the title blocks: " + *error;
  const std::string sheetsText = SetOps::plural(read_, "sheet");
  if (rows_.empty())
    return "No revision tables found in the title blocks of " + sheetsText + ". " + std::string(ProductName::display) +
           " reads rows of a revision number (or a delta), a description and a date in the title block (the "
           "bottom-right corner, and the strips along the right and bottom edges); a scanned sheet needs Recognize "
           "Text (OCR) first.";
  // Conflicts are counted over all rows, ticked or not, so ticking a row does not change this
  // text.
  std::size_t conflicts = 0;
  for (const Row& r : rows_) conflicts += r.conflict.empty() ? 0 : 1;
  std::size_t numbered = 0;
  // Several sheets can come from one file, so the set counts distinct keys: five sheets with the
  // keys a, a, b, b, b make two files. Sheets without revisions count here too, but a sheet
  // without a key adds no file.
  std::set<std::string> keys;
  for (const SheetRead& s : sheets_) {
    numbered += s.numbers.empty() ? 0 : 1;
    if (s.key) keys.insert(*s.key);
  }
  std::string out = "Found " + SetOps::plural(static_cast<long long>(rows_.size()), "revision") + " on " +
                    std::to_string(numbered) + " of " + sheetsText;
  if (set_) out += " in " + SetOps::plural(static_cast<long long>(keys.size()), "file");
  if (conflicts > 0) out += ", " + SetOps::plural(static_cast<long long>(conflicts), "conflict");
  if (set_)
    return out +
           ". Ticked rows go into the revision schedule of each file whose sheets list them (edit a number, "
           "description or date in place); each sheet is tagged with its latest revision for the Sheet Index and "
           "transmittals, and each file is saved (a signed file is left as it is).";
  return out +
         ". Ticked rows go into the revision schedule (edit a number, description or date in place); each sheet is "
         "tagged with its latest revision for the Sheet Index and transmittals. Edit \u25B8 Undo takes it all back.";
}

std::string Proposal::sheetsLine() const {
  if (sheets_.empty()) return "";
  std::vector<std::string> items;
  for (std::size_t i = 0; i < sheets_.size() && i < kSheetsShown; ++i) {
    const SheetRead& s = sheets_[i];
    if (const Row* r = current(s))
      items.push_back(s.name() + " \u2192 " + r->number + (r->date.empty() ? "" : " (" + r->date + ")"));
    else
      items.push_back(s.name() + " none");
  }
  // The ellipsis appears only when sheets were left out: 24 sheets are all named without it, while
  // 25 show the first 24 and then the ellipsis.
  return "Sheets: " + detectJoined(items, " \u00B7 ") + (sheets_.size() > kSheetsShown ? " \u00B7 \u2026" : "");
}

std::string Proposal::applyTitle() const {
  const std::size_t n = ticked();
  return n == 1 ? "Apply 1 Revision" : "Apply " + std::to_string(n) + " Revisions";
}

// White space is collapsed before the text is cut, so a run of blanks uses up one character of the
// limit. An emptied number still returns true, so the sheet refreshes and can show the kept number
// again. Only rows_ changes; detected_ must keep the number that was read, since applyArgs looks
// it up there.
bool Proposal::edit(std::size_t row, std::string_view column, std::string_view typed) {
  if (row >= rows_.size()) return false;
  const std::string text = detectCollapsed(typed);
  Row& r = rows_[row];
  if (column == "number") {
    if (!text.empty()) r.number = unicode::firstCharacters(text, kNumberLimit);
  } else if (column == "description") {
    r.description = unicode::firstCharacters(text, kDescriptionLimit);
  } else if (column == "date") {
    r.date = unicode::firstCharacters(text, kDateLimit);
  } else {
    return false;
  }
  return true;
}

bool Proposal::toggle(std::size_t row, bool on) {
  if (row >= rows_.size()) return false;
  rows_[row].use = on;
  return true;
}

Json Proposal::applyArgs() const { return DetectRevisions::applyArgs(rows_, detected_, sheets_); }

// Unticked rows are sent as well, with "use" false, instead of being left out.
Json applyArgs(const std::vector<Row>& rows, const std::vector<Row>& detected, const std::vector<SheetRead>& sheets) {
  Json outRows = Json::array();
  for (const Row& r : rows)
    outRows.push_back({{"number", r.number}, {"description", r.description}, {"date", r.date}, {"use", r.use}});
  Json outSheets = Json::array();
  for (const SheetRead& s : sheets) {
    Json numbers = Json::array();
    for (const std::string& n : s.numbers) {
      // The sheet's number is looked up among the detected rows, and the row at the same index in
      // rows supplies the current one. If detected row 1 was "2" and is now "2A", a sheet listing
      // "1" and "2" is sent with "1" and "2A". The first match decides, and a number without a
      // detected row goes out unchanged.
      std::string carried = n;
      for (std::size_t k = 0; k < detected.size(); ++k)
        if (sameNumber(detected[k].number, n)) {
          if (k < rows.size()) carried = rows[k].number;
          break;
        }
      numbers.push_back(carried);
    }
    Json o = {{"page", s.page}, {"numbers", numbers}};
    if (s.sheet) o["sheet"] = *s.sheet;
    // The key and the page within the file are sent only as a pair; with one of them missing,
    // neither is sent.
    if (s.key && s.filePage) {
      o["key"] = *s.key;
      o["filePage"] = *s.filePage;
    }
    outSheets.push_back(std::move(o));
  }
  return {{"rows", outRows}, {"sheets", outSheets}};
}

std::string readingText(bool set, std::size_t files) {
  return set ? "Reading the title blocks of " + SetOps::plural(static_cast<long long>(files), "file") + "\u2026"
             : "Reading the title blocks\u2026";
}

std::string proposalsLine(const std::vector<Row>& rows, const std::optional<std::string>& error) {
  std::vector<std::string> items;
  for (const Row& r : rows)
    items.push_back(r.number + " " + r.description + " " + r.date + (r.conflict.empty() ? "" : " (conflict)"));
  std::string out = std::to_string(rows.size()) + " proposals: " + detectJoined(items, ", ");
  if (error) out += " error " + *error;
  return out;
}

SetReport setReport(const std::vector<Json>& results, const Json& info) {
  const auto sheets = json::integer(info, "sheets").value_or(0);
  const auto files = json::integer(info, "files").value_or(0);
  std::string message = "Tagged " + SetOps::plural(sheets, "sheet") + " and updated the revision schedule of " +
                        SetOps::plural(files, "file") + ", each saved.";
  const auto signedNames = json::strings(info, "signed").value_or(std::vector<std::string>{});
  if (!signedNames.empty()) {
    std::vector<std::string> shown(signedNames.begin(),
                                   signedNames.begin() + static_cast<std::ptrdiff_t>(std::min(signedNames.size(), kSignedShown)));
    message += "\n\nLeft as they were (digitally signed; saving would invalidate the signature): " +
               detectJoined(shown, ", ") + (signedNames.size() > kSignedShown ? ", \u2026" : "") + ".";
  }
  // Signed files are already listed above as left alone, so their results are taken out by name
  // before failures words the rest. Otherwise the same file could be reported twice.
  std::vector<Json> unsignedResults;
  for (const Json& r : results) {
    const std::string n = detectTextOr(r, "name");
    if (std::find(signedNames.begin(), signedNames.end(), n) == signedNames.end()) unsignedResults.push_back(r);
  }
  message += SetOps::failures(unsignedResults);
  // An error changes the title and adds its text at the end; the counts and the list of signed
  // files stay in the message.
  const auto error = json::str(info, "error");
  if (error) message += "\n\n" + *error;
  return {error ? "Revisions not applied" : "Revisions applied", message};
}

Json loggedInfo(const Json& info) {
  Json out = info.is_object() ? info : Json::object();
  out.erase("ms");
  return out;
}

// Absent text, text that does not parse and JSON of another type all give the empty object, so
// callers can look up keys without checking first.
Json spec(const std::optional<std::string>& text) {
  if (!text) return Json::object();
  auto parsed = json::parse(*text);
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// Entries are found by the row's number as a JSON key, not through sameNumber, so the spelling has
// to match. Keys missing from an entry leave their fields alone, and the texts are stored as
// given, without the trimming and limits of Proposal::edit.
void applySetEdits(std::vector<Row>& rows, const Json& specObject) {
  const Json* edits = json::object(specObject, "edits");
  if (!edits) return;
  for (Row& r : rows) {
    const Json* e = json::object(*edits, r.number);
    if (!e) continue;
    if (auto d = json::str(*e, "description")) r.description = *d;
    if (auto d = json::str(*e, "date")) r.date = *d;
    if (auto u = json::boolean(*e, "use")) r.use = *u;
  }
}

}  // namespace quova::DetectRevisions
