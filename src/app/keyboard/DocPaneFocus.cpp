/*
 * Moves the keyboard from pane to pane of a document and marks where it went. `cyclePane` collects
 * the panes that can take the focus, finds the current one, grabs the focus for the next and then
 * updates the marks. Sidebar, properties and list get a ring on their caption; the drawing gets a
 * frame that fades out. The little state this needs hangs on the GObject of the document's view,
 * so it lives as long as that view.
 */
#include "app/keyboard/DocPaneFocus.hpp"

#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "core/foundation/Theme.hpp"

namespace quova::DocPaneFocus {

namespace {

// The drawing's accent frame: a 2-wide line inset by 1 on every side, never a target for the pointer.
class PaneFlashFrame : public Gtk::DrawingArea {
 public:
  PaneFlashFrame() {
    set_name("pane-focus-flash");
    set_can_target(false);
    set_can_focus(false);
    set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
      const Colour accent = Theme::accent();
      cr->set_source_rgba(accent.red, accent.green, accent.blue, accent.alpha);
      cr->set_line_width(2);
      cr->rectangle(1, 1, std::max(0, width - 2), std::max(0, height - 2));
      cr->stroke();
    });
  }
  // Ends with the widget. Weak copies of it tell delayed callbacks whether their raw frame pointer
  // may still be used.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// `flash` may be followed only while `flashAlive` has not expired, as the overlay can destroy the
// frame first.
struct PaneFocusState {
  bool visible = false;
  PaneFlashFrame* flash = nullptr;
  std::weak_ptr<bool> flashAlive;
};

PaneFocusState& paneState(Doc& doc) {
  static const GQuark key = g_quark_from_static_string("quova-pane-focus-state");
  GObject* holder = G_OBJECT(doc.view().gobj());
  auto* state = static_cast<PaneFocusState*>(g_object_get_qdata(holder, key));
  if (!state) {
    state = new PaneFocusState();
    // Handing the state over with a destroy function lets the view's GObject delete it; the
    // returned reference must not be kept beyond the view.
    g_object_set_qdata_full(holder, key, state, [](gpointer p) { delete static_cast<PaneFocusState*>(p); });
  }
  return *state;
}

Gtk::Widget* paneWeb(Doc& doc) { return doc.web() ? Glib::wrap(GTK_WIDGET(doc.web())) : nullptr; }

// The pane view whose showing counts, for each pane but the drawing.
Gtk::Widget* paneView(Doc& doc, FocusPane pane) {
  switch (pane) {
    case FocusPane::sidebar: return &doc.sidebar().view();
    case FocusPane::strip: return &doc.filmstrip().view();
    case FocusPane::drawing: return paneWeb(doc);
    case FocusPane::properties: return &doc.inspector().view();
    case FocusPane::list: return &doc.list().view();
  }
  return nullptr;
}

// Mapped rather than just visible: a visible widget within a hidden parent is not mapped.
bool paneMapped(Gtk::Widget& w) { return w.get_root() && w.get_mapped(); }

// Searches depth first in child order and does not test the root itself.
template <typename Test>
Gtk::Widget* paneFirstDescendant(Gtk::Widget& root, const Test& test) {
  for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling()) {
    if (test(*c)) return c;
    if (Gtk::Widget* found = paneFirstDescendant(*c, test)) return found;
  }
  return nullptr;
}

void paneRemoveFlash(PaneFocusState& state) {
  if (state.flash && !state.flashAlive.expired()) {
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(state.flash->get_parent())) overlay->remove_overlay(*state.flash);
  }
  state.flash = nullptr;
  state.flashAlive.reset();
}

void paneFlashDrawing(Doc& doc) {
  auto& state = paneState(doc);
  // A second flash before the first has gone replaces it: one frame at a time.
  paneRemoveFlash(state);
  auto* frame = Gtk::make_managed<PaneFlashFrame>();
  doc.layout().stage().add_overlay(*frame);
  state.flash = frame;
  state.flashAlive = frame->alive;
  std::weak_ptr<bool> alive = frame->alive;
  std::weak_ptr<Doc> owner = doc.weak_from_this();
  auto remove = [frame, alive, owner] {
    if (alive.expired()) return;
    if (auto d = owner.lock()) {
      auto& s = paneState(*d);
      // Removes the frame only if it is still the document's current one, so the end of an old
      // fade leaves a newer flash alone.
      if (s.flash == frame) paneRemoveFlash(s);
    }
  };
  // The frame stands still for `flashMilliseconds`, then fades: at t = 0.25 its opacity is 0.75.
  // Each stage checks the token again, since the frame can go at any time between them.
  Glib::signal_timeout().connect_once(
      [frame, alive, remove] {
        if (alive.expired()) return;
        Motion::animate(Theme::Duration::slow, Theme::Easing::standard,
                        [frame, alive](double t) {
                          if (!alive.expired()) frame->set_opacity(1 - t);
                        },
                        remove);
      },
      flashMilliseconds);
}

}  // namespace

Gtk::Widget* firstKeyView(Gtk::Widget& root) {
  for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling()) {
    if (!c->get_visible()) continue;
    // Scrolling containers can take the focus themselves, so they are passed over and searched for
    // a control inside. Hidden widgets are skipped with all they contain.
    const bool container = GTK_IS_SCROLLED_WINDOW(c->gobj()) || GTK_IS_VIEWPORT(c->gobj());
    if (!container && c->get_focusable() && c->get_can_focus() && c->is_sensitive()) return c;
    if (Gtk::Widget* inside = firstKeyView(*c)) return inside;
  }
  return nullptr;
}

std::vector<std::pair<FocusPane, Gtk::Widget*>> focusPanes(Doc& doc) {
  std::vector<PaneFocus::Shown> shown;
  std::map<FocusPane, Gtk::Widget*> keyViews;
  for (auto pane : PaneFocus::order()) {
    Gtk::Widget* view = paneView(doc, pane);
    if (!view) continue;
    Gtk::Widget* key = nullptr;
    switch (pane) {
      case FocusPane::sidebar: key = &doc.sidebar().list(); break;
      case FocusPane::strip: key = &doc.filmstrip().strip(); break;
      case FocusPane::drawing: key = view; break;
      case FocusPane::properties:
        // The keyboard moving to the pane before the window has made its form makes it now, so that
        // its fields take the focus.
        doc.inspector().ensureBuilt();
        key = firstKeyView(*view);
        break;
      case FocusPane::list: key = &doc.list().table(); break;
    }
    keyViews[pane] = key;
    // Panes without a key view are reported too, with that flag false, so `PaneFocus::listed`
    // decides from the complete set.
    shown.push_back({pane, paneMapped(*view), view->get_width(), view->get_height(), key != nullptr});
  }
  std::vector<std::pair<FocusPane, Gtk::Widget*>> out;
  for (auto pane : PaneFocus::listed(shown))
    if (keyViews[pane]) out.emplace_back(pane, keyViews[pane]);
  return out;
}

std::optional<FocusPane> currentPane(Doc& doc) {
  Gtk::Window* window = &doc.window();
  // A detached panel is a window with a focus of its own. If one of this document's panels is
  // active, its focus counts instead of the main window's.
  auto& panels = DetachedPanels::shared();
  if (panels.doc().get() == &doc)
    for (auto section : {layout::Section::properties, layout::Section::list})
      if (Gtk::Window* panel = panels.window(section); panel && panel->is_active()) window = panel;
  Gtk::Widget* focus = window->get_focus();
  if (!focus) return std::nullopt;
  // The text inside an entry stands for the entry.
  if (GTK_IS_TEXT(focus->gobj()))
    for (Gtk::Widget* up = focus->get_parent(); up; up = up->get_parent())
      if (GTK_IS_EDITABLE(up->gobj()) && !GTK_IS_TEXT(up->gobj())) {
        focus = up;
        break;
      }
  for (auto pane : PaneFocus::order()) {
    Gtk::Widget* view = paneView(doc, pane);
    if (view && (view == focus || focus->is_ancestor(*view))) return pane;
  }
  return std::nullopt;
}

void cyclePane(Doc& doc, bool forward) {
  const auto panes = focusPanes(doc);
  if (panes.empty()) return;
  std::vector<FocusPane> listed;
  for (const auto& p : panes) listed.push_back(p.first);
  const auto target = PaneFocus::next(listed, currentPane(doc), forward);
  if (!target) return;
  Gtk::Widget* view = nullptr;
  for (const auto& p : panes)
    if (p.first == *target) view = p.second;
  if (!view) return;
  // Must be set before `updateFocusRings`, which draws no ring while it is false.
  paneState(doc).visible = true;
  // The window is taken from the view itself because the pane may stand in a detached panel, and
  // that window has to come to the front before the focus is grabbed.
  auto* window = dynamic_cast<Gtk::Window*>(view->get_root());
  if (!window) window = &doc.window();
  if (!window->is_active()) window->present();
  view->grab_focus();
  updateFocusRings(doc);
  if (*target == FocusPane::drawing) paneFlashDrawing(doc);
}

bool ringsVisible(Doc& doc) { return paneState(doc).visible; }
void setRingsVisible(Doc& doc, bool visible) { paneState(doc).visible = visible; }

Gtk::Widget* caption(Doc& doc, FocusPane pane) {
  const auto isCaption = [](Gtk::Widget& w) { return dynamic_cast<CaptionField*>(&w) != nullptr; };
  switch (pane) {
    case FocusPane::sidebar:
      return paneFirstDescendant(doc.sidebar().view(), [](Gtk::Widget& w) {
        return dynamic_cast<Gtk::Label*>(&w) && w.has_css_class("heading");
      });
    case FocusPane::properties: return paneFirstDescendant(doc.inspector().view(), isCaption);
    case FocusPane::list: return paneFirstDescendant(doc.list().view(), isCaption);
    default: return nullptr;
  }
}

void updateFocusRings(Doc& doc) {
  static bool styled = false;
  if (!styled) {
    if (auto display = Gdk::Display::get_default()) {
      // Marked as done only once there is a display, so a call made without one tries again later.
      // After that the rule serves the whole process.
      styled = true;
      const Colour a = Theme::accent();
      auto css = Gtk::CssProvider::create();
      char rule[160];
      std::snprintf(rule, sizeof rule, "label.%s { outline: 2px solid rgba(%d,%d,%d,%.2f); outline-offset: 1px; border-radius: 4px; }",
                    ringClass, int(a.red * 255), int(a.green * 255), int(a.blue * 255), a.alpha);
      css->load_from_data(rule);
      Gtk::StyleContext::add_provider_for_display(display, css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
  }
  // No value equals no pane, so the loop below then takes the ring off all three captions.
  const std::optional<FocusPane> ringed = ringsVisible(doc) ? currentPane(doc) : std::nullopt;
  for (auto pane : {FocusPane::sidebar, FocusPane::properties, FocusPane::list}) {
    Gtk::Widget* c = caption(doc, pane);
    if (!c) continue;
    const bool on = ringed == pane;
    if (on) c->add_css_class(ringClass);
    else c->remove_css_class(ringClass);
    if (auto* field = dynamic_cast<CaptionField*>(c)) field->setFocusRing(on);
  }
}

Gtk::Widget* flash(Doc& doc) {
  auto& state = paneState(doc);
  // Null once the frame has been destroyed, even if `flash` still holds its old address.
  return state.flashAlive.expired() ? nullptr : state.flash;
}

}  // namespace quova::DocPaneFocus
