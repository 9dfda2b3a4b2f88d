/*
 * Keeps at most one floating window per section for the whole process and moves the focused
 * document's pane into it. The stored settings decide what is detached: setDetached writes them,
 * lets each document window update its column, and calls refresh, which compares settings, panel
 * and document and carries out one step per section. A change of the focused document and the
 * closing of a window lead to the same refresh. Panels are made on first need and then hidden
 * rather than destroyed, while the panes come from the documents and must leave a panel before
 * their document goes. On-screen frames use a bottom-left origin and are available only on X11.
 */
#include "app/keyboard/KeyboardNavigation.hpp"
#include "app/layout/DetachedPanels.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/layout/DetachablePane.hpp"
#include "app/layout/PanelWiring.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"

#include <gdk/gdk.h>
// After gtkmm: the X11 headers define macros (None, True, False …) that gtkmm's headers must not see.
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace quova {

using layout::Section;

namespace {
// The time of the last key press or click the display has seen (X11), or 0.
guint32 lastUserTime() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) return gdk_x11_display_get_user_time(display);
#endif
  // Both readings in keepKey are then 0 and compare equal, so there only the window's own state
  // decides whether it is presented.
  return 0;
}

// Brings `key` back to the front of the keyboard when showing a panel took it: a panel never takes the
// focus from the document window. A key or click after the panel was shown may have taken the keyboard
// elsewhere on purpose (Ctrl+Tab to the panel), and is left where it went.
void keepKey(std::weak_ptr<Doc> weak) {
  // Taken when the panel is shown; a different value in the timer means the user has pressed a key
  // or clicked since.
  const guint32 shownAt = lastUserTime();
  // Two tries, since the window manager may hand over the focus late. If the first one worked, the
  // second finds the window active and does nothing. The weak pointer keeps a pending timer from
  // holding a closed document.
  for (int delay : {60, 250}) {
    Glib::signal_timeout().connect_once(
        [weak, shownAt] {
          auto doc = weak.lock();
          if (lastUserTime() != shownAt) return;
          if (doc && !doc->window().is_active() && doc->window().get_visible()) doc->window().present();
        },
        delay);
  }
}
// Puts a panel at a frame where the display lets programs place windows, once more after the window
// manager has placed the newly mapped panel by its own rule.
void placeSoon(Gtk::Window& panel, const WindowFrame& frame) {
  WindowPlacement::place(panel, frame);
  // The timer keeps a reference to the panel for 150 ms, so this is only for windows that live on,
  // as those in panels_ do. A panel hidden in the meantime is left alone.
  Glib::signal_timeout().connect_once(
      [&panel, frame] {
        if (panel.get_visible()) WindowPlacement::place(panel, frame);
      },
      150);
}
}  // namespace

DetachedPanels& DetachedPanels::shared() {
  // Kept for the life of the process, as its panels are.
  static auto* instance = new DetachedPanels();
  return *instance;
}

DetachedPanels::~DetachedPanels() = default;

bool DetachedPanels::isDetached(Section section) { return layout::isDetached(section, layout::PaneSettings::current()); }

// Makes the section's window on first use and returns the same one afterwards. It comes back
// hidden and empty; refresh gives it a pane and shows it.
Gtk::Window& DetachedPanels::panel(AppServices& app, Section section) {
  auto& made = panels_[section];
  if (made) return *made;
  made = std::make_unique<Gtk::Window>();
  Gtk::Window& p = *made;
  const std::string name(layout::info(section).name);
  p.set_title(name);
  Sheet::markPanel(p);
  p.add_css_class("quova-detached-panel");
  // The document is looked up at each call instead of being captured, because the panel outlives
  // the documents it serves.
  KeyboardNavigation::install(p, [](Gtk::Window&) { return DetachedPanels::shared().doc(); });
  p.set_resizable(true);
  p.set_size_request(static_cast<int>(layout::panelMinWidth), static_cast<int>(layout::panelMinHeight));
  if (auto frame = savedFrame(app, section)) {
    p.set_default_size(static_cast<int>(std::lround(frame->width)), static_cast<int>(std::lround(frame->height)));
    WindowPlacement::place(p, *frame);
  } else {
    p.set_default_size(static_cast<int>(std::lround(Settings::inspectorWidth())),
                       static_cast<int>(layout::info(section).height));
  }
  // The close button docks the pane; the panel is only hidden.
  p.signal_close_request().connect(
      [this, section] {
        // The last hosted document leads to the application; app_ stands in once that document has
        // gone.
        if (auto d = doc_.lock()) setDetached(d->app(), section, false);
        else if (app_) setDetached(*app_, section, false);
        // True stops GTK's default handler, which would destroy the window that panels_ still
        // owns.
        return true;
      },
      false);
  return p;
}

// A widget can have only one parent, so the pane's present parent decides: this panel means
// nothing to do, another window gives the pane up, and any other parent keeps it. The pane of a
// previously focused document is taken out before the new one goes in.
void DetachedPanels::host(Gtk::Window& p, Gtk::Widget& pane) {
  if (pane.get_parent() == &p) return;
  // A pane still standing in a column is left there; one in the other panel leaves it.
  if (auto* other = dynamic_cast<Gtk::Window*>(pane.get_parent())) other->unset_child();
  else if (pane.get_parent()) return;
  p.unset_child();
  p.set_child(pane);
}

void DetachedPanels::empty(Section section) {
  auto it = panels_.find(section);
  if (it != panels_.end() && it->second->get_child()) it->second->unset_child();
}

// Gathers the facts for each section, lets refreshStep choose, and carries out the choice. With a
// null doc the host steps must not come up, since they dereference it; refreshStep has hasDocument
// to go by.
void DetachedPanels::refresh(AppServices& app, const std::shared_ptr<Doc>& doc) {
  app_ = &app;
  const auto settings = layout::PaneSettings::current();
  for (Section section : layout::sections) {
    auto made = panels_.find(section);
    Gtk::Window* existing = made == panels_.end() ? nullptr : made->second.get();
    layout::PanelFacts facts;
    facts.hasDocument = doc != nullptr;
    facts.documentWindow = doc && frameOnScreen(doc->window()).has_value();
    facts.onScreen = existing && existing->get_visible();
    facts.savedFrame = savedFrame(app, section).has_value();
    facts.placed = placed_.count(section) != 0;
    const auto step = layout::refreshStep(section, settings, existing != nullptr, facts);
    switch (step.kind) {
      case layout::PanelStep::Kind::none:
        break;
      case layout::PanelStep::Kind::emptyAndHide:
        if (!existing) break;
        // Saved before hiding, because frameOnScreen has no answer for an unmapped window.
        if (existing->get_visible()) saveFrame(app, section);
        empty(section);
        existing->set_visible(false);
        break;
      case layout::PanelStep::Kind::hostHidden: {
        Gtk::Window& p = panel(app, section);
        if (p.get_visible()) saveFrame(app, section);
        host(p, PanelWiring::pane(*doc, section));
        PanelWiring::pane(*doc, section).set_visible(false);
        p.set_visible(false);
        break;
      }
      case layout::PanelStep::Kind::host: {
        Gtk::Window& p = panel(app, section);
        host(p, PanelWiring::pane(*doc, section));
        PanelWiring::pane(*doc, section).set_visible(true);
        // Set on every hosting, so that the panel follows the focused document and stays above
        // that window.
        p.set_transient_for(doc->window());
        // A panel already on screen only changes its content; it keeps its place and takes no
        // focus.
        if (facts.onScreen) break;
        if (step.firstPlacement) {
          // Makes the computed placement happen once per section in a process. setDetachedAt
          // enters the section too, for a panel the user has dropped somewhere.
          placed_.insert(section);
          // Read unchecked below, so a first placement may be chosen only when the documentWindow
          // fact is true.
          auto window = frameOnScreen(doc->window());
          auto screen = WindowPlacement::screenWorkingArea().value_or(*window);
          int w = 0, h = 0;
          p.get_default_size(w, h);
          std::optional<double> propertiesHeight;
          if (section == Section::list) {
            if (auto* properties = panelWindow(Section::properties)) {
              int pw = 0, ph = 0;
              properties->get_default_size(pw, ph);
              // A panel not yet laid out has height 0; its default height is used then, so 0 and
              // 420 give 420.
              propertiesHeight = properties->get_height() > 0 ? properties->get_height() : ph;
            }
          }
          auto at = layout::firstPlacement(section, *window, screen, w, h, propertiesHeight);
          if (g_getenv("QUOVA_LAYOUT_DEBUG"))
            std::fprintf(stderr, "[layout] %s panel first placed at %.0f,%.0f beside the window at %.0f,%.0f %.0fx%.0f\n",
                         std::string(layout::info(section).raw).c_str(), at.x, at.y, window->x, window->y,
                         window->width, window->height);
          placeSoon(p, WindowFrame{at.x, at.y, double(w), double(h)});
        }
        // Must be read before the panel is shown, since showing it can take the focus away.
        const bool wasKey = doc->window().is_active();
        p.set_visible(true);
        if (wasKey) keepKey(doc);
        break;
      }
    }
  }
  doc_ = doc;
}

// With both sections docked no panel needs to follow the focus; docking itself is handled in
// setDetached.
void DetachedPanels::keyDocumentChanged(AppServices& app) {
  const auto settings = layout::PaneSettings::current();
  if (!settings.propertiesDetached && !settings.listDetached) return;
  refresh(app, app.focusedDoc());
}

void DetachedPanels::documentClosing(Doc& doc) {
  // The panels live on after the document, so its panes are taken out first, whichever document
  // doc_ names.
  for (Section section : layout::sections) {
    auto it = panels_.find(section);
    if (it != panels_.end() && it->second->get_child() == &PanelWiring::pane(doc, section)) it->second->unset_child();
  }
  if (doc_.lock().get() != &doc) return;
  doc_.reset();
  // Only a way to reach the application later, so any other document will do. It is weak because
  // that one may close before the idle turn.
  std::weak_ptr<Doc> other;
  for (const auto& d : doc.app().docs())
    if (d.get() != &doc) other = d;
  if (other.expired()) {
    // The last window: the panels empty and hide; the panes stay detached for the next window.
    refresh(doc.app(), nullptr);
    return;
  }
  // The focused document is looked up once the window has gone.
  Glib::signal_idle().connect_once([this, other] {
    if (auto d = other.lock()) refresh(d->app(), d->app().focusedDoc());
  });
}

// The order matters: note which columns were open, empty the panel when docking, store the
// settings, update the columns, then refresh the panels and the buttons.
void DetachedPanels::setDetached(AppServices& app, Section section, bool detached) {
  app_ = &app;
  if (detached) DetachablePane::endHint();
  const auto before = layout::PaneSettings::current();
  std::vector<std::pair<std::shared_ptr<Doc>, bool>> windows;
  // Worked out from the old settings; once the new ones are stored, columnChanged could no longer
  // be told whether the column was open.
  for (const auto& doc : app.docs())
    windows.emplace_back(doc, layout::panelVisible(layout::PanelSide::right, before, doc->layout().state()));
  // A docked pane leaves the panel before the column takes it back.
  if (!detached) empty(section);
  // Detaching or docking may also change the section's visibility. That setting is written only
  // when it differs, because every write is followed by all open windows.
  const auto after = layout::afterDetach(before, section, detached);
  if (section == Section::properties) {
    Settings::setPropertiesDetached(after.propertiesDetached);
    if (after.inspectorVisible != before.inspectorVisible) Settings::setInspectorVisible(after.inspectorVisible);
  } else {
    Settings::setListDetached(after.listDetached);
    if (after.listVisible != before.listVisible) Settings::setListVisible(after.listVisible);
  }
  for (auto& [doc, wasOpen] : windows) {
    doc->layout().applyRightColumnOrder();
    PanelWiring::columnChanged(*doc, wasOpen);
  }
  refresh(app, app.focusedDoc());
  // Comes after refresh, which saves the frame of a panel only while it is still visible.
  if (!detached)
    if (auto* p = panelWindow(section)) p->set_visible(false);
  DetachablePane::restyleAll();
}

void DetachedPanels::setDetachedAt(AppServices& app, Section section, double x, double y) {
  // Entered before setDetached, whose refresh would otherwise compute a first placement beside the
  // window instead of leaving the panel to the drop point.
  placed_.insert(section);
  setDetached(app, section, true);
  Gtk::Window* p = panelWindow(section);
  if (!p) return;
  int w = 0, h = 0;
  p->get_default_size(w, h);
  // Turns the pointer's top-left y into the bottom-left origin of frames: with a display height of
  // 1080, y = 100 and h = 400, the frame's y is 580.
  placeSoon(*p, WindowFrame{x, displayHeight() - y - h, double(w), double(h)});
}

// Lets the window manager carry on the drag that tore the pane off, using that drag's device and
// event time. Nothing happens if the panel is docked or hidden.
void DetachedPanels::moveWithPointer(Section section, const Glib::RefPtr<Gdk::Device>& device, guint32 time) {
  Gtk::Window* p = window(section);
  if (!p || !device) return;
  auto begin = [p, device, time] {
    auto surface = p->get_surface();
    if (!surface || !GDK_IS_TOPLEVEL(surface->gobj())) return;
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface->gobj()), device->gobj(), GDK_BUTTON_PRIMARY, layout::tearGripX,
                            layout::tearGripY, time);
  };
  if (p->get_mapped()) {
    begin();
    return;
  }
  // A move needs a mapped surface, so it waits for the map signal. The handler disconnects itself
  // to run once; the shared connection lets it reach a value that is assigned only after connect
  // has returned.
  auto once = std::make_shared<sigc::connection>();
  *once = p->signal_map().connect([once, begin] {
    once->disconnect();
    begin();
  });
}

// Answers only a panel that is detached and visible; panelWindow also gives hidden ones.
Gtk::Window* DetachedPanels::window(Section section) const {
  Gtk::Window* p = panelWindow(section);
  return p && isDetached(section) && p->get_visible() ? p : nullptr;
}

Gtk::Window* DetachedPanels::panelWindow(Section section) const {
  // Uses find, since indexing would add a null entry that empty and refresh would dereference.
  auto it = panels_.find(section);
  return it == panels_.end() ? nullptr : it->second.get();
}

bool DetachedPanels::owns(const Gtk::Window* w) const {
  if (!w) return false;
  for (const auto& [section, p] : panels_)
    if (p.get() == w) return true;
  return false;
}

// A section that is detached without a visible panel is reported as detachedHidden, for example
// when no document is open.
std::string DetachedPanels::description() const {
  auto state = [this](Section s) {
    if (!isDetached(s)) return layout::SectionState::docked;
    return window(s) ? layout::SectionState::detached : layout::SectionState::detachedHidden;
  };
  return layout::panelsDescription(state(Section::properties), state(Section::list));
}

// Stores the frame as four whole numbers, x, y, width and height, such as "100 580 260 400", which
// savedFrame reads back. Without a setter or an on-screen frame the earlier value stays.
void DetachedPanels::saveFrame(AppServices& app, Section section) {
  Gtk::Window* p = panelWindow(section);
  if (!p || !app.defaults().set) return;
  auto frame = frameOnScreen(*p);
  if (!frame) return;
  std::ostringstream text;
  text << std::lround(frame->x) << ' ' << std::lround(frame->y) << ' ' << std::lround(frame->width) << ' '
       << std::lround(frame->height);
  app.defaults().set(layout::frameKey(section), Json(text.str()));
}

std::optional<WindowFrame> DetachedPanels::savedFrame(AppServices& app, Section section) const {
  if (!app.defaults().get) return std::nullopt;
  auto value = app.defaults().get(layout::frameKey(section));
  if (!value || !value->is_string()) return std::nullopt;
  std::istringstream text(value->get<std::string>());
  WindowFrame f;
  // Incomplete text such as "100 580 260" fails at the fourth read, and a zero or negative size is
  // refused. Negative positions are accepted.
  if (!(text >> f.x >> f.y >> f.width >> f.height) || f.width <= 0 || f.height <= 0) return std::nullopt;
  return f;
}

// The first monitor's lower edge, which serves as the zero line of all frames. Conversions in both
// directions must use this same value to cancel out. It is 0 without a display or monitor.
double DetachedPanels::displayHeight() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return 0;
  GListModel* monitors = gdk_display_get_monitors(display);
  if (!monitors || g_list_model_get_n_items(monitors) == 0) return 0;
  GdkRectangle screen{};
  // g_list_model_get_item returns a new reference; the temporary holds it until the geometry has
  // been read.
  gdk_monitor_get_geometry(GObjectPtr<GdkMonitor>(GDK_MONITOR(g_list_model_get_item(monitors, 0))).get(), &screen);
  return screen.y + screen.height;
}

std::optional<WindowFrame> DetachedPanels::frameOnScreen(Gtk::Window& window) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display) || !window.get_mapped()) return std::nullopt;
  auto surface = window.get_surface();
  if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return std::nullopt;
  Display* x = gdk_x11_display_get_xdisplay(display);
  ::Window child = 0;
  int left = 0, top = 0;
  const ::Window xid = gdk_x11_surface_get_xid(surface->gobj());
  // Translates the window's own origin to the root window, giving its top-left corner on the
  // display.
  XTranslateCoordinates(x, xid, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  // The window's size on the display: a window just shown may not have been laid out yet.
  XWindowAttributes attributes{};
  double w = window.get_width(), h = window.get_height();
  // A size of 1 or less is taken as not yet set, and GTK's own width and height stay in use.
  if (XGetWindowAttributes(x, xid, &attributes) && attributes.width > 1 && attributes.height > 1) {
    w = attributes.width;
    h = attributes.height;
  }
  // On a display 1080 high, a window 700 high with its top at 180 gets y = 200.
  return WindowFrame{double(left), displayHeight() - top - h, w, h};
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace quova
