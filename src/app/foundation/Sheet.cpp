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
        if (!ended_) {
          ended_ = true;
          if (onEnd) onEnd(-1);
        }
        return false;
      },
      false);
}

void Sheet::begin() { present(); }

void Sheet::end(int response) {
  if (ended_) return;
  ended_ = true;
  if (onEnd) onEnd(response);
  hide();
}

Gtk::Window* Sheet::shownOn(Gtk::Window& window) {
  for (auto* top : Gtk::Window::list_toplevels()) {
    if (top->get_transient_for() == &window && top->get_modal() && top->get_visible()) return top;
  }
  return nullptr;
}

}  // namespace quova
