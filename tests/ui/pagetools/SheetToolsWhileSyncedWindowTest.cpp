// The sheet edits that don't travel, on a drawing live on the sync server the test starts (server/main.mjs
// on a loopback port): Document ▸ Resize Pages… and Sheets ▸ Delete Sheet… and Move Sheet To…, chosen
// with the pointer, say why they are refused before any dialog or question and leave the sheets as they
// were; Insert Blank Page… and Crop Pages… open their dialogs (a blank sheet travels, a crop stays in
// this copy with every markup where it was). A resize sent straight to the page operation, as a dialog
// opened before the drawing connected would send it, is refused there too, and selects nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolSheet.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/sync/DocSync.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/sync/SyncLink.hpp"
#include "core/sync/SyncSession.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/Capture.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SheetToolsWhileSynced : public test::PlansWindow {
 protected:
  SheetToolsWhileSynced() : PlansWindow("quova-sheet-tools-synced") {}
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override {
    test::PlansWindow::SetUp();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    sync.start();
  }

  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::ShellTest::TearDown();
    SyncStore::forget(sync.address());
    sync.stop();
  }

  // Plans.pdf of two sheets, linked to a project of the test's server, opened and live there.
  std::shared_ptr<Doc> openLive() {
    const fs::path drawing = folder.path() / "Plans.pdf";
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 2 '" + drawing.string() + "' >/dev/null"));
    const auto [token, project] = sync.member("Ann");
    EXPECT_FALSE(token.empty());
    SyncLink link;
    link.server = sync.address();
    link.project = project;
    link.projectName = "Tower A";
    link.path = "Arch/Plans.pdf";
    EXPECT_TRUE(SyncLinkFile::save(link, drawing));
    EXPECT_TRUE(SyncStore::setToken(token, sync.address()));
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, drawing);
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->isReady(); }, 60));
    EXPECT_TRUE(test::runUntil([&] { return doc->statusRightText().find("\u25CF Tower A") != std::string::npos; }, 30))
        << "the drawing is live: " << doc->statusRightText();
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    delegate->menus().refresh();
    return doc;
  }

  // The sync refusal shown now, waited for up to `seconds`.
  static Gtk::MessageDialog* refusal(double seconds = 15) {
    Gtk::MessageDialog* shown = nullptr;
    test::runUntil(
        [&] {
          for (auto* w : Gtk::Window::list_toplevels())
            if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
                d && d->get_visible() && d->property_text().get_value().raw() == SyncSession::sheetRefusalTitle)
              shown = d;
          return shown != nullptr;
        },
        seconds);
    return shown;
  }

  // Any other alert or question shown now.
  static Gtk::MessageDialog* question() {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) return d;
    return nullptr;
  }

  test::SyncTestServer sync{folder.path()};
};

TEST_F(SheetToolsWhileSynced, EditsThatDontTravelAreRefusedWithTheirReasonBeforeAnyQuestion) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openLive();
  ASSERT_TRUE(doc);
  struct Case {
    const char* menu;
    const char* item;
    const char* kind;  // the refusal's kind; nothing: the tool's dialog opens
  };
  const Case cases[] = {
      {"Document", "Resize Pages\u2026", "resize"},
      {"Sheets", "Delete Sheet\u2026", "delete"},
      {"Sheets", "Move Sheet To\u2026", "move"},
      {"Document", "Insert Blank Page\u2026", nullptr},
      {"Document", "Crop Pages\u2026", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), c.menu);
    ASSERT_NE(menu, nullptr);
    GtkWidget* entry = test::menuItem(menu, c.item);
    ASSERT_NE(entry, nullptr);
    test::clickWidget(input, *Glib::wrap(entry));
    if (!c.kind) {
      ASSERT_TRUE(test::runUntil([] { return PageToolSheet::current() != nullptr; }, 15)) << "the dialog opens";
      EXPECT_EQ(refusal(0.5), nullptr);
      PageToolSheet::current()->close();
      test::pump(0.5);
      continue;
    }
    auto* dialog = refusal();
    ASSERT_NE(dialog, nullptr) << "the refusal says why; a dialog up: " << (PageToolSheet::current() != nullptr);
    EXPECT_EQ(dialog->property_secondary_text().get_value().raw(),
              SyncSession::sheetRefusal(true, doc->sync().status(), c.kind).value_or("?"));
    if (std::string(c.kind) == "resize")
      if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
        test::pump(0.5);
        EXPECT_TRUE(test::capturePng(*dialog, fs::path(captures) / "resize-pages-refused-while-live.png", 10));
      }
    dialog->response(Gtk::ResponseType::OK);
    test::pump(0.5);
    EXPECT_EQ(question(), nullptr) << "no question follows the refusal";
    EXPECT_EQ(PageToolSheet::current(), nullptr) << "no dialog opens";
    EXPECT_EQ(doc->pageCount(), 2);
  }

  // The page operation itself refuses a resize, sends nothing and leaves the pending selection.
  doc->sidebar().pendingSelection = std::nullopt;
  PageToolsActions::pageOperation(*doc, "resizePages", "return await window.quova.resizePages(pages, spec)",
                                  Json{{"pages", Json::array({0})}, {"spec", Json{{"paper", "letter"}}}}, {0});
  auto* dialog = refusal();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(doc->sidebar().pendingSelection.has_value());
  dialog->response(Gtk::ResponseType::OK);
  test::pump(1);
  EXPECT_EQ(question(), nullptr) << "no \u201CCouldn\u2019t change the sheets\u201D from the engine: nothing was sent";
  EXPECT_FALSE(doc->isDirty());
}

}  // namespace
