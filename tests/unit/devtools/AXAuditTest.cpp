/*
 * Checks the accessibility audit and the lines it prints on plain facts, so no window or widget is
 * needed. TableSource hands a table of nodes to AXAudit::walk, which gathers the printed tree, the
 * counts and the unlabeled elements in one Result. The tests of the summary, dialog, menu and
 * keyboard lines fill their facts by hand and compare the text, mostly line for line, so a change
 * of wording shows up here. exitStatus joins the two halves: an unlabeled element or a key that
 * went to the wrong place gives 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/devtools/AXAudit.hpp"

namespace quova {
namespace {

using AXAudit::AxFacts;

// A tree of views given as a table: each node its facts and its children.
class TableSource : public AXAudit::AxSource {
 public:
  struct Node {
    AxFacts facts;
    std::vector<int> children;
  };
  // A node's address in this map is its identity during a walk. std::map keeps entries in place
  // when others are added, but replacing the table would make earlier ids useless.
  std::map<int, Node> nodes;

  const void* id(int n) const { return &nodes.at(n); }
  // Looks the node up by address; a pointer from outside the table gives no facts.
  std::optional<AxFacts> facts(const void* node) const override {
    for (const auto& [k, v] : nodes)
      if (&v == node) return v.facts;
    return std::nullopt;
  }
  // Keeps the order of the table, which the order of the printed lines follows.
  std::vector<const void*> children(const void* node) const override {
    std::vector<const void*> out;
    for (const auto& [k, v] : nodes)
      if (&v == node)
        for (int c : v.children) out.push_back(&nodes.at(c));
    return out;
  }
  // Starts at depth 0 with an empty path. The set of seen nodes is new for each call, so one walk
  // can't hide nodes from the next.
  AXAudit::Result walk(int root) const {
    AXAudit::Result r;
    std::set<const void*> seen;
    AXAudit::walk(*this, id(root), r, 0, seen, "");
    return r;
  }
};

// The class name closes an unlabeled entry, which is why the default turns up as "image Widget" in
// an expected text.
AxFacts el(std::string role, std::string label = "", std::string className = "Widget") {
  AxFacts f;
  f.role = std::move(role);
  f.label = std::move(label);
  f.className = std::move(className);
  return f;
}

TEST(AXAudit, WalkPrintsTheTreeCountsNamesAndListsTheUnlabeledWithTheirPlace) {
  TableSource t;
  auto window = el("window", "", "DocWindow");
  window.title = "A-101";
  auto box = el("");  // a plain container: no line, its children one level deeper
  auto group = el("group");
  group.shown = false;  // not an element: its children stay at its depth
  // Tooltip and help text explain a button but don't name it, so this one must be reported.
  auto tipOnly = el("button", "", "FlatButton");
  tipOnly.tooltip = "Zoom in";
  tipOnly.help = "Zoom in";
  auto close = el("button", "", "Button");
  close.subrole = std::string(AXAudit::kWindowControl);
  auto field = el("text-field", "", "SearchEntry");
  field.title = "Filter sheets";
  // Hiding cuts off the whole branch: button 7 below it has no name either, yet is neither printed
  // nor reported.
  auto hiddenButton = el("button", "", "Button");
  hiddenButton.hidden = true;
  auto web = el("document", "Drawing", "WebView");
  web.webView = true;
  t.nodes = {{0, {window, {1, 6}}}, {1, {box, {2}}},     {2, {group, {3, 4, 5}}},     {3, {tipOnly, {}}},
             {4, {field, {}}},      {5, {close, {}}},   {6, {hiddenButton, {7}}},   {7, {el("button"), {}}},
             {8, {web, {9}}},       {9, {el("button"), {}}}};
  t.nodes.at(0).children.push_back(8);
  t.nodes.at(0).children.push_back(3);  // reached twice: printed once

  // The box at depth 1 puts its child at depth 2, and the group that isn't shown adds no level, so
  // the buttons and the field stand four spaces in. The walk stops at the web view: button 9 is
  // replaced by the line in brackets.
  auto r = t.walk(0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "window title=\"A-101\"",
                         "    button help=\"Zoom in\"   <-- UNLABELED",
                         "    text-field title=\"Filter sheets\"",
                         "    button/window-control",
                         "  document label=\"Drawing\"",
                         "    (web content: the page's own tree)",
                     }));
  // The five are the window, two buttons, the field and the document; the bracketed web line isn't
  // an element. The one name counted is the field's title.
  EXPECT_EQ(r.elements, 5);
  EXPECT_EQ(r.named, 1) << "the window control is never counted, the document's role needs no name";
  EXPECT_EQ(r.unlabeled,
            (std::vector<std::string>{"window \"A-101\" > button (tooltip \"Zoom in\") FlatButton"}));
  EXPECT_EQ(r.unlabeledByRole, (std::map<std::string, long long>{{"button", 1}}));
}

// The first row has no name of its own and borrows one from the text two levels down, in the label
// inside its cell. The cell of the second row is empty, so there is nothing to borrow. Only the
// rows enter the counts here; list, cell and label need no name.
TEST(AXAudit, ARowIsNamedByItsCellAndAnEmptyRowIsUnlabeled) {
  TableSource t;
  auto cellText = el("label");
  cellText.value = "A-101 First Floor";
  t.nodes = {{0, {el("list"), {1, 4}}},
             {1, {el("row"), {2}}},
             {2, {el("cell"), {3}}},
             {3, {cellText, {}}},
             {4, {el("row", "", "ListBoxRow"), {5}}},
             {5, {el("cell"), {}}}};
  auto r = t.walk(0);
  ASSERT_EQ(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[1], "  row (named by its cell)");
  EXPECT_EQ(r.lines[4], "  row   <-- UNLABELED");
  EXPECT_EQ(r.named, 1);
  EXPECT_EQ(r.unlabeled, (std::vector<std::string>{"list > row ListBoxRow"}));
}

// Each place has its own limit: in a line a value keeps 60 characters and a help text 70, and the
// label of 40 stays whole. In a path the same label is cut to 24, since every level adds to the
// length.
TEST(AXAudit, LongTextsAreCutInLinesAndPaths) {
  TableSource t;
  auto long_ = el("button", std::string(40, 'n'));
  long_.value = std::string(100, 'v');
  long_.help = std::string(100, 'h');
  t.nodes = {{0, {long_, {1}}}, {1, {el("image"), {}}}};
  auto r = t.walk(0);
  EXPECT_EQ(r.lines[0], "button label=\"" + std::string(40, 'n') + "\" value=\"" + std::string(60, 'v') +
                            "\" help=\"" + std::string(70, 'h') + "\"");
  EXPECT_EQ(r.unlabeled, (std::vector<std::string>{"button \"" + std::string(24, 'n') + "\" > image Widget"}));
}

TEST(AXAudit, SummaryGivesTheRolesInRoleOrderOnlyWhenSomethingIsUnlabeled) {
  AXAudit::Result clean;
  clean.elements = 40;
  clean.named = 12;
  EXPECT_EQ(AXAudit::summary(clean), "[axdump] elements 40, need a name 12, unlabeled 0");

  // The number that need a name is the named plus the unlabeled, 12 + 4 = 16. The roles come out
  // sorted although text-field was entered first, because the map orders its keys.
  AXAudit::Result some = clean;
  some.unlabeled = {"a", "b", "c", "d"};
  some.unlabeledByRole = {{"text-field", 1}, {"button", 3}};
  EXPECT_EQ(AXAudit::summary(some),
            "[axdump] elements 40, need a name 16, unlabeled 4 (button 3, text-field 1)");

  some.lines = {"window"};
  EXPECT_EQ(AXAudit::reportLines(some), (std::vector<std::string>{
                                            "[ax] window", "[ax] unlabeled: a", "[ax] unlabeled: b",
                                            "[ax] unlabeled: c", "[ax] unlabeled: d", AXAudit::summary(some)}));

  // Under another harness's tag: the unlabeled entries, then the counts.
  some.unlabeled = {"a", "b"};
  // The count is the length of the unlabeled list, now 2, and not the sum by role, which is still
  // 4. This form also prints the 12 named themselves instead of the total that need a name.
  EXPECT_EQ(AXAudit::taggedLines("[bugreport] ", some),
            (std::vector<std::string>{"[bugreport] ax unlabeled: a", "[bugreport] ax unlabeled: b",
                                      "[bugreport] ax elements 40, named 12, unlabeled 2"}));
  EXPECT_EQ(AXAudit::taggedLines("[bugreport] ", clean),
            (std::vector<std::string>{"[bugreport] ax elements 40, named 12, unlabeled 0"}));
}

// A ChainView is a name, its top and its left. The chain is held against reading order, rows from
// the top and each row from the left, and every position holding another view than expected
// counts. So one swapped pair gives 2, and three views in reverse also give 2, as the middle one
// is in its right place.
TEST(AXAudit, TabOrderIsCountedAgainstRowsOfSixPoints) {
  using V = AXAudit::ChainView;
  struct Case {
    const char* what;
    std::vector<V> chain;
    int outOfOrder;
  };
  for (const auto& c : std::vector<Case>{
           {"tops 5 apart are one row, left to right", {{"a", 100, 10}, {"b", 105, 200}}, 0},
           {"tops 5 apart, chain goes right to left", {{"b", 105, 200}, {"a", 100, 10}}, 2},
           {"tops 7 apart are two rows, top first", {{"a", 100, 200}, {"b", 107, 10}}, 0},
           {"tops 7 apart, lower first", {{"b", 107, 10}, {"a", 100, 200}}, 2},
           {"a right-to-left row of three", {{"c", 0, 300}, {"b", 0, 200}, {"a", 0, 100}}, 2},
           {"empty chain", {}, 0},
       })
    EXPECT_EQ(AXAudit::outOfOrder(c.chain), c.outOfOrder) << c.what;
}

// The flag in ButtonFacts means disabled, so OK gets the suffix and Cancel doesn't. The expected
// list also fixes the order: the unlabeled entries come before their count, while the fields
// disabled without a tip are named early and counted near the end.
TEST(AXAudit, DialogLines) {
  AXAudit::DialogFacts f;
  f.walked.elements = 6;
  f.walked.named = 4;
  f.walked.unlabeled = {"window > text-field Entry"};
  f.firstResponder = "Entry \"Width\"";
  f.disabledWithoutTip = {"Entry \"Notes\""};
  f.defaultButton = AXAudit::ButtonFacts{"OK", true};
  f.cancelButton = AXAudit::ButtonFacts{"Cancel", false};
  f.chain = {{"Entry \"Width\"", 10, 10}, {"Entry \"Height\"", 10, 200}};
  EXPECT_EQ(AXAudit::dialogLines("scale", f), (std::vector<std::string>{
                                                  "[dialog-ax] scale unlabeled: window > text-field Entry",
                                                  "[dialog-ax] scale ax elements 6, named 4, unlabeled 1",
                                                  "[dialog-ax] scale first responder Entry \"Width\"",
                                                  "[dialog-ax] scale disabled without tip: Entry \"Notes\"",
                                                  "[dialog-ax] scale default \"OK\" (disabled)",
                                                  "[dialog-ax] scale cancel \"Cancel\"",
                                                  "[dialog-ax] scale disabled without tip 1",
                                                  "[dialog-ax] scale tab order Entry \"Width\" > Entry \"Height\"",
                                                  "[dialog-ax] scale tab order out of order 0",
                                              }));

  AXAudit::DialogFacts bare;
  // Nothing but the unlabeled list is filled, so the other lines must show their empty forms. The
  // list stops at 12 entries but the count still says 14.
  bare.walked.unlabeled = std::vector<std::string>(14, "x");
  auto lines = AXAudit::dialogLines("bare", bare);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[dialog-ax] bare unlabeled: x"), 12) << "only the first 12 listed";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[dialog-ax] bare ax elements 0, named 0, unlabeled 14"), lines.end());
  for (const char* expected : {"[dialog-ax] bare first responder initial -", "[dialog-ax] bare default none",
                               "[dialog-ax] bare cancel none", "[dialog-ax] bare tab order",
                               "[dialog-ax] bare tab order out of order 0"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

// The flags are separator, hidden, enabled and has a tip, in that order. A disabled item with a
// tip is listed as "off tip" and not counted as lacking one. The 4 items are Open…, As DXF…, As
// CSV… and Flatten: the separator and the hidden item are passed over, and Export only lends its
// title to the path of its children.
TEST(AXAudit, MenuLinesSayWhichDisabledItemsLackAReason) {
  using M = AXAudit::MenuItemFacts;
  M sep;
  sep.separator = true;
  M hidden{"Hidden", false, true, false, false, {}};
  std::vector<M> items{
      {"Open…", false, false, true, false, {}},
      sep,
      hidden,
      {"Export", false, false, true, false,
       {{"As DXF…", false, false, false, true, {}}, {"As CSV…", false, false, false, false, {}}}},
      {"Flatten", false, false, false, false, {}},
  };
  EXPECT_EQ(AXAudit::menuLines("File", items), (std::vector<std::string>{
                                                   "[dialog-ax] File menu item off tip: Export > As DXF…",
                                                   "[dialog-ax] File menu item disabled without tip: Export > As CSV…",
                                                   "[dialog-ax] File menu item disabled without tip: Flatten",
                                                   "[dialog-ax] File menu items 4, disabled without tip 2",
                                               }));
}

// The flags say whether the target is the drawing, whether it took the focus and whether the key
// chose a tool. A row is wrong when the first and the last differ: the drawing must get a tool, a
// field must not. Failing to focus is noted in the line but isn't wrong by itself.
TEST(AXAudit, KeyProbeMarksToolKeysThatReachAFieldOrMissTheDrawing) {
  struct Case {
    AXAudit::ProbeOutcome outcome;
    std::string line;
  };
  const std::vector<Case> cases{
      {{"Sheets filter", false, true, false}, "[keys] R with Sheets filter focused: went to the field"},
      {{"Markups filter", false, true, true}, "[keys] R with Markups filter focused: chose a tool   <-- WRONG"},
      {{"Properties field", false, false, false},
       "[keys] R with Properties field focused (could not focus): went to the field"},
      {{"Drawing", true, true, true}, "[keys] R with Drawing focused: chose a tool"},
      {{"Drawing", true, true, false}, "[keys] R with Drawing focused: went to the field   <-- WRONG"},
  };
  std::vector<AXAudit::ProbeOutcome> outcomes;
  for (const auto& c : cases) outcomes.push_back(c.outcome);
  auto lines = AXAudit::probeLines("Drawing", outcomes, "Ctrl+Tab", {"Properties", "Markups List", "?"});
  // The three extra lines are the opening one, the Ctrl+Tab chain and the count, which takes in
  // both rows marked WRONG, the drawing's too.
  ASSERT_EQ(lines.size(), cases.size() + 3);
  EXPECT_EQ(lines.front(), "[keys] keyboard at open: Drawing");
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i + 1], cases[i].line);
  EXPECT_EQ(lines[lines.size() - 2], "[keys] Ctrl+Tab from the drawing: Properties → Markups List → ?");
  EXPECT_EQ(lines.back(), "[keys] tool keys reaching text fields: 2");

  AXAudit::Result clean;
  // Rows 0 and 3 are both right, so the status is 0; one wrong row or one unlabeled element is
  // enough for 1.
  EXPECT_EQ(AXAudit::exitStatus(clean, {cases[0].outcome, cases[3].outcome}), 0);
  EXPECT_EQ(AXAudit::exitStatus(clean, outcomes), 1);
  AXAudit::Result unlabeled;
  unlabeled.unlabeled = {"x"};
  EXPECT_EQ(AXAudit::exitStatus(unlabeled, {}), 1);
}

}  // namespace
}  // namespace quova
