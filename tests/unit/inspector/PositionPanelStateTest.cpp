// The Position rows of the Properties form: the number texts, late answers, fields being edited,
// locks, the scale line, and what ending the editing of a field sends.
#include <gtest/gtest.h>

#include "core/inspector/PositionPanelState.hpp"

namespace quova::inspector {
namespace {

using CommitKind = PositionPanelState::Commit::Kind;

// The four numbers take different paths through positionNumber: 10 is whole, 10.5 loses one zero,
// 10.25 keeps both decimals, and 12.001 rounds to 12.00 and then shows as 12.0.
const std::string geometry =
    R"({"x":10.5,"y":10,"w":10.25,"h":12.001,"locked":false,)"
    R"("scaled":{"x":"3'-6\"","y":"3'-4\"","w":"3'-5\"","h":"4'-0\""}})";

TEST(PositionPanelState, NumbersShowWholeOrWithTwoDecimalsLessOneTrailingZero) {
  // A number that is not whole is rounded to two decimals and then loses at most one zero, so
  // 12.001 becomes "12.00" and ends as "12.0", not "12". Whole numbers skip that step, and a very
  // large one such as 1e20 falls back to exponent form.
  const std::pair<double, const char*> cases[] = {
      {10, "10"},      {10.5, "10.5"},   {10.25, "10.25"},  {12.001, "12.0"},   {-0.5, "-0.5"},
      {0, "0"},        {1234.567, "1234.57"}, {-72, "-72"},  {1e20, "1e+20"},   {9007199254740992.0, "9007199254740992"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(positionNumber(value), text) << value;
}

TEST(PositionPanelState, AnAnswerFillsTheFieldsAndTheScaleLine) {
  PositionPanelState state;
  auto ask = state.show({"a", "b"}, true);
  // The assertion ends the test here, because the next lines dereference the optional.
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->script, R"(window.quova.selectionGeometry(["a","b"]))");
  auto fill = state.answer(ask->request, geometry, {});
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->texts, (std::map<std::string, std::string>{{"x", "10.5"}, {"y", "10"}, {"w", "10.25"}, {"h", "12.0"}}));
  EXPECT_TRUE(fill->enabled);
  // The line gives the size first and the position after it, although the answer lists x and y
  // before w and h.
  EXPECT_EQ(fill->scaled, "3'-5\" \u00D7 4'-0\" at 3'-6\", 3'-4\"");
}

TEST(PositionPanelState, ALockedBoxDisablesAndAMissingScaleHidesTheLine) {
  PositionPanelState state;
  auto ask = state.show({"a"}, true);
  // Here x has the wrong type, w and h are absent and there is no scaled part, yet the answer
  // still counts as readable and yields a fill.
  auto fill = state.answer(ask->request, R"({"x":"wide","y":3,"locked":true})", {});
  ASSERT_TRUE(fill);
  EXPECT_FALSE(fill->enabled);
  EXPECT_FALSE(fill->scaled.has_value());
  // Values that are missing or not numbers show as 0.
  EXPECT_EQ(fill->texts.at("x"), "0");
  EXPECT_EQ(fill->texts.at("w"), "0");
}

TEST(PositionPanelState, LateAndUnreadableAnswersAreDropped) {
  PositionPanelState state;
  auto first = state.show({"a"}, true);
  auto second = state.show({"b"}, true);
  // The second show raised the request number, so the first number no longer matches even though
  // the JSON itself is good.
  EXPECT_FALSE(state.answer(first->request, geometry, {})) << "an answer about the previous selection";
  // These texts either fail to parse or parse to something other than an object. A dropped answer
  // does not use up its request: after six refusals the same number is still accepted below.
  for (const char* text : {"", "null", "[1,2]", "\"text\"", "{not json"})
    EXPECT_FALSE(state.answer(second->request, std::string(text), {})) << text;
  EXPECT_FALSE(state.answer(second->request, std::nullopt, {}));
  EXPECT_TRUE(state.answer(second->request, geometry, {}));
}

TEST(PositionPanelState, AFieldBeingEditedKeepsTheUsersText) {
  PositionPanelState state;
  auto ask = state.show({"a"}, true);
  // The last argument names the fields being edited. w is left out of the texts, so the caller has
  // nothing to overwrite the typing with, and it is not recorded as shown either.
  auto fill = state.answer(ask->request, geometry, {"w"});
  ASSERT_TRUE(fill);
  EXPECT_FALSE(fill->texts.contains("w"));
  EXPECT_EQ(fill->texts.size(), 3u);
  EXPECT_FALSE(state.shown("w"));
}

TEST(PositionPanelState, NothingIsAskedWithoutADocumentOrIds) {
  PositionPanelState state;
  EXPECT_FALSE(state.show({}, true));
  EXPECT_FALSE(state.show({"a"}, false));
  // The counter rises even when show returns no request. Without that, an answer asked for an
  // earlier selection could still fill the fields after the selection was emptied.
  EXPECT_EQ(state.asked(), 2u) << "each showing still makes older answers late";
}

TEST(PositionPanelState, EndingTheEditingOfAField) {
  PositionPanelState state;
  auto ask = state.show({"a", "b"}, true);
  // The result is not needed, but the call is: commit compares against the texts that this answer
  // recorded.
  state.answer(ask->request, geometry, {});

  // An emptied field shows its text again; the same text sends nothing; anything else is sent as typed.
  auto restored = state.commit("x", " \t ", true);
  EXPECT_EQ(restored.kind, CommitKind::restore);
  EXPECT_EQ(restored.text, "10.5");
  EXPECT_EQ(state.commit("x", "10.5", true).kind, CommitKind::nothing);
  // The tab and the space around the value are trimmed, the inch mark is escaped for JSON, and the
  // ids come from the last show.
  auto sent = state.commit("w", "\t12'-6\" ", true);
  EXPECT_EQ(sent.kind, CommitKind::send);
  EXPECT_EQ(sent.script, R"(window.quova.setSelectionGeometry({"w":"12'-6\""}, ["a","b"]))");
  EXPECT_EQ(state.commit("w", "12'-6\"", true).kind, CommitKind::nothing) << "the sent text is what the field shows";

  // z is not one of the four fields. In the next line y is a field and "4" differs from the shown
  // "10", but the false flag alone stops the sending.
  EXPECT_EQ(state.commit("z", "4", true).kind, CommitKind::nothing);
  EXPECT_EQ(state.commit("y", "4", false).kind, CommitKind::nothing);
  // A field that never showed a value is emptied.
  PositionPanelState fresh;
  EXPECT_EQ(fresh.commit("h", "", true).text, "");
}

TEST(PositionPanelState, ARefusedValueAsksTheGeometryAgain) {
  PositionPanelState state;
  auto ask = state.show({"a"}, true);
  // No answer has arrived yet, so the commit goes ahead without a shown value for x. The typed
  // "abc" has to be replaced later by the geometry that the refusal asks for.
  state.commit("x", "abc", true);
  EXPECT_FALSE(state.sent(std::string(), true)) << "an empty answer is success";
  EXPECT_FALSE(state.sent(std::nullopt, true));
  auto refusal = state.sent(std::string("\"abc\" is not a length."), true);
  ASSERT_TRUE(refusal);
  // The refusal carries a new request with a higher number. That makes the answer to the first
  // request late, although the selection is still the same.
  ASSERT_TRUE(refusal->ask);
  EXPECT_FALSE(state.answer(ask->request, geometry, {})) << "the answer asked before the refusal is late";
  auto fill = state.answer(refusal->ask->request, geometry, {});
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->texts.at("x"), "10.5");
  EXPECT_FALSE(state.sent(std::string("refused"), false)->ask) << "no document: nothing asked";
}

}  // namespace
}  // namespace quova::inspector
