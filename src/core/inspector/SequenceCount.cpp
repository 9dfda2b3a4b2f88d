/*
 * Provides the choices, number conversions and input checks for numbered texts and count markups.
 * The commit functions trim and parse typed text and return none for a value they refuse, while
 * sequenceRowKeys, numbered and countTotal derive the form's rows and state from the selected
 * records. wholeNumber and valueText convert between text and sequence numbers, and
 * sequenceToolEntry uses both to build a tool entry. Apart from the constant tables nothing is
 * kept between calls.
 */
#include "core/inspector/SequenceCount.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "core/document/ModelRecords.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/InspectorEdits.hpp"

namespace quova::inspector {

// The order matters: sequenceToolEntry picks a format by index and falls back to the first.
const std::vector<Option>& sequenceFormats() {
  static const std::vector<Option> table = {{"1, 2, 3", "number"}, {"A, B, C", "upper"}, {"a, b, c", "lower"}};
  return table;
}

// The values must stay numeric, because spacingIndex reads each one as a double.
const std::vector<Option>& lineSpacings() {
  static const std::vector<Option> table = {
      {"Single (1.0)", 1.0}, {"1.15", 1.15}, {"Default (1.2)", 1.2}, {"1.5", 1.5}, {"Double (2.0)", 2.0}};
  return table;
}

const std::vector<Option>& countShapes() {
  static const std::vector<Option> table = {{"Dot", "dot"},       {"Circle", "circle"},   {"Check", "check"},
                                            {"Cross", "cross"},   {"Square", "square"},   {"Triangle", "triangle"},
                                            {"Diamond", "diamond"}, {"Number", "number"}, {"Symbol drawing", "group"}};
  return table;
}

// Letters run A to Z, then AA, so 26 is "Z" and 27 is "AA". There is no letter for values below 1:
// these come out as digits, unpadded in a letter format.
std::string valueText(std::int64_t value, std::string_view format, std::int64_t padding) {
  const bool letters = format == "upper" || format == "lower";
  if (letters && value >= 1) {
    std::string out;
    auto n = static_cast<std::uint64_t>(value);
    while (n > 0) {
      // Shifts the digits to 0..25, as this numbering has no zero. For 28: 27 % 26 = 1 gives B, 27
      // / 26 = 1 remains, which becomes 0 and gives A, so "AB".
      n -= 1;
      out.insert(out.begin(), static_cast<char>((format == "lower" ? 'a' : 'A') + n % 26));
      n /= 26;
    }
    return out;
  }
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (!letters) {
    // The lower bound keeps a negative padding from turning into a huge unsigned width. The width
    // covers digits only: -5 with padding 3 gives "-005".
    const auto width = static_cast<std::size_t>(std::clamp<std::int64_t>(padding, 0, maxPadding));
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  }
  return (value < 0 ? "-" : "") + digits;
}

// Accepts one optional sign and then ASCII digits to the end. Spaces are not skipped, which is why
// the commit functions trim first.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // The negative range reaches one further, to a magnitude of 2^63.
  const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<std::int64_t>::max());
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, so the product cannot overflow. With the positive limit,
    // 922337203685477580 may still take a 7 but not an 8.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // The magnitude 2^63 does not fit a signed value, so the minimum cannot be made by negating it.
  if (negative) return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

// A selection takes precedence over the tool, which matters only when nothing is selected. Mixed
// types get rows only when all are text or callout.
std::vector<std::string> sequenceRowKeys(const std::vector<Json>& selection, const std::string& tool) {
  if (selection.empty()) {
    if (tool == "text" || tool == "callout") return {"lineSpacing"};
    if (tool == "measureCount") return {"countShape", "countSize", "countNumbers"};
    return {};
  }
  std::set<std::string> types;
  for (const auto& r : selection)
    if (auto t = json::str(r, "type"); t && !t->empty()) types.insert(*t);
  if (std::all_of(types.begin(), types.end(), [](const std::string& t) { return t == "text" || t == "callout"; })) {
    std::vector<std::string> out{"lineSpacing", "seqOn"};
    // One numbered record is enough to show the sequence rows; numbered tells whether the
    // selection is mixed.
    if (std::any_of(selection.begin(), selection.end(), [](const Json& r) { return json::object(r, "sequence"); }))
      out.insert(out.end(), {"seqPrefix", "seqSuffix", "seqFormat", "seqNext", "seqStep", "seqRenumber"});
    return out;
  }
  if (types == std::set<std::string>{"measureCount"}) return {"countShape", "countSize", "countNumbers", "countTotal"};
  return {};
}

// Zero is refused because a sequence with that step would never advance.
std::optional<std::int64_t> stepCommit(std::string_view text) {
  auto n = wholeNumber(unicode::trimmed(text, false));
  if (!n || *n == 0) return std::nullopt;
  return n;
}

// Out-of-range padding is refused here, whereas sequenceToolEntry clamps it.
std::optional<std::int64_t> paddingCommit(std::string_view text) {
  auto n = wholeNumber(unicode::trimmed(text, false));
  if (!n || *n < 0 || *n > maxPadding) return std::nullopt;
  return n;
}

std::optional<Json> countSizeCommit(std::string_view text) {
  // JSON null is an accepted value for an emptied field, distinct from none, which refuses the
  // text as for "0" or "145".
  if (unicode::trimmed(text, false).empty()) return Json(nullptr);
  auto n = readNumber(withoutPoints(unicode::trimmed(text, false)));
  if (!n || *n <= 0 || *n > 144) return std::nullopt;
  return Json(*n);
}

std::optional<std::size_t> spacingIndex(double height) {
  const auto& table = lineSpacings();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (std::fabs(table[i].value.get<double>() - height) < 0.01) return i;
  return std::nullopt;
}

std::string extraSpacingTitle(double height) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", height);
  return text;
}

Numbered numbered(const std::vector<Json>& selection) {
  const auto n = std::count_if(selection.begin(), selection.end(), [](const Json& r) { return json::object(r, "sequence"); });
  // Tested first, because an empty selection would otherwise satisfy the size comparison and count
  // as on.
  if (n == 0) return Numbered::off;
  return static_cast<std::size_t>(n) == selection.size() ? Numbered::on : Numbered::mixed;
}

CountTotal countTotal(const std::vector<Json>& selection) {
  CountTotal out;
  for (const auto& r : selection) {
    // Kept in a local because points refers into it.
    const Json g = ModelRecords::geometry(r);
    if (const Json* points = json::array(g, "points")) out.total += static_cast<std::int64_t>(points->size());
  }
  if (selection.size() == 1)
    out.tooltip = json::str(selection.front(), "subject").value_or("Count") + ": " + std::to_string(out.total);
  else
    out.tooltip = std::to_string(out.total) + " points in " + std::to_string(selection.size()) + " counts";
  return out;
}

std::string countSizeText(const Json& style) {
  auto size = json::num(style, "countSize");
  // Written as a negated comparison so that NaN gives an empty text too.
  if (!size || !(*size > 0)) return "";
  // The upper bound keeps the cast within the 64-bit range; larger sizes and fractions go through
  // "%g".
  if (*size == std::round(*size) && *size < 1e15) return std::to_string(static_cast<std::int64_t>(*size));
  char text[64];
  std::snprintf(text, sizeof text, "%g", *size);
  return text;
}

std::string GapQuestion::informative() const {
  return removed + " was deleted, leaving a gap. Renumber the " + std::to_string(ids.size()) +
         " that are left in the order they were placed?";
}

std::optional<GapQuestion> gapQuestion(const Json& message) {
  auto ids = json::strings(message, "ids");
  // Without remaining ids there is nothing to renumber, so no question is asked.
  if (!ids || ids->empty()) return std::nullopt;
  GapQuestion q{*ids, json::str(message, "key").value_or("the sequence"), ""};
  if (auto removed = json::strings(message, "removed"))
    for (std::size_t i = 0; i < removed->size(); ++i) q.removed += (i ? ", " : "") + (*removed)[i];
  return q;
}

// Nothing is refused here: unusable texts fall back to start 1, step 1 and padding 0. Name "Door",
// prefix "D-", start "7", padding "3" and the number format give the title "Door (D-007…)".
Json sequenceToolEntry(const NewSequence& values, const Json& toolStyle) {
  std::string name(unicode::trimmed(values.name, true));
  if (name.empty()) name = "Sequence";
  const std::int64_t start = wholeNumber(values.start).value_or(1);
  std::int64_t step = wholeNumber(values.step).value_or(1);
  // Keeps the rule of stepCommit that a step is never zero.
  if (step == 0) step = 1;
  const std::int64_t padding = std::clamp<std::int64_t>(wholeNumber(values.padding).value_or(0), 0, maxPadding);
  const auto& formats = sequenceFormats();
  const std::string format = formats[values.format < formats.size() ? values.format : 0].value.get<std::string>();
  const Json sequence = {{"key", name},       {"prefix", values.prefix}, {"start", start},
                         {"step", step},      {"padding", padding},      {"format", format}};
  return Json{{"name", name + " (" + values.prefix + valueText(start, format, padding) + "\u2026)"},
              {"type", values.callout ? "callout" : "text"},
              {"style", toolStyle.is_object() ? toolStyle : Json::object()},
              {"preset", {{"subject", name}, {"contents", ""}, {"sequence", sequence}}}};
}

}  // namespace quova::inspector
