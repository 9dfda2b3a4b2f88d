// Where the page tools' items stand in the menu bar, and when they are enabled.
#include <gtest/gtest.h>

#include <set>

#include "core/pagetools/PageToolsMenu.hpp"

namespace quova {
namespace {

// Separators become "----", so a comparison of titles also checks where the groups are divided.
// Submenus are listed by their own title and not opened.
std::vector<std::string> pageToolsMenuTitles(const MenuNode& menu) {
  std::vector<std::string> out;
  for (const auto& n : menu.children) out.push_back(n.kind == MenuNode::Kind::Separator ? "----" : n.title);
  return out;
}

// The titles right after the item of `command`, `n` of them.
std::vector<std::string> pageToolsMenuAfter(const MenuNode& menu, std::string_view command, size_t n) {
  // There is one title per child, so an index found among the children is valid in the titles as
  // well.
  const auto titles = pageToolsMenuTitles(menu);
  // The end of the range is capped at the number of titles, so an item near the bottom gives fewer
  // than `n` titles instead of running past the list.
  for (size_t i = 0; i < menu.children.size(); ++i)
    if (menu.children[i].command == command)
      return {titles.begin() + static_cast<long>(i) + 1, titles.begin() + static_cast<long>(std::min(titles.size(), i + 1 + n))};
  // A command that is not in the menu gives an empty list, which fails a comparison with expected
  // titles instead of crashing.
  return {};
}

// Builds the menu bar from the standard commands with the page tools' three seams filled. The flag
// also fills the document tools' seam, so the same expectations can be run with and without their
// items.
MenuNode pageToolsMenuBar(bool withDocumentMenu) {
  std::map<MenuSeam, MenuSeamFill> seams{{MenuSeam::PageToolsFile, PageToolsMenu::addFileItems},
                                         {MenuSeam::PageToolsSheets, PageToolsMenu::addSheetsItems},
                                         {MenuSeam::PageToolsDocument, PageToolsMenu::addDocumentItems}};
  if (withDocumentMenu)
    seams[MenuSeam::DocToolsDocument] = [](MenuNode& bar) {
      bar.children.push_back(MenuNode::submenu("Document", {MenuNode::item("Headers & Footers\u2026", "headersFooters")}));
    };
  return buildMainMenu(CommandRegistry::standard(), {}, seams);
}

// The items are looked up by the command they follow and not by a fixed position, so other items
// can be added elsewhere in the menus without breaking this test.
TEST(PageToolsMenuPlaces, FileSheetsAndDocumentItemsFollowTheirAnchors) {
  for (bool withDocumentMenu : {false, true}) {
    MenuNode bar = pageToolsMenuBar(withDocumentMenu);
    EXPECT_EQ(pageToolsMenuAfter(*bar.findSubmenu("File"), "extractSheets", 1), std::vector<std::string>{"Split Document\u2026"});
    EXPECT_EQ(pageToolsMenuAfter(*bar.findSubmenu("File"), "exportSummary", 1), std::vector<std::string>{"Export Sheets as Images\u2026"});
    EXPECT_EQ(pageToolsMenuAfter(*bar.findSubmenu("Sheets"), "insertPages", 2),
              (std::vector<std::string>{"Insert Blank Page\u2026", "Insert Image Pages\u2026"}));
    const MenuNode* document = bar.findSubmenu("Document");
    // This must stop the test, because the pointer is dereferenced below. It also shows that a
    // Document menu is there in both rounds, even when the document tools add none.
    ASSERT_NE(document, nullptr);
    // The list opens with a separator even when no document tools' item stands above it.
    std::vector<std::string> want{"----", "Insert Blank Page\u2026", "Insert Image Pages\u2026", "Crop Pages\u2026", "Draw Crop Box",
                                  "Resize Pages\u2026", "----", "Apply Stamp to Every Sheet\u2026"};
    // The document tools' item goes in front and the rest stays the same, so one list serves both
    // rounds.
    if (withDocumentMenu) want.insert(want.begin(), "Headers & Footers\u2026");
    EXPECT_EQ(pageToolsMenuTitles(*document), want) << "the page tools go after the document tools' items";
  }
}

// The bar is built by hand to hold both possible anchors of Split Document and to lack the other
// anchors.
TEST(PageToolsMenuPlaces, ReduceFileSizeTakesSplitDocumentAndMissingAnchorsLeaveItemsOut) {
  MenuNode bar;
  bar.children.push_back(MenuNode::submenu("File", {MenuNode::item("Reduce File Size\u2026", "reduceFileSize"),
                                                    MenuNode::item("Extract Sheets\u2026", "extractSheets")}));
  // Both anchors are present, and Split Document must follow reduceFileSize rather than
  // extractSheets. There is no exportSummary item, so Export Sheets as Images is not added.
  PageToolsMenu::addFileItems(bar);
  PageToolsMenu::addSheetsItems(bar);
  EXPECT_EQ(pageToolsMenuTitles(*bar.findSubmenu("File")),
            (std::vector<std::string>{"Reduce File Size\u2026", "Split Document\u2026", "Extract Sheets\u2026"}));
  EXPECT_EQ(bar.children.size(), 1u) << "no Sheets menu is made for its items";
}

// An item is enabled when four conditions hold together: a document, a file behind it, a ready
// engine and at least one sheet.
TEST(PageToolsMenuEnabling, AFileWithReadyEngineAndSheets) {
  struct Case {
    const char* what;
    bool hasDoc, hasFile, ready;
    long long pages;
    bool enabled;
  };
  // The second to fourth rows each switch off a single condition and keep the others, so a check
  // that is dropped from the validation shows up in its own row.
  const Case cases[] = {{"no document", false, false, false, 0, false}, {"an empty window", true, false, true, 1, false},
                        {"the engine not ready", true, true, false, 3, false}, {"no sheets", true, true, true, 0, false},
                        {"ready with sheets", true, true, true, 3, true}};
  for (const auto& c : cases) {
    MenuState state;
    // Without a document the state's `doc` stays unset, which is a different case from a snapshot
    // whose fields are all false.
    if (c.hasDoc) {
      DocSnapshot doc;
      doc.hasFile = c.hasFile;
      doc.ready = c.ready;
      doc.pageCount = c.pages;
      state.doc = doc;
    }
    EXPECT_EQ(PageToolsMenu::validate(state).enabled, c.enabled) << c.what;
  }
  // Walks the commands' own list, so a command added there without an action fails here by its id.
  for (const Command* c : PageToolsMenu::commands()) EXPECT_TRUE(c->perform) << c->id << " acts";
  EXPECT_TRUE(PageToolsMenu::drawCropBox.checkable);
}

}  // namespace
}  // namespace quova
