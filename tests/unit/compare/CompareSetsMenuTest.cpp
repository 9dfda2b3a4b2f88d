// File ▸ Set ▸ Compare Sets…: enabled for a set with files or a drawing of two or more sheets, while no
// set run's progress sheet is up; it is registered and acts.
#include "core/compare/CompareSetsMenu.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace quova;

TEST(CompareSetsMenu, EnabledForASetWithFilesOrADrawingOfSeveralSheetsWithoutASetRunShowing) {
  struct Case {
    const char* name;
    std::function<void(MenuState&)> change;
    bool enabled;
  };
  const Case cases[] = {
      {"a set of three files", [](MenuState&) {}, true},
      {"a set of one file", [](MenuState& s) { s.doc->setFiles = 1; }, true},
      {"a set without files", [](MenuState& s) { s.doc->setFiles = 0; }, false},
      {"a set run shows its sheet", [](MenuState& s) { s.doc->setRunShowing = true; }, false},
      {"no document window", [](MenuState& s) { s.doc.reset(); }, false},
      {"a single drawing of two sheets", [](MenuState& s) { s.doc->isSet = false; s.doc->setFiles = 0; s.doc->pageCount = 2; }, true},
      {"a single drawing of one sheet", [](MenuState& s) { s.doc->isSet = false; s.doc->setFiles = 0; s.doc->pageCount = 1; }, false},
      {"an empty window", [](MenuState& s) { s.doc->isSet = false; s.doc->setFiles = 0; s.doc->hasFile = false; }, false},
  };
  for (const auto& c : cases) {
    DocSnapshot set;
    set.hasFile = true;
    set.pageCount = 4;
    set.isSet = true;
    set.setFiles = 3;
    MenuState state;
    state.doc = set;
    c.change(state);
    EXPECT_EQ(CompareSetsMenu::compareSets.validate(state).enabled, c.enabled) << c.name;
  }
  EXPECT_TRUE(CommandRegistry::standard().available("compareSets")) << "its operation is built";
}
