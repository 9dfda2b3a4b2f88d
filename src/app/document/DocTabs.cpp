// The document in its window's tabs: which window holds it, moving it to another, and becoming key.
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/layout/PanelWiring.hpp"

namespace quova {

Gtk::Widget& Doc::view() { return layout_->root(); }

void Doc::moveTo(std::shared_ptr<DocWindow> window, Doc* after) {
  if (!window || window == window_ || closed_) return;
  // The old window may close with its last tab; it is released on a later turn, once its own
  // signal handlers have returned.
  auto old = window_;
  old->tabs().remove(*this);
  window_ = std::move(window);
  window_->tabs().add(*this, view(), after);
  Glib::signal_idle().connect_once([old] {});
}

void Doc::tabArrived(std::shared_ptr<DocWindow> window) {
  if (!window || window == window_ || closed_) return;
  // The window the tab left closes on its own once empty; it is released on a later turn.
  auto old = std::move(window_);
  window_ = std::move(window);
  Glib::signal_idle().connect_once([old] {});
}

bool Doc::isKey() const {
  return window_ && window_->is_active() && window_->tabs().selected().get() == this;
}

void Doc::present() {
  window_->tabs().select(*this);
  // A window shown for the first time has its dividers placed for the size it is shown at (which the
  // launch may have changed since the layout was built).
  if (layout_ && !window_->get_mapped()) {
    int width = 0, height = 0;
    window_->get_default_size(width, height);
    layout_->resolve(width);
    layout_->placeDividersAhead(width);
  }
  window_->present();
}

void Doc::windowDidBecomeKey() {
  // The floating tool palette and the options bar show this document's tool, selection and style.
  if (commands_) commands().updateOptionsBar(std::nullopt);
  // The floating Properties and Markups List panels show the key document.
  if (layout_) PanelWiring::keyChanged(*this);
}

}  // namespace quova
