// The Markups List pane on its own: where the filter field sits at each pane width, and what the
// table shows for the markups handed in.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Capture.hpp"
#include "app/layout/DetachablePane.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/markups/MarkupsTable.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

// These tests show a MarkupsListController's view in a small test window, without a document or an
// engine, and read back the layout and the rows. The two layout tests put the view in a split,
// move the divider, wait until the view has the exact width asked for, and then look at where the
// filter field and buttons lie. The row test hands in two markups, finds their row widgets by
// walking the widget tree, and clicks a header. GTK lays widgets out some time after a change,
// hence the waiting before positions are read.
class MarkupsPaneTest : public uitest::UiTest {};

bool inHeaderRow(MarkupsListController& list) {
  // In the header row the field shares its parent with the actions pull-down.
  return list.filterField().get_parent() == list.actions().get_parent();
}

TEST_F(MarkupsPaneTest, TheFilterSitsInTheHeaderRowFrom340PointsAndKeepsTheTypingFocus) {
  MarkupsListController list;
  // The pane in a split view, as in the window's right column.
  auto* split = Gtk::make_managed<Gtk::Paned>(Gtk::Orientation::HORIZONTAL);
  split->set_start_child(list.view());
  split->set_end_child(*Gtk::make_managed<Gtk::Box>());
  // The split then never makes the view narrower than its minimum width. A field that raised this
  // minimum while in the header row would keep the later step down to 300 from being reached.
  split->set_shrink_start_child(false);
  auto window = uitest::showWindow(*split, 700, 300);
  auto widthTo = [&](int width) {
    split->set_position(width);
    // The position is only a request until the next layout. If the view's minimum is wider than
    // the request, the widths never match and the wait ends in false.
    return runUntil([&] { return list.view().get_width() == width; });
  };
  ASSERT_TRUE(widthTo(339));
  // The next two checks expect that nothing moved, so a late move gets time to show itself first.
  pump(0.1);
  EXPECT_FALSE(list.filterInline());
  EXPECT_FALSE(inHeaderRow(list));

  // Changing rows gives the field another parent, and GTK drops the focus of a widget taken out of
  // its parent. The focus is therefore set before the move and looked at after it, in both
  // directions.
  list.filterField().grab_focus();
  ASSERT_TRUE(widthTo(340));
  ASSERT_TRUE(runUntil([&] { return inHeaderRow(list); }));
  EXPECT_TRUE(list.filterInline());
  auto* focus = window->get_focus();
  // The focus may rest on a text widget inside the field, so a descendant counts as well.
  EXPECT_TRUE(focus && (focus == &list.filterField() || focus->is_ancestor(list.filterField())));

  ASSERT_TRUE(widthTo(300)) << "the pane cannot be made narrower with the field in the header row";
  ASSERT_TRUE(runUntil([&] { return !inHeaderRow(list); }));
  EXPECT_FALSE(list.filterInline());
  focus = window->get_focus();
  EXPECT_TRUE(focus && (focus == &list.filterField() || focus->is_ancestor(list.filterField())));
  // Locals are destroyed in reverse order, the window before the controller. Taking the view out
  // here means the split does not go down with the controller's view still in it.
  split->property_start_child().set_value(nullptr);
}

// A widget's bounds in another's coordinates.
graphene_rect_t boundsIn(Gtk::Widget& widget, Gtk::Widget& in) {
  graphene_rect_t out = GRAPHENE_RECT_INIT(0, 0, 0, 0);
  // The bounds cannot be computed when the widgets have no common ancestor; the result is then an
  // empty rectangle at the origin.
  if (!gtk_widget_compute_bounds(widget.gobj(), in.gobj(), &out)) out = GRAPHENE_RECT_INIT(0, 0, 0, 0);
  return out;
}

bool overlap(const graphene_rect_t& a, const graphene_rect_t& b) {
  // The comparisons are strict, so touching edges do not overlap: with a from x 0 to 10 and b
  // starting at 10, 10 < 10 is false.
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

TEST_F(MarkupsPaneTest, ThePopOutButtonStandsClearOfTheCaptionRowsControlsAtEveryWidth) {
  MarkupsListController list;
  DetachablePane pane(layout::Section::list, list.view());
  auto* split = Gtk::make_managed<Gtk::Paned>(Gtk::Orientation::HORIZONTAL);
  split->set_start_child(pane);
  split->set_end_child(*Gtk::make_managed<Gtk::Box>());
  split->set_shrink_start_child(false);
  auto window = uitest::showWindow(*split, 800, 300);
  list.setMarkups({{{"id", "a"}, {"subject", "Door"}}}, {"A-101"}, {}, std::string("/x.pdf"));
  auto& button = pane.popOutButton();
  for (int width : {300, 340, 420}) {
    split->set_position(width);
    ASSERT_TRUE(runUntil([&] { return list.view().get_width() == width; }));
    // At 300 the field must be out of the header row, at 340 and 420 in it. Measuring before it
    // has moved would test the layout of the previous width.
    ASSERT_TRUE(runUntil([&] { return list.filterInline() == (width >= 340); }));
    pump(0.2);
    const auto popOut = boundsIn(button, pane);
    for (Gtk::Widget* control : {static_cast<Gtk::Widget*>(&list.filterField()), static_cast<Gtk::Widget*>(&list.actions()),
                                 list.actions().get_prev_sibling()})
      EXPECT_FALSE(overlap(popOut, boundsIn(*control, pane)))
          << "at " << width << " the pop-out button lies over " << G_OBJECT_TYPE_NAME(control->gobj());
    const auto out = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(test::capturePng(pane, out / ("markups-pane-popout-" + std::to_string(width) + ".png")));
  }
  split->property_start_child().set_value(nullptr);
}

// The row widget that shows table row `position`, when it is on screen.
MarkupsRow* rowAt(Gtk::Widget& root, guint position) {
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
    // A list view reuses its row widgets, so a matching position alone is not enough: the row must
    // also be mapped.
    if (auto* row = dynamic_cast<MarkupsRow*>(child); row && row->position == position && row->get_mapped()) return row;
    if (auto* hit = rowAt(*child, position)) return hit;
  }
  return nullptr;
}

TEST_F(MarkupsPaneTest, RowsShowTheirTextsAndAClickOnAHeaderFoldsItWithoutSelectingIt) {
  MarkupsListController list;
  auto window = uitest::showWindow(list.view(), 360, 400);
  list.setSort("subject");
  list.setMarkups({{{"id", "a"}, {"subject", "Door"}, {"type", "measureCount"}, {"measureText", "5"}},
                   {{"id", "b"}, {"subject", "Wall"}, {"author", "Kim Lee"}, {"status", "Open"}}},
                  {"A-101"}, {}, std::string("/x.pdf"));
  // Two subjects give two groups: header 0 with "a" at row 1, header 2 with "b" at row 3.
  ASSERT_EQ(list.rowCount(), 4u);
  MarkupsRow* header = nullptr;
  MarkupsRow* door = nullptr;
  ASSERT_TRUE(runUntil([&] { return (header = rowAt(list.table(), 0)) && (door = rowAt(list.table(), 1)); }));
  EXPECT_TRUE(header->isHeader());
  EXPECT_EQ(header->headerTitle(), "DOOR");
  EXPECT_EQ(header->headerCount(), "\u00B7 1");
  EXPECT_EQ(door->titleText(), "Door");
  EXPECT_EQ(door->detailText(), "Total 5");

  pump(0.3);
  input().click(*header, 40, header->get_height() / 2.0);
  ASSERT_TRUE(runUntil([&] { return list.rowCount() == 3; }));
  EXPECT_TRUE(list.selectedIds().empty());
  // A header is a table row too, so GTK's selection could hold it without any markup id showing up
  // in the check above.
  EXPECT_FALSE(list.table().get_model()->is_selected(0));

  list.select({"b"});
  EXPECT_EQ(list.selectedIds(), std::vector<std::string>{"b"});
  // Unfolding keeps the selection.
  list.toggleGroup(0);
  // The Door row returns at position 1 and pushes "b" from row 2 to row 3, so the selection has to
  // follow the markup and not the row number.
  EXPECT_EQ(list.rowCount(), 4u);
  EXPECT_EQ(list.selectedIds(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace quova
