/*
 * Composes the strings and swatch colours that the pane shows, from a markup record, a group's
 * figures or the pane's state. Missing fields fall back to other text or are left out, so a sparse
 * record still gives a cell with a title. Detail and trailing texts are collected as lists of
 * parts and joined at the end, which keeps separators away from parts that were skipped.
 */
#include "core/markups/ListTexts.hpp"

#include <unicode/utf8.h>

#include "core/foundation/UnicodeText.hpp"

namespace quova::ListTexts {

namespace {

const std::string kDot = " \u00B7 ";

std::optional<std::string> text(const Json& j, std::string_view key) { return json::str(j, key); }

// The separator depends on the text so far, not on the position, so empty parts at the start leave
// no separator behind.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

std::string plural(std::size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string initials(std::string_view author) {
  std::string out;
  bool atWordStart = true;
  const int32_t length = static_cast<int32_t>(author.size());
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past the whole code point, so the bytes from start to i are one complete
    // character: "Élan Roy" gives "ÉR".
    U8_NEXT(author.data(), i, length, c);
    if (c == ' ') {
      atWordStart = true;
      continue;
    }
    if (atWordStart) out.append(author.substr(start, i - start));
    atWordStart = false;
  }
  return out;
}

std::string withoutExtension(std::string_view name) {
  // The dot must lie in the last path component and not begin it: "plan.v2.pdf" becomes "plan.v2",
  // while "a.b/plan" and "plans/.hidden" stay whole.
  auto dot = name.rfind('.');
  auto slash = name.rfind('/');
  if (dot == std::string_view::npos || dot == 0 || (slash != std::string_view::npos && dot <= slash + 1))
    return std::string(name);
  return std::string(name.substr(0, dot));
}

MarkupCell markupCell(const Json& m, const std::string& sheet, bool showSheet, const std::vector<std::string>& extras,
                      const std::optional<std::string>& file, const LegendSummary& legend) {
  MarkupCell cell;
  const Json* style = json::object(m, "style");
  if (style) {
    if (auto s = text(*style, "stroke")) cell.stroke = Colour::fromHex(*s);
    // "color" stands in both when "stroke" is missing and when its text gives no colour.
    if (!cell.stroke)
      if (auto c = text(*style, "color")) cell.stroke = Colour::fromHex(*c);
    if (auto f = text(*style, "fill")) cell.fill = Colour::fromHex(*f);
  }

  const std::string type = text(m, "type").value_or("");
  cell.title = std::string(unicode::trimmed(text(m, "subject").value_or(""), false));
  if (cell.title.empty()) cell.title = type.empty() ? "Markup" : type;

  // The order of the pushes is the order on screen: group size, measurement, extras, legend
  // summary, contents, status.
  std::vector<std::string> parts;
  if (auto n = json::integer(m, "_groupCount")) parts.push_back("Group of " + std::to_string(*n));
  const std::string measureText = text(m, "measureText").value_or("");
  if (!measureText.empty()) parts.push_back(type == "measureCount" ? "Total " + measureText : measureText);
  parts.insert(parts.end(), extras.begin(), extras.end());
  if (type == "legend" && legend) {
    std::string summary = legend(m);
    if (!summary.empty()) parts.push_back(std::move(summary));
  }
  std::string contents = text(m, "contents").value_or("");
  // Line breaks become spaces so that the detail stays on one line. Going byte by byte is fine in
  // UTF-8, where these two values do not occur inside a longer character.
  for (char& c : contents)
    if (c == '\n' || c == '\r') c = ' ';
  contents = std::string(unicode::trimmed(contents, false));
  // Contents that merely repeat the measurement text would show the same value twice, so they are
  // left out.
  if (!contents.empty() && contents != measureText) parts.push_back(std::move(contents));
  if (auto status = text(m, "status"); status && !status->empty() && *status != "None") parts.push_back(*status);
  cell.detail = joined(parts, kDot);

  std::vector<std::string> trailing;
  if (showSheet && !sheet.empty()) trailing.push_back(sheet);
  auto author = text(m, "author");
  std::string letters = initials(author.value_or(""));
  if (!letters.empty()) trailing.push_back(letters);
  cell.trailing = joined(trailing, kDot);
  cell.trailingTip = author;

  if (file && !file->empty()) {
    // The dot is added when a trailing text will follow the file label; the tip keeps the bare
    // name.
    cell.file = *file + (cell.trailing.empty() ? "" : " \u00B7");
    cell.fileTip = *file;
  }
  return cell;
}

// The totals are optional: when empty, the tip stays unset and the spoken text ends after the
// count, as in "Level 1, 3 markups".
HeaderCell headerCell(const std::string& title, std::size_t count, const std::string& totals, bool open) {
  HeaderCell cell;
  cell.open = open;
  cell.title = title;
  cell.titleTip = (open ? "Click to collapse " : "Click to expand ") + title;
  cell.count = "\u00B7 " + std::to_string(count);
  cell.countTip = "Click to select the " + plural(count, "markup") + " in " + title;
  cell.totals = totals;
  if (!totals.empty()) cell.totalsTip = totals;
  cell.spoken = title + ", " + plural(count, "markup") + (totals.empty() ? "" : ", " + totals);
  return cell;
}

std::string caption(const PaneState& s) {
  // Loading is tested first, as it replaces the counts with the progress text. The whole-set
  // caption further down returns before the Changed Since text is added.
  if (s.wholeSet && s.setLoading) return "Markups \u00B7 Whole set \u00B7 " + *s.setLoading;
  std::string counts = s.rows == s.all ? std::to_string(s.all) : std::to_string(s.rows) + " of " + std::to_string(s.all);
  if (s.wholeSet) return "Markups \u00B7 " + counts + " in " + plural(s.files, "file");
  std::string out = "Markups \u00B7 " + counts;
  if (s.changedSinceText) out += " \u00B7 changed since " + *s.changedSinceText;
  return out;
}

std::optional<Empty> emptyState(const PaneState& s) {
  // items counts table rows, headers included, so a list whose groups are all collapsed is not
  // taken for empty. While something is loading, no message is given, since markups may still
  // arrive.
  if (s.items > 0 || s.setLoading || s.loadingMarkups) return std::nullopt;
  // Markups exist but no table row does, so the note blames the filter and gives the number held
  // before filtering.
  if (s.all > 0)
    return Empty{"No markups match",
                 std::to_string(s.all) + (s.all == 1 ? " markup is" : " markups are") + " hidden by the filter."};
  return Empty{"No markups yet", s.wholeSet ? "The set's files have no markups." : "Markups you draw are listed here."};
}

}  // namespace quova::ListTexts
