/*
 * Checks the form state that engine messages update, and the texts and switches derived from it.
 * applyForm and applyFormField change a FormState in place, and panelShown then reads the focused
 * field from it. The status, alert and highlight tests need no such state and compare plain
 * results.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/forms/FormState.hpp"

using namespace quova;

// A valid "unsupported" list replaces the script names, even with 0 fields. Without one, the old
// names stay while there are fields and are emptied at 0. Only the reason "load" reports loaded
// and drops the focused field.
TEST(FormState, FormMessagesSetCountScriptsAndFocus) {
  struct Case {
    const char* name;
    Json body;
    long long fields;
    std::vector<std::string> scripts;
    bool focusKept;
    bool loaded;
    bool dirty;
  } cases[] = {
      {"load with scripts", {{"fields", 6}, {"unsupported", {"Name:format"}}, {"reason", "load"}}, 6, {"Name:format"}, false, true, false},
      {"no fields key empties count and scripts", Json::object(), 0, {}, true, false, false},
      {"unsupported with 0 fields still recorded", {{"fields", 0}, {"unsupported", {"A:calculate"}}}, 0, {"A:calculate"}, true, false, false},
      {"fields without unsupported keeps the names", {{"fields", 3}, {"reason", "change"}}, 3, {"old"}, true, false, false},
      {"a mistyped list counts as absent", {{"fields", 2}, {"unsupported", {"x", 1}}}, 2, {"old"}, true, false, false},
      {"mistyped fields count as 0", {{"fields", "7"}, {"dirty", true}}, 0, {}, true, false, true},
      {"dirty true marks the document", {{"fields", 1}, {"dirty", true}}, 1, {"old"}, true, false, true},
      {"dirty false asks nothing", {{"fields", 1}, {"dirty", false}}, 1, {"old"}, true, false, false},
  };
  for (const auto& c : cases) {
    forms::FormState state;
    // The state starts with a script name and a focused field, so that a kept value can be told
    // from a cleared one.
    state.scriptsNotRun = {"old"};
    state.focusedField = Json{{"name", "Name"}};
    auto update = forms::applyForm(state, c.body);
    EXPECT_EQ(state.fieldCount, c.fields) << c.name;
    EXPECT_EQ(state.scriptsNotRun, c.scripts) << c.name;
    EXPECT_EQ(state.focusedField.has_value(), c.focusKept) << c.name;
    EXPECT_EQ(update.loaded, c.loaded) << c.name;
    EXPECT_EQ(update.markDirty, c.dirty) << c.name;
  }
}

// The panel needs both a focused field and a true second argument; either one missing hides it.
TEST(FormState, FocusedFieldAndThePanel) {
  forms::FormState state;
  forms::applyFormField(state, {{"field", {{"name", "Qty"}, {"type", "text"}}}});
  ASSERT_TRUE(state.focusedField);
  EXPECT_EQ(json::str(*state.focusedField, "name"), "Qty");
  EXPECT_TRUE(forms::panelShown(state, true));
  // A selected markup keeps the panel hidden; clearing the selection shows it again.
  EXPECT_FALSE(forms::panelShown(state, false));
  // A message without a field, or with a field of another type, hides it.
  for (const Json& body : {Json::object(), Json{{"field", nullptr}}, Json{{"field", "Qty"}}}) {
    // Focus is set again before each body, so an empty focusedField afterwards is the work of that
    // body and not left over from the one before.
    forms::applyFormField(state, {{"field", {{"name", "Qty"}}}});
    forms::applyFormField(state, body);
    EXPECT_FALSE(state.focusedField) << body.dump();
    EXPECT_FALSE(forms::panelShown(state, true)) << body.dump();
  }
}

// A count of zero or less gives an empty text, even with scripts not run. Singular and plural are
// chosen separately for each number: 2 and 5 give "2 fields (5 scripts not run)", while 1 and 1
// use both singulars.
TEST(FormState, StatusText) {
  struct Case {
    long long fields, notRun;
    const char* text;
  } cases[] = {
      {0, 0, ""},         {0, 4, ""},  {-1, 1, ""},
      {1, 1, "1 field (1 script not run)"},
      {3, 0, "3 fields"}, {2, 5, "2 fields (5 scripts not run)"},
      {1, 0, "1 field"},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::statusText(c.fields, c.notRun), c.text) << c.fields << "/" << c.notRun;
}

// The developer line has to stay on one line, so the line break in the message becomes " | "
// there, while the user's text keeps it.
TEST(FormState, AlertTexts) {
  auto named = forms::alertOf({{"name", "Qty"}, {"message", "Qty takes a number.\nLetters were typed."}});
  EXPECT_EQ(named.title, "\u201CQty\u201D can't take that value");
  EXPECT_EQ(named.text, "Qty takes a number.\nLetters were typed.\n\nThe field keeps the value it had.");
  EXPECT_EQ(named.devLine, "[form] alert Qty: Qty takes a number. | Letters were typed.");
  // A name that isn't a string counts as missing: the title becomes general and the developer line
  // shows "-". The missing message counts as empty, which leaves the closing sentence behind its
  // two line breaks.
  auto unnamed = forms::alertOf({{"name", 4}});
  EXPECT_EQ(unnamed.title, "Some values weren't filled in");
  EXPECT_EQ(unnamed.text, "\n\nThe field keeps the value it had.");
  EXPECT_EQ(unnamed.devLine, "[form] alert -: ");
}

// Only a stored boolean true turns the highlight on; a missing key, the string "yes" and a
// DefaultsAccess without a reader all give false.
TEST(FormState, HighlightFromTheStandardDefaults) {
  // The transparent comparator lets find take the string_view key without building a std::string.
  std::map<std::string, Json, std::less<>> stored;
  // The reader holds the map by reference, so the changes to it below show up in later calls with
  // the same defaults.
  DefaultsAccess defaults{[&stored](std::string_view key) -> std::optional<Json> {
                            auto it = stored.find(key);
                            if (it == stored.end()) return std::nullopt;
                            return it->second;
                          },
                          nullptr};
  EXPECT_FALSE(forms::highlight(defaults));
  stored["formsHighlightFields"] = "yes";
  EXPECT_FALSE(forms::highlight(defaults));
  stored["formsHighlightFields"] = true;
  EXPECT_TRUE(forms::highlight(defaults));
  EXPECT_FALSE(forms::highlight(DefaultsAccess{}));
  EXPECT_EQ(forms::highlightCall(true), "window.quova.setFormHighlight(true)");
  EXPECT_EQ(forms::highlightCall(false), "window.quova.setFormHighlight(false)");
}
