#pragma once
// The page tools' window tests: a drawing "Plans.pdf" of generated sheets in a folder of the test's own,
// opened in a real document window with its menus, focused and ready.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/document/Doc.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova::test {

class PlansWindow : public ShellTest {
 protected:
  explicit PlansWindow(const std::string& folderName) : folder(folderName) {}

  // Makes Plans.pdf of `sheets` sheets (`how`: make-sheets.mjs's options, such as "stamped") and opens it.
  std::shared_ptr<Doc> open(int sheets, const std::string& how = "") {
    EXPECT_TRUE(commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' " + std::to_string(sheets) + " '" +
                              (folder.path() / "Plans.pdf").string() + "' " + how + " >/dev/null"));
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, folder.path() / "Plans.pdf");
    EXPECT_TRUE(runUntil([&] { return doc->pageCount() == sheets && doc->isReady(); }, 60));
    doc->window().present();
    EXPECT_TRUE(runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    delegate->menus().refresh();
    return doc;
  }

  TempFolder folder;
};

}  // namespace quova::test
