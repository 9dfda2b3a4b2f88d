// The Markups List pane in a real document window with the engine: a drawing with 40 markups of
// several subjects and authors, grouped through the actions pull-down, filtered, and a row shown in
// the drawing by a click and by Return.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/MarkupsTable.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Depth-first search of a widget tree.
Gtk::Widget* find(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
  if (match(root)) return &root;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
    if (auto* hit = find(*child, match)) return hit;
  return nullptr;
}

// The item of the open menu whose text is `text` (menu items are model buttons with a "text").
Gtk::Widget* menuItem(Gtk::Widget& popover, const std::string& text) {
  return find(popover, [&](Gtk::Widget& w) {
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(w.gobj()), "text")) return false;
    GCharPtr value;
    g_object_get(w.gobj(), "text", static_cast<gchar**>(outParam(value)), nullptr);
    bool same = value && text == value.get();
    return same;
  });
}

class MarkupsListTest : public test::MarkupsWindow {
 protected:
  MarkupsListTest() : MarkupsWindow("quova-list") {}
};

}  // namespace

TEST_F(MarkupsListTest, GroupFilterAndRevealThroughThePane) {
  auto& list = doc->list();
  EXPECT_EQ(list.caption(), "Markups \u00B7 40");
  EXPECT_EQ(list.model().sortKey(), "order");
  EXPECT_EQ(list.rowCount(), 40u);

  // By Subject, chosen in the actions pull-down.
  list.actions().popup();
  auto* popover = list.actions().get_popover();
  ASSERT_TRUE(popover);
  ASSERT_TRUE(test::runUntil([&] { return popover->get_mapped(); }));
  Gtk::Widget* bySubject = menuItem(*popover, "By Subject");
  ASSERT_TRUE(bySubject) << "no By Subject item in the actions menu";
  gtk_widget_activate(bySubject->gobj());
  ASSERT_TRUE(test::runUntil([&] { return list.model().sortKey() == "subject"; }));
  test::runUntil([&] { return !popover->get_mapped(); });

  std::vector<std::string> titles;
  for (const auto& g : list.model().groups()) titles.push_back(g.title + " " + std::to_string(g.members.size()));
  EXPECT_EQ(titles, (std::vector<std::string>{"Door 8", "Room 9 8", "Room 10 8", "Wall Type 8", "Window 8"}));
  EXPECT_EQ(list.rowCount(), 45u);
  EXPECT_EQ(list.caption(), "Markups \u00B7 40");
  test::pump(0.3);
  auto* header = test::rowWidget(list.table(), 0);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->isHeader());
  EXPECT_EQ(header->headerTitle(), "DOOR");
  EXPECT_EQ(header->headerCount(), "\u00B7 8");
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "markups-list-grouped.png"));

  // The filter "door": the Door group and the rows whose comment mentions a door.
  list.filterField().set_text("door");
  ASSERT_TRUE(test::runUntil([&] { return list.caption() == "Markups \u00B7 13 of 40"; }));
  ASSERT_EQ(list.model().groups().size(), 5u);
  EXPECT_EQ(list.model().groups()[0].members.size(), 8u);
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "markups-list-door.png"));

  // A click on the second row of the Door group shows that markup in the drawing, and Return shows it again.
  const guint position = 2;
  const auto& item = list.model().items()[position];
  ASSERT_FALSE(item.header);
  const std::string id = list.model().all()[item.index]["id"];
  MarkupsRow* row = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (row = test::rowWidget(list.table(), position)) != nullptr; }));
  EXPECT_EQ(row->titleText(), "Door");
  auto& x = uitest::XInput::get();
  ASSERT_TRUE(x.available());
  test::pump(0.3);
  x.click(*row, row->get_width() / 2.0, row->get_height() / 2.0);

  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{id}; }, 20))
      << "the engine did not select " << id << "; the list selects " << Json(list.selectedIds()).dump()
      << "; the engine was called " << test::recordedCalls(*doc).dump().substr(0, 2000);
  EXPECT_EQ(list.selectedIds(), std::vector<std::string>{id});
  x.tap(GDK_KEY_Return);
  auto reveals = [&] {
    int n = 0;
    for (const auto& call : test::recordedCalls(*doc))
      if (call["name"] == "reveal") {
        ++n;
        EXPECT_EQ(call["args"][0], Json::array({id}));
      }
    return n;
  };
  // Once when the click selected the row, once more for Return.
  EXPECT_TRUE(test::runUntil([&] { return reveals() == 2; }, 10)) << reveals();
}

TEST_F(MarkupsListTest, EmptyStateWhenTheFilterHidesEverything) {
  auto& list = doc->list();
  EXPECT_FALSE(list.emptyState());
  list.filterField().set_text("no such markup");
  ASSERT_TRUE(test::runUntil([&] { return list.rowCount() == 0; }));
  ASSERT_TRUE(list.emptyState());
  EXPECT_EQ(list.emptyState()->title, "No markups match");
  EXPECT_EQ(list.emptyState()->note, "40 markups are hidden by the filter.");
  EXPECT_EQ(list.caption(), "Markups \u00B7 0 of 40");
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "markups-list-empty.png"));
  list.filterField().set_text("");
  ASSERT_TRUE(test::runUntil([&] { return list.rowCount() == 40; }));
  EXPECT_FALSE(list.emptyState());
}

namespace {

class MarkupsListClosedTest : public test::MarkupsWindow {
 protected:
  MarkupsListClosedTest() : MarkupsWindow("quova-list-closed", false) {}
};

// The row widgets the table holds, shown or not.
int rowWidgets(Gtk::Widget& root) {
  int count = dynamic_cast<MarkupsRow*>(&root) ? 1 : 0;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) count += rowWidgets(*child);
  return count;
}

}  // namespace

TEST_F(MarkupsListClosedTest, AClosedListMakesNoRowsAndOpensOnTheMarkupSelectedMeanwhile) {
  auto& list = doc->list();
  ASSERT_EQ(list.rowCount(), 40u);
  test::pump(0.3);
  EXPECT_EQ(rowWidgets(list.table()), 0) << "rows were made for a list nobody sees";

  // The last markup, selected in the drawing while the list is closed.
  const guint last = static_cast<guint>(list.rowCount() - 1);
  const std::string id = list.model().all()[list.model().items()[last].index]["id"];
  doc->call("window.quova.select(" + Json::array({id}).dump() + ")");
  ASSERT_TRUE(test::runUntil([&] { return list.selectedIds() == std::vector<std::string>{id}; }, 20));

  doc->layout().togglePanel(layout::Pane::list);
  ASSERT_TRUE(test::runUntil([&] { return rowWidgets(list.table()) > 0; }))
      << "no rows once shown; the table is " << list.table().get_height() << " px high";
  auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(list.table().get_parent());
  ASSERT_TRUE(scroll);
  // The table opens on the selected row: the last of a list taller than its pane, scrolled into view.
  MarkupsRow* row = nullptr;
  const bool inView = test::runUntil([&] {
    row = test::rowWidget(list.table(), last);
    double x = 0, y = 0;
    return row && row->translate_coordinates(*scroll, 0, 0, x, y) && y >= 0 &&
           y + row->get_height() <= scroll->get_height() + 1 && scroll->get_vadjustment()->get_value() > 0;
  });
  EXPECT_TRUE(inView) << "pane " << scroll->get_height() << " px, scrolled to "
                      << scroll->get_vadjustment()->get_value() << " of " << scroll->get_vadjustment()->get_upper();
  ASSERT_TRUE(row);
  EXPECT_TRUE(list.table().get_model()->is_selected(last));
  EXPECT_TRUE(row->selectedLook());
}
