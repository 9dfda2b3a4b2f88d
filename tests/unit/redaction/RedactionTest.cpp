/*
 * Checks how redaction reaches the menus and what it takes from the open document. Its items are
 * inserted into menus that already exist, and each is then enabled and titled from a snapshot of
 * the document's state. The counts in those titles stand for search hits and marks, which have
 * their own filters tested here. The last tests cover how a mark looks and the script calls that
 * hand its style to the engine.
 */
#include <gtest/gtest.h>

#include "core/redaction/Redaction.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {
namespace {

// Separators have no title to compare, so they are written as dashes. That lets one list of
// strings check the order of the items and the lines between them.
std::vector<std::string> redactionTitles(const MenuNode& menu) {
  std::vector<std::string> out;
  for (const auto& n : menu.children) out.push_back(n.kind == MenuNode::Kind::Separator ? "----" : n.title);
  return out;
}

// In the first pair both anchors are present. The text items go right after "Strikeout Text", and
// the area items after "Insert Revision Schedule" with a separator in front. The separators that
// were there already stay behind the new items.
TEST(RedactionMenus, ItemsGoAfterTheirAnchorsOrAtTheEnd) {
  MenuNode edit = MenuNode::submenu("Edit", {MenuNode::item("Highlight Text", "h"), MenuNode::item("Strikeout Text", "s"),
                                             MenuNode::separator(), MenuNode::item("Select All", "a")});
  MenuNode markups = MenuNode::submenu("Markups", {MenuNode::item("Insert Revision Schedule", "r"), MenuNode::separator(),
                                                   MenuNode::item("Bring to Front", "f")});
  Redaction::addMenus(edit, markups);
  EXPECT_EQ(redactionTitles(edit), (std::vector<std::string>{"Highlight Text", "Strikeout Text", "Mark Text for Redaction",
                                                             "Mark Search Results for Redaction", "----", "Select All"}));
  EXPECT_EQ(redactionTitles(markups), (std::vector<std::string>{"Insert Revision Schedule", "----", "Mark Area for Redaction",
                                                                "Apply Redactions\u2026", "----", "Bring to Front"}));

  // Neither anchor exists here, so the items are added at the end, and the second menu still gets
  // its separator.
  MenuNode bareEdit = MenuNode::submenu("Edit", {MenuNode::item("Undo", "undo")});
  MenuNode bareMarkups = MenuNode::submenu("Markups", {MenuNode::item("Insert Legend\u2026", "insertLegend")});
  Redaction::addMenus(bareEdit, bareMarkups);
  EXPECT_EQ(redactionTitles(bareEdit),
            (std::vector<std::string>{"Undo", "Mark Text for Redaction", "Mark Search Results for Redaction"}));
  EXPECT_EQ(redactionTitles(bareMarkups), (std::vector<std::string>{"Insert Legend\u2026", "----", "Mark Area for Redaction",
                                                                    "Apply Redactions\u2026"}));
}

TEST(RedactionMenus, TheMainMenuHoldsTheItemsWithTheirCommands) {
  auto registry = CommandRegistry::standard();
  auto bar = buildMainMenu(registry, {});
  // This refers to nodes inside the bar, so the bar must stay alive and its menu unchanged while
  // the iterators below are used.
  auto& edit = bar.findSubmenu("Edit")->children;
  auto at = std::find_if(edit.begin(), edit.end(), [](const MenuNode& n) { return n.title == "Strikeout Text"; });
  // Stepping on from end() is undefined, so a missing anchor has to stop the test here.
  ASSERT_NE(at, edit.end());
  EXPECT_EQ(std::next(at)->command, "markRedactionText");
  EXPECT_EQ(std::next(at, 2)->command, "markSearch");
  for (const char* id : {"markRedactionText", "markSearch", "markArea", "applyRedactions"}) EXPECT_NE(registry.find(id), nullptr) << id;
  EXPECT_TRUE(registry.available("markArea"));
  // Applying acts: its item has no reason to stay disabled.
  EXPECT_TRUE(registry.available("applyRedactions"));
  EXPECT_FALSE(registry.unavailableReason("applyRedactions").has_value());
}

// Sets only the members that the redaction items look at. A default MenuState, with no document at
// all, is the separate last row of the table below.
MenuState redactionState(bool hasFile, bool ready, std::string selected, long long hits, long long marks) {
  MenuState s;
  DocSnapshot d;
  d.hasFile = hasFile;
  d.ready = ready;
  d.selectedText = std::move(selected);
  d.redactionSearchHits = hits;
  d.redactionMarks = marks;
  s.doc = d;
  return s;
}

// With no hits the item is disabled under its general title, one hit gives the singular and twelve
// the counted plural. Applying differs: a single mark enables it but keeps the general title, and
// the number appears only from there on, as in "Apply 3 Redactions…". Without a file or a ready
// engine the result has no title, even with 3 hits and 3 marks.
TEST(RedactionMenus, EnablingAndCountedTitles) {
  struct Case {
    const char* id;
    MenuState state;
    Validation want;
  };
  const std::vector<Case> cases{
      {"markSearch", redactionState(true, true, "", 0, 0), {false, "Mark Search Results for Redaction"}},
      {"markSearch", redactionState(true, true, "", 1, 0), {true, "Mark 1 Search Result for Redaction"}},
      {"markSearch", redactionState(true, true, "", 12, 0), {true, "Mark 12 Search Results for Redaction"}},
      {"applyRedactions", redactionState(true, true, "", 0, 0), {false, "Apply Redactions\u2026"}},
      {"applyRedactions", redactionState(true, true, "", 0, 1), {true, "Apply Redactions\u2026"}},
      {"applyRedactions", redactionState(true, true, "", 0, 3), {true, "Apply 3 Redactions\u2026"}},
      {"markRedactionText", redactionState(true, true, "", 0, 0), {false}},
      {"markRedactionText", redactionState(true, true, "SECRET", 0, 0), {true}},
      {"markArea", redactionState(true, true, "", 0, 0), {true}},
      // No file, or an engine not ready: disabled, the title left as it is.
      {"markRedactionText", redactionState(false, true, "SECRET", 3, 3), {false}},
      {"markSearch", redactionState(false, true, "SECRET", 3, 3), {false}},
      {"markArea", redactionState(false, true, "SECRET", 3, 3), {false}},
      {"applyRedactions", redactionState(false, true, "SECRET", 3, 3), {false}},
      {"markArea", redactionState(true, false, "", 0, 0), {false}},
      {"markSearch", MenuState{}, {false}},
  };
  for (const auto& c : cases) EXPECT_EQ(Redaction::validate(c.id, c.state), c.want) << c.id;
}

TEST(RedactionMarks, SearchHitsCountTextHitsOfThisFile) {
  const std::string path = "/d/plan.pdf";
  // The key is left out completely when none is given, since a hit without a key counts as one in
  // the open file.
  auto hit = [](const char* kind, std::optional<std::string> key = std::nullopt) {
    Json h{{"kind", kind}};
    if (key) h["key"] = *key;
    return h;
  };
  const std::vector<Json> one{hit("text", path)};
  const std::vector<Json> twelve(12, hit("text"));
  const std::vector<Json> mixed{hit("text", path), hit("markup", path), hit("markup"), hit("text", "/d/other.pdf"),
                                Json{{"key", path}}, hit("text")};
  EXPECT_EQ(Redaction::searchHits(true, one, path), 1);
  EXPECT_EQ(Redaction::searchHits(true, twelve, path), 12);
  EXPECT_EQ(Redaction::searchHits(true, {hit("markup"), hit("markup", path)}, path), 0);
  // Only the first and the last hit count: one has this file's key and the other has none. The
  // rest are markup hits, a hit in another file and one without a kind.
  EXPECT_EQ(Redaction::searchHits(true, mixed, path), 2);
  // The first argument switches the count off whatever the hits are, and without a path there is
  // no file to count for.
  EXPECT_EQ(Redaction::searchHits(false, one, path), 0);
  EXPECT_EQ(Redaction::searchHits(true, one, std::nullopt), 0);
}

// The match is on the exact type, and a record without a type is skipped and not an error. The
// order of the records is kept.
TEST(RedactionMarks, MarksAreTheRedactRecordsInOrder) {
  const std::vector<Json> records{Json{{"id", "a"}, {"type", "redact"}}, Json{{"id", "b"}, {"type", "rect"}},
                                  Json{{"id", "c"}, {"type", "redact"}}, Json{{"id", "d"}}};
  auto found = Redaction::marks(records);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]["id"], "a");
  EXPECT_EQ(found[1]["id"], "c");
}

// Two things drop a key: it isn't one of a mark's keys, as with width, or its value is null, as
// with color. Input that is null instead of an object gives an empty style, so the result can go
// straight into an engine call.
TEST(RedactionMarks, StyleKeepsTheMarkKeysThatHaveValues) {
  EXPECT_EQ(Redaction::style(Json{{"width", 3}, {"color", nullptr}, {"fill", "#FFD426"}, {"overlayText", "X"}, {"stroke", "#E00000"}}),
            (Json{{"fill", "#FFD426"}, {"overlayText", "X"}, {"stroke", "#E00000"}}));
  EXPECT_EQ(Redaction::style(Json::object()), Json::object());
  EXPECT_EQ(Redaction::style(Json(nullptr)), Json::object());
}

// Light fills get the dark text and dark ones the white. A fill that can't be read as a hex
// colour, such as "yellow" or an empty string, gets white, and lower-case digits read the same as
// capitals.
TEST(RedactionMarks, OverlayTextColourReadsOnTheFill) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"#FFFFFF", "#16181D"}, {"#FFD426", "#16181D"}, {"#000000", "#FFFFFF"}, {"#E00000", "#FFFFFF"},
      {"#2563C9", "#FFFFFF"}, {"yellow", "#FFFFFF"},  {"", "#FFFFFF"},        {"#ffd426", "#16181D"},
  };
  for (const auto& [fill, want] : cases) EXPECT_EQ(Redaction::textColour(fill), want) << fill;
}

TEST(RedactionMarks, ColoursAreBlackThenTheHotColoursOfTheFirstUse) {
  const std::vector<HotColour> hot{{"Yellow", "#FFD426"}, {"Magenta", "#E5007D"}};
  EXPECT_EQ(Redaction::coloursFrom(hot), (std::vector<HotColour>{{"Black", "#000000"}, {"Yellow", "#FFD426"}, {"Magenta", "#E5007D"}}));
  const auto& first = Redaction::colours();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), (HotColour{"Black", "#000000"}));
  // The addresses are compared to show that the list is built once and then shared, so a reference
  // to it stays valid between calls.
  EXPECT_EQ(&Redaction::colours(), &first);
  // One more than the theme's own colours, for the black put in front.
  EXPECT_EQ(first.size(), Theme::hot().size() + 1);
}

// The calls are compared as exact text, so key order and spacing matter. The style goes in as
// compact JSON, and the area tool is set as not sticky.
TEST(RedactionMarks, EngineCallsCarryTheStyle) {
  const Json style{{"fill", "#000000"}};
  EXPECT_EQ(Redaction::markTextCall(style), R"(window.quova.redact.markText({"fill":"#000000"}))");
  EXPECT_EQ(Redaction::markAreaCall(style), R"(window.quova.setTool('redact', {"sticky":false,"style":{"fill":"#000000"}}))");
}

}  // namespace
}  // namespace quova
