// Markups ▸ Insert Legend… in a real document window under a firm standard whose legends item, as the
// standard's editor writes it, holds two templates: the Template pop-up offers them after "Custom";
// with the item locked "Custom" is gone, the form takes the first template and its controls are
// held, and Insert places the legend.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/LegendSheet.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsEditor.hpp"
#include "tests/support/Capture.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Each pass of the test runs the helpers in a fixed order: install puts the standard in force,
// openLegend clicks through the menu to the sheet, and collect finds the controls in it. The
// standard and its source name are static state, so both are reset after the test.
class LegendTemplatesWindow : public test::PlansWindow {
 protected:
  LegendTemplatesWindow() : PlansWindow("quova-legend-templates") {}

  void TearDown() override {
    // A failed ASSERT leaves the test with its sheet still open. Ending the sheet here, while the
    // window still exists, keeps it out of the fixture's own teardown.
    if (auto* sheet = LegendSheet::current()) sheet->window().end(ListAlert::first + 1);
    Standards::setInstalled(std::nullopt);
    Standards::setSourceName(std::nullopt);
    test::ShellTest::TearDown();
  }

  // The firm standard with the legends item the editor's Done hands back.
  static void install(bool locked) {
    // The order counts: with the item locked, the form starts from "Doors", whose title "Door
    // Schedule" is what the test later looks for in the entry and in the placed markup.
    const std::vector<Json> list{Json{{"name", "Doors"}, {"title", "Door Schedule"}, {"groupBy", "status"}},
                                 Json{{"name", "Plain"}, {"title", "Legend"}}};
    // The editor's own functions build the item, so the sheet is tested against the shape the
    // editor produces and not against JSON written by hand.
    const Json value = StandardsEditor::finished(StandardItem::legends,
                                                 StandardsEditor::withPresets(StandardItem::legends, Json::object(), list), locked);
    Standards::setSourceName("Office");
    Standards::setInstalled(StandardsEditor::withItem(Json::object(), StandardItem::legends, value));
  }

  // Returns null when the menu or its entry is not found. The checks are EXPECT because
  // GoogleTest's ASSERT macros need a function that returns void; the caller asserts on the
  // pointer.
  ListAlert* openLegend(test::Input& input, Doc& doc) {
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Markups");
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    GtkWidget* entry = test::menuItem(menu, "Insert Legend\u2026");
    EXPECT_NE(entry, nullptr);
    if (!entry) return nullptr;
    test::clickWidget(input, *Glib::wrap(entry));
    EXPECT_TRUE(test::runUntil([] { return LegendSheet::current() && LegendSheet::current()->window().is_visible(); }, 15));
    return LegendSheet::current();
  }

  // The pop-ups and entries of the sheet, in the order of the widget tree.
  static void collect(Gtk::Widget& root, std::vector<PopUpChoice*>& popups, std::vector<Gtk::Entry*>& entries) {
    // Depth first, so popups.front() is the first pop-up in the tree. The search does not go into
    // a pop-up or an entry once found, so their inner widgets are not counted.
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
      if (auto* popup = dynamic_cast<PopUpChoice*>(child)) popups.push_back(popup);
      else if (auto* entry = dynamic_cast<Gtk::Entry*>(child)) entries.push_back(entry);
      else collect(*child, popups, entries);
    }
  }
  static std::vector<std::string> titles(const PopUpChoice& popup) {
    std::vector<std::string> out;
    for (const auto& item : popup.items()) out.push_back(item.title);
    return out;
  }
};

TEST_F(LegendTemplatesWindow, TheFirmTemplatesAreOfferedAndALockRemovesCustom) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(1);
  struct Case {
    bool locked;
    std::vector<std::string> offered;
  };
  for (const Case& c : {Case{false, {"Custom", "Doors", "Plain"}}, Case{true, {"Doors", "Plain"}}}) {
    SCOPED_TRACE(c.locked ? "locked" : "open");
    install(c.locked);
    ListAlert* sheet = openLegend(input, *doc);
    ASSERT_NE(sheet, nullptr);
    std::vector<PopUpChoice*> popups;
    std::vector<Gtk::Entry*> entries;
    // The pointers belong to the sheet's widgets and hold only while it is open, which is why each
    // pass collects them anew.
    collect(sheet->window(), popups, entries);
    ASSERT_FALSE(popups.empty());
    ASSERT_EQ(entries.size(), 1u) << "the title";
    PopUpChoice* chooser = popups.front();
    EXPECT_EQ(titles(*chooser), c.offered) << "the Template pop-up comes first";
    EXPECT_EQ(chooser->selectedTitle(), c.offered.front());
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.5);
      EXPECT_TRUE(test::capturePng(sheet->window(), fs::path(captures) /
                                                        (c.locked ? "insert-legend-firm-locked.png" : "insert-legend-firm-templates.png")));
    }
    if (!c.locked) {
      EXPECT_TRUE(entries[0]->is_sensitive());
      sheet->window().end(ListAlert::first + 1);
      // Without this wait the next openLegend could find the old sheet still current and return
      // it.
      ASSERT_TRUE(test::runUntil([] { return LegendSheet::current() == nullptr; }, 10));
      continue;
    }
    EXPECT_EQ(entries[0]->get_text().raw(), "Door Schedule") << "the first template fills the form";
    EXPECT_FALSE(entries[0]->is_sensitive());
    EXPECT_EQ(std::string(entries[0]->get_tooltip_text()), "Set by Office");
    sheet->window().end(ListAlert::first);
    // The title entry was insensitive, so a legend named "Door Schedule" shows that the template's
    // value went from the form into the document.
    ASSERT_TRUE(test::runUntil([&] {
      for (const auto& m : doc->markups())
        if (json::str(m, "type") == "legend" && m.contains("legend") && m["legend"].value("title", "") == "Door Schedule") return true;
      return false;
    }, 30)) << "Insert places the legend with the template's title";
  }
}

}  // namespace
