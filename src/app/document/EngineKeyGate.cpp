#include "app/document/EngineKeyGate.hpp"

namespace quova::EngineKeyGate {

namespace {
// How often a window showing the busy pointer for a refused key looks whether the engine takes keys now.
constexpr unsigned kEngineKeyGatePollMs = 50;

// Kept on a window that shows the busy pointer for a refused key: the pointer it had before.
struct EngineKeyGateBusy {
  Glib::RefPtr<Gdk::Cursor> before;
};

void engineKeyGateWatch(Gtk::Window& window, std::function<bool()> waiting) {
  auto* busy = static_cast<EngineKeyGateBusy*>(window.get_data("quova-engine-key-gate"));
  if (busy) return;
  busy = new EngineKeyGateBusy{window.get_cursor()};
  window.set_data("quova-engine-key-gate", busy, [](void* data) { delete static_cast<EngineKeyGateBusy*>(data); });
  window.set_cursor("progress");
  // The window may go before the engine is ready: the watch follows it weakly.
  GWeakRef* ref = g_new0(GWeakRef, 1);
  g_weak_ref_init(ref, window.gobj());
  Glib::signal_timeout().connect(
      [ref, waiting = std::move(waiting)] {
        GObject* object = static_cast<GObject*>(g_weak_ref_get(ref));
        const bool still = object && waiting && waiting();
        if (object && !still) {
          auto* w = Glib::wrap(GTK_WINDOW(object));
          auto* state = static_cast<EngineKeyGateBusy*>(w->get_data("quova-engine-key-gate"));
          w->set_cursor(state ? state->before : Glib::RefPtr<Gdk::Cursor>());
          w->set_data("quova-engine-key-gate", nullptr);
        }
        if (object) g_object_unref(object);
        if (still) return true;
        g_weak_ref_clear(ref);
        g_free(ref);
        return false;
      },
      kEngineKeyGatePollMs);
}
}  // namespace

void refuse(Gtk::Window& window, std::function<bool()> waiting) {
  window.error_bell();
  engineKeyGateWatch(window, std::move(waiting));
}

void install(Gtk::Widget& web, std::function<bool()> waiting) {
  auto controller = Gtk::EventControllerKey::create();
  // Before the web view's own handling; the window's shortcuts have acted already.
  controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  Gtk::Widget* widget = &web;
  controller->signal_key_pressed().connect(
      [widget, waiting](guint keyval, guint, Gdk::ModifierType) {
        if (!waiting || !waiting()) return false;
        // Modifiers alone do nothing yet: they are let through, as the chord they begin is refused.
        switch (keyval) {
          case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: case GDK_KEY_Control_L: case GDK_KEY_Control_R:
          case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Super_L: case GDK_KEY_Super_R:
          case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: case GDK_KEY_ISO_Level3_Shift: case GDK_KEY_Caps_Lock:
            return false;
          default:
            break;
        }
        if (auto* window = dynamic_cast<Gtk::Window*>(widget->get_root())) refuse(*window, waiting);
        return true;
      },
      false);
  web.add_controller(controller);
}

}  // namespace quova::EngineKeyGate
