// The page tools that change the sheets on a drawing whose sync link is live on a server that takes no
// sheet changes: each item of the Document menu, chosen with the pointer, says why it is refused and
// opens no dialog, arms no tool and leaves the sheets as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/pagetools/PageToolSheet.hpp"
#include "app/sync/DocSync.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/Capture.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// A loopback port where no server listens.
constexpr const char* kSyncedServer = "http://127.0.0.1:2";
constexpr const char* kSyncedToken = "tok-SheetToolsWhileSynced-7c1d";

class SheetToolsWhileSynced : public test::PlansWindow {
 protected:
  SheetToolsWhileSynced() : PlansWindow("quova-sheet-tools-synced") {}
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::ShellTest::TearDown();
    SyncStore::forget(kSyncedServer);
  }

  // Plans.pdf of two sheets, linked to a project, opened and connected; the engine then reports the
  // server live without sheet changes.
  std::shared_ptr<Doc> openConnected() {
    const fs::path drawing = folder.path() / "Plans.pdf";
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 2 '" + drawing.string() + "' >/dev/null"));
    SyncLink link;
    link.server = kSyncedServer;
    link.project = "p1";
    link.projectName = "Tower A";
    link.path = "Arch/Plans.pdf";
    EXPECT_TRUE(SyncLinkFile::save(link, drawing));
    EXPECT_TRUE(SyncStore::setToken(kSyncedToken, kSyncedServer));
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, drawing);
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->isReady(); }, 60));
    EXPECT_TRUE(test::runUntil([&] { return doc->sync().link().has_value(); }, 20)) << "the drawing connects";
    // No server answers there: the engine reports the drawing offline first, then the server is live.
    EXPECT_TRUE(test::runUntil([&] {
      const auto& status = doc->sync().status();
      return status && json::str(*status, "state") == "offline";
    }, 20));
    doc->receive({{"type", "syncStatus"}, {"state", "live"}, {"pending", 0}});
    EXPECT_FALSE(doc->sync().sheetsAllowed());
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    delegate->menus().refresh();
    return doc;
  }

  Gtk::MessageDialog* refusal() {
    Gtk::MessageDialog* shown = nullptr;
    test::runUntil(
        [&] {
          for (auto* w : Gtk::Window::list_toplevels())
            if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
                d && d->get_visible() && d->property_text().get_value().raw() == SheetCommands::refusedTitle)
              shown = d;
          return shown != nullptr;
        },
        15);
    return shown;
  }
};

TEST_F(SheetToolsWhileSynced, EachSheetChangingToolIsRefusedWithTheReason) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openConnected();
  ASSERT_TRUE(doc);
  for (const std::string item : {"Insert Blank Page\u2026", "Crop Pages\u2026", "Resize Pages\u2026", "Draw Crop Box"}) {
    SCOPED_TRACE(item);
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Document");
    ASSERT_NE(menu, nullptr);
    GtkWidget* entry = test::menuItem(menu, item);
    ASSERT_NE(entry, nullptr);
    test::clickWidget(input, *Glib::wrap(entry));
    auto* dialog = refusal();
    ASSERT_NE(dialog, nullptr) << "the refusal says why; sheets allowed: " << doc->sync().sheetsAllowed()
                               << ", a dialog up: " << (PageToolSheet::current() != nullptr) << ", tool " << doc->tool();
    EXPECT_EQ(dialog->property_secondary_text().get_value().raw(), SheetCommands::refusedDetail);
    if (item == "Crop Pages\u2026")
      if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
        test::pump(0.5);
        EXPECT_TRUE(test::capturePng(*dialog, fs::path(captures) / "crop-pages-refused-while-synced.png", 10));
        EXPECT_TRUE(test::capturePng(doc->window(), fs::path(captures) / "crop-pages-refused-synced-window.png", 10));
      }
    dialog->response(Gtk::ResponseType::OK);
    test::pump(0.5);
    EXPECT_EQ(PageToolSheet::current(), nullptr) << "no dialog opens";
    EXPECT_EQ(doc->tool(), "select") << "no tool is armed";
    EXPECT_EQ(doc->pageCount(), 2);
  }
}

}  // namespace
