// The Standards section's rows, detail line, buttons and locks, and the values the item editor starts
// from and hands back, for each kind of item.
#include <gtest/gtest.h>

#include "core/standards/MeasureFormat.hpp"
#include "core/standards/StandardSummary.hpp"
#include "core/standards/StandardsEditor.hpp"

using namespace quova;
using namespace quova::StandardsEditor;
using SEItem = StandardItem;
using SERow = StandardsEditor::Row;

namespace {

// Flattens the rows to text, marking groups with "# ", so that one comparison covers order, titles
// and which rows are headings.
std::vector<std::string> seTitles(const std::vector<SERow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back((row.kind == SERow::Kind::group ? "# " : "") + titleText(row));
  return out;
}

// The text stays empty because an item row is titled from its item.
SERow seItemRow(SEItem item) { return {SERow::Kind::item, "", item}; }
// A tool row carries the tool's id as its text and always belongs to the toolStyles item.
SERow seToolRow(const std::string& tool) { return {SERow::Kind::tool, tool, SEItem::toolStyles}; }

}  // namespace

// Six groups, one placeholder and ten items make seventeen rows. The placeholder stands only where
// tool rows would be; the other groups list their items whether or not they are set.
TEST(StandardsEditorRows, AnEmptyStandardListsTheGroupsThePlaceholderAndTheTenItems) {
  const auto rows = StandardsEditor::rows(Json::object());
  EXPECT_EQ(seTitles(rows),
            (std::vector<std::string>{"# Tool styles", "No tool styles", "# Colours", "Hot colours", "# Lists",
                                      "Subject values", "Status values", "# Scale and units", "Default scale",
                                      "Measurement labels", "# People", "Author shown as", "# Presets",
                                      "Headers & footers", "Stamps", "Legend templates", "Tool sets"}));
  for (const auto& row : rows) {
    // The placeholder can be selected too; only group headings cannot.
    EXPECT_EQ(selectable(row), row.kind != SERow::Kind::group) << titleText(row);
    if (row.kind == SERow::Kind::item) {
      EXPECT_TRUE(valueMuted(row, Json::object())) << titleText(row);
    }
  }
}

// Rect and text are in the catalogue and come first in its order. Alpha and zeta are not, so they
// follow in text order. The locked key holds no object and is therefore no tool.
TEST(StandardsEditorRows, ToolRowsFollowTheCatalogueThenTextOrderAndSkipStrayKeys) {
  const Json standard = {{"toolStyles",
                          {{"zeta", Json::object()},
                           {"text", Json::object()},
                           {"alpha", Json::object()},
                           {"rect", {{"style", {{"width", 3}}}}},
                           {"locked", true}}}};
  EXPECT_EQ(toolKeys(standard), (std::vector<std::string>{"rect", "text", "alpha", "zeta"}));
  const auto rows = StandardsEditor::rows(standard);
  ASSERT_GE(rows.size(), 5u);
  // Row 0 is the Tool styles heading, so the four tools take rows 1 to 4 and the next group begins
  // at row 5.
  EXPECT_EQ(rows[1], seToolRow("rect"));
  EXPECT_EQ(rows[4], seToolRow("zeta"));
  EXPECT_EQ(rows[5].kind, SERow::Kind::group);
  // A tool with no catalogue entry is shown by its id; an empty style reads as the defaults.
  EXPECT_EQ(titleText(rows[4]), "zeta");
  EXPECT_FALSE(valueMuted(rows[1], standard));
  EXPECT_EQ(valueText(rows[3], standard), Standards::styleSummary(Json::object()));
  // Tool styles with no dictionary entry show the placeholder.
  EXPECT_EQ(StandardsEditor::rows({{"toolStyles", {{"locked", true}}}})[1].kind, SERow::Kind::noTools);
}

// A read error comes before everything else in the line, and an empty standard gets a hint in
// place of a lock count. The part about being in use is added only when the flag is set.
TEST(StandardsEditorRows, TheDetailLineAndButtonsFollowWhatIsShown) {
  // The count is 3: author, statuses and pen. Scale is explicitly unlocked, and rect's "yes" is
  // text and not the boolean true, so it does not count.
  const Json twoLockedAndATool = {{"author", {{"rule", "initials"}, {"locked", true}}},
                                  {"statuses", {{"values", {"Open"}}, {"locked", true}}},
                                  {"scale", {{"locked", false}}},
                                  {"toolStyles", {{"pen", {{"locked", true}}}, {"rect", {{"locked", "yes"}}}}}};
  const struct {
    // Filled in the order: whether a profile is selected, its read error if there is one, its
    // name, and its standard.
    Shown shown;
    bool inUse;
    const char* line;
    // Edit stands for Edit and Capture, which need a profile that could be read. Remove stands for
    // Remove and both Apply buttons, which also need a standard that is not empty.
    bool edit, remove;
  } cases[] = {
      {{}, false, "Select a profile", false, false},
      {{true, std::nullopt, "Site", Json::object()},
       false,
       "\u201CSite\u201D has none yet: Capture Current Defaults, or Edit\u2026 an item",
       true,
       false},
      {{true, std::nullopt, "Site", {{"author", {{"rule", "fullName"}}}}},
       false,
       "of \u201CSite\u201D \u00B7 none locked: defaults each seat may change",
       true,
       true},
      {{true, std::nullopt, "Site", twoLockedAndATool},
       true,
       "of \u201CSite\u201D \u00B7 3 locked: enforced on every seat, shown disabled \u00B7 in use here",
       true,
       true},
      {{true, "The file isn't a profile.", "Profile", Json::object()},
       false,
       "Can't be changed: The file isn't a profile.",
       false,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detailLine(c.shown, c.inUse), c.line);
    EXPECT_EQ(enabled(Button::edit, c.shown), c.edit) << c.line;
    EXPECT_EQ(enabled(Button::capture, c.shown), c.edit) << c.line;
    for (auto b : {Button::remove, Button::applyToDocument, Button::applyToComputer})
      EXPECT_EQ(enabled(b, c.shown), c.remove) << c.line;
  }
  EXPECT_EQ(lockCount(twoLockedAndATool), 3);
}

// Three things must hold: a standard is installed here, the profile it came from is known, and its
// name equals the one shown exactly. Site 2 does not match Site.
TEST(StandardsEditorRows, TheStandardIsInUseOnlyWhenInstalledFromAProfileOfThatName) {
  const Json installed = {{"author", Json::object()}};
  EXPECT_TRUE(inUseHere("Site", installed, "Site"));
  EXPECT_FALSE(inUseHere("Site", installed, "Site 2"));
  EXPECT_FALSE(inUseHere("Site", std::nullopt, "Site"));
  EXPECT_FALSE(inUseHere("Site", installed, std::nullopt));
  // A name that is not text falls back to the word Profile, and standards that are not an object
  // count as empty, so malformed files still give the section something to show.
  EXPECT_EQ(profileName({{"name", 3}}), "Profile");
  EXPECT_EQ(standardOf({{"standards", "x"}}), Json::object());
}

// Subjects have no value, so their box is visible but cannot be set. Tool sets can be locked while
// absent from the standard, and pen can be locked with an empty entry.
TEST(StandardsEditorRows, LockBoxesNeedAValueExceptForToolSetsAndTools) {
  const Json standard = {{"author", {{"rule", "initials"}, {"locked", true}}},
                         {"toolStyles", {{"pen", Json::object()}}}};
  const struct {
    SERow row;
    // In order: the box is drawn, it is ticked, and it can be clicked.
    bool shown, on, settable;
  } cases[] = {
      {seItemRow(SEItem::author), true, true, true},
      {seItemRow(SEItem::subjects), true, false, false},
      {seItemRow(SEItem::toolSets), true, false, true},
      {seToolRow("pen"), true, false, true},
      {{SERow::Kind::noTools, "", SEItem::toolStyles}, false, false, false},
      {{SERow::Kind::group, "People", SEItem::toolStyles}, false, false, false},
  };
  for (const auto& c : cases) {
    const auto box = lock(c.row, standard);
    EXPECT_EQ(box.shown, c.shown) << titleText(c.row);
    EXPECT_EQ(box.on, c.on) << titleText(c.row);
    EXPECT_EQ(box.settable, c.settable) << titleText(c.row);
    // The tooltip depends only on whether the box can be set, not on whether it is ticked, and
    // rows without a box are skipped.
    if (box.shown) {
      EXPECT_EQ(box.tooltip,
                c.settable ? "Locked: every seat gets this value and can't change it" : "Set a value first");
    }
  }
}

// The whole standard is compared each time, so a change to a neighbouring item would show. Locking
// what is not there yet creates it with nothing but the lock, as for toolSets and rect, and the
// placeholder row changes nothing.
TEST(StandardsEditorRows, TogglingALockChangesOnlyThatLock) {
  const Json standard = {{"statuses", {{"values", {"Open"}}}}, {"toolStyles", {{"pen", {{"style", {{"width", 2}}}}}}}};
  const struct {
    SERow row;
    Json expected;
  } cases[] = {
      {seItemRow(SEItem::statuses),
       {{"statuses", {{"values", {"Open"}}, {"locked", true}}}, {"toolStyles", standard["toolStyles"]}}},
      {seItemRow(SEItem::toolSets),
       {{"statuses", standard["statuses"]}, {"toolStyles", standard["toolStyles"]}, {"toolSets", {{"locked", true}}}}},
      {seToolRow("pen"),
       {{"statuses", standard["statuses"]}, {"toolStyles", {{"pen", {{"style", {{"width", 2}}}, {"locked", true}}}}}}},
      {seToolRow("rect"),
       {{"statuses", standard["statuses"]},
        {"toolStyles", {{"pen", {{"style", {{"width", 2}}}}}, {"rect", {{"locked", true}}}}}}},
      {{SERow::Kind::noTools, "", SEItem::toolStyles}, standard},
  };
  for (const auto& c : cases) EXPECT_EQ(toggled(standard, c.row, true), c.expected) << titleText(c.row);
  // A malformed item is replaced by its lock.
  EXPECT_EQ(toggled({{"author", "x"}}, seItemRow(SEItem::author), false), (Json{{"author", {{"locked", false}}}}));
}

// An empty value means removal: the key itself goes, so the list returns to its placeholder and no
// empty item is left in the profile.
TEST(StandardsEditorRows, AnEditedItemReplacesItsValueAndAnEmptyOneRemovesIt) {
  const Json standard = {{"author", {{"rule", "initials"}}}, {"toolStyles", {{"pen", Json::object()}}}};
  EXPECT_EQ(withItem(standard, SEItem::author, {{"rule", "fullName"}}),
            (Json{{"author", {{"rule", "fullName"}}}, {"toolStyles", {{"pen", Json::object()}}}}));
  const Json withoutTools = withItem(standard, SEItem::toolStyles, Json::object());
  EXPECT_EQ(withoutTools, (Json{{"author", {{"rule", "initials"}}}}));
  EXPECT_EQ(StandardsEditor::rows(withoutTools)[1].kind, SERow::Kind::noTools);
}

// A selected tool still opens the whole toolStyles value, with the tool's id alongside to say
// where the editor starts. An item that is not set opens on an empty object and not on null.
TEST(StandardsEditorRows, EditOpensTheSelectedItemOrAllToolStyles) {
  const Json standard = {{"author", {{"rule", "initials"}}}, {"toolStyles", {{"pen", Json::object()}}}};
  const SERow author = seItemRow(SEItem::author), pen = seToolRow("pen"),
              none{SERow::Kind::noTools, "", SEItem::toolStyles};
  const SERow subjects = seItemRow(SEItem::subjects);
  const struct {
    // A pointer, so that null can stand for nothing being selected. The rows it points to are
    // declared before the table and outlive the loop.
    const SERow* row;
    SEItem item;
    std::optional<std::string> tool;
    Json value;
  } cases[] = {
      {nullptr, SEItem::toolStyles, std::nullopt, standard["toolStyles"]},
      {&none, SEItem::toolStyles, std::nullopt, standard["toolStyles"]},
      {&pen, SEItem::toolStyles, "pen", standard["toolStyles"]},
      {&author, SEItem::author, std::nullopt, standard["author"]},
      {&subjects, SEItem::subjects, std::nullopt, Json::object()},
  };
  for (const auto& c : cases) {
    const auto target = editTarget(standard, c.row);
    EXPECT_EQ(target.item, c.item);
    EXPECT_EQ(target.tool, c.tool);
    EXPECT_EQ(target.value, c.value);
  }
}

TEST(StandardsEditorValues, ToolStylesChangeLockAndRemoveOneToolsEntry) {
  // With no entries and no wish the editor starts on cloud. Otherwise it takes the first styled
  // tool in catalogue order, here pen before text, and a requested tool wins even without an entry
  // of its own.
  EXPECT_EQ(firstTool(Json::object(), std::nullopt), "cloud");
  EXPECT_EQ(firstTool({{"text", Json::object()}, {"pen", Json::object()}, {"locked", true}}, std::nullopt), "pen");
  EXPECT_EQ(firstTool({{"pen", Json::object()}}, "rect"), "rect");

  // The first change creates the entry, unlocked. The next one is merged key by key, so the width
  // of 5 remains when the stroke is added.
  Json value = withStyleChange(Json::object(), "pen", {{"width", 5}});
  EXPECT_EQ(value, (Json{{"pen", {{"locked", false}, {"style", {{"width", 5}}}}}}));
  value = withStyleChange(value, "pen", {{"stroke", "#00FF00"}});
  EXPECT_EQ(value["pen"]["style"], (Json{{"width", 5}, {"stroke", "#00FF00"}}));
  EXPECT_EQ(shownStyle(value, "pen")["width"], 5);
  EXPECT_FALSE(currentLocked(SEItem::toolStyles, value, "pen"));

  // Locking a tool that has no entry writes an empty style beside the lock, whereas toggled() in
  // the row list writes the lock alone for the same tool.
  EXPECT_EQ(withToolLock(Json::object(), "rect", true),
            (Json{{"rect", {{"style", Json::object()}, {"locked", true}}}}));
  EXPECT_TRUE(currentLocked(SEItem::toolStyles, withToolLock(value, "pen", true), "pen"));
  // The inner call removes pen. The outer one asks for rect, which has no entry, and must leave
  // the value as it is.
  EXPECT_EQ(withoutTool(withoutTool(value, "pen"), "rect"), Json::object());
  // An empty set of tool styles stays empty even when the lock is on. A lock added here would keep
  // withItem from seeing an empty value and removing the item.
  EXPECT_EQ(finished(SEItem::toolStyles, Json::object(), true), Json::object());

  EXPECT_EQ(toolTitle("nosuchtool", false), "nosuchtool");
  EXPECT_TRUE(toolTitle("pen", true).ends_with("  \u25CF"));
  EXPECT_NE(std::find(styledTools().begin(), styledTools().end(), "pen"), styledTools().end());
  EXPECT_NE(std::find(styledTools().begin(), styledTools().end(), "revcloud"), styledTools().end());
}

// The second entry has no name and uses its hex as one. The third has no hex and is skipped, so
// Bad moves up to index 2. The wells after it take the built-in colour of their own index, not the
// built-in list from its start.
TEST(StandardsEditorValues, WellsFillFromTheListThenTheBuiltInColours) {
  const Json three = {{"colours",
                       {{{"name", "Brick"}, {"hex", "#AA3311"}},
                        {{"hex", "#123456"}},
                        {{"name", "x"}},
                        {{"name", "Bad"}, {"hex", "zz"}}}}};
  const auto shown = wells(three);
  // Stops the test when the number is wrong, because the lines below index into the list up to
  // wellCount.
  ASSERT_EQ(shown.size(), wellCount);
  EXPECT_EQ(shown[0], (HotColour{"Brick", "#AA3311"}));
  EXPECT_EQ(shown[1], (HotColour{"#123456", "#123456"}));
  EXPECT_EQ(shown[2], (HotColour{"Bad", "zz"}));
  for (std::size_t i = 3; i < wellCount; ++i) EXPECT_EQ(shown[i], Theme::builtInHot()[i]);
  // Text that is no colour is drawn as opaque red, while wells() still hands on the stored zz
  // unchanged.
  EXPECT_EQ(wellColour("zz"), (Colour{1, 0, 0, 1}));
  EXPECT_EQ(wells({{"colours", "red"}}), Theme::builtInHot());
}

// The built-in name wins: #e00000 becomes Red in spite of the tooltip Brick, with its hex in
// capitals. A tooltip that only repeats the hex, as for a colour without a name, does not count as
// a name, so #123456 at position 3 becomes Colour 3.
TEST(StandardsEditorValues, AWellIsNamedByTheBuiltInColourThenItsTooltipThenItsPosition) {
  const struct {
    const char* hex;
    const char* tooltip;
    std::size_t position;
    Json expected;
  } cases[] = {
      {"#e00000", "Brick", 1, {{"name", "Red"}, {"hex", "#E00000"}}},
      {"#AA3311", "Brick", 2, {{"name", "Brick"}, {"hex", "#AA3311"}}},
      {"#123456", "#123456", 3, {{"name", "Colour 3"}, {"hex", "#123456"}}},
      {"#123456", "", 4, {{"name", "Colour 4"}, {"hex", "#123456"}}},
      {"zz", "Bad", 5, {{"name", "Bad"}, {"hex", "#FF0000"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(wellEntry(wellColour(c.hex), c.tooltip, c.position), c.expected) << c.hex;
}

// The first spelling is kept, so Accepted stays and the later accepted goes. Blank lines are
// dropped, and therefore \r\n adds no empty entry. Trimming covers the no-break and em spaces, and
// the comparison ignores case beyond plain ASCII, as the accented pair shows.
TEST(StandardsEditorValues, ListsSplitAtEveryLineBreakTrimAndDropRepeatsIgnoringCase) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Accepted\n  accepted \n\nRejected", {"Accepted", "Rejected"}},
      {"A\r\nB\rC\vD\fE", {"A", "B", "C", "D", "E"}},
      {"A\u0085B\u2028C\u2029D", {"A", "B", "C", "D"}},
      {"\t\u00A0Door\u2003\n\u00C9tage\n\u00E9TAGE", {"Door", "\u00C9tage"}},
      {" \n\t\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitList(c.text), c.lines) << c.text;
}

// An empty list is treated like a missing one: the second case shows this computer's statuses with
// free text on, although false is stored. Subjects have no such fallback and open blank.
TEST(StandardsEditorValues, ListsOpenOnTheirValuesOrThisComputersStatuses) {
  const std::vector<std::string> statuses{"None", "Accepted", "Rejected"};
  const struct {
    SEItem item;
    Json value;
    const char* text;
    bool freeText;
  } cases[] = {
      {SEItem::statuses, Json::object(), "None\nAccepted\nRejected", true},
      {SEItem::statuses, {{"values", Json::array()}, {"freeText", false}}, "None\nAccepted\nRejected", true},
      {SEItem::subjects, Json::object(), "", true},
      {SEItem::subjects, {{"values", {"Door", "Wall"}}, {"freeText", false}}, "Door\nWall", false},
  };
  for (const auto& c : cases) {
    const auto start = listStart(c.item, c.value, statuses);
    EXPECT_EQ(start.text, c.text);
    EXPECT_EQ(start.freeText, c.freeText) << c.text;
  }
  // The last two arguments are the free text box and the lock. The text is split as in splitList,
  // so open is dropped as a repeat of Open.
  EXPECT_EQ(listFinished(Json::object(), "Open\nopen\r\nShut", false, true),
            (Json{{"values", {"Open", "Shut"}}, {"freeText", false}, {"locked", true}}));
  // An emptied list removes the item, locked or not.
  EXPECT_EQ(listFinished({{"values", {"A"}}}, "  \n", true, true), Json::object());
}

// The title comes from the item's own scale, then from this computer's setting, then from 1/8" =
// 1'-0". The first case shows the item winning over a setting of 1:100.
TEST(StandardsEditorValues, TheScaleKeepsANameThatIsNoPresetAndTheDepthFallsBackToFeet) {
  const auto& presets = ScalePresets::all();
  // Read from the preset table, so the test keeps working when the presets are reordered.
  const std::string first = json::str(presets.front(), "name").value_or("");
  const struct {
    Json value;
    std::optional<Json> setting;
    std::string title;
    // True when the name is not among the presets. The list then has one title more, so that the
    // stored name can still be shown as selected.
    bool added;
  } cases[] = {
      {{{"scale", {{"name", first}}}}, Json{{"name", "1:100"}}, first, false},
      {Json::object(), Json{{"name", "Site plan"}}, "Site plan", true},
      {Json::object(), std::nullopt, "1/8\" = 1'-0\"", false},
      {{{"scale", {{"name", "Odd"}}}}, std::nullopt, "Odd", true},
  };
  for (const auto& c : cases) {
    const auto choice = scaleChoice(c.value, c.setting);
    EXPECT_EQ(choice.titles.size(), presets.size() + (c.added ? 1 : 0)) << c.title;
    EXPECT_EQ(choice.titles[choice.selected], c.title);
  }
  // Done on a name that is no preset keeps the stored scale; a preset's name stores the preset whole.
  const Json odd = {{"scale", {{"name", "Odd"}, {"kind", "x"}}}};
  EXPECT_EQ(scaleFinished(odd, "Odd", "m"), (Json{{"scale", odd["scale"]}, {"volumeDepthUnit", "m"}}));
  EXPECT_EQ(scaleFinished(Json::object(), first, "")["scale"], presets.front());
  // A name that is neither a preset nor the stored scale leaves the scale key out altogether.
  EXPECT_EQ(scaleFinished(Json::object(), "Nothing", "").count("scale"), 0u);

  const auto depth = [](const Json& v, const char* setting) {
    const auto c = depthChoice(v, setting);
    return c.titles[c.selected];
  };
  EXPECT_EQ(depth({{"volumeDepthUnit", "cm"}}, "m"), "cm");
  // A stored unit that is not offered becomes ft and does not fall through to the setting. The
  // setting of m counts only when the item has no unit, as in the next line.
  EXPECT_EQ(depth({{"volumeDepthUnit", "furlong"}}, "m"), "ft");
  EXPECT_EQ(depth(Json::object(), "m"), "m");
}

// The tag is what gets stored. For feet and inches it is the denominator, so 16 means 1/16"; for
// decimal displays it is the number of decimals.
TEST(StandardsEditorValues, PrecisionsFollowTheDisplay) {
  std::vector<std::string> fractions, decimals;
  for (const auto& p : precisions("ftin")) fractions.push_back(p.title);
  for (const auto& p : precisions("decimalFt")) decimals.push_back(p.title);
  EXPECT_EQ(fractions.front(), "1/2\"");
  EXPECT_NE(std::find(fractions.begin(), fractions.end(), "1/16\""), fractions.end());
  EXPECT_EQ(decimals[0], "whole units");
  EXPECT_EQ(decimals[1], "1 decimal");
  EXPECT_EQ(decimals[2], "2 decimals");
  const struct {
    const char* display;
    // With no stored precision each display has its own default: 16 for ftin, 0 for mm and 2 for
    // decimalFt. A stored 7 is no denominator on offer for ftin, so the choice falls to tag 2.
    std::optional<int> current;
    int tag;
  } cases[] = {
      {"ftin", std::nullopt, 16}, {"mm", std::nullopt, 0}, {"decimalFt", std::nullopt, 2}, {"m", 3, 3}, {"ftin", 7, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(precisions(c.display)[precisionIndex(c.display, c.current)].tag, c.tag) << c.display;
  // An item without an imperial side opens on feet and inches.
  EXPECT_EQ(displayKeys(true)[displayIndex(Json::object(), true)], "ftin");
  EXPECT_EQ(displayKeys(false)[displayIndex({{"metric", {{"display", "cm"}}}}, false)], "cm");
  EXPECT_EQ(storedPrecision({{"imperial", {{"precision", 32}}}}, true), 32);
  // Both sides are always written, and the lock already in the value passes through.
  EXPECT_EQ(formatsFinished({{"locked", true}}, "ftin", 16, "cm", 1),
            (Json{{"locked", true},
                  {"imperial", {{"display", "ftin"}, {"precision", 16}}},
                  {"metric", {{"display", "cm"}, {"precision", 1}}}}));
}

// Index 0 is fullName and 1 is initials. An unknown rule such as nickname shows as index 0, and
// finishing the editor there replaces it with fullName.
TEST(StandardsEditorValues, TheAuthorRuleIsFullNameUnlessInitials) {
  EXPECT_EQ(ruleIndex({{"rule", "initials"}}), 1u);
  EXPECT_EQ(ruleIndex({{"rule", "nickname"}}), 0u);
  EXPECT_EQ(authorFinished({{"rule", "nickname"}}, 0), (Json{{"rule", "fullName"}}));
  EXPECT_EQ(authorFinished(Json::object(), 1), (Json{{"rule", "initials"}}));
}

TEST(StandardsEditorValues, PresetsAreListedNamedAndDescribed) {
  // An empty list gets one line to show, though there is no preset behind it.
  EXPECT_EQ(presetTitles({}), (std::vector<std::string>{"None yet"}));
  // Numbers count from 1, and a preset without a name is shown as Preset.
  EXPECT_EQ(presetTitles({{{"name", "Issue"}}, Json::object()}), (std::vector<std::string>{"1. Issue", "2. Preset"}));
  // Headers keep their list under presets and legends under templates. Anything there that is not
  // a list reads as no presets.
  EXPECT_EQ(presets(SEItem::headers, {{"presets", "x"}}), std::vector<Json>{});
  EXPECT_EQ(presets(SEItem::legends, {{"templates", {{{"name", "A"}}}}}).size(), 1u);
  EXPECT_EQ(withPresets(SEItem::legends, Json::object(), {{{"name", "A"}}}), (Json{{"templates", {{{"name", "A"}}}}}));

  // Header texts are listed from header to footer whatever the order of the keys, so Header centre
  // comes before Footer left, and empty texts are left out. Legend parts are joined in one line,
  // and columns that are not a list are ignored.
  const struct {
    SEItem item;
    Json preset;
    const char* note;
  } cases[] = {
      {SEItem::headers, {{"spec", {{"footerRight", "Sheet 1"}, {"headerLeft", ""}}}}, "Footer right: Sheet 1"},
      {SEItem::headers, {{"spec", {{"footerLeft", "B"}, {"headerCenter", "A"}}}}, "Header centre: A\nFooter left: B"},
      {SEItem::headers, {{"spec", "x"}}, ""},
      {SEItem::legends,
       {{"title", "Doors"}, {"columns", {"count", "length"}}},
       "Title: Doors \u00B7 Columns: count, length"},
      {SEItem::legends, {{"groupBy", "subject"}, {"columns", 3}}, "By subject"},
  };
  for (const auto& c : cases) EXPECT_EQ(presetNote(c.item, c.preset), c.note);

  // Surrounding blanks are trimmed, and a name of nothing but blanks becomes the preset's position
  // counted from 1, so index 1 gives Preset 2.
  EXPECT_EQ(presetName("  Issue\t", 0), "Issue");
  EXPECT_EQ(presetName(" \t", 1), "Preset 2");
  // Nothing remembered on this computer means no preset to add, which differs from an empty one.
  EXPECT_EQ(lastUsedPreset(SEItem::headers, Json::object(), 0), std::nullopt);
  // The remembered header texts are nested under spec, while legend options in the next check take
  // the name directly beside them. The generated names differ as well: Preset for headers,
  // Template for legends.
  EXPECT_EQ(lastUsedPreset(SEItem::headers, {{"footerCenter", "x"}}, 2),
            (Json{{"name", "Preset 3"}, {"spec", {{"footerCenter", "x"}}}}));
  EXPECT_EQ(lastUsedPreset(SEItem::legends, {{"title", "Legend"}}, 1),
            (Json{{"title", "Legend"}, {"name", "Template 2"}}));
  // The selection moves to the entry before the removed one. Index 0 stays at 0, as the unsigned
  // index must not wrap below zero.
  EXPECT_EQ(afterRemoval(0), 0u);
  EXPECT_EQ(afterRemoval(2), 1u);
}

// Stamps are picked by type and kept whole, so the third entry is taken although it has no name.
// The note lists names only and therefore reads just Approved.
TEST(StandardsEditorValues, StampsAndToolSets) {
  const std::vector<Json> chest = {
      {{"type", "stamp"}, {"name", "Approved"}}, {{"type", "tool"}, {"name", "Pen"}}, {{"type", "stamp"}}};
  const Json stamps = stampsOf(chest);
  EXPECT_EQ(stamps, (Json{chest[0], chest[2]}));
  EXPECT_EQ(stampsNote(stamps, "No stamps yet."), "Approved");
  // The caller supplies the text for an empty list, which lets the same note serve for the profile
  // and for this computer.
  EXPECT_EQ(stampsNote(stampsOf({}), "No stamps on this computer."), "No stamps on this computer.");
  // Tool sets keep their lock only while locked; every other kind takes the box's state.
  EXPECT_EQ(finished(SEItem::toolSets, {{"locked", true}, {"x", 1}}, false), Json::object());
  EXPECT_EQ(finished(SEItem::toolSets, {{"x", 1}}, true), (Json{{"x", 1}, {"locked", true}}));
  EXPECT_EQ(finished(SEItem::author, {{"rule", "initials"}}, false), (Json{{"rule", "initials"}, {"locked", false}}));
  EXPECT_TRUE(currentLocked(SEItem::author, {{"locked", true}}, ""));
  // Only the boolean true counts as locked, the same rule that lockCount follows.
  EXPECT_FALSE(currentLocked(SEItem::author, {{"locked", "yes"}}, ""));
}

TEST(StandardsEditorValues, TextsNameThisComputerAndTheProfile) {
  // Tool styles are edited one tool at a time and have a singular title of their own; statuses use
  // the title of their row.
  EXPECT_EQ(editorTitle(SEItem::toolStyles), "Tool Style");
  EXPECT_EQ(editorTitle(SEItem::statuses), "Status values");
  EXPECT_EQ(editorSubtitle("Site"), "Standards of \u201CSite\u201D");
  EXPECT_EQ(lockTooltip("Site"),
            "Every seat gets this value and can't change it (shown disabled, \u201CSet by Site\u201D)");
}
