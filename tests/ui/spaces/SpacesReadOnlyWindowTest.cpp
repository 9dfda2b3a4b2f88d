// The Spaces panel of a drawing that takes no markups: a file encrypted with an owner password only
// shows its sheets (its window says it is protected), and with the space tool chosen from the keyboard
// the Properties pane lists its spaces without the edits, and Tools ▸ Create Spaces from Rooms… is disabled
// with the reason as its tip. A plain drawing's panel keeps them, and the item acts without a tip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/document/Doc.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/spaces/DocSpaces.hpp"
#include "app/spaces/SpacesPanel.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/spaces/Spaces.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings in the X11 headers, whose macros the headers above must not see.
#include "tests/support/UiTest.hpp"

namespace quova::test {
namespace {

namespace fs = std::filesystem;

class SpacesReadOnlyWindow : public ShellTest {
 protected:
  // The window of `file` with the space tool chosen by its key over the drawing, once the Properties
  // pane shows the Spaces panel.
  std::shared_ptr<Doc> spaceToolOn(const fs::path& file, bool protectedFile) {
    auto& keyboard = uitest::XInput::get();
    start({file.string()});
    delegate->launch();
    if (delegate->docs().size() != 1) return failed("one window", nullptr);
    auto doc = delegate->docs()[0];
    if (!runUntil([&] { return doc->isReady() && doc->pageCount() == 2; }, 60))
      return failed("two sheets, not " + std::to_string(doc->pageCount()), nullptr);
    doc->window().present();
    if (!runUntil([&] { return doc->window().is_active(); }, 10)) return failed("an active window", nullptr);
    if (protectedFile) {
      // The window says the file is protected; Return dismisses the alert.
      if (!runUntil([&] { return doc->showsSheet(); }, 10)) return failed("the protected file's alert", nullptr);
      pump(0.3);
      keyboard.tap(GDK_KEY_Return);
      if (!runUntil([&] { return !doc->showsSheet(); }, 10)) return failed("the alert to close", nullptr);
      doc->window().present();
      if (!runUntil([&] { return doc->window().is_active(); }, 10)) return failed("an active window", nullptr);
    }
    gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
    pump(0.3);
    keyboard.tap(GDK_KEY_s, GDK_KEY_Shift_L);
    if (!runUntil([&] { return doc->tool() == "space"; }, 10)) return failed("the space tool, not " + doc->tool(), nullptr);
    if (!runUntil([&] { return doc->linkEditing().spaces().panel() != nullptr; }, 10)) return failed("the panel", nullptr);
    pump(0.3);
    return doc;
  }
  // Tools ▸ Create Spaces from Rooms… as the window's menu bar shows it, opened with the pointer: whether
  // it is enabled, and its tip ("" for none).
  std::pair<bool, std::string> createFromRoomsItem(Doc& doc) {
    Input input;
    if (!input.usable()) return {false, "<no pointer>"};
    GtkWidget* tools = openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Tools");
    if (!tools) return {false, "<no Tools menu>"};
    GtkWidget* item = menuItem(tools, "Create Spaces from Rooms\u2026");
    std::pair<bool, std::string> out{false, "<no item>"};
    if (item) {
      const char* tip = gtk_widget_get_tooltip_text(item);
      out = {gtk_widget_get_sensitive(item), tip ? tip : ""};
    }
    input.type(GDK_KEY_Escape);
    runUntil([&] { return !gtk_widget_get_mapped(tools); }, 5);
    return out;
  }
  static std::shared_ptr<Doc> failed(const std::string& what, std::shared_ptr<Doc> doc) {
    ADD_FAILURE() << "waited for " << what;
    return doc;
  }
};

TEST_F(SpacesReadOnlyWindow, AnEncryptedDrawingListsItsSpacesWithoutTheEdits) {
  ASSERT_TRUE(uitest::XInput::get().available()) << "the X server's test extension is needed";
  TempFolder folder("quova-spaces-ro");
  const fs::path locked = folder.path() / "E-101 Lighting.pdf";
  const std::string make = "node --input-type=module -e \"import { ownerOnly } from '" + std::string(QUOVA_SOURCE_DIR) +
                           "/tests/support/make-realworld.mjs'; import { writeFileSync } from 'node:fs'; "
                           "writeFileSync(process.argv[1], ownerOnly());\" '" + locked.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);

  auto doc = spaceToolOn(locked, true);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->readOnly());
  SpacesPanel* panel = doc->linkEditing().spaces().panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->view().get_mapped());
  EXPECT_EQ(doc->inspector().title(), "Spaces");
  EXPECT_TRUE(panel->empty().get_visible());
  EXPECT_FALSE(panel->copyButton().get_sensitive());
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(capturePng(doc->window(), captures / "spaces-read-only.png"));
  ASSERT_TRUE(runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  delegate->menus().refresh();
  EXPECT_FALSE(delegate->menus().bar()->enabled("createSpacesFromRooms"));
  EXPECT_EQ(createFromRoomsItem(*doc), (std::pair<bool, std::string>{false, Spaces::readOnlyTip}));

  // A plain drawing, in the next launch: the same panel keeps its edits.
  doc.reset();
  auto plain = spaceToolOn(kFixtures / "palette-set.pdf", false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->readOnly());
  ASSERT_NE(plain->linkEditing().spaces().panel(), nullptr);
  EXPECT_TRUE(plain->linkEditing().spaces().panel()->copyButton().get_sensitive());
  ASSERT_TRUE(runUntil([&] { return delegate->focusedDoc() == plain; }, 10));
  delegate->menus().refresh();
  EXPECT_EQ(createFromRoomsItem(*plain), (std::pair<bool, std::string>{true, ""}));
}

}  // namespace
}  // namespace quova::test
