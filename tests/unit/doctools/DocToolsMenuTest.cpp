// The document tools' menu items: when they are enabled, and why not.
#include <gtest/gtest.h>

#include "core/doctools/DocToolsMenu.hpp"
#include "core/doctools/PdfAMenu.hpp"

namespace quova {
namespace {

TEST(DocToolsMenu, ReduceAndPdfACopyNeedADocumentWithAFileAndTellWhyNot) {
  // The base snapshot meets every condition. The other two are copies with something taken away,
  // so a failing case points to what was removed and not to a forgotten field.
  DocSnapshot shown;
  shown.hasFile = true;
  shown.ready = true;
  shown.pageCount = 3;
  // Only hasFile differs from the base. The drawing is still ready with 3 pages, so the tip must
  // speak of the missing file and not of loading.
  DocSnapshot noFile = shown;
  noFile.hasFile = false;
  // Loading is shown by two fields at once, no pages and not ready. The file stays, so the tip
  // about saving must not appear here.
  DocSnapshot loading = shown;
  loading.pageCount = 0;
  loading.ready = false;
  struct Case {
    const char* what;
    std::optional<DocSnapshot> doc;
    bool enabled;
    std::optional<std::string> tip;
  };
  const Case cases[] = {
      {"no document", std::nullopt, false, "Open a drawing first"},
      {"a window without a file", noFile, false, "Save the drawing to a file first"},
      {"a drawing still loading", loading, false, "The drawing is still loading"},
      {"a drawing shown", shown, true, std::nullopt},
  };
  for (const auto& c : cases) {
    MenuState state;
    state.doc = c.doc;
    // These commands share one rule and the same tips. The command id is added to each failure
    // because the case name alone would not tell which of them broke.
    for (const Command* command : {&DocToolsMenu::reduceFileSize, &PdfAMenu::exportPdfA, &DocToolsMenu::headersFooters,
                                   &DocToolsMenu::removeHeadersFooters}) {
      const Validation v = command->validate(state);
      EXPECT_EQ(v.enabled, c.enabled) << c.what << " " << command->id;
      EXPECT_EQ(v.tip, c.tip) << c.what << " " << command->id;
    }
  }
}

TEST(DocToolsMenu, TheItemsStandWhereTheirSeamsAre) {
  MenuNode file = MenuNode::submenu("File", {MenuNode::item("Extract Sheets\u2026", "extractSheets")});
  DocToolsMenu::addFileItems(file);
  PdfAMenu::add(file);
  // A failed count must end the test here, since the next lines index the children. Both calls
  // append after the item already there, so their order is the order in the menu.
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[1].title, "Reduce File Size\u2026");
  EXPECT_EQ(file.children[2].title, "Export PDF/A-2b Copy\u2026");
}

TEST(DocToolsMenu, TheDocumentMenuIsMadeWithTheHeadersItemsAtItsTop) {
  auto titles = [](const MenuNode& menu) {
    std::vector<std::string> out;
    for (const auto& n : menu.children) out.push_back(n.kind == MenuNode::Kind::Separator ? "-" : n.title);
    return out;
  };
  // This bar has no Document menu, so the call has to make one. With nothing below the two items,
  // no separator is added.
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("Forms"), MenuNode::submenu("Sync")});
  DocToolsMenu::addDocumentMenu(bar);
  ASSERT_NE(bar.findSubmenu("Document"), nullptr) << "the menu exists even when no other feature adds to it";
  EXPECT_EQ(titles(*bar.findSubmenu("Document")), (std::vector<std::string>{"Headers & Footers\u2026", "Remove Headers & Footers"}));
  EXPECT_EQ(bar.findSubmenu("Document")->children[0].command, "headersFooters");

  // Here the Document menu exists already and must be reused. The two items go above the old one,
  // and a separator now divides them.
  MenuNode made = MenuNode::submenu("", {MenuNode::submenu("Document", {MenuNode::item("Rotate Pages\u2026", "rotatePages")})});
  DocToolsMenu::addDocumentMenu(made);
  ASSERT_EQ(made.children.size(), 1u) << "one Document menu";
  EXPECT_EQ(titles(made.children[0]), (std::vector<std::string>{"Headers & Footers\u2026", "Remove Headers & Footers", "-", "Rotate Pages\u2026"}));
}

}  // namespace
}  // namespace quova
