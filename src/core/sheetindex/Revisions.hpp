#pragma once
// What every revision feature shares: the shapes of a revision tag, the one-line text of a schedule
// entry, finding the tag among markup records, the title of a revision cloud, the number suggested for
// the next revision, today's date as the dialogs suggest it, the entry a revision dialog hands on, and
// the engine calls that read and change the schedule.
//
// The drawing engine owns the schedule: its answer to "window.quova.revisions()" is the schedule object
// { "schedule": [entries], "current": number, "orphans": [{ number, date, clouds }] }, each entry
// { "number", "date", "description", "clouds" }. Nothing here keeps state; every function is pure.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::Revisions {

struct Shape {
  std::string title;
  std::string key;
};
// Triangle, Circle, Hexagon, in the order of the inspector's shape pop-up.
const std::vector<Shape>& shapes();

// The entry's number, date and description (each a text, else empty), the empty ones left out, joined
// by " · ".
std::string line(const Json& entry);
// The first record whose "type" is the text "revtag"; none without one.
const Json* tag(const std::vector<Json>& markups);
// "Revision Cloud", or "Revision Cloud <number>".
std::string cloudTitle(std::string_view number);
// The number suggested for a revision after the last entry of `schedule`: its trailing digits plus
// one (leading zeros dropped), else the letter after a single letter A–Y or a–y, else the count of
// entries plus one; "1" for an empty schedule or a last entry without a text "number".
std::string nextNumber(const std::vector<Json>& schedule);
// The date `now` falls on in the local time zone, as "yyyy-MM-dd".
std::string today(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// The entry a revision dialog hands on: exactly "number", "date" and "description", each trimmed of
// white space and line breaks.
Json entry(std::string_view number, std::string_view date, std::string_view description);

// The schedule object read from the engine's answer: the parse of a text holding a JSON object, else
// an empty object.
Json scheduleObject(const std::optional<std::string>& answer);

// The engine calls, as the native side writes them.
inline constexpr const char* readScript = "window.quova.revisions()";
inline constexpr const char* insertScheduleScript = "window.quova.insertRevisionSchedule({})";
inline constexpr const char* addBody = "return window.quova.addRevision(entry)";
inline constexpr const char* addAndTagBody =
    "const n = window.quova.addRevision(entry); if (n) window.quova.setTagRevision(ids, { number: n }); return n";
inline constexpr const char* removeBody = "return window.quova.removeRevision(n)";
inline constexpr const char* setCurrentBody = "return window.quova.setCurrentRevision(n)";
inline constexpr const char* updateBody = "return window.quova.updateRevision(n, patch)";
inline constexpr const char* renumberBody = "return window.quova.renumberRevision(from, to)";
// The script that re-tags the markups `ids` with `patch` ({"number"}, {"shape"} or {"description"}).
std::string setTagScript(const std::vector<std::string>& ids, const Json& patch);

// The number the engine gave a revision it added: a non-empty text; none when it refused.
std::optional<std::string> addedNumber(const std::optional<Json>& answer);

}  // namespace quova::Revisions
