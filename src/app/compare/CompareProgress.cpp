/*
 * Shows a run's progress in a small panel with a label, a bar and Cancel, which asks the page to
 * stop but leaves the panel up until close() is called. The base class handles the delayed
 * showing, the pulse timer and the end; the two derived panels supply texts, the cancel call and
 * the reading of their messages. Updates work before the panel is shown, so it comes up with the
 * current state.
 */
#include "app/compare/CompareProgress.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "core/compare/CompareDocs.hpp"

namespace quova {

namespace {
constexpr int kRunPanelWidth = 360;
constexpr int kRunPanelHeight = 110;
constexpr int kRunPanelBarWidth = 320;
constexpr unsigned kRunPanelPulseMs = 100;
}  // namespace

RunProgressPanel::RunProgressPanel(Doc& doc, Texts texts) : doc_(doc.weak_from_this()), texts_(std::move(texts)) {
  const FormStyle style = FormStyle::sheet();
  label_ = Gtk::make_managed<Gtk::Label>(texts_.initial);
  label_->set_xalign(0);
  label_->set_ellipsize(Pango::EllipsizeMode::END);
  FormKit::pinWidth(*label_, kRunPanelBarWidth);
  bar_ = Gtk::make_managed<Gtk::ProgressBar>();
  // With a pulse each 100 ms, steps of 0.1 take the bar's block across in about a second.
  bar_->set_pulse_step(0.1);
  FormKit::pinWidth(*bar_, kRunPanelBarWidth);
  cancel_ = FormKit::button(style, "Cancel", [this] { cancelled(); });
  axLabel(*cancel_, texts_.cancelLabel);
  auto* row = FormKit::buttonRow(style, {}, {cancel_}, cancel_, nullptr);
  auto* stack = FormKit::sheetStack(style, {label_, bar_, row}, {row});
  bar_->set_margin_top(static_cast<int>(style.rowSpacing));
  panel_ = std::make_unique<Sheet>(nullptr, texts_.title, *stack);
  panel_->set_default_size(kRunPanelWidth, kRunPanelHeight);
}

RunProgressPanel::~RunProgressPanel() {
  pulse_.disconnect();
  showLater_.cancel();
  if (panel_) panel_->hide();
}

void RunProgressPanel::showLater() {
  showLater_.schedule(kShowAfterMs, [this] { show(); });
}

Gtk::Window& RunProgressPanel::parentOf(Doc& doc) { return doc.window(); }

void RunProgressPanel::show() {
  if (shown_ || finished_) return;
  auto doc = doc_.lock();
  if (!doc) return;
  // Set before started(), because setPulsing starts no timer on a panel that is not shown.
  shown_ = true;
  started();
  // Not destroyed with its window: the run's answer, which may come after the window has gone, ends it.
  panel_->set_transient_for(parentOf(*doc));
  panel_->begin();
}

// Setting `finished_` makes this final: a later show() or setPulsing(true) does nothing. Calling
// it again is harmless.
void RunProgressPanel::close() {
  finished_ = true;
  showLater_.cancel();
  pulse_.disconnect();
  panel_->hide();
}

void RunProgressPanel::cancelled() {
  label_->set_text(texts_.stopping);
  if (auto doc = doc_.lock()) doc->call(texts_.cancelCall);
}

void RunProgressPanel::setPulsing(bool pulsing) {
  // The old timer goes first, so that repeated calls never leave two running.
  pulse_.disconnect();
  if (pulsing && shown_ && !finished_)
    pulse_ = Glib::signal_timeout().connect(
        [this] {
          bar_->pulse();
          return true;
        },
        kRunPanelPulseMs);
}

CompareProgress::CompareProgress(Doc& doc, long long total)
    : RunProgressPanel(doc, {"Comparing", "Comparing\u2026", "Cancel the comparison", "Stopping after this sheet\u2026",
                             "window.quova.compare.cancelDiff()"}),
      indeterminate_(CompareDocs::indeterminateFor(total)),
      maximum_(total < 2 ? 1.0 : static_cast<double>(total)) {
  bar().set_fraction(0);
}

void CompareProgress::started() { setPulsing(indeterminate_); }

void CompareProgress::update(const Json& message) {
  const auto view = CompareDocs::compareProgress(message);
  label().set_text(view.label);
  // A message without a value changes the label alone. The first one with a value ends the pulsing
  // for good; 3 of 12 then sets the bar to 0.25.
  if (!view.value) return;
  indeterminate_ = false;
  setPulsing(false);
  maximum_ = view.maximum;
  value_ = *view.value;
  bar().set_fraction(std::clamp(value_ / maximum_, 0.0, 1.0));
}

OverlayProgress::OverlayProgress(Doc& doc)
    : RunProgressPanel(doc, {"Making the overlay", "Making the overlay\u2026", "Cancel the overlay", "Stopping\u2026",
                             "window.quova.overlayPages.cancel()"}) {
  bar().set_fraction(0);
}

// On top of the sheets the window shows, so that the render's Cancel is never hidden under one.
Gtk::Window& OverlayProgress::parentOf(Doc& doc) {
  Gtk::Window* top = &doc.window();
  while (auto* above = Sheet::shownBy(*top)) {
    // Stops below the panel itself, which must not become its own parent.
    if (above == &panel()) break;
    top = above;
  }
  return *top;
}

void OverlayProgress::update(const Json& message) {
  // The previous value is passed in and replaced by the view's, so it carries over from message to
  // message.
  const auto view = CompareDocs::overlayProgress(message, value_);
  value_ = view.value;
  label().set_text(view.label);
  bar().set_fraction(std::clamp(value_, 0.0, 1.0));
}

}  // namespace quova
