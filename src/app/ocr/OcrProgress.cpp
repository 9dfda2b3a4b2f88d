/*
 * Shows how far a recognition run has come, in a sheet on the document's window. Until the first
 * update a GLib timer pulses the bar; update removes the timer and sets a fraction instead. The
 * timer holds a raw pointer to the panel, so close, which the destructor also calls, has to remove
 * it before the object goes. Cancel just passes the wish on through onCancel and leaves the sheet
 * up.
 */
#include "app/ocr/OcrProgress.hpp"

#include <algorithm>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/foundation/FormStyle.hpp"
#include "core/search/OcrRun.hpp"

namespace quova {

namespace {
constexpr int kOcrProgressWidth = 340;
}  // namespace

OcrProgress::OcrProgress(Doc& doc) : doc_(doc.shared_from_this()) {
  const FormStyle style = FormStyle::sheet();
  label_ = Gtk::make_managed<Gtk::Label>(OcrRun::kReading);
  label_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_->set_xalign(0);
  label_->set_size_request(kOcrProgressWidth, -1);
  bar_ = Gtk::make_managed<Gtk::ProgressBar>();
  bar_->set_size_request(kOcrProgressWidth, -1);
  cancel_ = FormKit::button(style, "Cancel", [this] { cancelled(); });
  axLabel(*cancel_, std::string("Cancel"));
  auto* row = FormKit::buttonRow(style, {}, {cancel_}, cancel_, nullptr);
  auto* stack = FormKit::sheetStack(style, {label_, bar_, row}, {row});
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Recognize Text", *stack);
}

OcrProgress::~OcrProgress() { close(); }

Gtk::Window& OcrProgress::window() { return *sheet_; }

void OcrProgress::show() {
  // A second show while the panel is up would start another timer and lose the id of the first.
  if (shown_ || doc_.expired()) return;
  shown_ = true;
  sheet_->begin();
  // The bar moves until the first sheet gives it a measure.
  pulse_ = g_timeout_add(120, +[](gpointer self) -> gboolean {
    static_cast<OcrProgress*>(self)->bar_->pulse();
    return G_SOURCE_CONTINUE;
  }, this);
}

void OcrProgress::update(long long done, long long total, const std::string& text) {
  // The exchange zeroes the id as the source is removed, so a later update or close doesn't remove
  // it again.
  if (pulse_) g_source_remove(std::exchange(pulse_, 0u));
  // Totals of 0 and 1 both divide by 1, which avoids a division by zero; 1 of 4 gives 0.25, and 5
  // of 4 is clamped to 1.
  const double max = total < 2 ? 1.0 : static_cast<double>(total);
  bar_->set_fraction(std::clamp(static_cast<double>(done) / max, 0.0, 1.0));
  label_->set_text(text);
}

void OcrProgress::setText(const std::string& text) { label_->set_text(text); }

void OcrProgress::close() {
  // The timer goes first, whether or not the panel is shown; shown_ is cleared before the sheet
  // ends, so a nested close returns early.
  if (pulse_) g_source_remove(std::exchange(pulse_, 0u));
  if (!shown_) return;
  shown_ = false;
  sheet_->end(0);
}

void OcrProgress::cancelled() {
  label_->set_text(OcrRun::kStopping);
  // Disabled at once, so that a second click can't ask the run to stop again.
  cancel_->set_sensitive(false);
  if (onCancel) onCancel();
}

}  // namespace quova
