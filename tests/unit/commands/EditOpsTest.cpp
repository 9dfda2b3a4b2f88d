// The edit operations' menu items, enabling rules, scripts and style merges.
#include "core/commands/EditOps.hpp"

#include <gtest/gtest.h>

#include "core/shell/Commands.hpp"

namespace quova {
namespace {

std::vector<std::string> titles(const MenuNode& menu) {
  std::vector<std::string> out;
  // Only the top level is listed. A submenu counts as one title, so tests that care about its
  // items look it up with findSubmenu.
  for (const auto& n : menu.children) out.push_back(n.kind == MenuNode::Kind::Separator ? "-" : n.title);
  return out;
}

MenuNode menuOf(std::vector<std::string> items) {
  MenuNode m = MenuNode::submenu("M");
  for (auto& t : items) m.children.push_back(t == "-" ? MenuNode::separator() : MenuNode::item(t, "x" + t));
  return m;
}

TEST(EditOps, ItemsGoAroundTheirAnchors) {
  MenuNode markups = menuOf({"Bookmark This Markup", "-", "Bring to Front", "Send to Back", "Lock / Unlock", "-", "Flatten All"});
  MenuNode edit = menuOf({"Select All", "Deselect", "Find\u2026"});
  // addMenus changes both menus in place. The two arranging items go between Bring to Front and
  // Send to Back, and the block from Group to Move to Layer goes between Lock / Unlock and Flatten
  // All with two more separators, making four where there were two. The Edit items follow
  // Deselect.
  EditOps::addMenus(markups, edit);
  EXPECT_EQ(titles(markups),
            (std::vector<std::string>{"Bookmark This Markup", "-", "Bring to Front", "Bring Forward", "Send Backward",
                                      "Send to Back", "Lock / Unlock", "-", "Group", "Ungroup", "Align", "Distribute",
                                      "Match", "Rotate", "-", "Copy Style", "Paste Style", "Set as Default for Tool",
                                      "Move to Layer\u2026", "-", "Flatten All"}));
  EXPECT_EQ(titles(edit), (std::vector<std::string>{"Select All", "Deselect", "Select All on Sheet of This Type",
                                                    "Select Similar", "Find\u2026"}));
  const MenuNode* align = markups.findSubmenu("Align");
  // A missing submenu has to end the test here, because the next lines dereference the pointer.
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(titles(*align), (std::vector<std::string>{"Left", "Centre", "Right", "-", "Top", "Middle", "Bottom"}));
  // The alignment items share one command and differ in the parameter, which is lower case where
  // the title is not.
  EXPECT_EQ(align->children[1].command, "align");
  EXPECT_EQ(align->children[1].parameter, "centre");
  const MenuNode* rotate = markups.findSubmenu("Rotate");
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(titles(*rotate), (std::vector<std::string>{"90\u00B0 Clockwise", "90\u00B0 Counter-clockwise", "180\u00B0", "-",
                                                       "Flip Horizontal", "Flip Vertical"}));
  // The angle travels as signed text. EditOps::rotation turns "-90" into the number -90, as its
  // own test below shows.
  EXPECT_EQ(rotate->children[1].parameter, "-90");
  // Index 5 is Flip Vertical, since the separator takes index 3. The flips sit in the Rotate
  // submenu but run a command of their own.
  EXPECT_EQ(rotate->children[5].command, "flip");
  EXPECT_EQ(rotate->children[5].parameter, "vertical");
  // Indexes 2 and 3 are the two new items after Deselect, told apart here by their parameters.
  EXPECT_EQ(edit.children[2].parameter, "type");
  EXPECT_EQ(edit.children[3].parameter, "similar");
  // Index 3 is Bring Forward. Its key is tested before it is dereferenced, since an item can be
  // without one.
  ASSERT_TRUE(markups.children[3].key);
  EXPECT_EQ(markups.children[3].key->key, "bracketright");
}

TEST(EditOps, MenusWithoutAnchorsGetTheItemsAtTheirEnd) {
  MenuNode markups = menuOf({"Insert Legend\u2026", "Flatten All"});
  MenuNode edit = menuOf({"Undo", "Redo"});
  EditOps::addMenus(markups, edit);
  auto m = titles(markups);
  // With neither Lock / Unlock nor the arranging items present, the block goes behind the last
  // item, after a separator. Flatten All does not serve as an anchor: the block lands after it and
  // not before it.
  EXPECT_EQ(std::vector<std::string>(m.begin(), m.begin() + 3), (std::vector<std::string>{"Insert Legend\u2026", "Flatten All", "-"}));
  EXPECT_EQ(m.back(), "Move to Layer\u2026");
  // Bring Forward is left out when its neighbours are missing, unlike the block, which is added at
  // the end.
  EXPECT_EQ(std::count(m.begin(), m.end(), "Bring Forward"), 0);
  // The Edit menu gets its two items at the end with no separator before them.
  EXPECT_EQ(titles(edit), (std::vector<std::string>{"Undo", "Redo", "Select All on Sheet of This Type", "Select Similar"}));
}

const Command& command(std::string_view id) {
  for (const Command* c : EditOps::commands())
    if (c->id == id) return *c;
  // A misspelt id throws, which fails the test that used it. The function returns a reference and
  // has no command to refer to in that case.
  throw std::logic_error("no command " + std::string(id));
}

// Builds a state in which the document itself stands in the way of no command: it has a file and
// is ready. The count, the grouping and the first type are set separately, so a test can vary one
// fact and hold the others.
MenuState withSelection(size_t n, bool grouped = false, std::string firstType = "rect") {
  MenuState s;
  s.doc = DocSnapshot{};
  s.doc->hasFile = true;
  s.doc->ready = true;
  s.doc->selectedMarkups = n;
  s.doc->selectionGrouped = grouped;
  s.doc->firstSelectedType = std::move(firstType);
  return s;
}

TEST(EditOps, ItemsNeedEnoughSelectedMarkups) {
  struct Case {
    std::string_view id;
    bool at1, at2, at3;
  };
  // Group, Align and Match need two markups, Distribute needs three, and the rest of these need
  // one. At two markups, then, Align is enabled and Distribute is not.
  for (const Case& c : {Case{"group", false, true, true}, Case{"align", false, true, true}, Case{"match", false, true, true},
                        Case{"distribute", false, false, true}, Case{"arrange", true, true, true},
                        Case{"rotate", true, true, true}, Case{"flip", true, true, true}, Case{"copyStyle", true, true, true},
                        Case{"moveToLayer", true, true, true}, Case{"selectSimilar", true, true, true}}) {
    const Command& cmd = command(c.id);
    EXPECT_FALSE(cmd.validate(withSelection(0)).enabled) << c.id;
    EXPECT_EQ(cmd.validate(withSelection(1)).enabled, c.at1) << c.id;
    EXPECT_EQ(cmd.validate(withSelection(2)).enabled, c.at2) << c.id;
    EXPECT_EQ(cmd.validate(withSelection(3)).enabled, c.at3) << c.id;
  }
  // Three markups satisfy the counts in the table above, so for those commands the one flag
  // changed here is what disables them.
  MenuState notReady = withSelection(3);
  notReady.doc->ready = false;
  MenuState noFile = withSelection(3);
  noFile.doc->hasFile = false;
  for (const Command* c : EditOps::commands()) {
    // A default MenuState has had no document put into it, so a rule has to test for one before it
    // reads the snapshot.
    EXPECT_FALSE(c->validate(MenuState{}).enabled) << c->id;
    EXPECT_FALSE(c->validate(notReady).enabled) << c->id;
    EXPECT_FALSE(c->validate(noFile).enabled) << c->id;
  }
}

TEST(EditOps, UngroupPasteStyleAndToolDefaultHaveTheirOwnRules) {
  // What counts is the grouping and not the number: five ungrouped markups are refused, and one
  // grouped markup is enough.
  EXPECT_FALSE(command("ungroup").validate(withSelection(5)).enabled) << "no markup is grouped";
  EXPECT_TRUE(command("ungroup").validate(withSelection(1, true)).enabled);

  // styleClipboard returns a reference to state that outlives a single test. It is cleared before
  // use and again at the end, so the result does not depend on which tests ran earlier.
  EditOps::styleClipboard().reset();
  EXPECT_FALSE(command("pasteStyle").validate(withSelection(2)).enabled) << "nothing copied yet";
  EditOps::styleClipboard() = Json{{"color", "#FF0000"}};
  EXPECT_TRUE(command("pasteStyle").validate(withSelection(1)).enabled);
  // A copied style alone is not enough; there must also be a markup to paste it on.
  EXPECT_FALSE(command("pasteStyle").validate(withSelection(0)).enabled);
  EditOps::styleClipboard().reset();

  // The rule goes by the type of the first selected markup, which must be one that a tool default
  // can be kept for. An unknown type and an empty one are both refused.
  EXPECT_TRUE(command("setDefaultForTool").validate(withSelection(1, false, "ellipse")).enabled);
  EXPECT_FALSE(command("setDefaultForTool").validate(withSelection(1, false, "squiggle")).enabled);
  EXPECT_FALSE(command("setDefaultForTool").validate(withSelection(1, false, "")).enabled);
}

TEST(EditOps, TheFirstSelectedMarkupIsTakenInModelOrder) {
  std::vector<Json> markups = {{{"id", "a"}, {"type", "line"}}, {{"id", "b"}, {"type", "rect"}, {"group", "g1"}},
                               {{"id", "c"}, {"type", 4}}};
  // The ids name b first, but a stands earlier in the markups and so gives the type, "line". The
  // group flag looks beyond that first markup: it is b that has the group.
  auto facts = EditOps::factsOf(markups, {"b", "a"});
  EXPECT_EQ(facts.firstType, "line");
  EXPECT_TRUE(facts.anyGroup);
  facts = EditOps::factsOf(markups, {"c"});
  EXPECT_EQ(facts.firstType, "") << "a type that is not a string names no tool";
  EXPECT_FALSE(facts.anyGroup);
}

TEST(EditOps, RotationArgumentsAreSignedIntegersWith90ForTheRest) {
  // The whole text has to be a number: "9x" gives 90 and not 9, and a lone "-" also gives 90. A
  // leading plus is accepted, which std::from_chars alone would refuse.
  for (auto [text, angle] : std::vector<std::pair<std::optional<std::string>, int>>{
           {"90", 90}, {"-90", -90}, {"+180", 180}, {"", 90}, {std::nullopt, 90}, {"ninety", 90}, {"9x", 90}, {"-", 90}})
    EXPECT_EQ(EditOps::rotation(text), angle) << text.value_or("(none)");
}

TEST(EditOps, NullsStayInWindowStylesAndLeaveStoredDefaults) {
  // The two styles cover each case of a merge: color is in both, width only in the old one,
  // opacity only in the new one, and dash is replaced by a null.
  const Json old = {{"color", "#000000"}, {"width", 2}, {"dash", {3, 3}}};
  const Json add = {{"color", "#FF0000"}, {"dash", nullptr}, {"opacity", 0.5}};
  EXPECT_EQ(EditOps::mergedStyle(old, add),
            (Json{{"color", "#FF0000"}, {"width", 2}, {"dash", nullptr}, {"opacity", 0.5}}));
  // Here the null removes the key: dash had a value in the old default and is gone from the
  // result, while mergedStyle above keeps it as null.
  EXPECT_EQ(EditOps::updatedDefault(old, add), (Json{{"color", "#FF0000"}, {"width", 2}, {"opacity", 0.5}}));
  // A null old default counts as an empty one, and the null dash is still left out.
  EXPECT_EQ(EditOps::updatedDefault(Json(), add), (Json{{"color", "#FF0000"}, {"opacity", 0.5}}));
}

TEST(EditOps, EngineAnswersAreReadOrRefused) {
  auto found = EditOps::toolStyle(R"({"tool":"rect","style":{"color":"#00FF00"}})");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->tool, "rect");
  EXPECT_EQ(found->style, (Json{{"color", "#00FF00"}}));
  // Refused are no answer at all, text that is not JSON, a missing style and a tool that is not a
  // string. Each gives an empty optional and no exception.
  for (std::optional<std::string> bad : {std::optional<std::string>(), std::optional<std::string>("nope"),
                                         std::optional<std::string>(R"({"tool":"rect"})"),
                                         std::optional<std::string>(R"({"tool":3,"style":{}})")})
    EXPECT_FALSE(EditOps::toolStyle(bad));

  EXPECT_EQ(EditOps::layerNames(R"(["Electrical","Fire"])"), (std::vector<std::string>{"Electrical", "Fire"}));
  // One entry that is not a string empties the whole list; "Electrical" is not kept on its own.
  EXPECT_TRUE(EditOps::layerNames(R"(["Electrical",2])").empty());
  EXPECT_TRUE(EditOps::layerNames(R"({"a":1})").empty());
  EXPECT_TRUE(EditOps::layerNames(std::nullopt).empty());
}

TEST(EditOps, MoveToLayerStartsWithTheOneLayerAndTrimsTheName) {
  const Json a = {{"layer", "Fire"}}, b = {{"layer", "Fire"}}, c = {{"layer", "Electrical"}}, d = {{"id", "x"}};
  // d has no layer and is passed over, so the two markups on "Fire" still agree. Two different
  // layers, or none at all, give an empty starting text.
  EXPECT_EQ(EditOps::startingLayer({&a, &b, &d}), "Fire");
  EXPECT_EQ(EditOps::startingLayer({&a, &c}), "") << "two layers";
  EXPECT_EQ(EditOps::startingLayer({&d}), "");
  // Spaces and tabs go from both ends only; the space inside the name stays.
  EXPECT_EQ(EditOps::trimmed("\t Fire alarm \t"), "Fire alarm");
  EXPECT_EQ(EditOps::trimmed(" \t "), "");
}

}  // namespace
}  // namespace quova
