#pragma once
// Who else has a connected drawing open, as the engine's "presence" message tells: one collaborator per
// client, the status band's line of avatars (which are drawn, where, and which one a click picks), the
// tooltip and developer log texts, the Markups List's dots, and the text colour that reads on an avatar.
// Also the lines of a markup's history as the sync server recorded it. No GTK here.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

struct Collaborator {
  std::string client;
  std::string name;
  int page = 0;
  Colour colour;
  bool idle = false;
  std::vector<std::string> selection;

  // A client of the message; none when "client" is not a string. `accent` stands for a missing or
  // unreadable colour.
  static std::optional<Collaborator> fromClient(const Json& client, const Colour& accent);
  // The letters drawn in the avatar: the first of the first and last words (words split at spaces, "."
  // and "-"), or the first two of a single word, upper-cased; "?" when there are no words.
  std::string initials() const;
};

// The collaborators of a "presence" message, in its order; clients without a "client" are dropped.
std::vector<Collaborator> presenceClients(const Json& message, const Colour& accent);

// The developer log line, without its line break: "[presence] Ada sheet 1, Bo sheet 3 idle selecting 2".
std::string presenceLogLine(const std::vector<Collaborator>& clients);

// The avatars' tooltip: one line per collaborator, "Ada — A-101 (idle)"; `sheetLabel(page)` gives a
// sheet's label, empty when it has none (or the sheet doesn't exist): "Sheet " and the page plus 1.
std::string presenceSummary(const std::vector<Collaborator>& clients, const std::function<std::string(int)>& sheetLabel);

// The Markups List's dots: each selected markup with the colour and name of the first collaborator
// listed that selects it.
std::unordered_map<std::string, std::pair<Colour, std::string>> presenceDots(const std::vector<Collaborator>& clients);

// The sheet to go to for a click on a collaborator: none when they are on the current sheet or on a
// sheet the drawing lacks.
std::optional<int> presenceTarget(const Collaborator& who, int currentSheet, int sheetCount);

// A text colour that reads on `fill`: "#16181D" when its relative luminance (WCAG 2) is over 0.36,
// white otherwise.
Colour readableText(const Colour& fill);

// The line of avatars: up to five drawn, else four and a chip "+N" of the others.
struct PresenceRect {
  double x = 0, y = 0, width = 0, height = 0;
};
struct PresenceAvatarLayout {
  static constexpr std::size_t maxShown = 5;
  static constexpr double side = 18;
  static constexpr double step = 16;
  std::size_t count = 0;
  std::size_t shown = 0;
  std::size_t hidden = 0;
  // The chip's text ("+2"), empty when nothing is hidden.
  std::string extraText;
  double extraWidth = 0;
  double naturalWidth = 0;
  double naturalHeight = 18;

  // `chipTextWidth` measures the chip's text in the bold 9.5 point font.
  static PresenceAvatarLayout of(std::size_t count, const std::function<double(const std::string&)>& chipTextWidth);
  // The square avatar `i` is drawn in, in a view `height` high.
  PresenceRect avatar(std::size_t i, double height) const;
  PresenceRect chip(double height) const;
  // The collaborator a click at (x, y) picks: the first circle holding the point (the one on top), else,
  // with a chip, the first one without an avatar when the point lies right of the last avatar.
  std::optional<std::size_t> hit(double x, double y, double height) const;
};

// One line of a markup's history: "rev 12 · <date> · Ada · set “Level 2 slab”". `dateWriter` writes a
// moment (milliseconds from 1970) as the user reads dates.
std::string syncHistoryLine(const Json& entry, const std::function<std::string(double)>& dateWriter);
// The alert's text for the engine's answer: its lines, or the sentence for no record.
std::string syncHistoryText(const Json& answer, const std::function<std::string(double)>& dateWriter);

}  // namespace quova
