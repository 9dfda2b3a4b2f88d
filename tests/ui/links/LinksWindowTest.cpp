// Links in a real document window: a link to another sheet, clicked in the drawing with the X server's
// pointer, shows that sheet; with links shown the click selects it instead, the Properties pane shows it,
// and its Follow button goes there too. The saved file holds a link that poppler follows to that sheet.
// The link tool, worked the same way: the command palette, Tools ▸ Link and the K key arm it, an area dragged on the sheet
// opens the link sheet, whose target and border are chosen there with the keyboard; Add Link makes the
// link, drawn with its box, a click on it shows its sheet, and the saved file holds it for other readers.
#include <gtest/gtest.h>

#include <poppler.h>

#include <filesystem>

#include "app/commands/ContextMenu.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/links/LinkPanel.hpp"
#include "app/links/LinkSheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/palette/CommandPalette.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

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

namespace {

class LinkToolWindow : public test::ShellTest {
 protected:
  // The link sheet once it shows and has the keyboard, or none.
  LinkSheet* shownSheet(Doc& doc) {
    LinkSheet* sheet = nullptr;
    test::runUntil([&] {
      sheet = doc.linkEditing().sheet();
      return sheet && sheet->window().get_visible() && sheet->window().is_active() && sheet->borderChoice().get_width() > 0;
    }, 15);
    return sheet && sheet->window().is_active() ? sheet : nullptr;
  }
  // Row `row` of a pop-up list chosen as a hand chooses it: the list opened with a click (its first row
  // has the keyboard), the arrow key pressed down to the row, then Return.
  void choose(test::Input& input, Gtk::ComboBoxText& combo, int row) {
    test::clickWidget(input, combo);
    test::pump(0.5);
    for (int k = 0; k < row; ++k) {
      input.type(GDK_KEY_Down);
      test::pump(0.1);
    }
    input.type(GDK_KEY_Return);
    test::pump(0.5);
  }
  // The window active and the drawing holding the keyboard, as a tool's key needs.
  void focusDrawing(Doc& doc) {
    doc.window().present();
    ASSERT_TRUE(test::runUntil([&] { return doc.window().is_active(); }, 10));
    gtk_widget_grab_focus(GTK_WIDGET(doc.web()));
    ASSERT_TRUE(test::runUntil([&] { return doc.drawingHasFocus(); }, 5));
    test::pump(0.3);
  }
  // The value of a script run in the engine as an async function.
  Json engineValue(Doc& doc, const std::string& body) {
    std::optional<Json> out;
    bool done = false;
    doc.pageAsync(body, Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
      EXPECT_FALSE(error) << *error;
      out = value;
      done = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return done; }, 10));
    return out.value_or(Json());
  }
};

TEST_F(LinkToolWindow, KArmsTheToolADraggedAreaGetsItsTargetInTheLinkSheetAndTheLinkIsFollowedAndSaved) {
  test::TempFolder dir{"quova-link-tool"};
  const fs::path file = dir / "Set.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));
  // Launched on the file, as from the desktop: the menus are built and the tools' keys are heard.
  start({file.string()});
  delegate->launch();
  ASSERT_TRUE(delegate->keyMonitorInstalled());
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 3 && doc->isReady(); }, 60));
  focusDrawing(*doc);
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";

  // The command palette lists the Link tool, enabled; Return on it arms the tool.
  test::XTest::get().chord({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(test::runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(test::runUntil([&] { return palette->fieldFocused(); }, 5));
  for (auto key : {GDK_KEY_l, GDK_KEY_i, GDK_KEY_n, GDK_KEY_k}) {
    input.type(key);
    test::pump(0.05);
  }
  ASSERT_TRUE(test::runUntil([&] { return palette->field().get_text() == "link"; }, 5)) << palette->field().get_text();
  // Link Sheet References… may come first: the arrow key goes on to the tool.
  for (int k = 0; k < 12 && palette->selectedEntry() && palette->selectedEntry()->id != "tool:link"; ++k) {
    input.type(GDK_KEY_Down);
    test::pump(0.1);
  }
  ASSERT_NE(palette->selectedEntry(), nullptr);
  ASSERT_EQ(palette->selectedEntry()->id, "tool:link");
  EXPECT_TRUE(palette->selectedEntry()->enabled);
  input.type(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "link"; }, 10)) << doc->tool();
  ASSERT_TRUE(test::runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  focusDrawing(*doc);
  input.type(GDK_KEY_v);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "select"; }, 10)) << doc->tool();

  // Tools ▸ Link arms the tool.
  ASSERT_TRUE(test::runUntil([&] {
    delegate->menus().refresh();
    return delegate->menus().bar()->enabled("chooseTool");
  }, 20));
  GtkWidget* tools = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Tools");
  ASSERT_NE(tools, nullptr);
  GtkWidget* item = test::menuItem(tools, "Link");
  ASSERT_NE(item, nullptr);
  // The menu is taller than the screen: the wheel brings the item into sight.
  auto inSight = [&] {
    graphene_rect_t r;
    return gtk_widget_compute_bounds(item, tools, &r) && r.origin.y >= 0 &&
           r.origin.y + r.size.height <= gtk_widget_get_height(tools) - 8;
  };
  // Pointed at once the menu has its place: a loaded machine maps and sizes the popover late, and wheel
  // turns sent while the pointer was not over it scrolled nothing.
  ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_mapped(tools) && gtk_widget_get_height(tools) > 0; }, 10));
  test::pump(0.3);
  test::pointAtMiddle(input, *Glib::wrap(tools));
  for (int k = 0; k < 40 && !inSight(); ++k) {
    input.press(true, 5);
    input.press(false, 5);
    test::pump(0.1);
  }
  ASSERT_TRUE(inSight()) << "Tools \u25B8 Link comes into sight";
  test::clickWidget(input, *Glib::wrap(item));
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "link"; }, 10)) << doc->tool();

  // V gives the select tool back, and K arms the link tool again.
  focusDrawing(*doc);
  input.type(GDK_KEY_v);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "select"; }, 10)) << doc->tool();
  input.type(GDK_KEY_k);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "link"; }, 10)) << doc->tool();

  // The link's area dragged on the first sheet opens the link sheet, proposing the next sheet.
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());
  sheet.drag(100, 100, 400, 200);
  LinkSheet* linkSheet = shownSheet(*doc);
  ASSERT_NE(linkSheet, nullptr) << "the link sheet opens on the drawn area";
  EXPECT_TRUE(linkSheet->kindButton("sheet").get_active());
  EXPECT_EQ(linkSheet->sheetChoice().get_active_row_number(), 1) << "the next sheet is proposed";
  EXPECT_EQ(doc->tool(), "select") << "the tool gives way once its area is drawn";

  // Its target: the third sheet, fitted; drawn with a box.
  choose(input, linkSheet->sheetChoice(), 2);
  EXPECT_EQ(linkSheet->sheetChoice().get_active_row_number(), 2);
  choose(input, linkSheet->borderChoice(), 2);
  EXPECT_EQ(std::string(linkSheet->borderChoice().get_active_id()), "box");
  // QUOVA_CAPTURE_DIR=<folder> keeps a picture of the filled link sheet for a look.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(linkSheet->window(), fs::path(captures) / "link-sheet.png"));
  }
  test::clickWidget(input, linkSheet->alert().button(0));
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty() && !doc->linkEditing().sheet(); }, 10)) << "Add Link makes the link";

  const Json links = engineValue(*doc, "return JSON.parse(await window.quova.links.list())");
  ASSERT_TRUE(links.is_array() && links.size() == 1) << links.dump();
  const Json& link = links[0];
  EXPECT_EQ(link["page"], 0);
  EXPECT_EQ(link["border"], "box");
  EXPECT_EQ(link["action"], (Json{{"kind", "sheet"}, {"page", 2}, {"view", {{"fit", "page"}}}}));
  std::vector<double> rect = link["rect"].get<std::vector<double>>();
  ASSERT_EQ(rect.size(), 4u);
  for (auto [got, want] : {std::pair{rect[0], 100.0}, {rect[1], 100.0}, {rect[2], 400.0}, {rect[3], 200.0}})
    EXPECT_NEAR(got, want, 3) << link["rect"].dump();
  const Json box = engineValue(*doc, "return [...document.querySelector('.sheet g.links').querySelectorAll('rect')]"
                                      ".filter((r) => r.getAttribute('fill') === 'none').map((r) => r.getAttribute('stroke'))");
  EXPECT_EQ(box, Json::array({link["colour"]})) << "the link is drawn with its box";
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(doc->window(), fs::path(captures) / "link-drawn.png"));
  }

  // A click on it, as in any reader, shows its sheet.
  ASSERT_TRUE(sheet.measure());
  sheet.click(250, 150);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 15)) << "sheet shown: " << doc->pageIndex();

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_EQ(popplerLinkPages(file), std::vector<int>{3}) << "poppler follows the saved link to the third page";
}

}  // namespace
