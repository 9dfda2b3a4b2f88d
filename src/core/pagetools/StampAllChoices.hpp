#pragma once
// Apply Stamp to Every Sheet without a window: its positions and margins, the stamps it offers (the
// stamp selected on the drawing, then the library's and the user's), the starting choices from the
// remembered options, the order sent to the engine, and what the user is told of the answer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::StampAll {

constexpr const char* kOptionsKey = "stampAllOptions";

struct Position {
  std::string_view title;
  std::string_view key;
};
// "Same place as the selected stamp"/same, "Bottom right", "Bottom left", "Top right", "Top left", "Centre".
const std::vector<Position>& positions();
struct Margin {
  std::string_view title;
  double points = 0;
};
// "¼ in" 18, "½ in" 36, "1 in" 72, "2 in" 144.
const std::vector<Margin>& margins();

// One item of the Stamp pop-up: its title and its source for the engine ({"id"} or {"entry"}).
struct StampItem {
  std::string title;
  Json source;
  bool selected = false;  // the stamp selected on the drawing
  bool operator==(const StampItem&) const = default;
};
// The stamp record selected on the drawing: the one markup of `selection` when it is a stamp.
std::optional<Json> selectedStamp(const std::vector<Json>& markups, const std::vector<std::string>& selection);
// "The selected stamp: <title>" first when there is one, then every entry of the library and the
// user's stamps, titled with its "name".
std::vector<StampItem> stampItems(const std::optional<Json>& selected, const std::vector<Json>& library, const std::vector<Json>& custom);

struct Start {
  std::size_t stamp = 0;
  std::size_t position = 1;
  std::size_t margin = 1;
  bool operator==(const Start&) const = default;
};
// The first choices: with a selected stamp, that stamp at its own place; else the remembered stamp
// title and position ("same" and unknown keys give "Bottom right"); the margin of exactly the
// remembered points, else "½ in".
Start start(const std::vector<StampItem>& items, bool hasSelected, const Json& remembered);

// Whether the item at `position` may be chosen for this stamp ("Same place" needs the selected one),
// and whether the margin applies (the four corners only).
bool positionEnabled(std::size_t position, bool selectedChosen);
bool marginEnabled(std::size_t position);
// The position to keep after the stamp changes: "Bottom right" in place of an unavailable "Same place".
std::size_t keptPosition(std::size_t position, bool selectedChosen);

// {"pages", "position", "margin"}.
Json options(const std::vector<long long>& pages, std::size_t position, std::size_t margin);
// {"stamp", "position", "margin"}.
Json remembered(const std::string& stampTitle, std::size_t position, std::size_t margin);

// What the user is told when the engine added nothing (nothing when it added some): "No sheets to
// stamp" only for the selected stamp; "No stamp was added." otherwise, with the engine's reason.
struct Told {
  std::string title;
  std::string detail;
  bool operator==(const Told&) const = default;
};
std::optional<Told> outcome(const std::optional<Json>& answer, bool selectedSource);

}  // namespace quova::StampAll
