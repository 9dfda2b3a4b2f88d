/*
 * Builds the whole progress window at once but only schedules its appearance, so an import that
 * calls finish() within kShowAfterMs shows nothing.
 */
#include "app/chest/ImportProgress.hpp"

#include <algorithm>

namespace quova {

ImportProgress::ImportProgress(Gtk::Window& parent, std::function<void()> onCancel) {
  window_.set_transient_for(parent);
  window_.set_modal(true);
  window_.set_resizable(false);
  window_.set_deletable(false);
  window_.set_title("Import Tool Set");
  window_.set_default_size(360, -1);
  label_.set_xalign(0);
  label_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_.set_text("Reading\u2026");
  cancel_.set_halign(Gtk::Align::END);
  cancel_.signal_clicked().connect([this, onCancel = std::move(onCancel)] {
    // Greyed before the callback runs, so a second click can't ask again.
    cancel_.set_sensitive(false);
    if (onCancel) onCancel();
  });
  box_.set_margin(16);
  box_.append(label_);
  box_.append(bar_);
  box_.append(cancel_);
  window_.set_child(box_);
  show_.schedule(kShowAfterMs, [this] { window_.present(); });
}

ImportProgress::~ImportProgress() { finish(); }

void ImportProgress::update(const std::string& what, double done) {
  // An empty text keeps the previous label, and only the bar moves.
  if (!what.empty()) label_.set_text(what);
  bar_.set_fraction(std::clamp(done, 0.0, 1.0));
}

void ImportProgress::finish() {
  // Cancelled before hiding, or the delayed call could still present the window afterwards.
  show_.cancel();
  window_.hide();
}

}  // namespace quova
