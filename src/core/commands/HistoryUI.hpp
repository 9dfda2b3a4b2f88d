#pragma once
// Markup history as the user reads it: the two texts of a history event (what happened; who and when),
// whether a markup counts as changed since a time, and the ISO-8601 times exchanged with the engine.
// No display; main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::HistoryUI {

// A moment (milliseconds since 1970, UTC) as the engine takes it: "2024-05-02T14:30:00.000Z".
std::string isoString(double millis);
// An engine time read: the internet date-time with or without fractional seconds; none otherwise.
std::optional<double> date(std::optional<std::string_view> text);
// A moment as the history rows and the since sheet show it: medium date, short time, in the user's
// locale and time zone.
std::string shortText(double millis);

struct Described {
  std::string what;  // "Created", "Status: Open → Closed", "Replied: “…”", ...; "  ⇅" for the server's
  std::string who;   // the author ("Someone" when none) and the time, joined by " · "
  bool operator==(const Described&) const = default;
};
// The texts of one history event record ("kind", "from", "to", "text", "source", "by", "at"; a
// missing or non-text value counts as empty). `shortTime` writes the event's time (tests pin it).
Described describe(const Json& event, const std::function<std::string(double)>& shortTime = shortText);

// Whether a markup record counts as changed at or after `since`: its "changedAt", or for a whole-set
// row without one, its "created" or "modified" time. An empty record is not changed.
bool changed(const Json& markup, double since);

}  // namespace quova::HistoryUI
