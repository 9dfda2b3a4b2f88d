#include "app/foundation/Sheet.hpp"

namespace quova {

Sheet::Sheet(Gtk::Window* parent, const std::string& title, Gtk::Widget& content) {
  set_title(title);
  set_modal(true);
  set_resizable(false);
  set_hide_on_close(true);
  set_deletable(false);
  if (parent) {
    set_transient_for(*parent);
    set_destroy_with_parent(true);
  }
  set_child(content);
  signal_close_request().connect(
      [this] {
        putAway();
        if (!ended_) {
          ended_ = true;
          if (onEnd) onEnd(-1);
        }
        return true;
      },
      false);
}

Sheet::~Sheet() { forgetParent(); }

void Sheet::putAway() {
  forgetParent();
  hide();
  // An ended sheet stands on no window: its owner may release it after that window is gone, and a
  // hidden window still transient for a destroyed one is asked its size for it on the next frame.
  unset_transient_for();
}

void Sheet::begin() {
  if (!ended_) watchParent();
  present();
}

void Sheet::watchParent() {
  Gtk::Window* parent = get_transient_for();
  if (!parent || watched_ == GTK_WIDGET(parent->gobj())) return;
  forgetParent();
  watched_ = GTK_WIDGET(parent->gobj());
  hiddenHandler_ = g_signal_connect(watched_, "hide", G_CALLBACK(&Sheet::parentHidden), this);
  destroyedHandler_ = g_signal_connect(watched_, "destroy", G_CALLBACK(&Sheet::parentDestroyed), this);
}

void Sheet::forgetParent() {
  if (!watched_) return;
  g_signal_handler_disconnect(watched_, hiddenHandler_);
  g_signal_handler_disconnect(watched_, destroyedHandler_);
  watched_ = nullptr;
  hiddenHandler_ = destroyedHandler_ = 0;
}

void Sheet::parentHidden(GtkWidget*, gpointer sheet) {
  auto* self = static_cast<Sheet*>(sheet);
  self->forgetParent();
  // A sheet its owner has put away already is left to it.
  if (!self->get_visible()) return;
  // As though its own window were closed: the owner hears the cancelling answer and may release it.
  self->end(-1);
}

void Sheet::parentDestroyed(GtkWidget*, gpointer sheet) {
  auto* self = static_cast<Sheet*>(sheet);
  self->forgetParent();
  // GTK has hidden a sheet destroyed with its window by now: it ends whether or not it still shows.
  self->end(-1);
}

void Sheet::end(int response) {
  if (ended_) return;
  ended_ = true;
  // Put away first: the answer may release the sheet.
  putAway();
  if (onEnd) onEnd(response);
}

bool Sheet::isShowingSheet(Gtk::Window& window) { return shownBy(window) != nullptr; }

Gtk::Window* Sheet::shownBy(Gtk::Window& window) {
  for (auto* top : Gtk::Window::list_toplevels())
    if (top->get_transient_for() == &window && top->get_modal() && top->get_visible()) return top;
  return nullptr;
}

namespace {
constexpr const char* kPanelKey = "quova-panel";
}

void Sheet::markPanel(Gtk::Window& window) { g_object_set_data(G_OBJECT(window.gobj()), kPanelKey, GINT_TO_POINTER(1)); }

bool Sheet::isPanel(const Gtk::Window& window) {
  return g_object_get_data(G_OBJECT(const_cast<GtkWindow*>(window.gobj())), kPanelKey) != nullptr;
}

}  // namespace quova
