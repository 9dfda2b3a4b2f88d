/*
 * Turns the JSON answer of a room search into rows, and derives the sheet's texts, button state
 * and engine arguments from them. An answer enters through fromAnswer, which sets each row's
 * colour and starting tick; logLine, summary, createState and createList then read the rows
 * without changing them. The progress functions deal with the messages that come while a search
 * runs. Nothing is remembered between calls, so the caller holds the rows and passes them in each
 * time.
 */
#include "core/spaces/RoomProposals.hpp"

#include <cctype>
#include <algorithm>
#include <cmath>

#include "core/sets/SetOps.hpp"

namespace quova::RoomProposals {

namespace {

// A number of a progress message: missing or not a number counts as 0.
long long roomsWhole(const Json& message, std::string_view key) {
  const Json* v = json::member(message, key);
  // A fraction is cut toward zero, so 2.9 counts as 2. NaN and infinity give 0, since casting them
  // to a whole number has no defined result.
  auto n = v ? json::asNumber(*v) : std::nullopt;
  return n && std::isfinite(*n) ? static_cast<long long>(*n) : 0;
}

}  // namespace

std::vector<Proposal> fromAnswer(const std::optional<Json>& answer, long long spacesOnSheet) {
  std::vector<Proposal> rows;
  const Json* list = answer && answer->is_object() ? json::array(*answer, "proposals") : nullptr;
  if (!list) return rows;
  long long counter = spacesOnSheet;
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    Proposal p;
    p.skip = json::str(item, "skip");
    // The double remainder keeps the index within 0 to 5 even for a negative counter: -1 % 6 is
    // -1, and (-1 + 6) % 6 is 5. With 4 spaces on the sheet, the first two unskipped rows take
    // colours 4 and 5 and the third starts again at 0. The 6 must equal the number of entries in
    // colours.
    p.colour = colours[((counter % 6) + 6) % 6];
    if (!p.skip) ++counter;
    p.name = json::str(item, "name").value_or("");
    p.page = json::integer(item, "page").value_or(0);
    p.label = json::str(item, "label").value_or("");
    p.areaText = json::str(item, "areaText").value_or("");
    p.existing = json::str(item, "existing");
    if (const Json* points = json::member(item, "points")) p.points = *points;
    p.use = !p.skip;
    rows.push_back(std::move(p));
  }
  return rows;
}

std::string logLine(const std::vector<Proposal>& rows, const std::optional<std::string>& error) {
  std::string line = "[spacesfromrooms] " + std::to_string(rows.size()) + " proposals: ";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) line += ", ";
    line += rows[i].name;
    if (rows[i].skip) line += " (" + *rows[i].skip + ")";
  }
  if (error) line += " error " + *error;
  return line;
}

std::string summary(const std::vector<Proposal>& rows, const std::optional<std::string>& error) {
  // An error wins over the rows, so a failed search never reads as one that found nothing.
  if (error) return "Couldn't look for rooms: " + *error;
  if (rows.empty())
    return "No closed rooms found. A room is a region the drawing's linework closes (Fill gap closes door openings); one "
           "under 20 sq ft at the sheet's scale is left out.";
  long long skipped = 0;
  for (const auto& p : rows)
    if (p.skip) ++skipped;
  std::string text = "Found " + SetOps::plural(static_cast<long long>(rows.size()), "room");
  if (skipped > 0) text += ", " + std::to_string(skipped) + " already a Space";
  return text +
         ". Each ticked room becomes a Space named after the text inside it (double-click a name to change it), and "
         "markups inside take its name. Edit \u25B8 Undo takes them all back off.";
}

Progress progressOf(const Json& message) {
  return {roomsWhole(message, "done"), roomsWhole(message, "total"), roomsWhole(message, "n")};
}

std::string searching(bool allSheets) {
  return allSheets ? "Looking for rooms on every sheet\u2026" : "Looking for rooms on this sheet\u2026";
}

std::optional<std::string> progress(long long done, long long total, long long found) {
  if (total <= 1) return std::nullopt;
  // done counts finished sheets, so the one being searched is done + 1. The minimum holds the text
  // at "5 of 5" once all five are done.
  std::string text = "Looking for rooms on sheet " + std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total) + "\u2026";
  if (found >= 1) text += " " + SetOps::plural(found, "room") + " so far.";
  return text;
}

long long ticked(const std::vector<Proposal>& rows) {
  long long n = 0;
  for (const auto& p : rows)
    if (p.use) ++n;
  return n;
}

std::string createTitle(long long n) { return n == 1 ? "Create 1 Space" : "Create " + std::to_string(n) + " Spaces"; }

CreateState createState(const std::vector<Proposal>& rows, bool running) {
  // Ticked rows are tested first: during a search they keep their tooltip and only the enabled
  // flag goes off.
  if (ticked(rows) > 0) return {!running, "Make the ticked rooms Spaces, in one undo step"};
  if (running) return {false, lookingTooltip};
  if (rows.empty()) return {false, "No rooms were found to make Spaces from"};
  return {false, "Tick at least one room to make Spaces"};
}

std::string scopeTooltip(long long pages) {
  return pages >= 2 ? "Look for rooms on the sheet on screen or on every sheet" : "This document has one sheet";
}

std::string note(const Proposal& p) {
  if (!p.skip) return "";
  return p.existing ? *p.skip + ": " + *p.existing : *p.skip;
}

// White space is only remembered in blank, and written as one blank when another character
// follows. Leading white space is dropped because out is still empty, trailing because nothing
// follows: "  Room   12 " gives "Room 12".
std::optional<std::string> editedName(std::string_view typed) {
  std::string out;
  bool blank = false;
  for (char c : typed) {
    // The cast is needed because isspace is undefined for negative values, which the bytes of
    // accented letters have where char is signed.
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The tick alone decides, so a row the engine skipped is created too once the user ticks it.
Json createList(const std::vector<Proposal>& rows) {
  Json list = Json::array();
  for (const auto& p : rows)
    if (p.use) list.push_back({{"page", p.page}, {"name", p.name}, {"points", p.points}, {"colour", p.colour}});
  return list;
}

Json pagesArgument(bool allSheets, long long currentPage) { return allSheets ? Json("all") : Json::array({currentPage}); }

}  // namespace quova::RoomProposals
