// The Markups List's selection towards the drawing and its Delete command.
#include <gtest/gtest.h>

#include "core/markups/ListSelection.hpp"

namespace quova {
namespace {

using Kind = ListSelection::DeletePlan::Kind;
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
    Kind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, Kind::refuse, ""},
      {{&a}, Kind::now, ""},
      {{&a, &b, &c}, Kind::ask, "Delete 3 markups?"},
      {{&a, &other}, Kind::refuse, ""},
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

}  // namespace
}  // namespace quova
