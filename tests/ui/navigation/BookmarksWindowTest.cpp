// The bookmarks pane of a real document window with the engine, worked with the pointer and the
// keyboard through the X server's test extension: bookmarks added for the sheet shown (at the top
// level and as a child) and named in place, moved by dragging, deleted with the bar's button, and the
// file saved and read back by poppler.
#include <gtest/gtest.h>
#include <glib.h>
#include <poppler.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/navigation/DocBookmarks.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/navigation/SheetsWindow.hpp"

namespace quova::test {
namespace {

class BookmarksWindow : public SheetsWindow {
 protected:
  void SetUp() override {
    openSheets(3, "three.pdf", [&] { return doc->sidebar().shown().size() == 3 && pane().known(); });
  }
  BookmarksPane& pane() { return doc->sidebar().bookmarksPane(); }
  bool fieldFocused() { return focusedIn(pane().renameField()); }
  // Types a lower-case word into the rename field that has the focus, and Return.
  void name(const std::string& word) {
    ASSERT_TRUE(runUntil([&] { return fieldFocused(); }, 10));
    auto& input = uitest::XInput::get();
    for (char c : word) input.tap(GDK_KEY_a + (c - 'a'));
    input.tap(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return !pane().renaming(); }, 5));
  }
  // The tree as "title@page(child, ...)" text.
  std::string shape() {
    std::function<std::string(const std::vector<BookmarkRef>&)> of = [&](const std::vector<BookmarkRef>& nodes) {
      std::string out;
      for (const auto& n : nodes) {
        if (!out.empty()) out += " ";
        out += n->title() + "@" + (n->page() ? std::to_string(*n->page()) : "-");
        if (!n->children.empty()) out += "(" + of(n->children) + ")";
      }
      return out;
    };
    return of(pane().tree().roots());
  }
  // Goes to a sheet; a loaded engine still laying the sheets out can miss the first request, so it is
  // asked again while the window shows another sheet.
  void goTo(long long sheet) {
    bool there = false;
    for (int attempt = 0; attempt < 4 && !there; ++attempt) {
      doc->call("window.quova.goTo(" + std::to_string(sheet) + ")");
      there = runUntil([&] { return doc->pageIndex() == sheet; }, 5);
    }
    ASSERT_TRUE(there) << "sheet " << sheet << " shown; the window shows " << doc->pageIndex();
  }
  long long rowTitled(const std::string& title) {
    for (long long r = 0; r < pane().rowCount(); ++r)
      if (pane().rowAt(r)->title == title) return r;
    return -1;
  }
};

// The outline as poppler reads it: "title@page(child, ...)", pages from 0.
std::string outlineOf(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!pdf) return "unreadable";
  std::function<std::string(PopplerIndexIter*)> walk = [&](PopplerIndexIter* iter) {
    std::string out;
    do {
      PopplerAction* action = poppler_index_iter_get_action(iter);
      std::string title = action && action->any.title ? action->any.title : "";
      long long page = -1;
      if (action && action->type == POPPLER_ACTION_GOTO_DEST && action->goto_dest.dest)
        page = action->goto_dest.dest->page_num - 1;
      poppler_action_free(action);
      if (!out.empty()) out += " ";
      out += title + "@" + (page >= 0 ? std::to_string(page) : "-");
      if (PopplerIndexIter* child = poppler_index_iter_get_child(iter)) {
        out += "(" + walk(child) + ")";
        poppler_index_iter_free(child);
      }
    } while (poppler_index_iter_next(iter));
    return out;
  };
  PopplerIndexIter* iter = poppler_index_iter_new(pdf.get());
  if (!iter) return "";
  std::string out = walk(iter);
  poppler_index_iter_free(iter);
  return out;
}

TEST_F(BookmarksWindow, AddsMovesAndDeletesBookmarksThroughThePaneAndSavesThem) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  EXPECT_EQ(doc->sidebar().modes(), std::vector<SidebarMode>{SidebarMode::sheets}) << "no bookmarks yet";

  // Sheets ▸ Add Bookmark on sheet 1: the sidebar shows the bookmarks with the new one being named.
  doc->bookmarks().addBookmark(false);
  ASSERT_TRUE(runUntil([&] { return pane().renaming(); }, 20));
  EXPECT_EQ(doc->sidebar().currentMode(), SidebarMode::bookmarks);
  name("plans");

  // The bar's buttons: a child of the selected bookmark for sheet 2, then one beside it for sheet 3.
  goTo(1);
  input.clickCentre(pane().addChildButton());
  ASSERT_TRUE(runUntil([&] { return pane().renaming(); }, 20));
  name("roof");
  goTo(2);
  input.clickCentre(pane().addButton());
  ASSERT_TRUE(runUntil([&] { return pane().renaming(); }, 20));
  name("detail");
  ASSERT_EQ(shape(), "plans@0(roof@1 detail@2)");
  EXPECT_EQ(pane().cellText(rowTitled("roof")), std::make_pair(std::string("roof"), std::string("Sheet 2")));

  // "detail" dragged below the rows goes to the end of the top level; "roof" dragged onto the upper
  // edge of "plans" goes before it.
  auto* detail = pane().cell(rowTitled("detail"));
  ASSERT_NE(detail, nullptr);
  double bx = 0, by = 0;
  ASSERT_TRUE(pane().list().translate_coordinates(*detail, pane().list().get_width() / 2.0,
                                                  pane().list().get_height() - 12.0, bx, by));
  input.drag(*detail, detail->get_width() / 2.0, detail->get_height() / 2.0, bx, by, 12);
  ASSERT_TRUE(runUntil([&] { return shape() == "plans@0(roof@1) detail@2"; }, 10)) << shape();
  // The rows are drawn in their new order before the next drag takes its places from them: on a loaded
  // machine the list is laid out again some frames after the move.
  const auto top = [&](const char* title) {
    auto* cell = pane().cell(rowTitled(title));
    double x = 0, y = -1;
    if (!cell || !cell->get_mapped() || !cell->translate_coordinates(pane().list(), 0, 0, x, y)) return -1.0;
    return y;
  };
  ASSERT_TRUE(runUntil([&] { return top("plans") >= 0 && top("plans") < top("roof") && top("roof") < top("detail"); }, 10));
  auto* roof = pane().cell(rowTitled("roof"));
  auto* plans = pane().cell(rowTitled("plans"));
  ASSERT_TRUE(roof && plans);
  double px = 0, py = 0;
  ASSERT_TRUE(plans->translate_coordinates(*roof, plans->get_width() / 2.0, 2, px, py));
  input.drag(*roof, roof->get_width() / 2.0, roof->get_height() / 2.0, px, py, 12);
  ASSERT_TRUE(runUntil([&] { return shape() == "roof@1 plans@0 detail@2"; }, 10)) << shape();
  EXPECT_EQ(pane().selectedRows(), std::vector<long long>{rowTitled("roof")}) << "the moved row is selected";

  // A click on "plans" goes to its sheet; the bar's Delete Bookmark deletes it.
  // A loaded machine can lose the click: the row is clicked again, well past a double click's time.
  bool wentThere = false;
  for (int attempt = 0; attempt < 3 && !wentThere; ++attempt) {
    input.clickCentre(*pane().cell(rowTitled("plans")));
    wentThere = runUntil([&] { return doc->pageIndex() == 0; }, 6);
  }
  ASSERT_TRUE(wentThere) << "the window shows " << doc->pageIndex();
  input.clickCentre(pane().deleteButton());
  ASSERT_EQ(shape(), "roof@1 detail@2");

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "saved") == 1 && !doc->isDirty(); }, 30));
  EXPECT_EQ(outlineOf(drawing), "roof@1 detail@2");
}

TEST_F(BookmarksWindow, AFilteredDeleteShowsWhatIsLeftAndEscapeKeepsATitle) {
  pane().setAll(Json::array({Json{{"title", "Plan one"}, {"page", 0}}, Json{{"title", "Plan two"}, {"page", 1}},
                             Json{{"title", "Site"}, {"page", 2}}}),
                true);
  doc->sidebar().showBookmarks();
  ASSERT_EQ(doc->sidebar().currentMode(), SidebarMode::bookmarks);
  doc->sidebar().filter().set_text("PLAN");
  ASSERT_TRUE(runUntil([&] { return pane().rowCount() == 2; }, 5));
  pane().selectRow(0);
  pane().deleteSelected();
  EXPECT_EQ(pane().rowCount(), 1);
  EXPECT_EQ(pane().rowAt(0)->title, "Plan two");
  doc->sidebar().filter().set_text("");
  ASSERT_TRUE(runUntil([&] { return pane().rowCount() == 2; }, 5));

  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available());
  pane().beginRename(1);
  ASSERT_TRUE(runUntil([&] { return fieldFocused(); }, 10));
  pane().renameField()->set_text("Nothing");
  input.tap(GDK_KEY_Escape);
  EXPECT_FALSE(pane().renaming());
  EXPECT_EQ(pane().cellText(1)->first, "Site");
  EXPECT_EQ(shape(), "Plan two@1 Site@2");
}

}  // namespace
}  // namespace quova::test
