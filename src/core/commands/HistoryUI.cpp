/*
 * Turns history event records into two display texts and converts between millisecond times and
 * ISO text. describe() picks the wording by kind, reads the time through date() and formats it
 * with the function passed in.
 */
#include "core/commands/HistoryUI.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/foundation/UnicodeText.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova::HistoryUI {

namespace {

constexpr std::size_t kReplyRoom = 60;

std::string text(const Json& event, std::string_view key) { return json::str(event, key).value_or(""); }

// Each word's first letter upper case, the rest lower case ("locked" → "Locked").
std::string capitalised(std::string_view word) {
  std::string out;
  bool start = true;
  for (unsigned char c : word) {
    if (std::isspace(c)) {
      start = true;
      out += static_cast<char>(c);
      continue;
    }
    out += static_cast<char>(start ? std::toupper(c) : std::tolower(c));
    start = false;
  }
  return out;
}

// Line feeds become spaces to keep the row on one line. The cut counts characters while the test
// for the ellipsis compares bytes, which is enough to tell whether anything was dropped.
std::string replied(std::string reply) {
  for (auto& c : reply)
    if (c == '\n') c = ' ';
  if (reply.empty()) return "Replied";
  std::string shown = unicode::firstCharacters(reply, kReplyRoom);
  if (shown.size() < reply.size()) shown += "\u2026";
  return "Replied: \u201C" + shown + "\u201D";
}

}  // namespace

std::string isoString(double millis) {
  // Rounding down keeps the remainder within 0 to 999 before 1970 too: 1500 gives 1000 and .500,
  // and -500 gives -1000 and .500.
  const double whole = std::floor(millis / 1000.0) * 1000.0;
  std::string seconds = unicode::internetTimeText(whole);  // "…T14:30:00Z"
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis - whole));
  // The fraction goes in before the Z; text without a final Z is returned without it.
  if (!seconds.empty() && seconds.back() == 'Z') seconds.insert(seconds.size() - 1, fraction);
  return seconds;
}

std::optional<double> date(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return unicode::parseInternetTime(*text);
}

std::string shortText(double millis) { return unicode::dateText(millis, unicode::DateStyle::mediumDate); }

Described describe(const Json& event, const std::function<std::string(double)>& shortTime) {
  // An unknown kind is shown capitalised rather than dropped, and a status event whose "from" is
  // empty or "None" names only the new status.
  const std::string kind = text(event, "kind"), from = text(event, "from"), to = text(event, "to");
  std::string what;
  if (kind == "created") what = "Created";
  else if (kind == "modified") what = "Modified";
  else if (kind == "status") what = !from.empty() && from != "None" ? "Status: " + from + " \u2192 " + to : "Status set to " + to;
  else if (kind == "replied") what = replied(text(event, "text"));
  else if (kind == "moved") what = "Moved from " + from + " to " + to;
  else if (kind == "deleted") what = "Deleted";
  else what = capitalised(kind);
  if (text(event, "source") == "server") what += "  \u21C5";

  std::string who = text(event, "by");
  if (who.empty()) who = "Someone";
  // An unreadable time leaves the author alone, with no separator.
  if (auto at = date(json::str(event, "at"))) {
    const std::string when = shortTime(*at);
    if (!when.empty()) who += " \u00B7 " + when;
  }
  return {what, who};
}

bool changed(const Json& markup, double since) { return MarkupRowModel::changedSince(markup, since); }

}  // namespace quova::HistoryUI
