// The drawing's context menu over the real web view and engine.
#include "app/commands/ContextMenu.hpp"
#include "app/commands/ScaleSheet.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "core/foundation/Settings.hpp"
#include "SampleDoc.hpp"
#include "tests/support/EngineRecord.hpp"

using namespace quova;

namespace {
// Tests open the menu either with a JSON context message or through showContextMenu with explicit
// ids, then choose rows by their titles with activate. Results are checked in the recorded engine
// calls, in the document's mirror of the markups, or in the widgets.
class ContextMenuTest : public test::SampleDoc {
 protected:
  // The user dismisses the menu before the window closes.
  void TearDown() override {
    // Both checks are needed: doc may be unset, and a test may never have opened a menu. The pump
    // lets the popover finish closing before the base class takes the window down.
    if (doc && commands().contextMenu()) commands().contextMenu()->popover().popdown();
    test::pump(0.1);
    SampleDoc::TearDown();
  }
  // Two rectangles, the first locked, both selected in the engine.
  void twoSelectedMarkups() {
    // r1 is locked and has a status, r2 has neither, so a command on both shows whether it sets
    // one value or treats them by their own state.
    doc->call(
        "window.quova.applyEdits([{ op: 'put', markup: { id: 'r1', type: 'rect', page: 0, locked: true, status: "
        "'Accepted', geometry: { rect: [100, 100, 300, 300] } } }, { op: 'put', markup: { id: 'r2', type: 'rect', "
        "page: 0, geometry: { rect: [400, 100, 600, 300] } } }])");
    // The edit reaches the document through the engine, so the selection by id waits until both
    // markups have arrived.
    ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 2; }));
    doc->call("window.quova.select(['r1', 'r2'])");
    ASSERT_TRUE(test::runUntil([&] { return doc->selection().size() == 2; }));
  }
  // The id must already be in the mirror, because the lookup is dereferenced directly. Waits call
  // this again on each turn to see the latest state.
  const Json& record(const std::string& id) { return *doc->mirror().markup(id); }
  // What the engine shows: its zoom and sheet.
  Json engineState() { return test::evaluate(*doc, "JSON.stringify(window.quova.state)").value_or(Json::object()); }

  // The sensitivity of the menu row showing this title, as drawn in the open popover.
  static std::optional<bool> rowSensitive(Gtk::Widget& root, const std::string& title) {
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
      if (auto* label = dynamic_cast<Gtk::Label*>(child); label && std::string(label->get_text()) == title) {
        // The label is only part of its row, so the walk climbs to the enclosing button.
        // GtkModelButton is private to GTK and has no C++ class to cast to, hence the comparison
        // by type name.
        for (Gtk::Widget* w = child->get_parent(); w; w = w->get_parent())
          if (std::string(G_OBJECT_TYPE_NAME(w->gobj())) == "GtkModelButton") return w->is_sensitive();
      }
      // This tests whether a row was found, not its value: a disabled row comes back as false and
      // still ends the search.
      if (auto found = rowSensitive(*child, title)) return found;
    }
    // No such row is different from a disabled one, so comparing the result with false also fails
    // when the title isn't drawn.
    return std::nullopt;
  }
};
}  // namespace

TEST_F(ContextMenuTest, EmptyDrawingShowsTheMarkupFormDisabledAtTheEnginesPoint) {
  // The message names no markup and no text. The zero y checks that a point on the very edge is
  // taken as a real coordinate.
  commands().contextMessage({{"type", "context"}, {"x", 220}, {"y", 0}});
  ContextMenu* menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return menu->popover().get_visible(); }));
  // With the web view as parent, the page's point needs no shift: 220, 0 goes in and 220, 0 is
  // where the popover points.
  EXPECT_EQ(menu->popover().get_parent(), Glib::wrap(GTK_WIDGET(doc->web())));
  EXPECT_EQ(menu->pointingTo().get_x(), 220);
  EXPECT_EQ(menu->pointingTo().get_y(), 0);
  for (const char* title : {"Delete", "Duplicate", "Add to Tool Chest\u2026", "Add Link to Markup\u2026",
                            "Bookmark This Markup", "Bring to Front", "Send to Back", "Set Status", "Lock"}) {
    // The menu's own state and the drawn row are checked separately, since the first could be
    // right while the widget still looks clickable.
    EXPECT_FALSE(menu->isEnabled(title)) << title;
    EXPECT_EQ(rowSensitive(menu->popover(), title), false) << title;
  }
  for (const char* title : {"Fit Page", "Set Scale\u2026"}) {
    EXPECT_TRUE(menu->isEnabled(title)) << title;
    EXPECT_EQ(rowSensitive(menu->popover(), title), true) << title;
  }
  // Fit Page: the engine shows the whole sheet again, whatever the zoom was.
  doc->call("window.quova.zoomTo(3)");
  // The zoom has to be seen at 3 first, or the later check for less than 3 could pass on the zoom
  // from before. The defaults are chosen to fail: a missing zoom reads as 0 here and as 3 below.
  ASSERT_TRUE(test::runUntil([&] { return engineState().value("zoom", 0.0) == 3.0; }));
  ASSERT_TRUE(menu->activate("Fit Page"));
  ASSERT_TRUE(waitForCalls("fit", 1));
  EXPECT_TRUE(test::runUntil([&] { return engineState().value("zoom", 3.0) < 3.0; })) << engineState();
  ASSERT_TRUE(menu->activate("Set Scale\u2026"));
  EXPECT_TRUE(test::runUntil([&] { return commands().scaleSheet() != nullptr; }));
  EXPECT_EQ(commands().scaleSheet()->window().get_title(), "Sheet Scale");
}

TEST_F(ContextMenuTest, StatusAndLockEditTheSelectedMarkups) {
  twoSelectedMarkups();
  // Two ids switch off the chest and link rows, which take a single markup; the chest test below
  // opens the menu on r2 alone and can use both.
  commands().showContextMenu(300, 200, {"r1", "r2"}, "");
  ContextMenu* menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isEnabled("Add to Tool Chest\u2026"));
  EXPECT_FALSE(menu->isEnabled("Add Link to Markup\u2026"));
  EXPECT_TRUE(menu->isEnabled("Set Status"));

  ASSERT_TRUE(menu->activate("Rejected"));
  ASSERT_TRUE(test::runUntil([&] { return json::str(record("r2"), "status") == "Rejected"; }));
  // r1 is locked and was Accepted, yet it changes too: the lock doesn't hold back a status edit.
  EXPECT_EQ(json::str(record("r1"), "status"), "Rejected");

  ASSERT_TRUE(menu->activate("None"));
  // The third call is the one wanted: the first put the two markups in, the second set Rejected,
  // and this one clears the status. Index 2 picks that call and 0 its first argument, the list of
  // edits, one for each markup.
  ASSERT_TRUE(waitForCalls("applyEdits", 3));
  Json sent = calls("applyEdits")[2][0];
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0]["markup"]["status"].is_null());
  EXPECT_TRUE(sent[1]["markup"]["status"].is_null());

  ASSERT_TRUE(menu->activate("Lock"));
  // Lock flips each markup by its own state instead of setting one value for both: r2 goes from
  // unlocked to locked and r1 from locked to unlocked.
  ASSERT_TRUE(test::runUntil([&] { return json::boolean(record("r2"), "locked") == true; }));
  EXPECT_EQ(json::boolean(record("r1"), "locked"), false);
}

TEST_F(ContextMenuTest, SelectedTextIsCopiedAndMarkedUpInItsStyle) {
  // The user selects the title block's words on the sheet, as a drag over its text layer does.
  ASSERT_TRUE(test::runUntil([&] {
    // The script returns an empty list until the text layer holds the span, so it is run again
    // until the selection has really been made.
    auto found = test::evaluate(
        *doc,
        "JSON.stringify((() => { const span = [...document.querySelectorAll('.text-layer span')]"
        ".find((s) => s.textContent.includes('FIRST FLOOR PLAN')); if (!span) return []; const r = "
        "document.createRange(); r.selectNodeContents(span); const s = getSelection(); s.removeAllRanges(); "
        "s.addRange(r); return [s.toString()]; })())");
    return found && !found->empty();
  }));
  commands().contextMessage({{"type", "context"}, {"x", 50}, {"y", 60}, {"text", "  \nFIRST FLOOR PLAN\nA-101"}});
  // The text is kept whole, with its leading blanks and line breaks, and Copy must give back
  // exactly that. Only the search row shortens it, to the first line that isn't blank: FIRST FLOOR
  // PLAN.
  EXPECT_EQ(doc->commands().selectedText(), "  \nFIRST FLOOR PLAN\nA-101");
  ContextMenu* menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isEnabled("Search for \u201CFIRST FLOOR PLAN\u201D"));

  ASSERT_TRUE(menu->activate("Copy"));
  auto clipboard = doc->window().get_display()->get_clipboard();
  std::optional<std::string> copied;
  clipboard->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
    try {
      copied = clipboard->read_text_finish(result);
    } catch (const Glib::Error&) {
      // An error still gives copied a value, so the wait ends and the comparison below reports the
      // difference.
      copied = "";
    }
  });
  ASSERT_TRUE(test::runUntil([&] { return copied.has_value(); }));
  EXPECT_EQ(*copied, "  \nFIRST FLOOR PLAN\nA-101");

  ASSERT_TRUE(menu->activate("Underline"));
  ASSERT_TRUE(waitForCalls("markupTextSelection", 1));
  EXPECT_EQ(calls("markupTextSelection")[0], Json::array({"underline", commands().style("underline")}));
  // The engine's answer: an underline markup in the model, not only the call received.
  EXPECT_TRUE(test::runUntil([&] {
    for (const auto& m : doc->markups())
      if (json::str(m, "type") == "underline") return true;
    return false;
  }));
}

TEST_F(ContextMenuTest, OneMarkupGoesToTheToolChest) {
  twoSelectedMarkups();
  doc->call("window.quova.select(['r2'])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().size() == 1; }));
  // The ids in the message decide what the menu acts on, here r2 alone.
  commands().contextMessage({{"type", "context"}, {"x", 500}, {"y", 200}, {"ids", {"r2"}}});
  ContextMenu* menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  // One markup can take a link.
  EXPECT_TRUE(menu->isEnabled("Add Link to Markup\u2026"));
  ASSERT_TRUE(menu->activate("Add to Tool Chest\u2026"));
  ASSERT_TRUE(waitForCalls("presetFrom", 1));
  EXPECT_EQ(calls("presetFrom")[0], Json::array({"r2"}));
  // The naming alert is up on the window; the user cancels it.
  Gtk::Window* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    // The alert is found by its ties, not its title: a visible top-level window that is transient
    // for the document's window.
    for (auto* top : Gtk::Window::list_toplevels())
      if (top->get_transient_for() == &doc->window() && top->get_visible()) alert = top;
    return alert != nullptr;
  }));
  alert->close();
}

// Search for “…” on selected text: the find pane opens (with the sidebar, when it was hidden) and shows
// the search of the selection's first line.
TEST_F(ContextMenuTest, SearchForTheSelectedTextFillsTheFindPane) {
  // Settings outlive this test, so the placement and the sidebar's visibility are noted here and
  // put back at the end.
  const std::string placementWas = Settings::sheetsPlacement();
  Settings::setSheetsPlacement("left");
  const bool sidebarWas = Settings::sidebarVisible();
  // togglePanel flips the pane, so it is called only when the sidebar is showing; the search must
  // then be what opens it.
  if (sidebarWas) doc->layout().togglePanel(layout::Pane::sidebar);
  ASSERT_FALSE(Settings::sidebarVisible());
  commands().contextMessage({{"type", "context"}, {"x", 50}, {"y", 60}, {"text", "  \nFIRST FLOOR PLAN\nA-101"}});
  ContextMenu* menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->activate("Search for \u201CFIRST FLOOR PLAN\u201D"));
  auto& sidebar = doc->sidebar();
  // Sidebar and filter text are checked with no wait, so they have to change within activate
  // itself. Only the search runs on, and its status text is awaited below.
  EXPECT_TRUE(Settings::sidebarVisible());
  EXPECT_EQ(std::string(sidebar.filter().get_text()), "FIRST FLOOR PLAN");
  EXPECT_TRUE(test::runUntil([&] {
    return sidebar.searchShown() && sidebar.searchStatus().get_text().find("hit") != Glib::ustring::npos;
  }, 30)) << sidebar.searchStatus().get_text();
  EXPECT_TRUE(sidebar.searchBar().get_visible());

  // Blank lines only: nothing is searched and the pane stays as it is.
  commands().contextMessage({{"type", "context"}, {"x", 50}, {"y", 60}, {"text", " \n\t\n"}});
  // The menu is fetched again, since a new message may have replaced the one held from before.
  menu = commands().contextMenu();
  ASSERT_NE(menu, nullptr);
  // With no line to show, the title has empty quotes, and the row can still be activated.
  ASSERT_TRUE(menu->activate("Search for \u201C\u201D"));
  // Nothing should happen, so there is no event to wait for; a short fixed run gives an unwanted
  // search time to show itself.
  test::pump(0.2);
  EXPECT_EQ(std::string(sidebar.filter().get_text()), "FIRST FLOOR PLAN");
  // The search left the sidebar open, so one toggle hides it again if it was hidden at the start.
  if (!sidebarWas) doc->layout().togglePanel(layout::Pane::sidebar);
  Settings::setSheetsPlacement(placementWas);
}
