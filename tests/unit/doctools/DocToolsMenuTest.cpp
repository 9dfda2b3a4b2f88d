// The document tools' menu items: when they are enabled, and why not.
#include <gtest/gtest.h>

#include "core/doctools/DocToolsMenu.hpp"
#include "core/doctools/PdfAMenu.hpp"

namespace quova {
namespace {

TEST(DocToolsMenu, ReduceAndPdfACopyNeedADocumentWithAFileAndTellWhyNot) {
  DocSnapshot shown;
  shown.hasFile = true;
  shown.ready = true;
  shown.pageCount = 3;
  DocSnapshot noFile = shown;
  noFile.hasFile = false;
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
    for (const Command* command : {&DocToolsMenu::reduceFileSize, &PdfAMenu::exportPdfA}) {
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
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[1].title, "Reduce File Size\u2026");
  EXPECT_EQ(file.children[2].title, "Export PDF/A-2b Copy\u2026");
}

}  // namespace
}  // namespace quova
