// Installing a firm standard and copying it into this computer's settings: the applied mark, what a
// later launch puts back, the tool chest's stamps and tool sets with the backup of what a launch
// replaces, the notifications, the engine payload, and what applying the standard to a document sends
// and says.
#include <gtest/gtest.h>

#include "StandardsTestSupport.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;

namespace {

// Records the Status menu rebuilds and the two change notifications, in order.
class StdInstallEvents {
 public:
  // The hook and both observers push into the same vector, so `seen` holds calls and notifications
  // in the order they really happen, not in the order they are registered here.
  StdInstallEvents() {
    Standards::setStatusMenuRebuild([this] { seen.push_back("rebuild"); });
    for (auto name : {Standards::didChange, Settings::didChange})
      observations_.push_back(NotificationCenter::defaultCenter().observe(
          std::string(name), [this](const Notification& n) { seen.push_back(n.name); }));
  }
  // The hook captures `this`, so it is taken out before the object goes. Otherwise the next
  // install in another test would call into a destroyed recorder.
  ~StdInstallEvents() { Standards::setStatusMenuRebuild(nullptr); }
  std::vector<std::string> seen;

 private:
  // Declared after `seen`, so it is destroyed before it: the vector the callbacks write to
  // outlives the handles.
  std::vector<NotificationCenter::Observation> observations_;
};

// One complete announcement, compared as a whole list. A missing, doubled or reordered step fails,
// so the menu has to be rebuilt before either notification is posted.
const std::vector<std::string> kStdInstallAnnounced = {"rebuild", "QuovaStandardsChanged", "QuovaSettingsChanged"};

// Read from the store at each call. An empty optional means that no mark is stored, which the
// tests keep apart from a mark with some text.
std::optional<std::string> stdInstallMark() { return Settings::store().string(SettingsKey::profileStandardsApplied); }

Json stdInstallStamp(const std::string& name) { return {{"type", "stamp"}, {"name", name}}; }
// `set` is written only when given. An entry without the key belongs to My Tools, so a null or
// empty value here would not build the same entry.
Json stdInstallTool(const std::string& name, std::optional<std::string> set = std::nullopt) {
  Json entry = {{"type", "rect"}, {"name", name}};
  if (set) entry["set"] = *set;
  return entry;
}

// googletest names a suite after its fixture class, so this empty subclass gives these tests a
// suite of their own while they share the base fixture's setup.
class StandardsInstallTest : public test::StandardsTest {};

}  // namespace

TEST_F(StandardsInstallTest, InstallingAnEmptyStandardRemovesItAndSaysSo) {
  Standards::install({{"author", {{"rule", "initials"}}}}, "Office", nullptr);
  // An assertion, because the later check that the mark is gone proves something only if there was
  // one.
  ASSERT_TRUE(stdInstallMark());
  // The recorder starts after the first install, so the list below holds just what the removal
  // announces.
  StdInstallEvents events;
  // An empty object is treated as a removal. The standard, its source name and the mark all go,
  // and the single report sentence says so.
  EXPECT_EQ(Standards::install(Json::object(), "Office", nullptr), std::vector<std::string>{"Standards removed."});
  EXPECT_FALSE(Standards::installed());
  EXPECT_FALSE(Standards::sourceName());
  EXPECT_FALSE(stdInstallMark());
  EXPECT_EQ(events.seen, kStdInstallAnnounced);
}

// The profile's tools are copied into the stored standard itself, so the checks read the installed
// standard and not the tool chest.
TEST_F(StandardsInstallTest, ToolSetsTakeTheProfilesToolsOnlyWhenTheyHaveNone) {
  const Json profile = {{"toolChest", {{"tools", {stdInstallTool("Door")}}}}};
  const struct {
    const char* what;
    Json toolSets;
    Json profile;
    Json expected;
  } cases[] = {
      {"tools of its own stay", {{"tools", {stdInstallTool("Wall")}}}, profile, {{"tools", {stdInstallTool("Wall")}}}},
      {"filled from the profile", {{"locked", true}}, profile, {{"locked", true}, {"tools", {stdInstallTool("Door")}}}},
      {"no profile, no tools", {{"locked", true}}, nullptr, {{"locked", true}}},
  };
  // Each install replaces the one before it, so no cleanup is needed between cases. In the second,
  // `locked` stays and Door is added beside it.
  for (const auto& c : cases) {
    Standards::install({{"toolSets", c.toolSets}}, "Office", c.profile);
    EXPECT_EQ((*Standards::installed())["toolSets"], c.expected) << c.what;
  }
  // The profile has tools here too, but a standard without a `toolSets` item must not gain one
  // from them. Otherwise it would start to govern a part it never mentioned.
  Standards::install({{"scale", Json::object()}}, "Office", profile);
  EXPECT_FALSE(Standards::installed()->contains("toolSets"));
  EXPECT_EQ(Standards::sourceName(), "Office");
}

TEST_F(StandardsInstallTest, WithoutAStandardNothingIsWrittenOrPosted) {
  StdInstallEvents events;
  // Called with force on, to show that forcing skips the mark comparison but not the need for an
  // installed standard.
  EXPECT_TRUE(Standards::applyToMac(true).empty());
  EXPECT_FALSE(stdInstallMark());
  EXPECT_TRUE(events.seen.empty());
}

// Styles are merged key by key into the user's defaults. For pen the stroke is replaced, the null
// removes `dash`, and `opacity`, which the standard doesn't mention, stays at 0.5.
TEST_F(StandardsInstallTest, ToolStylesSetRemoveAndColourFromTheStroke) {
  Settings::setToolDefaults({{"pen", {{"stroke", "#000000"}, {"opacity", 0.5}, {"dash", "dot"}}},
                             {"rect", {{"color", "#222222"}}}});
  Standards::install({{"toolStyles",
                       {{"pen", {{"style", {{"stroke", "#E00000"}, {"dash", nullptr}}}}},
                        {"rect", {{"style", {{"stroke", "#00FF00"}, {"color", "#0000FF"}}}}},
                        {"line", {{"style", "wide"}}},
                        {"text", {{"style", {{"fontSize", 12}}}}}}}},
                     "Office", nullptr);
  // Pen has a stroke but no color in its style, so color becomes #E00000 as well. Rect brings its
  // own color, #0000FF, which wins over its stroke. Line is left out because its style is a text
  // and not an object.
  EXPECT_EQ(Settings::toolDefaults(),
            (Json{{"pen", {{"stroke", "#E00000"}, {"color", "#E00000"}, {"opacity", 0.5}}},
                  {"rect", {{"stroke", "#00FF00"}, {"color", "#0000FF"}}},
                  {"text", {{"fontSize", 12}}}}));
  // The values are already in place from the install, yet the count is 3 again: it counts the
  // tools whose style was applied (pen, rect, text), not those that changed.
  EXPECT_EQ(Standards::applyToMac(true), std::vector<std::string>{"Tool styles: 3."});
}

TEST_F(StandardsInstallTest, ALaterLaunchPutsBackOnlyWhatIsLocked) {
  // One locked tool, one tool unlocked in so many words, an unlocked author rule and a scale with
  // no `locked` key at all. A missing key has to act like false.
  const Json standard = {
      {"toolStyles",
       {{"pen", {{"locked", true}, {"style", {{"width", 2}}}}}, {"rect", {{"locked", false}, {"style", {{"width", 5}}}}}}},
      {"author", {{"rule", "initials"}, {"locked", false}}},
      {"scale", {{"scale", {{"name", "1:50"}, {"worldUnit", "m"}}}}},
  };
  // The author rule is copied too, as the end of this test shows, but it adds no sentence to the
  // report.
  EXPECT_EQ(Standards::install(standard, "Office", nullptr),
            (std::vector<std::string>{"Tool styles: 2.", "Default scale: 1:50."}));
  // The user changes every value.
  Settings::setToolDefaults({{"pen", {{"width", 9}}}, {"rect", {{"width", 9}}}});
  Settings::store().set(SettingsKey::authorRule, std::string("fullName"));
  Settings::setDefaultScale(R"({"name":"mine"})");
  // Kept for comparison: neither a later launch nor a repeated copy of the same standard may
  // change the mark.
  const std::string mark = *stdInstallMark();

  StdInstallEvents events;
  // The mark matches and force is off, so only locked entries are copied. Pen goes back from 9 to
  // 2, while rect keeps the user's 9.
  EXPECT_EQ(Standards::applyToMac(false), std::vector<std::string>{"Tool styles: 1."});
  EXPECT_EQ(Settings::toolDefaults(), (Json{{"pen", {{"width", 2}}}, {"rect", {{"width", 9}}}}));
  EXPECT_EQ(Standards::authorRule(), "fullName");
  EXPECT_EQ(Settings::defaultScale(), (Json{{"name", "mine"}}));
  EXPECT_EQ(stdInstallMark(), mark);
  EXPECT_EQ(events.seen, kStdInstallAnnounced) << "a run that found a standard always announces it";

  // Forced, or with a mark that differs, everything is copied again.
  for (bool force : {true, false}) {
    // The first pass forces with a matching mark; the second doesn't force but finds a mark that
    // differs. Either reason alone must lead to the full copy.
    if (!force) Settings::store().set(SettingsKey::profileStandardsApplied, std::string("other"));
    // Set back in each pass, since the pass before left `initials` in the store and the check
    // below would then hold without any copy.
    Settings::store().set(SettingsKey::authorRule, std::string("fullName"));
    EXPECT_EQ(Standards::applyToMac(force), (std::vector<std::string>{"Tool styles: 2.", "Default scale: 1:50."}));
    EXPECT_EQ(Standards::authorRule(), "initials");
    // After the second pass this also shows that the full copy replaced `other` with the
    // standard's own mark.
    EXPECT_EQ(stdInstallMark(), mark);
  }
}

TEST_F(StandardsInstallTest, TheDefaultScaleTakesTheStandardsLabels) {
  const Json feet = {{"name", "1/4\" = 1'-0\""}, {"worldUnit", "ft"}, {"display", "decimalFt"}, {"precision", 2}};
  // The labels are given per unit system, and the scale's `worldUnit` picks one: `ft` takes the
  // `imperial` entry. The lock sits on the whole item, not on the entry.
  const Json imperial = {{"imperial", {{"display", "ftin"}, {"precision", 16}}}, {"locked", true}};
  Standards::install({{"scale", {{"scale", feet}, {"volumeDepthUnit", "in"}}}, {"measureFormats", imperial}}, "Office",
                     nullptr);
  // Only display and precision come from the labels: decimalFt with 2 becomes ftin with 16. Name
  // and unit are the scale's own.
  Json expected = feet;
  expected["display"] = "ftin";
  expected["precision"] = 16;
  EXPECT_EQ(Settings::defaultScale(), expected);
  EXPECT_EQ(Settings::volumeDepthUnit(), "in");

  // The user's own scale stays at the next launch but takes the locked labels; an unnamed default
  // scale is reported as "set".
  Settings::setDefaultScale(R"({"name":"mine","worldUnit":"yd","display":"in","precision":1})");
  // The labels are rewritten although the report is empty, so an empty report doesn't mean that no
  // setting changed.
  EXPECT_TRUE(Standards::applyToMac(false).empty());
  // `yd` takes the imperial labels just as `ft` does, so in with 1 becomes ftin with 16.
  EXPECT_EQ(Settings::defaultScale(),
            (Json{{"name", "mine"}, {"worldUnit", "yd"}, {"display", "ftin"}, {"precision", 16}}));
  Standards::install({{"scale", {{"scale", {{"worldUnit", "m"}}}}}}, "Office", nullptr);
  // Force is needed here: the install just stored a matching mark and this scale isn't locked, so
  // an ordinary run would leave it out.
  EXPECT_EQ(Standards::applyToMac(true), std::vector<std::string>{"Default scale: set."});
}

TEST_F(StandardsInstallTest, StampsAndToolSetsReplaceOnlyTheirOwnEntries) {
  // One entry of each kind the rules tell apart: a stamp, a tool without a set, and tools in two
  // named sets. What is left shows which kinds a case touched.
  const std::vector<Json> chest = {stdInstallStamp("Approved"), stdInstallTool("Mine"), stdInstallTool("Wall", "Walls"), stdInstallTool("Pipe", "Plumbing")};
  // Entries that stay keep their order, and the standard's are appended, stamps before tools. In
  // the third case Cut replaces Wall, Door replaces Mine, and Pipe stays because the standard has
  // nothing for Plumbing. An empty list differs by kind: it clears the stamps but leaves the tools
  // alone.
  const struct {
    const char* what;
    Json standard;
    std::vector<std::string> report;
    std::vector<Json> expected;
  } cases[] = {
      {"an empty stamp list removes every stamp", {{"stamps", {{"items", Json::array()}}}}, {"Stamps: 0."},
       {stdInstallTool("Mine"), stdInstallTool("Wall", "Walls"), stdInstallTool("Pipe", "Plumbing")}},
      {"tools without a set replace My Tools", {{"toolSets", {{"tools", {stdInstallTool("Door")}}}}}, {"Tool sets: 1."},
       {stdInstallStamp("Approved"), stdInstallTool("Wall", "Walls"), stdInstallTool("Pipe", "Plumbing"), stdInstallTool("Door")}},
      {"both, in order",
       {{"stamps", {{"items", {stdInstallStamp("Void")}}}}, {"toolSets", {{"tools", {stdInstallTool("Cut", "Walls"), stdInstallTool("Door")}}}}},
       {"Stamps: 1.", "Tool sets: 2."},
       {stdInstallTool("Pipe", "Plumbing"), stdInstallStamp("Void"), stdInstallTool("Cut", "Walls"), stdInstallTool("Door")}},
      {"an empty tool list changes nothing", {{"toolSets", {{"tools", Json::array()}}}}, {}, chest},
  };
  for (const auto& c : cases) {
    // Put back before each install, because the case before has already replaced part of the
    // chest.
    Settings::setToolChest(chest);
    EXPECT_EQ(Standards::install(c.standard, "Office", nullptr), c.report) << c.what;
    EXPECT_EQ(Settings::toolChest(), c.expected) << c.what;
  }
}

TEST_F(StandardsInstallTest, ALaunchKeepsWhatALockedItemReplacesInAProfileFile) {
  test::TempFolder backups("quova-standards-backup");
  const Json standard = {{"stamps", {{"items", {stdInstallStamp("Void")}}, {"locked", true}}},
                         {"toolSets", {{"tools", {stdInstallTool("Door")}}, {"locked", true}}}};
  Settings::setToolChest({stdInstallStamp("Approved"), stdInstallTool("Mine"), stdInstallTool("Pipe", "Plumbing")});
  // The install stores the mark, so the launch below takes the path that copies locked items only.
  // Both items are locked and so are still enforced.
  Standards::install(standard, "Office", nullptr);
  // The user adds their own stamp and tool again; the next launch replaces them.
  Settings::setToolChest({stdInstallStamp("Void"), stdInstallStamp("Checked"), stdInstallTool("Door"), stdInstallTool("Mine again")});
  // Takes the folder for backups and returns the report together with the path of the backup, if
  // one was written.
  const auto applied = Standards::applyAtLaunch(backups.path());
  EXPECT_EQ(applied.report, (std::vector<std::string>{"Stamps: 1.", "Tool sets: 1."}));
  EXPECT_EQ(Settings::toolChest(), (std::vector<Json>{stdInstallStamp("Void"), stdInstallTool("Door")}));
  // An assertion, since the path is dereferenced in the lines that follow.
  ASSERT_TRUE(applied.backup);
  EXPECT_EQ(applied.backup->parent_path(), backups.path());
  auto kept = ProfileFile::read(*applied.backup);
  ASSERT_TRUE(kept) << "the backup is a profile that Import reads";
  // Only what would be lost is kept. Void and Door were in the chest too, but the standard puts
  // them back, so the backup holds just Mine again and, below, Checked.
  EXPECT_EQ(ProfileFile::tools(*kept), std::vector<Json>{stdInstallTool("Mine again")});
  EXPECT_EQ((*kept)["stamps"], Json::array({stdInstallStamp("Checked")}));

  // A launch that gives back what was there keeps no backup.
  EXPECT_FALSE(Standards::applyAtLaunch(backups.path()).backup);
}

TEST_F(StandardsInstallTest, ThePayloadCarriesTheAuthorRuleAndTheDrawingsItems) {
  const Json styles = {{"pen", {{"locked", true}, {"style", {{"width", 2}}}}}};
  const Json subjects = {{"values", {"Door"}}, {"freeText", false}};
  // The author rule is sent even without a standard. With one, `name` is there too, as an empty
  // text if the profile has no name. Hot colours and the scale are left out, and the author's
  // `locked` flag isn't passed on.
  const struct {
    const char* what;
    std::optional<Json> standard;
    std::optional<std::string> name;
    Json expected;
  } cases[] = {
      {"no standard", std::nullopt, std::nullopt, {{"author", {{"rule", "fullName"}}}}},
      {"hot colours and a scale only", Json{{"hotColours", {{"colours", Json::array()}}}, {"scale", Json::object()}},
       "Office", {{"author", {{"rule", "fullName"}}}, {"name", "Office"}}},
      {"no profile name", Json{{"toolStyles", styles}, {"author", {{"rule", "initials"}, {"locked", true}}}},
       std::nullopt, {{"author", {{"rule", "initials"}}}, {"name", ""}, {"toolStyles", styles}}},
      {"every item the drawing uses",
       Json{{"toolStyles", styles}, {"subjects", subjects}, {"statuses", "odd"}, {"measureFormats", {{"locked", true}}}},
       "Office",
       {{"author", {{"rule", "fullName"}}},
        {"name", "Office"},
        {"toolStyles", styles},
        {"subjects", subjects},
        {"statuses", "odd"},
        {"measureFormats", {{"locked", true}}}}},
  };
  for (const auto& c : cases) {
    // Removes the standard and name of the case before, so the first case and the one without a
    // name start from nothing.
    clear();
    if (c.standard) install(*c.standard, c.name);
    EXPECT_EQ(Standards::pagePayload(), c.expected) << c.what;
  }
}

TEST_F(StandardsInstallTest, ADocumentGetsTheColumnsItLacksAndScalesForUnscaledSheets) {
  const Json quarter = {{"scale", {{"scale", {{"name", "1/4\" = 1'-0\""}, {"worldUnit", "ft"}}}}}};
  const Json unnamed = {{"scale", {{"scale", {{"worldUnit", "m"}}}}}};
  const Json cost = {{"key", "cost"}, {"name", "Cost"}};
  // Only the boolean false marks a sheet as unscaled. Positions 0 and 2 qualify; true, a missing
  // key and the text "false" don't, so a sheet whose state is unknown is not given a scale.
  const std::vector<Json> pages = {{{"scaleSet", false}}, {{"scaleSet", true}}, {{"scaleSet", false}},
                                   {{"label", "no record of its scale"}}, {{"scaleSet", "false"}}};
  // The first case has unscaled sheets but no scale in the standard, so none is planned. In the
  // last, the column is matched by name, ignoring case, although the keys `c` and `cost` differ.
  const struct {
    const char* what;
    std::vector<Json> docColumns;
    Json standard;
    std::vector<Json> profileColumns;
    std::vector<Json> pages;
    std::vector<std::size_t> sheets;
    std::string sentence;
  } cases[] = {
      {"nothing to do", {}, Json::object(), {}, pages, {}, "The document already follows the standard."},
      {"every sheet scaled", {}, quarter, {}, {{{"scaleSet", true}}}, {}, "The document already follows the standard."},
      {"one of each", {}, quarter, {cost}, {{{"scaleSet", false}}}, {0},
       "1 custom column added; 1 sheet without a scale set to 1/4\" = 1'-0\"."},
      {"unnamed scale, sheets by position", {}, unnamed, {}, pages, {0, 2},
       "2 sheets without a scale set to the default scale."},
      {"a name the document has, in other letters", {{{"key", "c"}, {"name", "COST"}}}, Json::object(), {cost}, {}, {},
       "The document already follows the standard."},
  };
  for (const auto& c : cases) {
    const auto plan = Standards::planDocument(c.docColumns, c.pages, c.standard, c.profileColumns);
    EXPECT_EQ(plan.sheets, c.sheets) << c.what;
    // `columns` is set exactly when something is added, so a plan without new columns carries no
    // list to send.
    EXPECT_EQ(plan.columns.has_value(), plan.columnsAdded > 0) << c.what;
    // Empty answers mean that nothing was refused, so the sentence describes the whole plan as
    // done.
    EXPECT_EQ(Standards::documentSentence(plan, {}), c.sentence) << c.what;
  }
}

TEST_F(StandardsInstallTest, WhatTheEngineRefusedIsSaidNotReportedAsDone) {
  const Json standard = {{"scale", {{"scale", {{"name", "1:50"}, {"worldUnit", "m"}}}}},
                         {"measureFormats", {{"metric", {{"display", "mm"}, {"precision", 0}}}}}};
  const auto plan = Standards::planDocument({}, std::vector<Json>(3, {{"scaleSet", false}}), standard,
                                            {{{"key", "cost"}, {"name", "Cost"}}});
  // The plan's scale already carries the labels for its unit: `m` takes the `metric` entry. They
  // are merged here although the item has no lock.
  EXPECT_EQ(plan.scale, (Json{{"name", "1:50"}, {"worldUnit", "m"}, {"display", "mm"}, {"precision", 0}}));
  // Sheet errors are keyed by position from 0, while the sentence counts from 1, so position 2 is
  // "sheet 3". Only the first sheet's message is quoted, and its full stop is dropped before a
  // semicolon and not doubled at the end.
  const struct {
    Standards::DocumentAnswers answers;
    std::string sentence;
  } cases[] = {
      {{"The document is read-only.", {{0, "The document is read-only."}, {1, "x"}, {2, "x"}}},
       "Couldn't add 1 custom column: The document is read-only; couldn't set the scale of 3 sheets (the first is "
       "sheet 1): The document is read-only."},
      {{std::nullopt, {{2, "There is no sheet 3."}}},
       "1 custom column added; 2 sheets without a scale set to 1:50; couldn't set the scale of 1 sheet (the first is "
       "sheet 3): There is no sheet 3."},
  };
  // Both cases use the same plan of three sheets. With one refused, 3 - 1 = 2 are reported as set;
  // with all three refused, that part is left out.
  for (const auto& c : cases) EXPECT_EQ(Standards::documentSentence(plan, c.answers), c.sentence);
}

TEST_F(StandardsInstallTest, TheEnginesAnswerIsReadForWhatItRefused) {
  Standards::DocumentPlan plan;
  plan.columns = Json::array({{{"key", "cost"}, {"name", "Cost"}}});
  plan.columnsAdded = 1;
  // Position 1 isn't planned, so an error reported for it must not be counted.
  plan.sheets = {0, 2};
  plan.scaleName = "1:50";
  // Of the six entries in the second case only the first counts: it refuses position 2, leaving 2
  // - 1 = 1 sheet done. A failed script, or an answer that isn't an object, is taken as a refusal
  // of the columns and of both sheets, so nothing is claimed as done.
  const struct {
    const char* what;
    std::optional<Json> value;
    std::optional<std::string> error;
    std::string sentence;
  } cases[] = {
      {"all done", Json{{"columnsError", nullptr}, {"sheetErrors", Json::array()}}, std::nullopt,
       "1 custom column added; 2 sheets without a scale set to 1:50."},
      {"a sheet refused, repeated and unplanned ones ignored",
       Json{{"sheetErrors", {{2, "No."}, {2, "Again."}, {1, "Not sent."}, {-1, "x"}, {"2", "x"}, {0}}}}, std::nullopt,
       "1 custom column added; 1 sheet without a scale set to 1:50; couldn't set the scale of 1 sheet (the first is "
       "sheet 3): No."},
      {"the script failed", std::nullopt, "ReferenceError: window.quova is undefined",
       "Couldn't add 1 custom column: ReferenceError: window.quova is undefined; couldn't set the scale of 2 sheets "
       "(the first is sheet 1): ReferenceError: window.quova is undefined."},
      {"no answer", Json("done"), std::nullopt,
       "Couldn't add 1 custom column: The drawing didn't answer; couldn't set the scale of 2 sheets (the first is "
       "sheet 1): The drawing didn't answer."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Standards::documentSentence(plan, Standards::documentAnswers(plan, c.value, c.error)), c.sentence) << c.what;
}
