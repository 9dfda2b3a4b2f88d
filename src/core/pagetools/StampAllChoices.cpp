/*
 * Fills the stamp, position and margin pop-ups, picks their starting indexes and turns the chosen
 * indexes into the engine's order. Control runs from selectedStamp to stampItems and start, then
 * through positionEnabled, marginEnabled and keptPosition as choices change, and ends with options
 * and outcome. These functions share only indexes into the two constant tables and the item list,
 * so the order of those lists is part of their contract.
 */
#include "core/pagetools/StampAllChoices.hpp"

namespace quova::StampAll {

// The order matters: other functions here test for index 0 as the selected stamp's place, 1 as the
// fallback and 1 to 4 as the corners.
const std::vector<Position>& positions() {
  static const std::vector<Position> all{{"Same place as the selected stamp", "same"}, {"Bottom right", "bottomRight"},
                                         {"Bottom left", "bottomLeft"},                {"Top right", "topRight"},
                                         {"Top left", "topLeft"},                      {"Centre", "centre"}};
  return all;
}

const std::vector<Margin>& margins() {
  static const std::vector<Margin> all{{"\u00BC in", 18}, {"\u00BD in", 36}, {"1 in", 72}, {"2 in", 144}};
  return all;
}

std::optional<Json> selectedStamp(const std::vector<Json>& markups, const std::vector<std::string>& selection) {
  if (selection.size() != 1) return std::nullopt;
  for (const auto& m : markups)
    if (json::str(m, "id") == selection.front() && json::str(m, "type") == "stamp") return m;
  return std::nullopt;
}

std::vector<StampItem> stampItems(const std::optional<Json>& selected, const std::vector<Json>& library, const std::vector<Json>& custom) {
  std::vector<StampItem> out;
  if (selected) {
    std::string name = "Stamp";
    // The stamp's own title comes first, then the markup's subject, then plain “Stamp”.
    if (const Json* stamp = json::object(*selected, "stamp"); stamp && json::str(*stamp, "title")) name = *json::str(*stamp, "title");
    else if (auto subject = json::str(*selected, "subject")) name = *subject;
    out.push_back({"The selected stamp: " + name, Json{{"id", json::str(*selected, "id").value_or("")}}, true});
  }
  for (const auto* list : {&library, &custom})
    for (const auto& entry : *list) out.push_back({json::str(entry, "name").value_or("Stamp"), Json{{"entry", entry}}, false});
  return out;
}

Start start(const std::vector<StampItem>& items, bool hasSelected, const Json& remembered) {
  Start s;
  // stampItems puts the selected stamp first, so the default stamp index 0 already points to it.
  // The remembered stamp and position are then ignored, but the margin is still read.
  if (hasSelected) {
    s.position = 0;
  } else {
    if (auto title = json::str(remembered, "stamp"))
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].title == *title) {
          s.stamp = i;
          // Titles may repeat across the library and the user's stamps; the first match wins.
          break;
        }
    const std::string key = json::str(remembered, "position").value_or("bottomRight");
    // The search skips index 0, so a remembered “same” matches nothing and leaves “Bottom right”.
    for (std::size_t i = 1; i < positions().size(); ++i)
      if (positions()[i].key == key) s.position = i;
  }
  if (auto points = json::num(remembered, "margin"))
    for (std::size_t i = 0; i < margins().size(); ++i)
      if (margins()[i].points == *points) s.margin = i;
  return s;
}

bool positionEnabled(std::size_t position, bool selectedChosen) { return position != 0 || selectedChosen; }

bool marginEnabled(std::size_t position) { return position >= 1 && position <= 4; }

std::size_t keptPosition(std::size_t position, bool selectedChosen) { return positionEnabled(position, selectedChosen) ? position : 1; }

Json options(const std::vector<long long>& pages, std::size_t position, std::size_t margin) {
  // An index out of range gives the first entry of its table: “same” for the position, 18 points
  // for the margin.
  return Json{{"pages", pages},
              {"position", std::string(positions()[position < positions().size() ? position : 0].key)},
              {"margin", margins()[margin < margins().size() ? margin : 0].points}};
}

Json remembered(const std::string& stampTitle, std::size_t position, std::size_t margin) {
  // Going through options with no pages applies the same index fallbacks to what is remembered.
  Json o = options({}, position, margin);
  return Json{{"stamp", stampTitle}, {"position", o["position"]}, {"margin", o["margin"]}};
}

std::optional<Told> outcome(const std::optional<Json>& answer, bool selectedSource) {
  const auto added = answer ? json::integer(*answer, "added") : std::nullopt;
  // A missing answer, a missing count and a count of zero or less all go on to a message.
  if (added && *added > 0) return std::nullopt;
  // For the selected stamp this text is returned before the engine's reason is read.
  if (selectedSource) return Told{"No sheets to stamp", "The selected stamp\u2019s own sheet is the only one chosen."};
  const auto reason = answer ? json::str(*answer, "reason") : std::nullopt;
  return Told{"No stamp was added.", reason.value_or("")};
}

}  // namespace quova::StampAll
