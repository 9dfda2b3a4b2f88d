// Keyboard navigation in a real document window, with real key presses through the X server: Ctrl+Tab
// visits the panes in order and wraps, Ctrl+Shift+Tab goes back, Tab shows a focus ring on the pane's
// caption and a click hides it, Ctrl+/ shows the shortcut card, which filters as the user types and
// leaves with two Escapes, giving the drawing the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "app/document/Doc.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/keyboard/DocPaneFocus.hpp"
#include "app/keyboard/KeyboardNavigation.hpp"
#include "app/keyboard/ShortcutsBand.hpp"
#include "app/keyboard/ShortcutsOverlay.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/palette/CommandPalette.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "core/foundation/Settings.hpp"
#include "app/shell/ToolKeyMonitor.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

#include "tests/support/UiTest.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class KeyboardNavigationWindow : public test::ShellTest {
 protected:
  static uitest::XInput& input() { return uitest::XInput::get(); }

  std::shared_ptr<Doc> openSample() {
    start({test::kSample.string()});
    delegate->launch();
    if (delegate->docs().size() != 1) return nullptr;
    auto doc = delegate->docs()[0];
    if (!loaded(*doc)) return nullptr;
    doc->window().present();
    if (!test::runUntil([&] { return doc->window().is_active(); }, 10)) return nullptr;
    return doc;
  }

  static Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling())
      if (Gtk::Widget* found = findNamed(*c, name)) return found;
    return nullptr;
  }

  static std::string paneName(std::optional<FocusPane> pane) {
    return pane ? std::string(PaneFocus::name(*pane)) : "none";
  }

  static std::string listedNames(Doc& doc) {
    std::string out;
    for (const auto& [pane, view] : DocPaneFocus::focusPanes(doc)) out += std::string(PaneFocus::name(pane)) + "; ";
    return out;
  }

  // Presses the chord until the pane is `to`; a loaded machine may lose a press, so the chord is sent
  // again only while the keyboard is still where it was.
  static bool chordTo(Doc& doc, std::initializer_list<guint> keys, FocusPane to) {
    const auto from = DocPaneFocus::currentPane(doc);
    for (int attempt = 0; attempt < 3; ++attempt) {
      input().chord(keys);
      if (test::runUntil([&] { return DocPaneFocus::currentPane(doc) == to; }, 8)) return true;
      if (DocPaneFocus::currentPane(doc) != from) return false;
    }
    return false;
  }

  static void capture(Gtk::Widget& widget, const std::string& name) {
    const char* dir = g_getenv("QUOVA_CAPTURE_DIR");
    if (!dir) return;
    fs::create_directories(dir);
    test::pump(0.4);
    if (auto texture = WidgetCapture::texture(widget)) texture->save_to_png((fs::path(dir) / name).string());
  }

  static bool rowsAllMention(const ShortcutCard::Columns& columns, const std::string& word) {
    auto lower = [](std::string s) {
      std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      return s;
    };
    size_t rows = 0;
    for (const auto* side : {&columns.left, &columns.right})
      for (const auto& g : *side)
        for (const auto& r : g.items) {
          ++rows;
          const std::string all = lower(g.group + " " + r.title + " " + r.keys + " " + r.spoken());
          if (all.find(word) == std::string::npos) return false;
        }
    return rows > 0;
  }
};

TEST_F(KeyboardNavigationWindow, CtrlTabVisitsThePanesInOrderAndWraps) {
  ASSERT_TRUE(input().available());
  const std::string placement = Settings::sheetsPlacement();
  Settings::setSheetsPlacement("bottom");
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  auto listed = [&](FocusPane pane) {
    for (const auto& p : DocPaneFocus::focusPanes(*doc))
      if (p.first == pane) return true;
    return false;
  };
  // The Markups List is shown, so that every pane of the window takes part.
  test::runUntil([&] { return listed(FocusPane::properties) && listed(FocusPane::strip); }, 10);
  const bool listWasShown = listed(FocusPane::list);
  if (!listWasShown) doc->layout().togglePanel(layout::Pane::list);
  ASSERT_TRUE(test::runUntil([&] { return DocPaneFocus::focusPanes(*doc).size() == 4; }, 20)) << listedNames(*doc);
  EXPECT_FALSE(listed(FocusPane::sidebar)) << "the sheets are at the bottom";

  doc->filmstrip().strip().grab_focus();
  ASSERT_TRUE(test::runUntil([&] { return DocPaneFocus::currentPane(*doc) == FocusPane::strip; }, 5));
  for (auto pane : {FocusPane::drawing, FocusPane::properties, FocusPane::list, FocusPane::strip}) {
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, pane))
        << "to " << PaneFocus::name(pane) << ", at " << paneName(DocPaneFocus::currentPane(*doc));
    if (pane == FocusPane::drawing) {
      // The drawing has no caption: a short accent frame shows where the keyboard went.
      EXPECT_NE(DocPaneFocus::flash(*doc), nullptr);
      EXPECT_FALSE(DocPaneFocus::flash(*doc) && DocPaneFocus::flash(*doc)->get_can_target());
    }
  }
  EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_Tab}, FocusPane::list));
  EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Shift_L, GDK_KEY_F6}, FocusPane::properties));

  // Cycling shows the ring on the pane's caption, and on no other.
  EXPECT_TRUE(DocPaneFocus::ringsVisible(*doc));
  Gtk::Widget* properties = DocPaneFocus::caption(*doc, FocusPane::properties);
  Gtk::Widget* list = DocPaneFocus::caption(*doc, FocusPane::list);
  ASSERT_NE(properties, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(test::runUntil([&] { return properties->has_css_class(DocPaneFocus::ringClass); }, 5));
  EXPECT_TRUE(dynamic_cast<CaptionField*>(properties) && dynamic_cast<CaptionField*>(properties)->focusRing());
  EXPECT_FALSE(list->has_css_class(DocPaneFocus::ringClass));
  capture(doc->window(), "keyboard-focus-ring-properties.png");

  // With the sheets in the sidebar, the sidebar comes first and the strip drops out.
  LayoutController::setSheetsPlacement("left", {&doc->layout()});
  if (test::runUntil([&] { return listed(FocusPane::sidebar) && !listed(FocusPane::strip); }, 10)) {
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, FocusPane::list));
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, FocusPane::sidebar));
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, FocusPane::drawing));
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_Tab}, FocusPane::sidebar));
    EXPECT_TRUE(test::runUntil([&] {
      Gtk::Widget* c = DocPaneFocus::caption(*doc, FocusPane::sidebar);
      return c && c->has_css_class(DocPaneFocus::ringClass);
    }, 5));
    capture(doc->window(), "keyboard-focus-ring-sidebar.png");
  } else {
    ADD_FAILURE() << "the sheets did not move to the sidebar: " << listedNames(*doc);
  }
  LayoutController::setSheetsPlacement(placement, {&doc->layout()});
  if (!listWasShown) doc->layout().togglePanel(layout::Pane::list);
}

TEST_F(KeyboardNavigationWindow, TabShowsTheRingOnACaptionAndAClickHidesIt) {
  ASSERT_TRUE(input().available());
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  // The keyboard starts on the first control of Properties, which has more controls after it.
  Gtk::Widget* first = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (first = DocPaneFocus::firstKeyView(doc->inspector().view())) != nullptr; }, 10));
  first->grab_focus();
  ASSERT_TRUE(test::runUntil([&] { return DocPaneFocus::currentPane(*doc) == FocusPane::properties; }, 5));
  EXPECT_FALSE(DocPaneFocus::ringsVisible(*doc));

  // Tab moves to the next control, still in a pane with a caption.
  auto captioned = [&] {
    auto p = DocPaneFocus::currentPane(*doc);
    return p == FocusPane::sidebar || p == FocusPane::properties || p == FocusPane::list;
  };
  bool ringed = false;
  for (int i = 0; i < 3 && !ringed; ++i) {
    input().tap(GDK_KEY_Tab);
    ringed = test::runUntil([&] {
      auto p = DocPaneFocus::currentPane(*doc);
      Gtk::Widget* c = p ? DocPaneFocus::caption(*doc, *p) : nullptr;
      return DocPaneFocus::ringsVisible(*doc) && captioned() && c && c->has_css_class(DocPaneFocus::ringClass);
    }, 5);
  }
  ASSERT_TRUE(ringed) << "at " << paneName(DocPaneFocus::currentPane(*doc));
  const auto pane = *DocPaneFocus::currentPane(*doc);
  Gtk::Widget* caption = DocPaneFocus::caption(*doc, pane);
  ASSERT_NE(caption, nullptr);
  capture(doc->window(), "keyboard-focus-ring-tab.png");

  // A click on the drawing turns the rings off.
  auto* web = Glib::wrap(GTK_WIDGET(doc->web()));
  input().click(*web, web->get_width() * 0.8, web->get_height() * 0.8);
  EXPECT_TRUE(test::runUntil([&] { return !caption->has_css_class(DocPaneFocus::ringClass); }, 5));
  EXPECT_FALSE(DocPaneFocus::ringsVisible(*doc));
}

TEST_F(KeyboardNavigationWindow, CtrlSlashShowsTheCardThatFiltersAndLeavesWithTwoEscapes) {
  ASSERT_TRUE(input().available());
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  ASSERT_TRUE(test::runUntil([&] { return doc->drawingHasFocus(); }, 5));

  ShortcutsOverlay* card = nullptr;
  for (int attempt = 0; attempt < 3 && !card; ++attempt) {
    input().chord({GDK_KEY_Control_L, GDK_KEY_slash});
    test::runUntil([&] { return (card = ShortcutsOverlay::shown(*doc)) != nullptr; }, 8);
  }
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(test::runUntil([&] {
    Gtk::Widget* f = doc->window().get_focus();
    return f && (f == &card->filterField() || f->is_ancestor(card->filterField()));
  }, 5)) << "the filter has the keyboard";
  EXPECT_FALSE(card->columns().left.empty());
  EXPECT_FALSE(card->columns().right.empty());
  EXPECT_FALSE(card->showsEmpty());

  // Ctrl+Tab does not move between panes while the card shows.
  input().chord({GDK_KEY_Control_L, GDK_KEY_Tab});
  test::pump(0.5);
  EXPECT_EQ(ShortcutsOverlay::shown(*doc), card);
  EXPECT_NE(DocPaneFocus::currentPane(*doc), FocusPane::drawing);

  // GTK moves the focus on a Ctrl+Tab it is given; the filter takes it back for typing.
  card->filterField().grab_focus();
  for (guint k : {GDK_KEY_z, GDK_KEY_o, GDK_KEY_o, GDK_KEY_m}) input().tap(k);
  EXPECT_TRUE(test::runUntil([&] { return card->filter() == "zoom"; }, 8)) << card->filter();
  EXPECT_TRUE(test::runUntil([&] { return rowsAllMention(card->columns(), "zoom"); }, 5));
  capture(doc->window(), "shortcuts-card-zoom.png");

  input().tap(GDK_KEY_Escape);
  EXPECT_TRUE(test::runUntil([&] { return card->filter().empty(); }, 8));
  EXPECT_EQ(ShortcutsOverlay::shown(*doc), card) << "the first Escape only clears the filter";

  input().tap(GDK_KEY_Escape);
  EXPECT_TRUE(test::runUntil([&] { return ShortcutsOverlay::shown(*doc) == nullptr; }, 8));
  EXPECT_TRUE(test::runUntil([&] { return doc->drawingHasFocus(); }, 5));

  // The status band's ? button shows the card again; a click on the card keeps it, one beside it closes it.
  Gtk::Widget* band = findNamed(doc->window(), ShortcutsBand::buttonName);
  ASSERT_NE(band, nullptr);
  card = nullptr;
  for (int attempt = 0; attempt < 3 && !card; ++attempt) {
    input().clickCentre(*band);
    test::runUntil([&] { return (card = ShortcutsOverlay::shown(*doc)) != nullptr; }, 5);
  }
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return card->card().get_width() > 0; }, 5));
  input().click(card->card(), 12, card->card().get_height() - 6.0);
  test::pump(0.4);
  EXPECT_EQ(ShortcutsOverlay::shown(*doc), card) << "a click on the card's background keeps it";
  input().click(*card, 6, 6);
  EXPECT_TRUE(test::runUntil([&] { return ShortcutsOverlay::shown(*doc) == nullptr; }, 8));

  // The command palette takes the card's place over the drawing.
  ShortcutsOverlay::toggle(*doc);
  ASSERT_NE(ShortcutsOverlay::shown(*doc), nullptr);
  CommandPalette::toggle(*doc);
  EXPECT_EQ(ShortcutsOverlay::shown(*doc), nullptr);
  EXPECT_NE(CommandPalette::shown(*doc), nullptr);
  if (auto* palette = CommandPalette::shown(*doc)) palette->close(true);
}

// Ctrl+Tab brings a detached Markups List forward and counts it as the document's pane, and goes on from
// there back into the document window.
TEST_F(KeyboardNavigationWindow, CtrlTabReachesADetachedMarkupsList) {
  ASSERT_TRUE(input().available());
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  auto& panels = DetachedPanels::shared();
  const bool wasDetached = DetachedPanels::isDetached(layout::Section::list);
  if (!wasDetached) panels.toggle(*delegate, layout::Section::list);
  Gtk::Window* panel = nullptr;
  auto listed = [&](FocusPane pane) {
    for (const auto& p : DocPaneFocus::focusPanes(*doc))
      if (p.first == pane) return true;
    return false;
  };
  EXPECT_TRUE(test::runUntil([&] {
    panel = panels.window(layout::Section::list);
    return panel && panel->get_visible() && listed(FocusPane::list);
  }, 15)) << listedNames(*doc);
  if (panel && listed(FocusPane::list)) {
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
    Gtk::Widget* first = DocPaneFocus::firstKeyView(doc->inspector().view());
    ASSERT_NE(first, nullptr);
    first->grab_focus();
    ASSERT_TRUE(test::runUntil([&] { return DocPaneFocus::currentPane(*doc) == FocusPane::properties; }, 5));
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, FocusPane::list));
    EXPECT_TRUE(test::runUntil([&] { return panel->is_active(); }, 10)) << "the panel comes forward";
    // From the panel the keys go on to the first pane of the document window.
    const FocusPane firstPane = DocPaneFocus::focusPanes(*doc).front().first;
    EXPECT_TRUE(chordTo(*doc, {GDK_KEY_Control_L, GDK_KEY_Tab}, firstPane)) << paneName(DocPaneFocus::currentPane(*doc));
    EXPECT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  }
  if (!wasDetached) panels.toggle(*delegate, layout::Section::list);
}

// Two flashes close together leave one frame over the drawing.
TEST_F(KeyboardNavigationWindow, TwoFlashesMakeOneFrame) {
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  doc->filmstrip().strip().grab_focus();
  for (int i = 0; i < 2; ++i) {
    gtk_widget_grab_focus(GTK_WIDGET(doc->filmstrip().strip().gobj()));
    test::pump(0.05);
    DocPaneFocus::cyclePane(*doc, true);
    ASSERT_EQ(DocPaneFocus::currentPane(*doc), FocusPane::drawing);
  }
  int frames = 0;
  for (Gtk::Widget* c = doc->layout().stage().get_first_child(); c; c = c->get_next_sibling())
    if (std::string(c->get_name()) == "pane-focus-flash") ++frames;
  EXPECT_EQ(frames, 1);
  // The frame fades and leaves after its time.
  EXPECT_TRUE(test::runUntil([&] { return DocPaneFocus::flash(*doc) == nullptr; }, 10));
}

// The navigation controller comes before the tool-key monitor's: when the tool keys see an Escape, the
// shortcut card has already taken it (its filter is clear), and a key the navigation leaves alone still
// reaches the tool keys.
TEST_F(KeyboardNavigationWindow, NavigationSeesAKeyBeforeTheToolKeys) {
  ASSERT_TRUE(input().available());
  auto doc = openSample();
  ASSERT_NE(doc, nullptr);
  Gtk::Window probe;
  probe.set_default_size(320, 200);
  // The order the document windows install them in.
  int toolPresses = 0;
  int escapesBeforeTheCard = 0;
  ToolKeyMonitor::install(probe, [&, doc](const auto&, Gtk::Window&) {
    ++toolPresses;
    auto* card = ShortcutsOverlay::shown(*doc);
    if (card && !card->filter().empty()) ++escapesBeforeTheCard;
    return false;
  });
  KeyboardNavigation::install(probe, [doc](Gtk::Window&) { return doc; });

  ShortcutsOverlay::toggle(*doc);
  ASSERT_NE(ShortcutsOverlay::shown(*doc), nullptr);
  ShortcutsOverlay::shown(*doc)->setFilter("zoom");
  probe.present();
  ASSERT_TRUE(test::runUntil([&] { return probe.is_active(); }, 10));

  bool cleared = false;
  for (int attempt = 0; attempt < 3 && !cleared; ++attempt) {
    input().tap(GDK_KEY_Escape);
    cleared = test::runUntil([&] { return ShortcutsOverlay::shown(*doc)->filter().empty(); }, 5);
  }
  EXPECT_TRUE(cleared);
  EXPECT_EQ(escapesBeforeTheCard, 0) << "the tool keys saw the Escape before the card took it";
  const int afterEscape = toolPresses;
  for (int attempt = 0; attempt < 3 && toolPresses == afterEscape; ++attempt) {
    input().tap(GDK_KEY_q);
    test::runUntil([&] { return toolPresses > afterEscape; }, 5);
  }
  EXPECT_GT(toolPresses, afterEscape) << "a key the navigation leaves alone reaches the tool keys";
  ShortcutsOverlay::shown(*doc)->close();
  probe.close();
}

}  // namespace
