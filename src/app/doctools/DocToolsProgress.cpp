#include "app/doctools/DocToolsProgress.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/shell/AppServices.hpp"
#include "core/doctools/DocTools.hpp"

namespace quova {

namespace {
constexpr int kProgressPanelWidth = 380;
constexpr int kProgressPanelHeight = 110;
constexpr int kProgressContentWidth = 340;
constexpr unsigned kProgressPulseMs = 100;
}  // namespace

DocToolsProgress::DocToolsProgress(Doc& doc, std::string title, std::string cancelJS)
    : doc_(doc.weak_from_this()), cancelJS_(std::move(cancelJS)), title_(std::move(title)) {
  const FormStyle style = FormStyle::sheet();
  label_ = Gtk::make_managed<Gtk::Label>(title_ + "\u2026");
  label_->set_xalign(0);
  label_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  FormKit::pinWidth(*label_, kProgressContentWidth);
  bar_ = Gtk::make_managed<Gtk::ProgressBar>();
  bar_->set_pulse_step(0.1);
  FormKit::pinWidth(*bar_, kProgressContentWidth);
  cancel_ = FormKit::button(style, "Cancel", [this] { cancelled(); });
  axLabel(*cancel_, "Cancel");
  auto* row = FormKit::buttonRow(style, {}, {cancel_}, cancel_, nullptr);
  auto* stack = FormKit::sheetStack(style, {label_, bar_, row}, {row});
  bar_->set_margin_top(static_cast<int>(style.rowSpacing));
  // Hung from its window when it is shown: the window may show another sheet by then.
  panel_ = std::make_unique<Sheet>(nullptr, title_, *stack);
  panel_->set_default_size(kProgressPanelWidth, kProgressPanelHeight);
  showLater_.schedule(kShowAfterMs, [this] { show(); });
}

DocToolsProgress::~DocToolsProgress() {
  pulse_.disconnect();
  showLater_.cancel();
  if (panel_) panel_->hide();
}

void DocToolsProgress::show() {
  if (shown_ || finished_) return;
  auto doc = doc_.lock();
  if (!doc) return;
  if (DocTools::devFlag(doc->app().args())) return;
  shown_ = true;
  Gtk::Window& window = doc->window();
  Gtk::Window* parent = Sheet::shownBy(window);
  // Not destroyed with its window: the panel stays whole until the operation's answer, which comes
  // also after the window has gone, ends it.
  panel_->set_transient_for(parent ? *parent : window);
  setIndeterminate(indeterminate_);
  panel_->begin();
}

void DocToolsProgress::update(const Json& message) {
  auto view = DocTools::progressView(title_, message);
  if (!view) return;
  label_->set_text(view->label);
  setIndeterminate(false);
  bar_->set_fraction(view->maximum > 0 ? std::clamp(view->value / view->maximum, 0.0, 1.0) : 0.0);
}

void DocToolsProgress::close() {
  finished_ = true;
  showLater_.cancel();
  pulse_.disconnect();
  panel_->hide();
}

void DocToolsProgress::cancelled() {
  label_->set_text("Stopping\u2026");
  if (auto doc = doc_.lock()) doc->call(cancelJS_);
}

void DocToolsProgress::setIndeterminate(bool pulsing) {
  indeterminate_ = pulsing;
  pulse_.disconnect();
  // An operation that has told nothing of its progress yet moves the bar to and fro.
  if (pulsing && shown_ && !finished_)
    pulse_ = Glib::signal_timeout().connect(
        [this] {
          bar_->pulse();
          return true;
        },
        kProgressPulseMs);
}

}  // namespace quova
