/*
 * Turns mouse, key and focus events on a self-drawn widget into one click path: both the click
 * gesture and the key controller end in performClick, which runs willClick and then emits the
 * signal. Tab focus arrives through the class-level focus handler, which asks canBecomeKeyView,
 * while direct grabs pass a looser test. The pressed flag lives only between gesture events. Two
 * watches on the window, held from rooting to unrooting, repaint the control because its focus
 * ring depends on the window's state.
 */
#include "app/foundation/ChromeControl.hpp"

namespace quova {

namespace {
// Overwritten by each class initialisation, so it may belong to a different control class than the
// widget at hand; focusImpl walks up from it for that reason.
GtkWidgetClass* chromeParentClass = nullptr;
}

// Runs once per registered GType, not per instance, so the role passed by the first instance of a
// type holds for all later ones.
void ChromeControl::classInit(void* klass, void* data) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  chromeParentClass = GTK_WIDGET_CLASS(g_type_class_peek_parent(klass));
  widgetClass->focus = &ChromeControl::focusImpl;
  gtk_widget_class_set_accessible_role(widgetClass, static_cast<GtkAccessibleRole>(GPOINTER_TO_INT(data)));
}

gboolean ChromeControl::focusImpl(GtkWidget* widget, GtkDirectionType direction) {
  auto* self = dynamic_cast<ChromeControl*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget)));
  // Only entering is refused. A control that already has the focus goes on to the parent handler,
  // so that Tab can still leave it.
  if (self && !gtk_widget_has_focus(widget) && !self->canBecomeKeyView()) return FALSE;
  GtkWidgetClass* parent = chromeParentClass;
  // A class derived from another control class inherits this same handler; calling it as the
  // parent would recurse without end.
  while (parent && parent->focus == &ChromeControl::focusImpl) {
    parent = GTK_WIDGET_CLASS(g_type_class_peek_parent(parent));
  }
  return parent && parent->focus ? parent->focus(widget, direction) : FALSE;
}

ChromeControl::ChromeControl(GtkAccessibleRole role)
    : Glib::ExtraClassInit(&ChromeControl::classInit, GINT_TO_POINTER(static_cast<int>(role))) {
  set_focusable(true);
  set_focus_on_click(false);

  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([this](int, double, double) {
    if (!is_sensitive()) return;
    highlighted_ = true;
    queue_draw();
  });
  // The gesture is captured as a bare pointer, since a RefPtr held in its own signal would keep it
  // alive forever. A release clicks only if the press still stands and the pointer is over the
  // control, so dragging off and letting go does nothing.
  click->signal_released().connect([this, c = click.get()](int, double x, double y) {
    bool wasPressed = highlighted_;
    highlighted_ = false;
    queue_draw();
    if (wasPressed && contains(x, y)) performClick(c->get_current_event_state());
  });
  click->signal_stopped().connect([this] {
    if (highlighted_) {
      highlighted_ = false;
      queue_draw();
    }
  });
  click->signal_cancel().connect([this](Gdk::EventSequence*) {
    highlighted_ = false;
    queue_draw();
  });
  add_controller(click);

  auto keys = Gtk::EventControllerKey::create();
  // Connected ahead of the default handler, so a handled key stops there. The group is read at
  // each key press, which lets an owner set it after construction.
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType state) {
        return ChromeKeys::handle(key, static_cast<GdkModifierType>(state), *this, [this] { performClick(); },
                                  roving.get());
      },
      false);
  add_controller(keys);

  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_enter().connect([this] {
    // Enter also fires when the focus goes to a child, so the group is told only if the control
    // itself has it.
    if (has_focus() && roving) roving->focused(*this);
    focusChanged();
  });
  focus->signal_leave().connect([this] { focusChanged(); });
  add_controller(focus);
}

ChromeControl::~ChromeControl() {
  activeWatch_.disconnect();
  visibleWatch_.disconnect();
}

bool ChromeControl::canBecomeKeyView() const {
  auto* self = const_cast<ChromeControl*>(this);
  if (!get_sensitive() || ChromeKeys::clickInProgress() || !self->get_root()) return false;
  for (const Gtk::Widget* w = this; w; w = w->get_parent()) {
    if (!w->get_visible()) return false;
  }
  return !roving || roving->isStop(*this);
}

// Does not ask the roving group, so code can focus a member that is not the current stop.
bool ChromeControl::grab_focus_vfunc() {
  if (!get_sensitive() || ChromeKeys::clickInProgress()) return false;
  return Gtk::Widget::grab_focus_vfunc();
}

bool ChromeControl::showsFocusRing() const {
  if (!has_focus()) return false;
  auto* window = dynamic_cast<const Gtk::Window*>(const_cast<ChromeControl*>(this)->get_root());
  // GTK gives a window's first focusable widget the focus when it opens; like GTK's own widgets, the
  // ring shows only once the keyboard is in use in that window.
  return window && window->is_active() && window->get_focus_visible();
}

void ChromeControl::performClick(Gdk::ModifierType modifiers) {
  // Tested again here because the control, or a parent, may have been disabled between press and
  // release.
  if (!is_sensitive()) return;
  willClick();
  queue_draw();
  clicked_.emit(modifiers);
}

void ChromeControl::root_vfunc() {
  Gtk::Widget::root_vfunc();
  // Drops any watch on an earlier window first. Under a root that is not a window nothing is
  // watched, and showsFocusRing is false there too.
  activeWatch_.disconnect();
  visibleWatch_.disconnect();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
    activeWatch_ = window->property_is_active().signal_changed().connect([this] { queue_draw(); });
    visibleWatch_ = window->property_focus_visible().signal_changed().connect([this] { queue_draw(); });
  }
}

void ChromeControl::unroot_vfunc() {
  activeWatch_.disconnect();
  visibleWatch_.disconnect();
  Gtk::Widget::unroot_vfunc();
}

}  // namespace quova
