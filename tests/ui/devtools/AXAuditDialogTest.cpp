/*
 * Checks the accessibility audit against small windows whose faults are known beforehand. One test
 * builds a form with a missing label, a disabled field and an odd tab order, and compares the
 * audit's answer with the exact lines expected, then changes the form and audits it again. The
 * other walks a plain box of controls and checks how each is named. The windows must be on screen
 * first, as the audit reads live widgets with their focus and places.
 */
#include "tests/support/UiTest.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app/devtools/AXAudit.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"

namespace quova {
namespace {

using uitest::runUntil;

class AXAuditDialogTest : public uitest::UiTest {};

// A small sheet: Width and Height on one row (tops 5 apart, Width placed right of Height but first in
// the tab chain), Scale and Units on the next two rows (tops 7 apart), a disabled editable Notes field
// without a tooltip, a disabled read-only Sheet field, and Cancel and OK in the form kit's button row.
struct TestSheet {
  Gtk::Window window;
  Gtk::Box stack{Gtk::Orientation::VERTICAL};
  Gtk::Fixed fields;
  Gtk::Entry width, height, scale, units, notes, sheet;
  Gtk::Button* cancel = nullptr;
  Gtk::Button* ok = nullptr;

  TestSheet() {
    const auto style = FormStyle::sheet();
    struct Placed {
      Gtk::Entry* entry;
      const char* name;
      double x, y;
    };
    // The order of this list is the order in which the fields are added, and so the tab order:
    // Width comes before Height although it stands to its right.
    for (const auto& p : {Placed{&width, "Width", 200, 10}, Placed{&height, "Height", 10, 15},
                          Placed{&scale, "Scale", 200, 60}, Placed{&units, "", 10, 67},
                          Placed{&notes, "Notes", 10, 110}, Placed{&sheet, "Sheet", 200, 110}}) {
      // Units has an empty name and gets no label, which makes it the one unlabeled element the
      // audit should find.
      if (*p.name) axLabel(*p.entry, std::string(p.name));
      p.entry->set_size_request(150, -1);
      fields.put(*p.entry, p.x, p.y);
    }
    // Notes and Sheet are both disabled without a tooltip, but Sheet is read-only too, and only
    // Notes is expected in the report.
    notes.set_sensitive(false);
    sheet.set_editable(false);
    sheet.set_sensitive(false);
    cancel = FormKit::button(style, "Cancel", [] {});
    ok = FormKit::button(style, "OK", [] {});
    stack.append(fields);
    stack.append(*FormKit::buttonRow(style, {}, {cancel, ok}, cancel, ok));
    window.set_child(stack);
    window.set_default_size(420, 240);
  }
};

// Runs the audit under the name "scale", which appears in each line, and checks that what it
// prints to stderr is just the lines it returns, each ended by a newline.
std::vector<std::string> audited(TestSheet& s) {
  testing::internal::CaptureStderr();
  auto lines = AXAudit::dialog("scale", s.window);
  auto printed = testing::internal::GetCapturedStderr();
  std::string joined;
  for (const auto& l : lines) joined += l + "\n";
  EXPECT_EQ(printed, joined) << "each line is written as answered";
  return lines;
}

TEST_F(AXAuditDialogTest, ASheetGivesItsDefaultCancelFocusDisabledFieldsAndTabOrder) {
  TestSheet s;
  s.window.present();
  ASSERT_TRUE(runUntil([&] { return s.window.get_mapped() && s.ok->get_width() > 0; }));
  s.width.grab_focus();
  // A GTK entry passes the focus to the text widget inside it, so the entry itself may not report
  // having it; any focus in the window is accepted here.
  ASSERT_TRUE(runUntil([&] { return s.width.has_focus() || s.window.get_focus() != nullptr; }));

  // The seven named are the five labelled fields, Cancel and OK; the one unlabeled is Units. Notes
  // and Sheet are missing from the tab order because disabled widgets take no focus.
  EXPECT_EQ(audited(s), (std::vector<std::string>{
                            "[dialog-ax] scale unlabeled: group > text-field Entry",
                            "[dialog-ax] scale ax elements 11, named 7, unlabeled 1",
                            "[dialog-ax] scale first responder Entry \"Width\"",
                            "[dialog-ax] scale disabled without tip: Entry \"Notes\"",
                            "[dialog-ax] scale default \"OK\"",
                            "[dialog-ax] scale cancel \"Cancel\"",
                            "[dialog-ax] scale disabled without tip 1",
                            "[dialog-ax] scale tab order Entry \"Width\" > Entry \"Height\" > Entry \"Scale\" > "
                            "Entry \"\" > Button \"Cancel\" > Button \"OK\"",
                            "[dialog-ax] scale tab order out of order 2",
                        }));
  EXPECT_TRUE(s.width.has_focus() || gtk_widget_is_ancestor(s.window.get_focus()->gobj(), GTK_WIDGET(s.width.gobj())))
      << "the audit gives the focus back";

  // A tooltip says why Notes is off; a disabled default is marked, and counted while it says not why.
  s.notes.set_tooltip_text("Notes open once a scale is chosen");
  // Notes now has its tooltip and drops out while OK comes in, so the count stays at 1. OK also
  // leaves the tab order, which then ends at Cancel.
  s.ok->set_sensitive(false);
  auto lines = audited(s);
  for (const char* expected : {"[dialog-ax] scale default \"OK\" (disabled)",
                               "[dialog-ax] scale disabled without tip: Button \"OK\"",
                               "[dialog-ax] scale disabled without tip 1",
                               "[dialog-ax] scale tab order Entry \"Width\" > Entry \"Height\" > Entry \"Scale\" > "
                               "Entry \"\" > Button \"Cancel\""})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  // The colon in the prefix leaves out the line with the total, so this counts only the lines that
  // name a control, and proves that Notes is no longer among them.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("[dialog-ax] scale disabled without tip:"); }),
            1);
}

TEST_F(AXAuditDialogTest, AWindowWalkNamesControlsByTheirKeptLabelTitleOrOwnText) {
  Gtk::Box box(Gtk::Orientation::VERTICAL);
  Gtk::Button tipOnly;
  tipOnly.set_icon_name("zoom-in-symbolic");
  // A tooltip is reported as help but does not serve as a name, so this button is expected as
  // unlabeled.
  tipOnly.set_tooltip_text("Zoom in");
  Gtk::Button labelled("Apply");
  Gtk::Label caption("Scale");
  Gtk::Entry titled;
  axTitleElement(titled, caption);
  Gtk::CheckButton check("Snap");
  Gtk::Button hidden("Gone");
  // A hidden control should leave no line at all, neither named nor unlabeled.
  hidden.set_visible(false);
  for (Gtk::Widget* w : std::vector<Gtk::Widget*>{&tipOnly, &labelled, &caption, &titled, &check, &hidden}) box.append(*w);
  auto window = uitest::showWindow(box, 300, 200);

  AXAudit::Result r;
  std::set<const void*> seen;
  AXAudit::walkWidget(box, r, 0, seen, "window");
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "group",
                         "  button help=\"Zoom in\"   <-- UNLABELED",
                         "  button title=\"Apply\"",
                         "  label title=\"Scale\"",
                         "  text-field titleUI=\"Scale\"",
                         "  checkbox title=\"Snap\"",
                     }));
  // An unlabeled control is given by its path from the name passed to the walk, with its tooltip
  // to help find it.
  EXPECT_EQ(r.unlabeled, (std::vector<std::string>{"window > group > button (tooltip \"Zoom in\") Button"}));
  EXPECT_EQ(r.named, 3);
}

}  // namespace
}  // namespace quova
