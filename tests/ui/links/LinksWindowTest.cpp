// Links in a real document window: a link to another sheet, clicked in the drawing with the X server's
// pointer, shows that sheet; with links shown the click selects it instead, the Properties pane shows it,
// and its Follow button goes there too. The saved file holds a link that poppler follows to that sheet.
#include <gtest/gtest.h>

#include <poppler.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/links/LinkPanel.hpp"
#include "platform/glib/GLibPtr.hpp"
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
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-links-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "Set.pdf";
  ASSERT_TRUE(test::commandOutput("node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-sheets.mjs' 3 '" +
                                  file.string() + "'"));

  auto doc = Doc::create(1300, 850);
  doc->window().present();
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 3 && doc->mirror().modelRev().has_value(); }, 60));
  doc->call(
      "window.quova.links.add({ page: 0, rect: [100, 100, 400, 200], border: 'box', colour: '#E5007D', action: { kind: "
      "'sheet', page: 2, view: { fit: 'page' } } })");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }, 10)) << "the \"links\" message marks the document edited";
  doc->call("window.quova.fit('page')");
  test::pump(1.0);

  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::Sheet sheet(*doc, input);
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
  fs::remove_all(dir);
}
