/*
 * Turns the server's presence message into Collaborator values and derives from them the log line,
 * the summary, the selection dots, the sheet to jump to and the avatars' geometry. Pages count
 * from 0 and gain 1 when written out as sheet numbers. A layout has to come from
 * PresenceAvatarLayout::of before avatar, chip and hit are asked, since they work from its counts
 * and widths. The last two functions write the sync history as text and use none of the presence
 * types.
 */
#include "core/sync/Presence.hpp"

#include <cmath>

#include "core/foundation/UnicodeText.hpp"

namespace quova {

// Only a missing "client" text rejects the entry; any other member that is absent or unusable
// falls back to a default.
std::optional<Collaborator> Collaborator::fromClient(const Json& client, const Colour& accent) {
  auto id = json::str(client, "client");
  if (!id) return std::nullopt;
  Collaborator c;
  c.client = *id;
  c.name = json::str(client, "name").value_or("");
  if (c.name.empty()) c.name = "Someone";
  // The range is checked before the cast, and its upper end also leaves room for the page + 1 of
  // the texts. A page outside it keeps the member's initial value.
  if (auto page = json::integer(client, "page"); page && *page >= 0 && *page <= 1'000'000'000) c.page = static_cast<int>(*page);
  const auto hex = json::str(client, "colour");
  c.colour = hex ? Colour::fromHex(*hex).value_or(accent) : accent;
  c.idle = json::boolean(client, "idle").value_or(false);
  c.selection = json::strings(client, "selection").value_or(std::vector<std::string>{});
  return c;
}

// Takes the first and the last word, so "anna maria-lee" gives "AL"; a single word gives its first
// two characters, "anna" becoming "AN". A name of separators alone gives "?".
std::string Collaborator::initials() const {
  std::vector<std::string> words;
  std::string word;
  // Going byte by byte does not split a UTF-8 character, because the three separators are ASCII
  // and never occur inside a longer sequence.
  for (char ch : name) {
    if (ch == ' ' || ch == '.' || ch == '-') {
      if (!word.empty()) words.push_back(std::move(word));
      // The word may just have been moved from; clearing it gives it a known, empty state.
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return "?";
  const std::string letters = words.size() >= 2
                                  ? unicode::firstCharacters(words.front(), 1) + unicode::firstCharacters(words.back(), 1)
                                  : unicode::firstCharacters(words.front(), 2);
  return unicode::uppered(letters);
}

std::vector<Collaborator> presenceClients(const Json& message, const Colour& accent) {
  std::vector<Collaborator> out;
  if (const Json* clients = json::array(message, "clients"))
    for (const Json& client : *clients)
      if (auto c = Collaborator::fromClient(client, accent)) out.push_back(std::move(*c));
  return out;
}

// A client on page 2, idle and with two objects selected, reads "Anna sheet 3 idle selecting 2".
std::string presenceLogLine(const std::vector<Collaborator>& clients) {
  std::string line = "[presence] ";
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const Collaborator& c = clients[i];
    if (i) line += ", ";
    line += c.name + " sheet " + std::to_string(c.page + 1);
    if (c.idle) line += " idle";
    if (!c.selection.empty()) line += " selecting " + std::to_string(c.selection.size());
  }
  return line;
}

std::string presenceSummary(const std::vector<Collaborator>& clients, const std::function<std::string(int)>& sheetLabel) {
  std::string text;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    const Collaborator& c = clients[i];
    std::string label = sheetLabel(c.page);
    if (label.empty()) label = "Sheet " + std::to_string(c.page + 1);
    if (i) text += "\n";
    text += c.name + " \u2014 " + label;
    if (c.idle) text += " (idle)";
  }
  return text;
}

std::unordered_map<std::string, std::pair<Colour, std::string>> presenceDots(const std::vector<Collaborator>& clients) {
  std::unordered_map<std::string, std::pair<Colour, std::string>> dots;
  // try_emplace keeps an entry that exists, so when two clients select the same object the earlier
  // one in the list gives both colour and name.
  for (const Collaborator& c : clients)
    for (const std::string& id : c.selection) dots.try_emplace(id, c.colour, c.name);
  return dots;
}

std::optional<int> presenceTarget(const Collaborator& who, int currentSheet, int sheetCount) {
  // A count of 0 is treated as one sheet, so page 0 remains a target then.
  if (who.page == currentSheet || who.page >= std::max(sheetCount, 1)) return std::nullopt;
  return who.page;
}

Colour readableText(const Colour& fill) {
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double luminance = 0.2126 * linear(fill.red) + 0.7152 * linear(fill.green) + 0.0722 * linear(fill.blue);
  if (luminance > 0.36) return Colour::fromHexOrBlack("#16181D");
  return Colour{1, 1, 1, 1};
}

PresenceAvatarLayout PresenceAvatarLayout::of(std::size_t count, const std::function<double(const std::string&)>& chipTextWidth) {
  PresenceAvatarLayout l;
  l.count = count;
  // When not all fit, one avatar gives up its place to the chip. One client over maxShown
  // therefore hides two, and the chip says "+2".
  l.shown = count <= maxShown ? count : maxShown - 1;
  l.hidden = count - l.shown;
  if (l.hidden) {
    l.extraText = "+" + std::to_string(l.hidden);
    l.extraWidth = std::ceil(chipTextWidth(l.extraText)) + 10;
  }
  // Has to return before the width: shown is unsigned, and shown - 1 would wrap around at 0.
  if (count == 0) return l;
  // Each avatar but the last takes one step and the last its full side; a chip adds its width and
  // the gap of 3. The 1.5 is the 0.75 that avatar leaves on the left and as much on the right.
  l.naturalWidth = step * static_cast<double>(l.shown - 1) + side + (l.hidden ? l.extraWidth + 3 : 0) + 1.5;
  l.naturalHeight = 19.5;
  return l;
}

PresenceRect PresenceAvatarLayout::avatar(std::size_t i, double height) const {
  return {step * static_cast<double>(i) + 0.75, (height - side) / 2, side, side};
}

PresenceRect PresenceAvatarLayout::chip(double height) const {
  if (!hidden) return {};
  const PresenceRect last = avatar(shown - 1, height);
  return {last.x + last.width + 3, (height - side) / 2 + 1, extraWidth, 16};
}

// The answer is an avatar's index, or `shown` for the chip. Avatars are tested as circles, and
// where two overlap the lower index wins.
std::optional<std::size_t> PresenceAvatarLayout::hit(double x, double y, double height) const {
  for (std::size_t i = 0; i < shown; ++i) {
    const PresenceRect r = avatar(i, height);
    const double dx = x - (r.x + side / 2);
    const double dy = y - (r.y + side / 2);
    if (dx * dx + dy * dy <= (side / 2) * (side / 2)) return i;
  }
  if (hidden && shown > 0) {
    const PresenceRect last = avatar(shown - 1, height);
    // The chip's own rectangle is not tested: every x past the last avatar counts, whatever y is.
    if (x > last.x + last.width) return shown;
  }
  return std::nullopt;
}

std::string syncHistoryLine(const Json& entry, const std::function<std::string(double)>& dateWriter) {
  std::string rev = "0";
  // A text revision is taken as it is, since dump would put quotes around it; a number goes
  // through dump, 12 giving "12".
  if (const Json* r = json::member(entry, "rev")) rev = r->is_string() ? r->get<std::string>() : r->dump();
  std::string date;
  // A missing or unreadable time leaves the date empty, but both dots around it stay.
  if (auto at = json::str(entry, "at"))
    if (auto millis = unicode::parseInternetTime(*at)) date = dateWriter(*millis);
  const std::string by = json::str(entry, "by").value_or("?");
  std::string action;
  // An absent "op" does not equal "delete", so the entry reads as "set".
  if (json::str(entry, "op") == "delete") {
    action = "deleted";
  } else {
    action = "set";
    if (auto contents = json::str(entry, "contents"); contents && !contents->empty())
      action += " \u201C" + unicode::firstCharacters(*contents, 60) + "\u201D";
  }
  const std::string dot = " \u00B7 ";
  return "rev " + rev + dot + date + dot + by + dot + action;
}

std::string syncHistoryText(const Json& answer, const std::function<std::string(double)>& dateWriter) {
  std::string text;
  if (answer.is_array())
    for (const Json& entry : answer) {
      // Skipped before the line feed is added, so such an entry leaves no blank line.
      if (!entry.is_object()) continue;
      if (!text.empty()) text += "\n";
      text += syncHistoryLine(entry, dateWriter);
    }
  // An answer that is not an array and one without any object both end here.
  return text.empty() ? "The server has no record of this markup yet (it may not have synced)." : text;
}

}  // namespace quova
