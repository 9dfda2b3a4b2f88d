// The installed firm standard: how it is stored and read back, the lock queries, enforcement and
// filtering of tool styles, the subject and status lists with their refusals, the author rule and
// initials, and what the options bar and the hot colours take from it.
#include <gtest/gtest.h>

#include "StandardsTestSupport.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Theme.hpp"
#include "core/layout/OptionsBarModel.hpp"

using namespace quova;
using quova::test::StandardsTest;
using Opt = OptionsBarModel::Opt;

namespace {

// The raw text as stored, for tests that check the written form or its absence without going
// through the parsing in `Standards::installed()`.
std::optional<std::string> storedText() { return Settings::store().string(SettingsKey::profileStandards); }

// A locked "pen" entry with a red stroke and a width of 2.
Json lockedPen(bool locked = true) {
  // Passing false keeps the same style and changes only the flag, so a difference between the two
  // results comes from the lock alone.
  return {{"toolStyles", {{"pen", {{"locked", locked}, {"style", {{"stroke", "#E00000"}, {"width", 2}}}}}}}};
}

Json doorWindow() {
  // `freeText` set to false is what closes the list. There is no `locked` key, so the refusals
  // below don't depend on a lock.
  return {{"subjects", {{"values", {"Door", "Window"}}, {"freeText", false}}}};
}

}  // namespace

// --- Storage.

TEST_F(StandardsTest, TheStandardIsStoredAsCompactJsonWithKeysSortedAtEveryLevel) {
  Standards::setInstalled(Json::parse(R"({"subjects":{"values":["B","A"],"locked":true},"author":{"rule":"initials"}})"));
  // Sorting applies to object keys at both levels, but the array keeps its order, B before A,
  // since the order of a list's values is part of the standard.
  EXPECT_EQ(storedText(), R"({"author":{"rule":"initials"},"subjects":{"locked":true,"values":["B","A"]}})");
  EXPECT_EQ(Standards::installed(), Json::parse(*storedText()));
}

TEST_F(StandardsTest, StoredTextIsReadAsAStandardOnlyWhenItIsAnObject) {
  const struct {
    const char* text;
    bool installed;
  } cases[] = {
      {"{}", true},             // an empty standard counts as installed
      {R"({"scale":{}})", true},
      {"[1,2]", false},         // an array
      {"not json", false},
      {"", false},
      {"\"{}\"", false},        // a text
  };
  // Written straight to the store, past `setInstalled`, so only the reading side is tested. The
  // text "{}" counts as installed here, although `setInstalled` with an empty object removes the
  // standard.
  for (const auto& c : cases) {
    Settings::store().set(SettingsKey::profileStandards, std::string(c.text));
    EXPECT_EQ(Standards::installed().has_value(), c.installed) << c.text;
  }
  Settings::store().set(SettingsKey::profileStandards, 42);
  EXPECT_FALSE(Standards::installed()) << "a stored value that is not text";
}

TEST_F(StandardsTest, RemovingTheStandardRemovesItsNameAndMarkToo) {
  // No value and an empty object are two ways to ask for the same removal, and both must leave
  // nothing behind.
  for (const auto& removal : {std::optional<Json>(), std::optional<Json>(Json::object())}) {
    install(lockedPen(), "Office");
    // Written by hand so that there is a mark to remove. One left over could make the same
    // standard look already applied when it is installed again.
    Settings::store().set(SettingsKey::profileStandardsApplied, std::string("{}"));
    Standards::setInstalled(removal);
    EXPECT_FALSE(storedText());
    EXPECT_FALSE(Standards::sourceName());
    EXPECT_FALSE(Settings::store().string(SettingsKey::profileStandardsApplied));
  }
}

TEST_F(StandardsTest, AStandardThatCannotBeWrittenIsReportedAndRemoved) {
  install(lockedPen(), "Office");
  testing::internal::CaptureStderr();
  // The byte C3 opens a two-byte UTF-8 sequence that never ends, so the text can't be written as
  // JSON. The failure must not throw out of the call.
  Standards::setInstalled(Json{{"subjects", {{"values", {"bad \xC3"}}}}});  // not UTF-8
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[standards] couldn't store the firm standard\n");
  // The earlier standard and its name go as well. A failed write leaves no standard in force
  // rather than the old one under a wrong impression of success.
  EXPECT_FALSE(Standards::installed());
  EXPECT_FALSE(Standards::sourceName());
}

TEST_F(StandardsTest, TheExportedCopyKeepsTheToolSetLockButNotItsTools) {
  const Json standard = {{"toolSets", {{"locked", true}, {"tools", {{{"name", "Door"}}}}}}, {"scale", Json::object()}};
  // Only `tools` is cut out of the item. The lock stays, and so does an item that is itself empty,
  // like `scale` here.
  EXPECT_EQ(Standards::forExport(standard), (Json{{"toolSets", {{"locked", true}}}, {"scale", Json::object()}}));
  // An empty standard exports as nothing, just as a missing one does, so the caller has one case
  // to check.
  EXPECT_FALSE(Standards::forExport(Json::object()));
  EXPECT_FALSE(Standards::forExport(std::nullopt));
  install(standard);
  // Without an argument it reads the installed standard and gives the same result.
  EXPECT_EQ(Standards::forExport(), (Json{{"toolSets", {{"locked", true}}}, {"scale", Json::object()}}));
}

TEST(StandardItems, KeysAreMatchedExactly) {
  EXPECT_EQ(StandardItems::fromKey("scale"), StandardItem::scale);
  EXPECT_FALSE(StandardItems::fromKey("Scale"));
  EXPECT_EQ(StandardItems::all().size(), 11u);
  // Each key has to lead back to its own item, which also rules out two items sharing a key.
  for (auto item : StandardItems::all()) EXPECT_EQ(StandardItems::fromKey(StandardItems::key(item)), item);
  EXPECT_EQ(StandardItems::title(StandardItem::measureFormats), "Measurement labels");
  std::vector<std::string_view> titles;
  std::size_t items = 0;
  // Adds up the members of all groups. A new item therefore needs a group as well as a key, and
  // both counts of 11 have to be raised.
  for (const auto& [title, members] : StandardItems::groups()) {
    titles.push_back(title);
    items += members.size();
  }
  EXPECT_EQ(titles, (std::vector<std::string_view>{"Tool styles", "Colours", "Lists", "Scale and units", "People",
                                                   "Presets"}));
  EXPECT_EQ(items, 11u);
}

// --- Lock queries.

TEST_F(StandardsTest, WithNoStandardNothingIsLockedAndNothingListed) {
  for (auto item : StandardItems::all()) EXPECT_FALSE(Standards::isLocked(item));
  EXPECT_TRUE(Standards::lockedKeys(std::vector<std::string>{"pen", "rect"}).empty());
  EXPECT_TRUE(Standards::lockedOptions({"pen"}).empty());
  // The last argument decides what happens to nulls: true drops the key, false passes the null on.
  // This holds even with no standard installed.
  EXPECT_EQ(Standards::enforce("pen", {{"stroke", nullptr}, {"width", 3}}, true), (Json{{"width", 3}}));
  EXPECT_EQ(Standards::enforce("pen", {{"stroke", nullptr}}, false), (Json{{"stroke", nullptr}}));
  EXPECT_TRUE(Standards::subjectValues().empty());
  // Statuses give an empty optional here, where the subjects above give an empty list, so callers
  // must check the two differently.
  EXPECT_FALSE(Standards::statusValues());
  EXPECT_TRUE(Standards::subjectAllowed("Banana"));
  EXPECT_TRUE(Standards::statusAllowed("Banana"));
  EXPECT_FALSE(Standards::refusal({{"subject", "Door"}}, {{"subject", "Banana"}}));
  EXPECT_FALSE(Standards::readout());
  EXPECT_FALSE(Standards::hotColours());
  // The tip has a fallback text and stays usable without a standard, while the readout above gives
  // nothing at all.
  EXPECT_EQ(Standards::lockTip(), "Set by the firm profile");
  EXPECT_EQ(Standards::authorRule(), "fullName");
}

TEST_F(StandardsTest, OnlyTheBooleanTrueLocks) {
  // Texts, numbers and null are not converted, so a standard with "yes" or 1 leaves the item open.
  const struct {
    Json locked;
    bool locks;
  } cases[] = {{true, true}, {false, false}, {"yes", false}, {1, false}, {nullptr, false}};
  for (const auto& c : cases) {
    // Covers both places a lock can stand, on a whole item and on a single tool's entry, since
    // each is read by a different query.
    install({{"headers", {{"locked", c.locked}}}, {"toolStyles", {{"pen", {{"locked", c.locked}, {"style", {{"width", 2}}}}}}}});
    EXPECT_EQ(Standards::isLocked(StandardItem::headers), c.locks) << c.locked;
    EXPECT_EQ(Standards::lockedKeys("pen").contains("width"), c.locks) << c.locked;
  }
}

TEST_F(StandardsTest, TheLockedPenForcesItsKeysAndDisablesItsControls) {
  install(lockedPen(), "Office");
  // The style names only stroke and width. The locked stroke brings `color` with it, because the
  // two have to stay in step.
  EXPECT_EQ(Standards::lockedKeys("pen"), (std::set<std::string>{"stroke", "width", "color"}));
  EXPECT_EQ(Standards::lockedOptions({"pen"}), (std::set<Opt>{Opt::colour, Opt::width}));
  // The green color is overwritten by the stroke's #E00000, width goes from 5 to 2, and stroke is
  // added although the input had none: enforcing fills in missing keys as well as correcting them.
  EXPECT_EQ(Standards::enforce("pen", {{"color", "#00FF00"}, {"width", 5}}, false),
            (Json{{"stroke", "#E00000"}, {"color", "#E00000"}, {"width", 2}}));
  // Filtering removes the locked keys from a change and adds nothing, so here opacity alone gets
  // through.
  EXPECT_EQ(Standards::filter({{"width", 4}, {"opacity", 0.5}}, {"pen"}), (Json{{"opacity", 0.5}}));
  EXPECT_EQ(Standards::filter({{"color", "#00FF00"}}, {"pen"}), Json::object()) << "a locked stroke locks color";
  EXPECT_EQ(Standards::filter({{"width", 4}}, {"rect"}), (Json{{"width", 4}})) << "other tools keep theirs";
  EXPECT_EQ(Standards::lockTip(), "Set by Office");
  EXPECT_EQ(Standards::readout(), "Standards: Office");

  // Installed without a name this time, so the readout below falls back to "firm profile" and
  // "Office" must not linger.
  install(lockedPen(false));
  EXPECT_TRUE(Standards::lockedKeys("pen").empty());
  EXPECT_EQ(Standards::enforce("pen", {{"width", 5}}, false), (Json{{"width", 5}}));
  EXPECT_EQ(Standards::filter({{"width", 4}}, {"pen"}), (Json{{"width", 4}}));
  EXPECT_EQ(Standards::readout(), "Standards: firm profile");
}

TEST_F(StandardsTest, ALockedNullRemovesTheKeyAndSetsNoColor) {
  install({{"toolStyles",
            {{"arrow", {{"locked", true}, {"style", {{"stroke", nullptr}}}}},
             {"rect", {{"locked", true}, {"style", {{"stroke", "#00FF00"}, {"color", "#111111"}}}}}}}});
  // A null stroke still locks `color`, although there is no value to copy into it.
  EXPECT_EQ(Standards::lockedKeys("arrow"), (std::set<std::string>{"stroke", "color"}));
  // The null replaces the stroke and is handed on, with no color added. With the last argument
  // true, as below, the key disappears instead and only width is left.
  EXPECT_EQ(Standards::enforce("arrow", {{"stroke", "#E00000"}, {"width", 3}}, false),
            (Json{{"stroke", nullptr}, {"width", 3}}));
  EXPECT_EQ(Standards::enforce("arrow", {{"stroke", "#E00000"}, {"width", 3}}, true), (Json{{"width", 3}}));
  EXPECT_EQ(Standards::enforce("rect", {{"color", "#E00000"}}, false), (Json{{"stroke", "#00FF00"}, {"color", "#111111"}}))
      << "a locked style with its own color forces that color";
}

TEST_F(StandardsTest, ToolStylesHasNoLockOfItsOwnAndOnlyDictionariesAreTools) {
  install({{"toolStyles",
            {{"locked", true},
             {"pen", "red"},
             {"rect", {{"locked", true}, {"style", {{"width", 2}}}}}}}});
  // The flag on the item as a whole has no effect: tool styles are locked tool by tool.
  EXPECT_FALSE(Standards::isLocked(StandardItem::toolStyles));
  // "locked" sits beside the tool names but holds a boolean, and "pen" holds a text. Neither is an
  // object, so neither is taken as a tool.
  EXPECT_FALSE(Standards::toolEntry("locked", *Standards::installed()));
  EXPECT_FALSE(Standards::toolEntry("pen", *Standards::installed()));
  // Given several names, the query returns the locked keys of all of them together; those that
  // aren't tools add nothing.
  EXPECT_EQ(Standards::lockedKeys(std::vector<std::string>{"locked", "pen", "rect"}), (std::set<std::string>{"width"}));
}

TEST_F(StandardsTest, TheOptionsBarLocksTheGroupsOfTheSelectionsTypes) {
  install({{"toolStyles",
            {{"rect", {{"locked", true}, {"style", {{"stroke", "#E00000"}, {"fontSize", nullptr}}}}},
             {"ellipse", {{"locked", false}, {"style", {{"width", 2}}}}}}},
           {"hotColours", {{"locked", true}, {"colours", Json::array()}}}},
          "Brenmoor Standard");
  // Stroke leads to the colour group and fontSize to the size group. The null value of fontSize
  // still locks its control.
  auto l = OptionsBarModel::locks("rect", Json::array(), true);
  EXPECT_EQ(l.groups, (std::set<Opt>{Opt::colour, Opt::size}));
  EXPECT_TRUE(l.hotColours);
  EXPECT_TRUE(l.strokeWell());
  EXPECT_TRUE(l.fillWell()) << "locked hot colours lock both wells";
  // The selection's types decide, not the tool.
  l = OptionsBarModel::locks("rect", Json::array({{{"id", "e"}, {"type", "ellipse"}}}), true);
  // The tool is still rect, whose entry is locked, but the selected ellipse has an unlocked one,
  // so no group is locked.
  EXPECT_TRUE(l.groups.empty());
  // The standards editor's own bar is never locked.
  l = OptionsBarModel::locks("rect", Json::array(), false);
  EXPECT_TRUE(l.groups.empty());
  // The last argument switches off the hot colour lock too, not just the groups.
  EXPECT_FALSE(l.hotColours);
  EXPECT_EQ(Standards::lockTip(), "Set by Brenmoor Standard");
}

TEST_F(StandardsTest, AStandardWrittenInAnotherWayTakesEffectOnTheNextQuery) {
  install(lockedPen());
  EXPECT_FALSE(Standards::lockedKeys("pen").empty());
  // Written past `setInstalled`, so no code that changes the standard gets a chance to clear
  // anything. Each query has to read the store again.
  Settings::store().set(SettingsKey::profileStandards, std::string("{\"toolStyles\":{}}"));
  EXPECT_TRUE(Standards::lockedKeys("pen").empty()) << "no cache between queries";
}

// --- Lists.

TEST_F(StandardsTest, AClosedSubjectListAllowsItsValuesIgnoringCaseAndSpaces) {
  install(doorWindow());
  const struct {
    const char* subject;
    bool allowed;
  } cases[] = {{"door", true}, {" \tWindow  ", true}, {"Banana", false}, {"", true}, {"  ", true}, {"Doors", false}};
  // Both sides are compared without case and surrounding blanks, but as whole texts, so Doors
  // doesn't match Door. An empty or blank subject passes even on a closed list, so that a subject
  // can be cleared.
  for (const auto& c : cases) EXPECT_EQ(Standards::subjectAllowed(c.subject), c.allowed) << c.subject;
  EXPECT_EQ(Standards::subjectValues(), (std::vector<std::string>{"Door", "Window"}));

  install({{"subjects", {{"values", {"Door"}}}}});
  EXPECT_TRUE(Standards::subjectAllowed("Banana")) << "a list without freeText is free";
  // One value that isn't a text voids the whole list rather than being skipped, even though the
  // list is marked as closed.
  install({{"subjects", {{"values", {"Door", 3}}, {"freeText", false}}}});
  EXPECT_TRUE(Standards::subjectValues().empty()) << "values that are not all texts are no list";
}

TEST_F(StandardsTest, AChangedSubjectOffTheListIsRefusedWithTheExactSentence) {
  install(doorWindow(), "Office");
  // Takes the values before and after the change and returns the sentence to show, or nothing if
  // the change is allowed.
  EXPECT_EQ(Standards::refusal({{"subject", "Door"}}, {{"subject", "Banana"}}),
            "\u201C" "Banana\u201D isn't on the Subject list of \u201COffice\u201D, which allows only: Door, Window.");
  // The subject was off the list already and doesn't change, so other fields of an older markup
  // can still be edited.
  EXPECT_FALSE(Standards::refusal({{"subject", "Banana"}, {"contents", "a"}}, {{"subject", "Banana"}, {"contents", "b"}}))
      << "only a change is checked";
  // Moving from a value off the list to one on it is allowed, with the same tolerance for case and
  // spaces.
  EXPECT_FALSE(Standards::refusal({{"subject", "Banana"}}, {{"subject", " window"}}));

  install(doorWindow());
  // An empty object stands for no earlier values, so the subject counts as changed. Without a name
  // the sentence says "the firm standard", with no quotation marks.
  EXPECT_EQ(Standards::refusal({}, {{"subject", "Banana"}}),
            "\u201C" "Banana\u201D isn't on the Subject list of the firm standard, which allows only: Door, Window.");
}

TEST_F(StandardsTest, TheSubjectIsCheckedBeforeTheStatus) {
  Json standard = doorWindow();
  standard["statuses"] = {{"values", {"Open", "None", "Closed"}}, {"freeText", false}};
  install(standard, "Office");
  // Both values are off their lists, but only the first problem is told, so the sentence names a
  // single field.
  EXPECT_EQ(Standards::refusal({}, {{"subject", "Banana"}, {"status", "Maybe"}}),
            "\u201C" "Banana\u201D isn't on the Subject list of \u201COffice\u201D, which allows only: Door, Window.");
  // The sentence lists the values in the standard's order, while `statusValues` below moves None
  // to the front.
  EXPECT_EQ(Standards::refusal({}, {{"subject", "Door"}, {"status", "Maybe"}}),
            "\u201CMaybe\u201D isn't on the Status list of \u201COffice\u201D, which allows only: Open, None, Closed.");
  EXPECT_FALSE(Standards::refusal({{"status", "Open"}}, {{"status", "none"}})) << "None is always a status";
  EXPECT_EQ(Standards::statusValues(), (std::vector<std::string>{"None", "Open", "Closed"}));
}

TEST_F(StandardsTest, AFreeStatusListIsFollowedByTheStandardAndCustomStatuses) {
  Settings::store().set(SettingsKey::profileStatuses, Json{"Closed", "Held", "Accepted", "Void"});
  install({{"statuses", {{"values", {"Open", "None", "Closed"}}}}});
  // The standard's list comes first, with None moved to the front, then the remaining built-in
  // statuses, then the custom ones. Closed and Accepted are in the custom list too but appear
  // once, at their earlier place.
  EXPECT_EQ(Standards::statusValues(), (std::vector<std::string>{"None", "Open", "Closed", "Accepted", "Rejected",
                                                                 "Cancelled", "Completed", "Held", "Void"}));
  EXPECT_TRUE(Standards::statusAllowed("Anything"));
}

TEST_F(StandardsTest, HotColoursNeedAHexAndAreNamedByItWithoutAName) {
  // The first colour has no name and takes its hex as one. The second has no hex and is dropped,
  // so two of the three are left, in order.
  install({{"hotColours", {{"colours", Json::array({{{"hex", "#C00000"}}, {{"name", "Nameless"}}, {{"name", "Ok"}, {"hex", "#00A000"}}})}}}});
  const std::vector<HotColour> expected = {{"#C00000", "#C00000"}, {"Ok", "#00A000"}};
  EXPECT_EQ(Standards::hotColours(), expected);
  EXPECT_EQ(Theme::hot(), expected) << "the standard's colours replace the built-in ones";

  install({{"hotColours", {{"colours", Json::array()}, {"locked", true}}}});
  // An empty list counts as no list, even when locked, so the palette can't end up without
  // colours.
  EXPECT_FALSE(Standards::hotColours());
  EXPECT_EQ(Theme::hot(), Theme::builtInHot()) << "an empty list leaves the built-in one in force";
}

TEST_F(StandardsTest, PresetsKeepOnlyDictionariesAndHeaderPresetsWithASpec) {
  install({{"headers", {{"presets", {{{"name", "A"}, {"spec", {{"headerLeft", "x"}}}}, {{"name", "B"}, {"spec", "x"}}}}}},
           {"legends", {{"templates", {{{"name", "T"}}}}}}});
  // Preset B is an object but its `spec` is a text, so it is dropped. The size is asserted because
  // the next line reads element 0.
  ASSERT_EQ(Standards::headerPresets().size(), 1u);
  EXPECT_EQ(Standards::headerPresets()[0]["name"], "A");
  EXPECT_EQ(Standards::legendTemplates(), (std::vector<Json>{{{"name", "T"}}}));
  install({{"legends", {{"templates", {{{"name", "T"}}, "x"}}}}});
  // A single entry that isn't an object empties the whole list of templates, valid ones included.
  EXPECT_TRUE(Standards::legendTemplates().empty());
}

// --- Author.

TEST_F(StandardsTest, TheAuthorRuleFollowsTheLockThenTheUserThenTheItem) {
  const struct {
    std::optional<Json> item;
    std::optional<std::string> own;
    const char* rule;
  } cases[] = {
      {Json{{"rule", "initials"}, {"locked", true}}, "fullName", "initials"},  // a lock wins
      {Json{{"rule", "initials"}}, "fullName", "fullName"},                    // unlocked, the user's choice wins
      {Json{{"rule", "initials"}}, std::nullopt, "initials"},                  // else the item's rule
      {Json{{"locked", true}}, "initials", "initials"},                        // a lock without a rule
      {std::nullopt, std::nullopt, "fullName"},
  };
  for (const auto& c : cases) {
    // Also removes the user's own rule, which would otherwise carry over into the cases where
    // `own` is empty.
    clear();
    // Without an author item an unrelated one is installed, so the last case tests a standard that
    // says nothing about authors, not a missing standard.
    install(c.item ? Json{{"author", *c.item}} : Json{{"scale", Json::object()}});
    if (c.own) Settings::store().set(SettingsKey::authorRule, *c.own);
    EXPECT_EQ(Standards::authorRule(), c.rule);
  }
  // The last case left no rule of the user's own, so the unlocked item further down decides by
  // itself and gives the full name.
  install({{"author", {{"rule", "initials"}, {"locked", true}}}});
  EXPECT_EQ(Standards::author("Tova P Wren"), "TPW");
  install({{"author", {{"rule", "fullName"}}}});
  EXPECT_EQ(Standards::author("Tova P Wren"), "Tova P Wren");
}

TEST_F(StandardsTest, SettingTheAuthorRuleStoresItAndTellsTheSettingsObservers) {
  int changes = 0;
  // The handle is held in a local variable for the length of the test, as the callback writes to
  // `changes` by reference.
  auto observation = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange), [&](const Notification&) { ++changes; });
  Standards::setAuthorRule("initials");
  // Exactly one notification for one change, so observers don't refresh twice.
  EXPECT_EQ(changes, 1);
  // No standard is installed here, so the stored choice of the user decides.
  EXPECT_EQ(Standards::authorRule(), "initials");
}

TEST(StandardsInitials, TakeTheFirstLetterOrDigitOfTheFirstThreePieces) {
  // Spaces, tabs and hyphens all separate pieces, and runs of them make no empty ones. In the
  // third row signs before the first letter or digit are skipped: 9lives gives 9, (x)ray gives X
  // and 2nd gives 2. Two pieces can give three characters, as ß becomes SS.
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"Tova P Wren", "TPW"},
      {"anna-lena van der berg", "ALV"},  // five words joined by spaces and hyphens
      {"-9lives \t(x)ray --2nd", "9X2"},  // pieces beginning with hyphens, digits and signs
      {"", ""},
      {"  - \t", ""},
      {"\u00DFimon \u00E9mile", "SS\u00C9"},  // the full upper case: ß gives SS
      {"!!! Ada", "A"},                       // a piece without a letter or digit gives nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Standards::initials(c.name), c.initials) << c.name;
}
