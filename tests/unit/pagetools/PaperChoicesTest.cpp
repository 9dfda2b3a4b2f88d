// Insert Blank Page's and Resize Pages' decisions: their pop-ups from the engine's papers and what was
// remembered, where new sheets go and how many, and the orders sent to the engine.
#include <gtest/gtest.h>

#include "core/pagetools/PaperChoices.hpp"

namespace quova {
namespace {

using PageTools::Frame;
using PageTools::Paper;

// The order matters to the tests below, which address the papers by index: a4 is 0 and archD is 1.
const std::vector<Paper> kPaperChoicesPapers{{"a4", "ISO A4", 595.28, 841.89}, {"archD", "ARCH D", 1728, 2592}};

// The size pop-up starts on the remembered key when it is among the items and on "same" otherwise.
TEST(BlankPageChoices, SizeItemsStartOnTheRememberedKeyAndTheSameSizeOtherwise) {
  // The current sheet's 612 by 792 points give the 8.5 by 11 in of the first title.
  const auto items = BlankPage::sizeItems({{612, 792, 0}}, 0, kPaperChoicesPapers);
  EXPECT_EQ(items, (std::vector<BlankPage::SizeItem>{{"Same as this sheet (8.5 \u00d7 11 in)", "same"},
                                                      {"", std::nullopt},
                                                      {"ISO A4", "a4"},
                                                      {"ARCH D", "archD"}}));
  EXPECT_EQ(BlankPage::sizeItems({}, 0, {}).front().title, "Same as this sheet") << "no frame for the current sheet";
  // The untitled entry at index 1 counts, which puts archD at 3. A key that is not offered and one
  // that is not text both give 0.
  const std::pair<const char*, std::size_t> cases[] = {
      {"{}", 0}, {R"({"size":"archD"})", 3}, {R"({"size":"same"})", 0}, {R"({"size":"archZ"})", 0}, {R"({"size":7})", 0}};
  for (const auto& [remembered, want] : cases) EXPECT_EQ(BlankPage::sizeIndex(items, Json::parse(remembered)), want) << remembered;
  EXPECT_EQ(BlankPage::orientationIndex(Json::parse(R"({"orientation":"portrait"})")), 1u);
  // The match is by exact case, as the capital P shows.
  EXPECT_EQ(BlankPage::orientationIndex(Json::parse(R"({"orientation":"Portrait"})")), 0u);
}

// The positions are after, before, at the start and at the end, numbered from 0 in the order of
// the titles.
TEST(BlankPageChoices, PositionsOnTheThirdOfFiveSheets) {
  EXPECT_EQ(BlankPage::positionTitles("A-103"),
            (std::vector<std::string>{"After \u201cA-103\u201d", "Before \u201cA-103\u201d", "At the start", "At the end"}));
  // With the current sheet at index 2 of 5, after is 2 + 1 = 3, before is 2, the start is 0 and
  // the end is 5. A position of -1, with nothing selected, counts as after.
  const std::pair<int, long long> cases[] = {{0, 3}, {1, 2}, {2, 0}, {3, 5}, {-1, 3}};
  for (const auto& [position, at] : cases) EXPECT_EQ(BlankPage::insertAt(position, 2, 5), at) << position;
  // The first argument is the index of the first new sheet and the second is how many there are.
  EXPECT_EQ(BlankPage::newSheets(3, 3), (std::vector<long long>{3, 4, 5}));
}

// Text that does not read as a whole number gives 1, the lower bound, so a mistyped count adds a
// single sheet. Larger numbers stop at 50.
TEST(BlankPageChoices, CountsAreReadStrictlyWithinOneToFifty) {
  // The space after the 3 is enough to make the text unreadable, while a leading plus sign is
  // accepted.
  const std::pair<const char*, long long> cases[] = {{"0", 1}, {"-2", 1}, {"", 1}, {"3 ", 1}, {"3", 3}, {"+4", 4}, {"75", 50}, {"x", 1}};
  for (const auto& [text, count] : cases) EXPECT_EQ(BlankPage::readCount(text), count) << "\"" << text << "\"";
}

// Orientation index 1 is written as portrait and no selection as landscape. A missing size key
// becomes "same", so the order has all four members in either case.
TEST(BlankPageChoices, TheOrderCarriesTheOrientationAlsoForTheSameSize) {
  EXPECT_EQ(BlankPage::order("same", 1, 3, 2), Json::parse(R"({"size":"same","orientation":"portrait","at":3,"count":2})"));
  EXPECT_EQ(BlankPage::order(std::nullopt, std::nullopt, 0, 1),
            Json::parse(R"({"size":"same","orientation":"landscape","at":0,"count":1})"));
}

// Two fallbacks must be kept apart: with no usable remembered key the pop-up starts on archD, but
// a remembered key that has left the list starts on the first paper.
TEST(ResizePagesChoices, ThePaperStartsOnArchDOrTheRememberedOneElseTheFirst) {
  // "gone" is text and unknown, so it gives 0. The number 3 is ignored as if nothing were
  // remembered, so it gives archD at 1.
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"{}", 1}, {R"({"paper":"a4"})", 0}, {R"({"paper":"gone"})", 0}, {R"({"paper":3})", 1}};
  for (const auto& [remembered, want] : cases)
    EXPECT_EQ(ResizePages::paperIndex(kPaperChoicesPapers, Json::parse(remembered)), want) << remembered;
  EXPECT_EQ(ResizePages::paperIndex({{"a4", "ISO A4", 1, 2}}, Json::object()), 0u);
  // Without papers there is no index to select, and returning 0 would point past the end of the
  // list.
  EXPECT_EQ(ResizePages::paperIndex({}, Json::object()), std::nullopt);
}

// One function serves the three pop-ups, given their items and the key to look up.
TEST(ResizePagesChoices, OnlyTheOtherKeysSelectTheOtherItems) {
  const Json r = Json::parse(R"({"orientation":"landscape","content":"fit","position":"topLeft"})");
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::orientations(), r, "orientation"), 2u);
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::contents(), r, "content"), 0u);
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::positions(), r, "position"), 1u);
  // "sideways" is not offered and gives item 0. "centre" gives 0 as well, but because it is the
  // first item.
  const Json other = Json::parse(R"({"orientation":"sideways","content":"keep","position":"centre"})");
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::orientations(), other, "orientation"), 0u);
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::contents(), other, "content"), 1u);
  EXPECT_EQ(ResizePages::choiceIndex(ResizePages::positions(), other, "position"), 0u);
}

// The indexes are turned back into keys here, so these values depend on the order of the items in
// the pop-ups.
TEST(ResizePagesChoices, TheSpecAndTheSelectionKept) {
  EXPECT_EQ(ResizePages::spec(kPaperChoicesPapers, 0, 1, 1, 1),
            Json::parse(R"({"paper":"a4","orientation":"portrait","content":"keep","position":"topLeft"})"));
  // With nothing selected the other pop-ups give the key of their first item.
  EXPECT_EQ(ResizePages::spec({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
            Json::parse(R"({"paper":"archD","orientation":"same","content":"fit","position":"centre"})"))
      << "no papers: archD";
  // The second argument is the current sheet. Two or more selected sheets are kept as they are,
  // while a single one gives way to the current sheet, so {3} with sheet 2 current becomes {2}.
  EXPECT_EQ(ResizePages::keptSelection({1, 3, 4}, 0), (std::vector<long long>{1, 3, 4}));
  EXPECT_EQ(ResizePages::keptSelection({3}, 2), (std::vector<long long>{2}));
}

}  // namespace
}  // namespace quova
