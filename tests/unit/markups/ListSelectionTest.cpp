// The Markups List's selection towards the drawing and its Delete command.
#include <gtest/gtest.h>

#include "core/markups/ListSelection.hpp"

namespace quova {
namespace {

using DeleteKind = ListSelection::DeletePlan::Kind;
const std::optional<std::string> kPath = std::string("/set/A-101.pdf");

TEST(ListSelection, TheDrawingIsClearedOrShownTheRowsOfThisDocumentOnly) {
  const Json a = {{"id", "a"}, {"page", 2}}, b = {{"id", "b"}, {"page", 0}, {"_file", "/set/A-101.pdf"}},
             other = {{"id", "c"}, {"page", 1}, {"_file", "/set/A-102.pdf"}};
  EXPECT_EQ(ListSelection::toDrawing({}, kPath).kind, ListSelection::ToDrawing::Kind::clear);
  auto shown = ListSelection::toDrawing({&other, &a, &b}, kPath);
  EXPECT_EQ(shown.kind, ListSelection::ToDrawing::Kind::reveal);
  EXPECT_EQ(shown.page, 2);
  EXPECT_EQ(shown.ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ListSelection::toDrawing({&other}, kPath).kind, ListSelection::ToDrawing::Kind::nothing);
  // A whole-set row is no row of a document without a file.
  EXPECT_EQ(ListSelection::toDrawing({&b}, std::nullopt).kind, ListSelection::ToDrawing::Kind::nothing);
}

TEST(ListSelection, DeleteGoesAtOnceForOneAsksFromTwoAndRefusesAnotherFilesRow) {
  const Json a = {{"id", "a"}}, b = {{"id", "b"}}, c = {{"id", "c"}},
             other = {{"id", "x"}, {"_file", "/set/A-102.pdf"}};
  struct Case {
    std::vector<const Json*> selected;
    DeleteKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, DeleteKind::refuse, ""},
      {{&a}, DeleteKind::now, ""},
      {{&a, &b, &c}, DeleteKind::ask, "Delete 3 markups?"},
      {{&a, &other}, DeleteKind::refuse, ""},
  };
  for (const auto& k : cases) {
    auto plan = ListSelection::planDelete(k.selected, kPath, "Ctrl+Z");
    EXPECT_EQ(plan.kind, k.kind);
    EXPECT_EQ(plan.message, k.message);
  }
  auto ask = ListSelection::planDelete({&a, &b}, kPath, "Ctrl+Z");
  EXPECT_EQ(ask.note, "Edit \u25B8 Undo (Ctrl+Z) brings them back.");
  EXPECT_EQ(ListSelection::deleteScript(ask.ids), "window.quova.deleteMarkups([\"a\",\"b\"])");
}

// A table as text: "H" a header (its group index from 0 in order), "m" a markup row.
std::vector<MarkupRowModel::Item> tableOf(const std::string& rows) {
  std::vector<MarkupRowModel::Item> items;
  std::size_t groups = 0, markups = 0;
  for (char c : rows) items.push_back(c == 'H' ? MarkupRowModel::Item{true, groups++} : MarkupRowModel::Item{false, markups++});
  return items;
}

TEST(ListSelection, TheArrowsPassOverHeadersAndStopAtTheEnds) {
  using Selected = ListSelection::Selected;
  struct Case {
    std::string table;
    Selected selected;
    bool down;
    std::optional<std::size_t> target;
  } cases[] = {
      {"HmmHmm", std::nullopt, true, 1},   // nothing selected, a header first: its first markup
      {"mmHm", std::nullopt, true, 0},     // a markup row first
      {"HmmHmm", std::pair{1, 1}, false, std::nullopt},  // above the first markup only a header
      {"HmmHm", std::pair{2, 2}, true, 4},  // across a header
      {"HmmHmmH", std::pair{5, 5}, true, std::nullopt},  // only headers below
      {"HmHm", std::pair{3, 3}, true, std::nullopt},  // the last row
      {"HmHm", std::nullopt, false, 3},   // Up with nothing selected: the last row
      {"HmmHm", std::pair{1, 4}, false, std::nullopt},  // Up from the first of several selected rows
      {"HmmHm", std::pair{4, 4}, false, 2},
      {"", std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListSelection::arrowTarget(tableOf(c.table), c.selected, c.down), c.target)
        << c.table << (c.down ? " down" : " up");
}

TEST(ListSelection, GroupStepsGoFromTheSelectedRowsGroupAndBeepPastTheEnds) {
  using Kind = ListSelection::GroupStep::Kind;
  struct Case {
    std::string table;
    bool grouped;
    ListSelection::Selected selected;
    int direction;
    Kind kind;
    std::size_t index;
  } cases[] = {
      {"HmmHmHm", true, std::pair{2, 2}, 1, Kind::group, 1},
      {"HmmHmHm", true, std::pair{4, 6}, -1, Kind::group, 0},
      {"HmmHmHm", true, std::pair{6, 6}, 1, Kind::beep, 0},
      {"HmmHmHm", true, std::pair{1, 1}, -1, Kind::beep, 0},
      {"HmmHmHm", true, std::nullopt, 1, Kind::group, 0},
      {"HmmHmHm", true, std::nullopt, -1, Kind::group, 2},
      {"HmmHH", true, std::pair{9, 9}, 1, Kind::beep, 0},  // a selection past the end counts as the last row
      {"mmmm", false, std::pair{1, 1}, 1, Kind::row, 3},
      {"mmmm", false, std::nullopt, -1, Kind::row, 0},
      {"", false, std::nullopt, 1, Kind::beep, 0},
  };
  for (const auto& c : cases) {
    const auto items = tableOf(c.table);
    std::size_t groups = 0;
    for (const auto& item : items) groups += item.header;
    auto step = ListSelection::groupStep(items, groups, c.grouped, c.selected, c.direction);
    EXPECT_EQ(step.kind, c.kind) << c.table << " " << c.direction;
    EXPECT_EQ(step.index, c.index) << c.table << " " << c.direction;
  }
}

}  // namespace
}  // namespace quova
