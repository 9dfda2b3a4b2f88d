/*
 * Watches key presses, clicks, mapping and focus changes of a window and turns them into pane
 * moves and focus rings for the document that the window serves at that moment. The handlers that
 * install() adds share one lookup function and ask it anew on each event. Key presses are sorted
 * by PaneFocus::route, while DocPaneFocus does the moving and drawing. Ring updates are put off to
 * an idle callback so that they see the focus after the event. The remaining functions serve the
 * launch option, the capture variables and the shortcut card.
 */
#include "app/keyboard/KeyboardNavigation.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <iostream>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/keyboard/DocPaneFocus.hpp"
#include "app/keyboard/ShortcutSelfChecks.hpp"
#include "app/keyboard/ShortcutsOverlay.hpp"
#include "app/palette/PaletteKeys.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova::KeyboardNavigation {

namespace {

PaneFocus::NavKey navKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return PaneFocus::NavKey::tab;
    case GDK_KEY_F6: return PaneFocus::NavKey::f6;
    case GDK_KEY_Escape: return PaneFocus::NavKey::escape;
    default: return PaneFocus::NavKey::other;
  }
}

// Lock and button bits are left out, so Caps Lock does not change how a press is routed.
KeyModifiers navModifiers(Gdk::ModifierType state) {
  KeyModifiers m = KeyModifiers::None;
  const auto s = static_cast<guint>(state);
  if (s & GDK_SHIFT_MASK) m = m | KeyModifiers::Shift;
  if (s & GDK_CONTROL_MASK) m = m | KeyModifiers::Ctrl;
  if (s & GDK_ALT_MASK) m = m | KeyModifiers::Alt;
  if (s & GDK_SUPER_MASK) m = m | KeyModifiers::Super;
  return m;
}

// Waits until the current event is done, as the focus may still move during it. The weak pointer
// keeps a waiting callback from holding a closed document alive; if it is gone, nothing happens.
void navScheduleRings(const std::shared_ptr<Doc>& doc) {
  Glib::signal_idle().connect_once([weak = std::weak_ptr<Doc>(doc)] {
    if (auto d = weak.lock()) DocPaneFocus::updateFocusRings(*d);
  });
}

}  // namespace

bool installed(Gtk::Window& window) { return g_object_get_data(G_OBJECT(window.gobj()), controllerName) != nullptr; }

void install(Gtk::Window& window, DocFor docFor) {
  if (installed(window)) return;
  // A bare marker: installed() tests only that it is not null. It is set before any handler is
  // added, so a second install() returns early and no press is handled twice.
  g_object_set_data(G_OBJECT(window.gobj()), controllerName, GINT_TO_POINTER(1));
  // The handlers outlive this call and hold this one copy together. The function may be empty, so
  // each of them tests it before calling.
  auto shared = std::make_shared<DocFor>(std::move(docFor));
  Gtk::Window* w = &window;

  auto keys = Gtk::EventControllerKey::create();
  keys->set_name(controllerName);
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [w, shared](guint keyval, guint, Gdk::ModifierType state) {
        // Looked up on each press, because a window can show another document by then.
        auto doc = (*shared) ? (*shared)(*w) : nullptr;
        ShortcutsOverlay* card = doc ? ShortcutsOverlay::shown(*doc) : nullptr;
        // The cases below use card and doc without a test, so they rely on route() choosing them
        // only when it was told that these exist.
        switch (PaneFocus::route(navKeyOf(keyval), navModifiers(state), doc != nullptr, card != nullptr)) {
          case PaneFocus::KeyRoute::cardEscape:
            card->escape();
            return true;
          case PaneFocus::KeyRoute::showRings:
            DocPaneFocus::setRingsVisible(*doc, true);
            navScheduleRings(doc);
            // Not taken, so Tab still makes its normal focus move, and the scheduled update then
            // puts the ring where the focus landed.
            return false;
          case PaneFocus::KeyRoute::nextPane:
            DocPaneFocus::cyclePane(*doc, true);
            return true;
          case PaneFocus::KeyRoute::previousPane:
            DocPaneFocus::cyclePane(*doc, false);
            return true;
          case PaneFocus::KeyRoute::pass:
            return false;
        }
        return false;
      },
      false);
  window.add_controller(keys);

  // A click anywhere in the window turns the rings off once the click has been handled.
  auto click = Gtk::GestureClick::create();
  click->set_name("quova-keyboard-navigation-click");
  click->set_button(GDK_BUTTON_PRIMARY);
  click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  click->signal_pressed().connect([w, shared](int, double, double) {
    auto doc = (*shared) ? (*shared)(*w) : nullptr;
    // With the rings already off, a click costs no idle callback.
    if (!doc || !DocPaneFocus::ringsVisible(*doc)) return;
    DocPaneFocus::setRingsVisible(*doc, false);
    navScheduleRings(doc);
  });
  window.add_controller(click);

  // A document window opens with the keyboard in the drawing, which screen readers call "Drawing".
  window.signal_map().connect([w, shared] {
    Glib::signal_idle().connect_once([w, shared] {
      auto doc = (*shared) ? (*shared)(*w) : nullptr;
      // The last test leaves out detached panels: they serve a document whose own window is
      // another one.
      if (!doc || !doc->web() || &doc->window() != w) return;
      Gtk::Widget* web = Glib::wrap(GTK_WIDGET(doc->web()));
      axLabel(*web, std::string("Drawing"));
      // The focus is taken only if no pane has it yet, so mapping the window again does not pull
      // the keyboard out of a pane.
      if (!DocPaneFocus::currentPane(*doc)) web->grab_focus();
    });
  });

  // The rings follow the keyboard focus.
  window.property_focus_widget().signal_changed().connect([w, shared] {
    if (auto doc = (*shared) ? (*shared)(*w) : nullptr) navScheduleRings(doc);
  });
}

bool launch(AppDelegate& app) {
  if (ShortcutSelfChecks::ran()) return true;
  if (!app.args().has("--shortcuts-md")) return false;
  MainMenuBar* bar = app.menus().bar();
  std::vector<std::string> warnings;
  // Without a menu bar the text is empty and only the line feed is written. Warnings go to
  // standard error, keeping standard output to the appendix alone.
  const std::string md = bar ? ShortcutCatalog::markdown(bar->tree(), paletteKeyLabel, &warnings) : std::string();
  for (const auto& line : warnings) std::cerr << line << '\n';
  std::cout << md << '\n' << std::flush;
  return true;
}

void captureAid(const std::shared_ptr<Doc>& doc) {
  std::weak_ptr<Doc> weak = doc;
  if (const char* card = g_getenv("QUOVA_SCREENSHOT_SHORTCUTS")) {
    Glib::signal_timeout().connect_once(
        [weak, filter = std::string(card)] {
          auto doc = weak.lock();
          if (!doc) return;
          ShortcutsOverlay::toggle(*doc);
          if (filter != "1")
            if (auto* shown = ShortcutsOverlay::shown(*doc)) shown->setFilter(filter);
        },
        2600);
  }
  // Runs 200 ms after the card's timer, so with both variables set the card is shown first.
  if (const char* focus = g_getenv("QUOVA_SCREENSHOT_FOCUS")) {
    Glib::signal_timeout().connect_once(
        [weak, value = std::string(focus)] {
          auto doc = weak.lock();
          if (!doc) return;
          int count = 1;
          if (auto colon = value.find(':'); colon != std::string::npos) {
            try {
              // "cycle:3" moves three panes on and "cycle:-2" none. A value without a colon, or
              // with text that is no number or too large, moves one.
              count = std::max(0, std::stoi(value.substr(colon + 1)));
            } catch (const std::exception&) {
              count = 1;
            }
          }
          for (int i = 0; i < count; ++i) DocPaneFocus::cyclePane(*doc, true);
          const auto pane = DocPaneFocus::currentPane(*doc);
          std::string what = "none";
          if (pane) {
            // With no pane focused, the type name of the focused widget is reported instead, or
            // "none" if nothing has the focus.
            what = std::string(PaneFocus::name(*pane));
          } else if (Gtk::Widget* f = doc->window().get_focus()) {
            what = G_OBJECT_TYPE_NAME(f->gobj());
          }
          std::cerr << "[screenshot] focus: " << what << std::endl;
        },
        2800);
  }
}

void toggleShortcutsCard(AppDelegate& app) {
  if (auto doc = app.focusedDoc()) {
    ShortcutsOverlay::toggle(*doc);
    return;
  }
  if (auto display = Gdk::Display::get_default()) display->beep();
}

}  // namespace quova::KeyboardNavigation
