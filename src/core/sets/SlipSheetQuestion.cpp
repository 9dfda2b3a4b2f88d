/*
 * Decides what to ask after the engine has compared a newer issue with the open document. Matched
 * sheets give a question that lists them, a single unmatched page may replace the current sheet,
 * and anything else gives a refusal. The entries in the question are in the form that replaceCall
 * passes to the engine.
 */
#include "core/sets/SlipSheetQuestion.hpp"

namespace quova::SlipSheetQuestion {

namespace {

constexpr std::size_t kLabelsShown = 12;

std::size_t lengthOf(const Json& result, std::string_view key) {
  const Json* list = json::array(result, key);
  return list ? list->size() : 0;
}

std::string counted(std::size_t n, const std::string& one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

Replace matched(const Json& entries, std::size_t unmatchedSource, std::size_t unmatchedTarget, const std::string& file) {
  std::string labels;
  std::size_t listed = 0, total = 0;
  for (const Json& entry : entries) {
    auto label = json::str(entry, "label");
    // An entry without a label is left out of the list but still counted in the title. Of 14
    // entries with 13 labels, 12 are listed, the ellipsis follows because 13 exceeds 12, and the
    // title says 14 sheets.
    if (!label) continue;
    ++total;
    if (listed == kLabelsShown) continue;
    labels += (listed++ ? ", " : "") + *label;
  }
  std::string detail = "Matched by sheet number: " + labels + (total > kLabelsShown ? " \u2026" : "") + ".\n";
  if (unmatchedSource > 0)
    detail += counted(unmatchedSource, "page") + " in the newer issue had no counterpart here and will be skipped. ";
  if (unmatchedTarget > 0) {
    bool one = unmatchedTarget == 1;
    detail += counted(unmatchedTarget, "sheet") + " here stay" + (one ? "s" : "") + " as " + (one ? "it is" : "they are") + ". ";
  }
  detail += "Every markup stays in place on the new sheets. Save afterwards.";
  return {"Replace " + counted(entries.size(), "sheet") + " from " + quoted(file) + "?", std::move(detail), entries};
}

}  // namespace

std::variant<Replace, NoMatch> read(const Json& answer, const std::string& fileName, const Open& open) {
  // An answer that is not an object is read as an empty one, which has no matches and 0 source
  // pages and so ends in NoMatch.
  const Json result = answer.is_object() ? answer : Json::object();
  const Json* matches = json::array(result, "matches");
  if (matches && !matches->empty())
    return matched(*matches, lengthOf(result, "unmatchedSource"), lengthOf(result, "unmatchedTarget"), fileName);

  std::size_t sourcePages = lengthOf(result, "source");
  // The open document's own page count stands in when the engine gave no whole number.
  std::int64_t targetCount = json::integer(result, "targetCount").value_or(open.pageCount);
  if (sourcePages != 1 || targetCount < 1) {
    return NoMatch{"No matching sheets", "None of " + std::to_string(sourcePages) + " pages in " + quoted(fileName) +
                                             " has a sheet number that matches this document. Sheet numbers are read "
                                             "from the title blocks (A-101, A1.01\u2026)."};
  }
  // A one-page newer issue without a sheet number the document knows: it may replace the current sheet.
  const std::int64_t i = open.pageIndex;
  // Sheets count from 0 for the engine and from 1 for the user: with page index 4 the question
  // says sheet 5 and the entry's "to" is 4. "from" is 0, the newer issue's only page.
  const std::string sheet = std::to_string(i + 1);
  auto label = open.page ? json::str(*open.page, "label") : std::nullopt;
  Json entry{{"from", 0}, {"to", i}, {"label", label.value_or("sheet " + sheet)}};
  return Replace{"Replace the current sheet?",
                 quoted(fileName) + " has one page and no matching sheet numbers were found. Replace sheet " + sheet +
                     " with it and keep its markups?",
                 Json::array({std::move(entry)})};
}

// The entries are written as JSON straight into the script, where they are read as an array
// literal.
std::string replaceCall(const Json& entries) { return "window.quova.slipSheet(" + json::containerText(entries) + ")"; }

}  // namespace quova::SlipSheetQuestion
