/*
 * Turns what is typed or chosen in a properties form into accepted values and changes to JSON
 * records. Readers return nothing for a refused text, so the caller can tell a refusal from a
 * value; setters change the record passed in and keep no state of their own. The numeric readers
 * share one strict number parser and differ in the trimming before it and the range after it.
 * Setters for nested dictionaries replace a missing or wrongly typed one with an empty object
 * before writing.
 */
#include "core/inspector/InspectorEdits.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/inspector/InspectorValues.hpp"
#include "core/inspector/Legend.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova::inspector {

namespace {

// The result points into the caller's text and must not outlive it.
std::string_view trimSpacesAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `what` must not be empty: an empty text is found at every position, and the loop would not end.
std::string eraseAll(std::string text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// Creates the dictionary as a side effect, so callers test the record's type first where the type
// matters. The reference points into the record.
Json& measureOf(Json& record) {
  if (!record.contains("measure") || !record["measure"].is_object()) record["measure"] = Json::object();
  return record["measure"];
}

// Reaches beyond ASCII: "É", even written as E and a combining accent, becomes the composed "é".
std::string asciiLower(std::string_view text) { return unicode::loweredCanonical(text); }

}  // namespace

std::optional<double> readNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  // from_chars refuses a leading plus, so it is taken off here: "+1.5e2" reads as 150.
  if (digits.front() == '+') digits.remove_prefix(1);
  // The sizes differ when a plus was removed. What follows must not be empty or another sign,
  // which refuses "+", "++5" and "+-5".
  if (digits.size() != text.size() && (digits.empty() || digits.front() == '+' || digits.front() == '-'))
    return std::nullopt;
  // Only the characters of a decimal number: from_chars would also read "inf", "nan" and hex digits.
  for (char c : digits)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
  // Reading must reach the end, so "1.5.2" is refused; "1e999" fails as out of range.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string withoutPoints(std::string_view text) {
  // The view points into a temporary string that lives to the end of this expression, long enough
  // to be copied.
  return std::string(trimSpacesAndTabs(eraseAll(std::string(text), "pt")));
}

std::optional<double> styleNumber(std::string_view field, std::string_view text) {
  // The text goes in as typed, so "12 pt" and even " 12" are refused here, while a width of "12
  // pt" reads as 12.
  if (field == "fontSize") {
    auto n = readNumber(text);
    return n && *n > 0 ? n : std::nullopt;
  }
  const std::string prepared = withoutPoints(text);
  auto n = readNumber(prepared);
  if (!n) return std::nullopt;
  if (field == "width") return *n > 0 ? n : std::nullopt;
  if (field == "dimOffset") return *n >= -2000 && *n <= 2000 ? n : std::nullopt;
  if (field == "margin") return *n >= 0 && *n <= 72 ? n : std::nullopt;
  // A field not named above gives none even when its text is a good number.
  return std::nullopt;
}

Json dimensionChange(bool dimension, const Json* firstStyle) {
  Json change = {{"dimension", dimension}};
  // Turning the dimension style off leaves the line ends out of the change.
  if (!dimension) return change;
  auto ending = [&](const char* key) {
    return firstStyle ? json::str(*firstStyle, key).value_or("none") : std::string("none");
  };
  // Both ends must be free: a line with an arrow at one end keeps its ends as they are.
  if (ending("lineStart") == "none" && ending("lineEnd") == "none") {
    change["lineStart"] = "slash";
    change["lineEnd"] = "slash";
  }
  return change;
}

// A missing space counts as an empty name and a missing lock as off. An empty list of records
// counts as unchanged.
bool spaceUnchanged(const std::vector<Json>& records, const std::string& name) {
  for (const auto& r : records) {
    const std::string space = json::str(r, "space").value_or("");
    const bool locked = json::boolean(r, "spaceLocked").value_or(false);
    // For the name "A-1" the lock must be on, and for an empty name it must be off.
    if (space != name || locked != !name.empty()) return false;
  }
  return true;
}

void setSpace(Json& record, const std::string& name) {
  // Releasing writes null and keeps the key in the record.
  record["space"] = name.empty() ? Json(nullptr) : Json(name);
  record["spaceLocked"] = !name.empty();
}

Json reply(const std::string& text, const std::string& author, const std::string& created, const std::string& uuid) {
  std::string hex;
  // Keeping just the hexadecimal digits drops the hyphens: "3F2A-91" would give "r_3f2a91". The
  // number of digits is not checked.
  for (char c : uuid)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {{"id", "r_" + hex}, {"author", author}, {"created", created}, {"contents", text}};
}

std::string internetTimeNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // gmtime_r fills the local structure, where gmtime would use a buffer shared between threads.
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

bool subjectAllowed(const std::vector<std::string>& values, bool onlyListed, const std::string& text) {
  // An empty list lets every text through, even when only listed values are accepted. Otherwise
  // the match is exact, including case, unlike the completions.
  if (!onlyListed || values.empty()) return true;
  return std::find(values.begin(), values.end(), text) != values.end();
}

std::vector<std::string> subjectCompletions(const std::vector<std::string>& values, std::string_view prefix) {
  const std::string lowered = asciiLower(prefix);
  std::vector<std::string> out;
  // The values come back in their own spelling, and an empty prefix matches all of them.
  for (const auto& v : values)
    if (asciiLower(v).starts_with(lowered)) out.push_back(v);
  return out;
}

void setSlope(Json& record, const std::string& text) {
  // Tested before measureOf, so that a record of another type does not gain an empty "measure".
  if (!carriesSlope(json::str(record, "type").value_or(""))) return;
  Json& m = measureOf(record);
  if (text.empty())
    m.erase("slope");
  else
    m["slope"] = text;
  // Both go even when the text is empty, so no older form of the slope stays beside the new one.
  m.erase("rise");
  m.erase("slopes");
}

void setSegmentSlopes(Json& record, const std::vector<std::string>& texts) {
  if (json::str(record, "type") != "measurePolylength") return;
  Json& m = measureOf(record);
  m.erase("slope");
  m.erase("rise");
  // Empty texts are stored along with the others to hold their segments' places: "4:12" and ""
  // stay two entries. With all of them empty the key goes.
  if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); }))
    m["slopes"] = texts;
  else
    m.erase("slopes");
}

std::vector<std::string> segmentTexts(const std::optional<std::vector<std::string>>& stored,
                                      const std::vector<std::string>& shown, std::size_t rows) {
  // A stored list wins even when it is empty. Resizing cuts extra entries or adds blanks: a stored
  // "4:12" with three rows gives "4:12", "", "".
  std::vector<std::string> out = stored ? *stored : shown;
  out.resize(rows);
  return out;
}

std::vector<SlopeSegment> slopeSegments(const Json* record) {
  std::vector<SlopeSegment> out;
  const Json* rows = record ? json::array(*record, "slopeSegments") : nullptr;
  if (!rows) return out;
  // A row that lacks a text still gives a segment, with that text empty, so positions match the
  // engine's rows.
  for (const auto& row : *rows)
    out.push_back({json::str(row, "planText").value_or(""), json::str(row, "slopeText").value_or(""),
                   json::str(row, "length3dText").value_or("")});
  return out;
}

std::optional<std::vector<std::string>> storedSlopes(const Json* record) {
  const Json* measure = record ? json::object(*record, "measure") : nullptr;
  const Json* slopes = measure ? json::array(*measure, "slopes") : nullptr;
  if (!slopes) return std::nullopt;
  std::vector<std::string> out;
  // An entry that is not a string becomes empty instead of being skipped, which keeps later slopes
  // on their own segments.
  for (const auto& s : *slopes) out.push_back(s.is_string() ? s.get<std::string>() : "");
  return out;
}

std::string slopeTotal(const Json* record) {
  const std::string total = record ? json::str(*record, "length3dText").value_or("") : "";
  if (total.empty()) return "Flat: the 3D length is the plan length";
  // The record can be read without a test here: with a null record the total is empty and the
  // function has returned.
  const bool mixed = json::str(*record, "slopeText") == "mixed";
  return "Total 3D length " + total + (mixed ? " (mixed)" : "");
}

std::optional<double> depthNumber(std::string_view text) {
  auto n = readNumber(trimSpacesAndTabs(text));
  // Zero is accepted as a depth.
  return n && *n >= 0 ? n : std::nullopt;
}

void setDepth(Json& record, double depth, const std::string& unit) {
  Json& m = measureOf(record);
  m["depth"] = depth;
  m["depthUnit"] = unit;
}

std::optional<std::string> columnNumberText(std::string_view text) {
  std::string plain;
  for (char c : text)
    if (c != ',' && c != ' ') plain += c;
  // The currency signs, trimmed from both ends (the three that are not ASCII are several bytes each).
  static const std::string_view signs[] = {"$", "\u00A3", "\u20AC", "\u00A5"};
  // Passes repeat until one removes nothing, because the signs are tried in a fixed order: "€$5"
  // loses "€" in the first pass and "$" in the second. Only the ends are trimmed, so "$-5" reads
  // as -5 while "-$5" is refused.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (auto sign : signs) {
      if (plain.starts_with(sign)) plain.erase(0, sign.size()), trimmed = true;
      if (plain.ends_with(sign)) plain.erase(plain.size() - sign.size()), trimmed = true;
    }
  }
  auto n = readNumber(plain);
  if (!n) return std::nullopt;
  return wholeOrDecimal(*n);
}

bool columnChecked(std::string_view value) {
  // Trimming and lowering come first, so " YES" with a line break after it counts as on. An empty
  // value is off.
  const std::string v = asciiLower(unicode::trimmed(value, true));
  for (const char* on : {"yes", "y", "true", "1", "x", "\u2713", "\u2714"})
    if (v == on) return true;
  return false;
}

void setColumn(Json& record, const std::string& key, const std::string& value) {
  // Works on a copy that is put back at the end. Removing the last column leaves an empty object.
  Json columns = record.contains("columns") && record["columns"].is_object() ? record["columns"] : Json::object();
  if (value.empty())
    columns.erase(key);
  else
    columns[key] = value;
  record["columns"] = std::move(columns);
}

const Json* columnDefinition(const Json& definitions, const std::string& key) {
  if (!definitions.is_array()) return nullptr;
  for (const auto& d : definitions)
    if (json::str(d, "key") == key) return &d;
  return nullptr;
}

std::optional<std::string> stampTitle(std::string_view text) {
  const std::string_view t = unicode::trimmed(text, true);
  if (t.empty()) return std::nullopt;
  std::string upper;
  icu::StringByteSink<std::string> sink(&upper, static_cast<int32_t>(t.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale selects the root rules, so "i" becomes "I" whatever the user's language. The
  // mapping may lengthen the text ("ß" gives "SS"); the size given to the sink is just a starting
  // capacity.
  icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(t.data(), static_cast<int32_t>(t.size())), sink, nullptr, status);
  // If the mapping fails, the title is stored trimmed but in its typed case.
  return U_SUCCESS(status) ? upper : std::string(t);
}

void setStampFields(Json& record, const Json& fields) {
  Json stamp = record.contains("stamp") && record["stamp"].is_object() ? record["stamp"] : Json::object();
  // Fields are merged: a key given here replaces the old value, and other keys of the stamp stay.
  for (const auto& item : fields.items()) stamp[item.key()] = item.value();
  record["stamp"] = std::move(stamp);
}

std::string legendTitle(const std::string& text) {
  // Blank means nothing but spaces and tabs. Any other title keeps its outer spaces.
  return trimSpacesAndTabs(text).empty() ? std::string("Legend") : text;
}

std::optional<double> legendFontSize(std::string_view text) {
  auto n = readNumber(withoutPoints(text));
  // Both limits are accepted: "4pt" and "48 pt" pass, "3.9" does not.
  return n && *n >= 4 && *n <= 48 ? n : std::nullopt;
}

void setLegend(Json& record, const std::string& key, const Json& value) {
  if (json::str(record, "type") != "legend") return;
  Json legend = record.contains("legend") && record["legend"].is_object() ? record["legend"] : Json::object();
  legend[key] = value;
  record["legend"] = std::move(legend);
}

std::vector<std::string> legendColumns(const std::vector<bool>& boxes, const Json* legend) {
  std::vector<std::string> chosen{"subject"};
  const auto& table = Legend::columns();
  // Boxes pair with the table by position, and the shorter of the two ends the loop.
  for (std::size_t i = 0; i < table.size() && i < boxes.size(); ++i)
    if (boxes[i]) chosen.push_back(table[i].key);
  const auto& defaults = Legend::defaultColumns();
  std::vector<std::string> out;
  // Walking the defaults, not the choices, gives their order. Were the defaults "subject", "a",
  // then boxes on for "b" and "a" would give "subject", "a", "b".
  for (const auto& key : defaults)
    if (std::find(chosen.begin(), chosen.end(), key) != chosen.end()) out.push_back(key);
  for (const auto& key : chosen)
    if (std::find(defaults.begin(), defaults.end(), key) == defaults.end()) out.push_back(key);
  // Custom columns have no box in this list, so they are carried over from the old legend; without
  // this step an edit of the boxes would drop them.
  if (legend)
    for (const auto& key : json::strings(*legend, "columns").value_or(std::vector<std::string>{}))
      if (key.starts_with("col:")) out.push_back(key);
  return out;
}

std::string revisionLine(const Json& entry) { return Revisions::line(entry); }

RevisionItems revisionItems(const Json& schedule, const std::string& number) {
  RevisionItems items;
  if (schedule.is_array())
    for (const auto& entry : schedule) {
      items.titles.push_back(revisionLine(entry));
      items.numbers.push_back(json::str(entry, "number").value_or(""));
    }
  // Adding a missing number makes sure that the search for the selected item below finds one.
  if (std::find(items.numbers.begin(), items.numbers.end(), number) == items.numbers.end()) {
    items.titles.push_back(number);
    items.numbers.push_back(number);
  }
  // Taken before the blank item is added, so it is that item's index. With entries 1 and 2 and the
  // tag number 3, the tag is item 2 (selected), the separator 3 and the new revision 4.
  items.separator = items.titles.size();
  items.titles.emplace_back();
  items.numbers.emplace_back();
  items.titles.emplace_back("New Revision\u2026");
  items.numbers.emplace_back("+new");
  // The first match wins. An empty tag number therefore selects its own item, which stands before
  // the separator's empty one.
  for (std::size_t i = 0; i < items.numbers.size(); ++i)
    if (items.numbers[i] == number) {
      items.selected = i;
      break;
    }
  return items;
}

}  // namespace quova::inspector
