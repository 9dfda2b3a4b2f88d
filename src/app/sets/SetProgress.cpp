/*
 * Shows a running set job as a status line, a bar and a Cancel button inside a Sheet. The state is
 * held by reference, not copied, so it must outlive the sheet, and the widgets change only when
 * refresh is called.
 */
#include "app/sets/SetProgress.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"

namespace quova {

SetProgress::SetProgress(Gtk::Window& parent, const SetProgressState& state, std::function<void()> cancel)
    : SetProgress(parent, state, std::move(cancel), Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL)) {}

// The Sheet base needs its content box before this body runs, so the public constructor makes the
// box and passes it here to be filled.
SetProgress::SetProgress(Gtk::Window& parent, const SetProgressState& state, std::function<void()> cancel,
                         Gtk::Box* content)
    : Sheet(&parent, state.title(), *content), state_(state) {
  const FormStyle style = FormStyle::sheet();
  label_ = Gtk::make_managed<Gtk::Label>();
  label_->set_xalign(0);
  label_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_->set_size_request(340, -1);
  bar_ = Gtk::make_managed<Gtk::ProgressBar>();
  bar_->set_size_request(340, -1);
  cancel_ = FormKit::button(style, "Cancel", std::move(cancel));
  axLabel(*cancel_, "Cancel the set operation");
  auto* row = FormKit::buttonRow(style, {}, {cancel_}, cancel_, nullptr);
  auto* stack = FormKit::sheetStack(style, {label_, bar_, row}, {row});
  content->append(*stack);
  set_default_size(380, 120);
  refresh();
}

SetProgress::~SetProgress() = default;

void SetProgress::refresh() {
  label_->set_text(state_.label());
  const double max = static_cast<double>(state_.barMaximum());
  // A maximum of 0 shows an empty bar instead of dividing by zero. With 3 of 12 the fraction is
  // 0.25, and a value past the maximum stays at 1.
  bar_->set_fraction(max > 0 ? std::clamp(static_cast<double>(state_.barValue()) / max, 0.0, 1.0) : 0.0);
}

void SetProgress::close() { end(0); }

}  // namespace quova
