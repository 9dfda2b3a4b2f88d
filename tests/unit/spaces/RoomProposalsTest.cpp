// The rooms proposed as spaces: their colours in turn, the sheet's summaries, the Create button and the
// list handed back to the engine.
#include "core/spaces/RoomProposals.hpp"

#include <gtest/gtest.h>

using namespace quova;
using namespace quova::RoomProposals;

namespace {

// The proposal mimics one room from the engine. The skip key is added just when a reason is given,
// since its presence is what makes a room start unticked.
Json proposal(const std::string& name, std::optional<std::string> skip = std::nullopt) {
  Json p = {{"name", name}, {"page", 2}, {"label", "A-101"}, {"areaText", "120 sq ft"}, {"points", {{0, 0}, {1, 0}, {1, 1}}}};
  if (skip) p["skip"] = *skip;
  return p;
}

// Wraps the rooms as the engine's answer. The result is optional because fromAnswer must also cope
// with no answer at all.
std::optional<Json> answerOf(std::vector<Json> proposals) { return Json{{"proposals", proposals}}; }

}  // namespace

// The palette has six colours, and the position is the number of spaces already there plus the
// rooms ticked so far, modulo six. With 2 existing, A takes position 2. B is skipped and shows
// position 3 without using it up, so C gets position 3 too.
TEST(RoomProposalsTest, ColoursFollowTheSheetsSpacesAndASkippedRoomDoesNotUseOneUp) {
  struct Case {
    long long existing;
    std::vector<Json> proposals;
    std::vector<std::string> colours;
    std::vector<bool> use;
  };
  // The second case has seven rooms, so the last wraps round to the first colour. In the third, 11
  // modulo 6 is 5, the last colour of the palette.
  const Case cases[] = {
      {2, {proposal("A"), proposal("B", "already a Space"), proposal("C")}, {"#00A86B", "#FF6A00", "#FF6A00"}, {true, false, true}},
      {0,
       {proposal("1"), proposal("2"), proposal("3"), proposal("4"), proposal("5"), proposal("6"), proposal("7")},
       {"#2563C9", "#E5007D", "#00A86B", "#FF6A00", "#7A3FD1", "#00A3C4", "#2563C9"},
       {true, true, true, true, true, true, true}},
      {11, {proposal("X")}, {"#00A3C4"}, {true}},
  };
  for (const auto& c : cases) {
    auto rows = fromAnswer(answerOf(c.proposals), c.existing);
    // Asserted, not expected, because the loop below indexes the expected colours and ticks by the
    // row number.
    ASSERT_EQ(rows.size(), c.colours.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].colour, c.colours[i]) << c.existing << " " << i;
      EXPECT_EQ(rows[i].use, c.use[i]) << i;
    }
  }
}

// Four unusable answers are tried: none, a string, an array, and an object whose proposals is not
// a list. Each gives an empty list of rows instead of an error.
TEST(RoomProposalsTest, AnswersThatAreNoObjectGiveNoRoomsAndMissingFieldsTakeDefaults) {
  for (const auto& answer : {std::optional<Json>(), std::optional<Json>(Json("text")), std::optional<Json>(Json::array()),
                             std::optional<Json>(Json{{"proposals", "x"}})})
    EXPECT_TRUE(fromAnswer(answer, 0).empty());
  // Unlike an unusable answer, a bad entry inside a good list costs just itself: the number 3 is
  // dropped and the object beside it still becomes a row with default values.
  auto rows = fromAnswer(answerOf({Json{{"existing", "Hall"}}, Json(3)}), 0);
  ASSERT_EQ(rows.size(), 1u) << "an entry that is no object is left out";
  EXPECT_EQ(rows[0].name, "");
  EXPECT_EQ(rows[0].page, 0);
  EXPECT_EQ(rows[0].points, Json::array());
  EXPECT_EQ(rows[0].existing, "Hall");
  // The row has an existing space, Hall, but no skip reason, and the note depends on the reason.
  EXPECT_EQ(note(rows[0]), "") << "no reason, no note";
}

// The second argument is an error text. When it is set it replaces the count, even if rooms were
// found.
TEST(RoomProposalsTest, TheSummaryCountsRoomsAndSpacesAlreadyThere) {
  auto three = fromAnswer(answerOf({proposal("A"), proposal("B", "already a Space"), proposal("C")}), 2);
  // rfind with position 0 can match only at the start, so comparing its result with 0 tests the
  // opening words and leaves the rest of the sentence free to change.
  EXPECT_EQ(summary(three, std::nullopt).rfind("Found 3 rooms, 1 already a Space. Each ticked room becomes a Space", 0), 0u);
  auto one = fromAnswer(answerOf({proposal("A")}), 0);
  EXPECT_EQ(summary(one, std::nullopt).rfind("Found 1 room. ", 0), 0u);
  EXPECT_EQ(summary({}, std::nullopt).rfind("No closed rooms found.", 0), 0u);
  EXPECT_EQ(summary(one, "The sheet could not be read."), "Couldn't look for rooms: The sheet could not be read.");
  EXPECT_EQ(logLine(three, std::nullopt), "[spacesfromrooms] 3 proposals: A, B (already a Space), C");
  // The two spaces before "error" are expected: the list of names after the colon is empty and the
  // error part brings its own leading space.
  EXPECT_EQ(logLine({}, "boom"), "[spacesfromrooms] 0 proposals:  error boom");
}

// The title counts ticked rows and the state explains a disabled button. A running search is
// considered first, then an empty list, then a list with nothing ticked.
TEST(RoomProposalsTest, TheCreateButtonNamesWhatItMakesAndSaysWhyItIsOff) {
  auto rows = fromAnswer(answerOf({proposal("A"), proposal("B", "already a Space")}), 0);
  EXPECT_EQ(createTitle(ticked(rows)), "Create 1 Space");
  EXPECT_EQ(createState(rows, false), (CreateState{true, "Make the ticked rooms Spaces, in one undo step"}));
  // A is still ticked here, so the button is off purely because a search is running.
  EXPECT_FALSE(createState(rows, true).enabled);
  rows[0].use = false;
  EXPECT_EQ(createTitle(ticked(rows)), "Create 0 Spaces");
  EXPECT_EQ(createState(rows, false), (CreateState{false, "Tick at least one room to make Spaces"}));
  EXPECT_EQ(createState({}, false), (CreateState{false, "No rooms were found to make Spaces from"}));
  // The list is empty as in the line before, but while searching the reason must not claim that no
  // rooms were found.
  EXPECT_EQ(createState({}, true), (CreateState{false, "Looking for rooms\u2026"}));
  // A skipped room begins unticked but may be ticked by hand, and then it counts like any other,
  // giving 2 Spaces.
  rows[1].use = true;
  rows[0].use = true;
  EXPECT_EQ(createTitle(ticked(rows)), "Create 2 Spaces");
}

// Done counts finished sheets, so the sheet named is done + 1, held at the total: 11 of 12 reads
// as sheet 12, and so does 12 of 12. A single sheet gives no progress text.
TEST(RoomProposalsTest, ProgressOnSeveralSheetsCountsTheRoomsSoFar) {
  struct Case {
    Json message;
    // The rooms found before this message. The message's own n is added to it, so 12 and 5 read as
    // 17 rooms so far, and a sum of 0 leaves the count out of the text.
    long long foundBefore;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {{{"done", 0}, {"total", 1}, {"n", 4}}, 0, std::nullopt},
      {{{"done", 11}, {"total", 12}, {"n", 0}}, 0, "Looking for rooms on sheet 12 of 12\u2026"},
      {{{"done", 2}, {"total", 12}, {"n", 5}}, 12, "Looking for rooms on sheet 3 of 12\u2026 17 rooms so far."},
      {{{"done", 12}, {"total", 12}, {"n", 1}}, 0, "Looking for rooms on sheet 12 of 12\u2026 1 room so far."},
      {{{"done", "x"}, {"total", 3}}, 0, "Looking for rooms on sheet 1 of 3\u2026"},
  };
  for (const auto& c : cases) {
    // A value that is missing or not a number is read as 0, so done "x" still names sheet 1 of 3.
    auto p = progressOf(c.message);
    EXPECT_EQ(progress(p.done, p.total, c.foundBefore + p.n), c.text) << c.message.dump();
  }
  EXPECT_EQ(searching(false), "Looking for rooms on this sheet\u2026");
  EXPECT_EQ(searching(true), "Looking for rooms on every sheet\u2026");
}

// Each run of white space inside the name becomes one space and the ends are trimmed. A name with
// nothing left gives nullopt, so the caller can tell it from a real edit and keep the old name.
TEST(RoomProposalsTest, NamesTypedWithBreaksBecomeWordsAndBlanksKeepTheName) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Main\n   Hall", "Main Hall"}, {"  Lobby ", "Lobby"}, {"\t\n  ", std::nullopt}, {"", std::nullopt}, {"A  B\tC", "A B C"}};
  for (const auto& [typed, want] : cases) EXPECT_EQ(editedName(typed), want) << typed;
}

// The list for the engine holds just the ticked rooms, so B is missing and the renamed C moves up
// to index 1.
TEST(RoomProposalsTest, TheTickedRoomsGoBackWithTheirOutlineUnchangedAndTheScopeIsAllOrTheSheet) {
  auto rows = fromAnswer(answerOf({proposal("A"), proposal("B", "already a Space"), proposal("C")}), 0);
  rows[2].name = "Kitchen";
  Json list = createList(rows);
  ASSERT_EQ(list.size(), 2u);
  // The row goes back with five of its values: page, name, points and colour, in the engine's
  // keys, without label or area text. C has the second palette colour because A used the first and
  // the skipped B used none.
  EXPECT_EQ(list[1], (Json{{"page", 2}, {"name", "Kitchen"}, {"points", {{0, 0}, {1, 0}, {1, 1}}}, {"colour", "#E5007D"}}));
  // With every sheet chosen the page number is ignored. Otherwise the page is sent inside an
  // array, even though it is a single number.
  EXPECT_EQ(pagesArgument(true, 4), Json("all"));
  EXPECT_EQ(pagesArgument(false, 4), Json::array({4}));
  EXPECT_EQ(scopeTooltip(1), "This document has one sheet");
  EXPECT_EQ(scopeTooltip(2), "Look for rooms on the sheet on screen or on every sheet");
  EXPECT_EQ(note(rows[1]), "already a Space");
  // The name of the space already there is added to the note after the reason, whereas without a
  // reason it would not be shown.
  rows[1].existing = "Hall";
  EXPECT_EQ(note(rows[1]), "already a Space: Hall");
}
