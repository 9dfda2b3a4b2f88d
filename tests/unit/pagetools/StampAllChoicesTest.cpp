// Apply Stamp to Every Sheet's decisions: the stamps offered with the selected one first, the first
// choices from the selection and the remembered options, the positions and margin that may be
// chosen, the order sent, and what an answer of no stamps tells the user.
#include <gtest/gtest.h>

#include "core/pagetools/StampAllChoices.hpp"

namespace quova {
namespace {

// The library's stamps and the user's own share one JSON shape, so the tests tell them apart by
// name and by their place in the offered list.
const std::vector<Json> kStampAllLibrary{Json::parse(R"({"name":"APPROVED · Date, Author","type":"stamp"})"),
                                         Json::parse(R"({"name":"VOID","type":"stamp"})")};
const std::vector<Json> kStampAllOwn{Json::parse(R"({"name":"CHECKED","type":"stamp"})")};

TEST(StampAllChoices, TheSelectedStampComesFirstThenTheLibraryAndTheUsersStamps) {
  const std::vector<Json> markups{Json::parse(R"({"id":"s1","type":"stamp","subject":"Approved","stamp":{"shape":"rect"}})"),
                                  Json::parse(R"({"id":"r1","type":"rect"})")};
  // A stamp counts as selected when the selection is exactly one id and that id is a stamp markup.
  // A rectangle, a stamp together with a rectangle, and an empty selection each give nullopt.
  const struct {
    std::vector<std::string> selection;
    bool found;
  } picks[] = {{{"s1"}, true}, {{"r1"}, false}, {{"s1", "r1"}, false}, {{}, false}};
  for (const auto& c : picks) EXPECT_EQ(StampAll::selectedStamp(markups, c.selection).has_value(), c.found) << c.selection.size();

  // With one selected stamp, two from the library and one of the user's, the indexes run 0, then 1
  // and 2, then 3. Later choices are stored as these indexes, so the order matters.
  const auto items = StampAll::stampItems(StampAll::selectedStamp(markups, {"s1"}), kStampAllLibrary, kStampAllOwn);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], (StampAll::StampItem{"The selected stamp: Approved", Json{{"id", "s1"}}, true})) << "the subject stands for a missing title";
  EXPECT_EQ(items[1].title, "APPROVED · Date, Author");
  // A library or user stamp carries its whole record under "entry", while the selected one is sent
  // by "id" alone.
  EXPECT_EQ(items[3].source, (Json{{"entry", kStampAllOwn[0]}}));
  EXPECT_EQ(StampAll::stampItems(std::nullopt, {}, {}).size(), 0u);
}

TEST(StampAllChoices, FirstChoicesFollowTheSelectionOrWhatWasRemembered) {
  const auto plain = StampAll::stampItems(std::nullopt, kStampAllLibrary, kStampAllOwn);
  const auto withSelected = StampAll::stampItems(Json::parse(R"({"id":"s","stamp":{"title":"OK"}})"), kStampAllLibrary, kStampAllOwn);
  // Start holds three indexes: stamp, position, margin. Without a selected stamp, "CHECKED" is
  // item 2, topLeft is position 4 and 144 is margin 3. With one, the remembered stamp and position
  // give way to 0 and 0, but the remembered margin of 18 still counts, as index 0.
  const struct {
    const char* what;
    bool selected;
    const char* remembered;
    StampAll::Start want;
  } cases[] = {
      {"nothing remembered", false, "{}", {0, 1, 1}},
      {"a remembered stamp, corner and margin", false, R"({"stamp":"CHECKED","position":"topLeft","margin":144})", {2, 4, 3}},
      {"a remembered same place without a selected stamp", false, R"({"position":"same"})", {0, 1, 1}},
      {"a margin of 40 pt is none of the four", false, R"({"margin":40})", {0, 1, 1}},
      {"a selected stamp opens at its own place", true, R"({"stamp":"VOID","position":"centre","margin":18})", {0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StampAll::start(c.selected ? withSelected : plain, c.selected, Json::parse(c.remembered)), c.want) << c.what;
}

TEST(StampAllChoices, PositionsAndMarginFollowTheStampChosen) {
  EXPECT_FALSE(StampAll::positionEnabled(0, false));
  EXPECT_TRUE(StampAll::positionEnabled(0, true));
  // Position 0 needs a selected stamp, so without one it moves to 1; a position such as 3 is valid
  // either way and stays.
  EXPECT_EQ(StampAll::keptPosition(0, false), 1u) << "a library stamp can't go to the selected one's place";
  EXPECT_EQ(StampAll::keptPosition(3, false), 3u);
  // Positions 1 to 4 use the margin. Position 0 copies the selected stamp's place and 5 is the
  // centre, so neither does.
  const std::pair<std::size_t, bool> margin[] = {{0, false}, {1, true}, {4, true}, {5, false}};
  for (const auto& [position, enabled] : margin) EXPECT_EQ(StampAll::marginEnabled(position), enabled) << position;
  EXPECT_EQ(StampAll::options({0, 2}, 5, 2), Json::parse(R"({"pages":[0,2],"position":"centre","margin":72.0})"))
      << "the centre still sends its margin";
  // The stamp is remembered by name and not by index, because its index shifts by one when a
  // selected stamp heads the list.
  EXPECT_EQ(StampAll::remembered("VOID", 5, 2), Json::parse(R"({"stamp":"VOID","position":"centre","margin":72.0})"));
}

TEST(StampAllChoices, OnlyTheSelectedStampsZeroSaysThereAreNoSheetsToStamp) {
  using Told = StampAll::Told;
  // A nullopt in want means there is nothing to tell. An "added" that is not a number is treated
  // like zero, and a missing answer gives the plain title with an empty reason.
  const struct {
    std::optional<Json> answer;
    bool selected;
    std::optional<Told> want;
  } cases[] = {
      {Json::parse(R"({"added":3})"), false, std::nullopt},
      {Json::parse(R"({"added":0})"), true, Told{"No sheets to stamp", "The selected stamp\u2019s own sheet is the only one chosen."}},
      {Json::parse(R"({"added":0,"reason":"No sheet was chosen."})"), false, Told{"No stamp was added.", "No sheet was chosen."}},
      {std::nullopt, false, Told{"No stamp was added.", ""}},
      {Json::parse(R"({"added":"x"})"), true, Told{"No sheets to stamp", "The selected stamp\u2019s own sheet is the only one chosen."}},
  };
  for (const auto& c : cases) EXPECT_EQ(StampAll::outcome(c.answer, c.selected), c.want) << (c.answer ? c.answer->dump() : "none");
}

}  // namespace
}  // namespace quova
