/*
 * Asks for a moment in time and hands it to a callback as a number of milliseconds. ask() first
 * fetches the last revision time, then builds the single instance held by current() and begins its
 * sheet. show() checks the input and stores chosen_ before it ends the sheet. finish() then
 * empties current(), leaves the old instance to an idle callback and reports the moment.
 */
#include "app/commands/ChangedSinceSheet.hpp"

#include <glibmm/main.h>

#include <chrono>

#include "app/commands/AlertStack.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/commands/HistoryUI.hpp"

namespace quova {

namespace {

constexpr int kShow = 1000;
constexpr int kCancel = 1001;

// Owns the one instance. The reset in ask() also destroys an earlier one that is no longer visible
// but was not released.
std::unique_ptr<ChangedSinceSheet>& current() {
  static std::unique_ptr<ChangedSinceSheet> sheet;
  return sheet;
}

double nowMillis() {
  using namespace std::chrono;
  // A double holds whole milliseconds exactly up to 2^53, far beyond present dates, so the cast
  // loses nothing.
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

void ChangedSinceSheet::ask(std::function<Gtk::Window*()> window, const PageAsync& pageAsync, const std::string& title,
                            std::optional<double> initial, std::function<void(double)> done) {
  // Checked here and once more in the reply, since another question may have opened while the
  // engine was working.
  if (shown()) return;
  auto open = [window = std::move(window), title, initial, done = std::move(done)](std::optional<Json> value,
                                                                                 std::optional<std::string>) mutable {
    // The parent is looked up only when the reply arrives, because the window may have closed or
    // changed in the meantime.
    Gtk::Window* parent = window ? window() : nullptr;
    if (!parent || shown() || Sheet::isShowingSheet(*parent)) return;
    std::optional<double> lastRevision;
    // A null or non-string reply leaves lastRevision empty, which disables the revision choice. An
    // error is treated the same way, and the question still opens.
    if (value && value->is_string()) lastRevision = HistoryUI::date(value->get<std::string>());
    current().reset(new ChangedSinceSheet(*parent, title, initial, lastRevision, std::move(done)));
    current()->sheet_->begin();
  };
  // Without an engine to ask there is no revision tag to offer.
  if (!pageAsync) return open(std::nullopt, std::nullopt);
  // The script itself returns null where the page has no history object, so that case ends as "no
  // revision tag".
  pageAsync("return window.quova.history ? window.quova.history.lastRevisionTime() : null", Json::object(), std::move(open));
}

ChangedSinceSheet* ChangedSinceSheet::shown() {
  auto& sheet = current();
  return sheet && sheet->sheet_->get_visible() ? sheet.get() : nullptr;
}

ChangedSinceSheet::ChangedSinceSheet(Gtk::Window& parent, const std::string& title, std::optional<double> initial,
                                     std::optional<double> lastRevision, std::function<void(double)> done)
    : title_(title), lastRevision_(lastRevision), done_(std::move(done)) {
  const FormStyle style = FormStyle::sheet();
  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  form->set_size_request(320, -1);
  // Without a revision the title ends in "(none)" and the item below is disabled through its last
  // value.
  const std::string revisionTitle =
      "Since the last revision tag (" + (lastRevision ? HistoryUI::shortText(*lastRevision) : std::string("none")) + ")";
  basis_ = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"Since a date and time", "date", true}, {revisionTitle, "revision", lastRevision.has_value()}},
      0);
  basis_->setAccessibleLabel("Changed since");
  form->append(*basis_);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  const struct {
    const char* name;
    double low, high;
    const char* after;
  } parts[] = {{"Year", ChangedSince::firstYear, ChangedSince::lastYear, "-"},
               {"Month", 1, 12, "-"},
               {"Day", 1, 31, "  "},
               {"Hours", 0, 23, ":"},
               {"Minutes", 0, 59, ""}};
  for (const auto& part : parts) {
    // Each field is limited by itself, so day 31 can be entered for any month. Whether the five
    // values together name a real date is left to ChangedSince.
    auto* spin = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(part.low, part.low, part.high, 1, 10), 1, 0);
    spin->set_numeric(true);
    axLabel(*spin, part.name);
    // A refusal is taken back as soon as the fields name a time again.
    spin->signal_value_changed().connect([this] {
      // message_ is still null while this loop runs and typed() needs all five fields, so no value
      // may change before both exist. The first setFields() call comes after that.
      if (message_->get_visible() && ChangedSince::moment(typed())) message_->set_visible(false);
    });
    line->append(*spin);
    fields_.push_back(spin);
    if (*part.after) line->append(*Gtk::make_managed<Gtk::Label>(part.after));
  }
  form->append(*line);
  message_ = Gtk::make_managed<Gtk::Label>();
  message_->add_css_class("error");
  message_->set_xalign(0);
  message_->set_wrap(true);
  message_->set_visible(false);
  form->append(*message_);
  setFields(ChangedSince::fieldsAt(ChangedSince::initial(initial, lastRevision, nowMillis())));
  basis_->onChoose = [this] {
    const bool byRevision = basis_->selectedIndex() == 1;
    // The fields show the revision time only to the minute: 14:37:25 appears as 14:37. The full
    // value stays in lastRevision_, which show() passes on. Switching back to the date keeps the
    // shown values as a starting point.
    if (byRevision && lastRevision_) setFields(ChangedSince::fieldsAt(*lastRevision_));
    for (auto* spin : fields_) spin->set_sensitive(!byRevision);
    message_->set_visible(false);
  };

  show_ = FormKit::button(style, "Show", [this] { show(); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(kCancel); });
  auto* row = FormKit::buttonRow(style, {}, {cancel_, show_}, cancel_, show_);
  auto* stack = alertStack(style, title, "Markups created or modified at or after this time.", *form, *row);
  sheet_ = std::make_unique<Sheet>(&parent, title, *stack);
  sheet_->onEnd = [this](int response) { finish(response); };
}

ChangedSinceSheet::~ChangedSinceSheet() {
  if (sheet_) {
    // The handler captures this, so it is removed before destroy() can trigger finish() on a
    // half-destroyed object.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void ChangedSinceSheet::setFields(const ChangedSince::Fields& f) {
  // The order must match the parts table in the constructor and the indexes in typed().
  const int values[] = {f.year, f.month, f.day, f.hour, f.minute};
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->set_value(values[i]);
}

ChangedSince::Fields ChangedSinceSheet::typed() const {
  auto v = [&](std::size_t i) { return fields_[i]->get_value_as_int(); };
  return {v(0), v(1), v(2), v(3), v(4)};
}

void ChangedSinceSheet::show() {
  // Text typed but not yet taken by a field counts.
  for (auto* spin : fields_) spin->update();
  const auto basis = basis_->selectedIndex() == 1 ? ChangedSince::Basis::lastRevision : ChangedSince::Basis::dateAndTime;
  auto moment = ChangedSince::chosen(basis, typed(), lastRevision_);
  if (!moment) {
    message_->set_text(moment.error());
    message_->set_visible(true);
    return;
  }
  // Must be set before end(), because finish() reads it when the sheet reports its end.
  chosen_ = *moment;
  sheet_->end(kShow);
}

void ChangedSinceSheet::finish(int response) {
  // Moving the callback out lets it run at most once. By the time it is called below, current() is
  // empty and shown() returns null.
  auto done = std::move(done_);
  const auto chosen = chosen_;
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<ChangedSinceSheet>(std::move(current()))] {});
  if (response == kShow && chosen && done) done(*chosen);
}

}  // namespace quova
