/*
 * Draws what HistoryPanelModel decides to show. The constructor hands the model three ports, a
 * cancellable timer, the engine question and the drawing; show() passes the markup to the model,
 * and the render port rebuilds the box from nothing each time. showAll() puts the model's full
 * text in a sheet that the panel keeps until the user ends it.
 */
#include "app/inspector/HistoryPanel.hpp"

#include <glibmm/main.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/WrapLabel.hpp"
#include "app/markups/ListAlert.hpp"

namespace quova {

namespace {

WrapLabel* mutedLabel(const std::string& text) {
  auto* label = WrapLabel::make(text);
  AppCss::addFont(*label, 10, 400);
  AppCss::addColour(*label, Theme::Token::textMuted);
  label->set_lines(1);
  label->set_ellipsize(Pango::EllipsizeMode::END);
  label->set_xalign(0);
  return label;
}

}  // namespace

HistoryPanel::HistoryPanel() {
  view_.set_halign(Gtk::Align::FILL);
  axLabel(view_, "History");
  more_.set_label("Show All\u2026");
  AppCss::addFont(more_, 11, 400);
  more_.set_halign(Gtk::Align::START);
  more_.signal_clicked().connect(lifetime_.guard([this] { showAll(); }));
  HistoryPanelModel::Ports ports;
  // The work runs once, as its slot returns false. The returned function cancels it and has no
  // effect after the timer has fired.
  ports.after = [](int ms, std::function<void()> work) -> std::function<void()> {
    auto connection = Glib::signal_timeout().connect(
        [work = std::move(work)] {
          work();
          return false;
        },
        ms);
    return [connection]() mutable { connection.disconnect(); };
  };
  ports.fetch = [this](const std::string& id, HistoryPanelModel::Answer answer) {
    // With no fetch set, the question counts as not sent.
    return fetch_ && fetch_(id, std::move(answer));
  };
  ports.render = [this](const HistoryPanelModel::Shown& shown) { render(shown); };
  model_ = std::make_unique<HistoryPanelModel>(std::move(ports));
}

HistoryPanel::~HistoryPanel() = default;

void HistoryPanel::render(const HistoryPanelModel::Shown& shown) {
  while (auto* child = view_.get_first_child()) view_.remove(*child);
  if (shown.blank) return;
  if (shown.loading) {
    view_.append(*mutedLabel("\u2026"));
    return;
  }
  if (shown.rows.empty()) {
    view_.append(*mutedLabel("No history yet"));
    return;
  }
  for (const auto& row : shown.rows) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* what = WrapLabel::make(row.what);
    AppCss::addFont(*what, 11, 500);
    AppCss::addColour(*what, Theme::Token::text);
    what->set_lines(2);
    what->set_ellipsize(Pango::EllipsizeMode::END);
    what->set_xalign(0);
    line->append(*what);
    line->append(*mutedLabel(row.who));
    axLabel(*line, row.what + ", " + row.who);
    view_.append(*line);
  }
  if (shown.showAll) {
    more_.set_label(*shown.showAll);
    // The button is a member, so it survives the clearing above and is put back; the managed
    // labels go when removed.
    view_.append(more_);
  }
  if (shown.note) {
    auto* note = mutedLabel(*shown.note);
    // Replaces the single line set by mutedLabel(), as a note may need more room.
    note->set_lines(3);
    view_.append(*note);
  }
}

void HistoryPanel::showAll() {
  auto* window = dynamic_cast<Gtk::Window*>(view_.get_root());
  // Needs a window to attach to and events to list, else it does nothing.
  if (!window || model_->events().empty()) return;
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller->set_size_request(380, 260);
  scroller->set_has_frame(true);
  auto* text = Gtk::make_managed<Gtk::TextView>();
  text->set_editable(false);
  text->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  AppCss::addFont(*text, 11, 400);
  text->get_buffer()->set_text(model_->allText());
  scroller->set_child(*text);
  allSheet_ = std::make_unique<ListAlert>(window, "History", "", scroller, std::vector<std::string>{"OK"}, 0);
  allSheet_->onEnd = [this, alive = lifetime_.witness()](int) {
    if (!alive) return;
    // The sheet is calling from inside itself, so it is handed to an idle turn and destroyed
    // there; destroying it here would free the object whose callback is running.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(allSheet_))] {});
  };
  allSheet_->begin();
}

}  // namespace quova
