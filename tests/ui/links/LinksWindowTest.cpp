// Links in a real document window: a link to another sheet, clicked in the drawing with the X server's
// pointer, shows that sheet; with links shown the click selects it instead, the Properties pane shows it,
// and its Follow button goes there too. The saved file holds a link that poppler follows to that sheet.
#include <gtest/gtest.h>

#include <poppler.h>

#include <filesystem>

#include "app/commands/ContextMenu.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/links/LinkPanel.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
// The target page (from 1) of each link poppler finds on the first page, with the link's box.
std::vector<int> popplerLinkPages(const fs::path& file) {
  std::vector<int> out;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!pdf) return out;
  GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), 0));
  GList* links = poppler_page_get_link_mapping(page.get());
  for (GList* l = links; l; l = l->next) {
    auto* mapping = static_cast<PopplerLinkMapping*>(l->data);
    if (mapping->action->type != POPPLER_ACTION_GOTO_DEST) continue;
    PopplerDest* dest = mapping->action->goto_dest.dest;
    if (dest && dest->type == POPPLER_DEST_NAMED) {
      PopplerDest* named = poppler_document_find_dest(pdf.get(), dest->named_dest);
      out.push_back(named ? named->page_num : -1);
      if (named) poppler_dest_free(named);
    } else {
      out.push_back(dest ? dest->page_num : -1);
    }
  }
  poppler_page_free_link_mapping(links);
  return out;
}
}  // namespace

TEST(LinksWindow, ASheetLinkClickedInTheDrawingShowsItsSheetAndTheSavedLinkGoesThereInOtherReaders) {
  test::startGtk();
  test::TempFolder dir{"quova-links"};
  const fs::path file = dir / "Set.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));

  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  doc->call(
      "window.quova.links.add({ page: 0, rect: [100, 100, 400, 200], border: 'box', colour: '#E5007D', action: { kind: "
      "'sheet', page: 2, view: { fit: 'page' } } })");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }, 10)) << "the \"links\" message marks the document edited";
  doc->call("window.quova.fit('page')");
  test::pump(1.0);

  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  sheet.move(250, 150);
  ASSERT_TRUE(test::runUntil([&] { return doc->statusRightText().find("Go to ") != std::string::npos; }, 10))
      << "the status band names the link under the pointer: " << doc->statusRightText();

  // Links hidden, as in any reader: a click follows the link.
  sheet.click(250, 150);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 15)) << "sheet shown: " << doc->pageIndex();

  // Links shown: a click selects the link, and the Properties pane shows it with its Follow button.
  doc->call("window.quova.goTo(0)");
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 0; }, 10));
  doc->call("window.quova.links.setVisible(true); window.quova.fit('page')");
  test::pump(1.0);
  ASSERT_TRUE(sheet.measure());
  sheet.click(250, 150);
  ASSERT_TRUE(test::runUntil([&] { return doc->linkEditing().selectedLink().has_value(); }, 10));
  EXPECT_EQ(doc->pageIndex(), 0) << "selecting does not follow";
  EXPECT_EQ(doc->inspector().title(), "Link");
  auto* panel = doc->linkEditing().panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->targetText().starts_with("Go to ")) << panel->targetText();
  EXPECT_EQ(panel->borderIndex(), 2);
  EXPECT_EQ(panel->colourHex(), "#E5007D");
  ASSERT_TRUE(test::runUntil([&] { return panel->followButton().is_drawable(); }, 10));
  test::clickWidget(input, panel->followButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 15)) << "sheet shown: " << doc->pageIndex();

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_EQ(popplerLinkPages(file), std::vector<int>{3}) << "poppler follows the link to the third page";

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}

TEST(LinksWindow, ARightClickedLinkIsFollowedAndRemovedFromTheDrawingsMenu) {
  test::startGtk();
  test::TempFolder dir{"quova-link-menu"};
  const fs::path file = dir / "Set.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));
  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  doc->call(
      "window.quova.links.add({ page: 0, rect: [100, 100, 400, 200], border: 'box', action: { kind: 'sheet', page: 2, "
      "view: { fit: 'page' } } }); window.quova.fit('page')");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }, 10));
  test::pump(1.0);

  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  // The menu a right-click at a point of the sheet opens.
  auto menuAt = [&](double x, double y) -> ContextMenu* {
    auto shown = [&] { return doc->commands().contextMenu() && doc->commands().contextMenu()->popover().get_visible(); };
    if (shown()) doc->commands().contextMenu()->popover().popdown();
    test::pump(0.2);
    sheet.move(x + 40, y + 40);
    sheet.rightClick(x, y);
    return test::runUntil(shown, 10) ? doc->commands().contextMenu() : nullptr;
  };

  // Beside the link: the drawing's own menu.
  ContextMenu* menu = menuAt(600, 400);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isEnabled("Follow Link"));
  EXPECT_TRUE(menu->isEnabled("Fit Page"));

  // On the link: the link's menu; Follow Link goes to its sheet.
  menu = menuAt(250, 150);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(doc->linkEditing().selectedLink().has_value());
  for (const char* title : {"Follow Link", "Edit Link\u2026", "Remove Link"}) EXPECT_TRUE(menu->isEnabled(title)) << title;
  // QUOVA_CAPTURE_DIR=<folder> keeps a picture of the link's menu for a look.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(menu->popover(), fs::path(captures) / "link-context-menu.png"));
  }
  ASSERT_TRUE(menu->activate("Follow Link"));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 15)) << "sheet shown: " << doc->pageIndex();

  // Back on the first sheet, Remove Link takes the link out of the document.
  doc->call("window.quova.goTo(0); window.quova.fit('page')");
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 0; }, 10));
  test::pump(1.0);
  ASSERT_TRUE(sheet.measure());
  menu = menuAt(250, 150);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->activate("Remove Link"));
  ASSERT_TRUE(test::runUntil([&] { return !doc->linkEditing().selectedLink().has_value(); }, 10));
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_TRUE(popplerLinkPages(file).empty()) << "the saved file holds no link";

  if (auto* open = doc->commands().contextMenu()) open->popover().popdown();
  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
