/*
 * Shows an alert around three entries and turns its end into one JSON entry. The buttons only end
 * the sheet with a response code; the sheet's end handler reads the fields, calls `done` for Add
 * and then `onEnded` for every response. An owner sets `onEnded` before begin and frees the dialog
 * through releaseLater, not from inside the handler.
 */
#include "app/revisions/RevisionDialog.hpp"

#include <glibmm/main.h>

#include <algorithm>

#include "app/foundation/KeptWith.hpp"
#include "app/commands/AlertStack.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {

namespace {
constexpr int kRevisionDialogAdd = 1000;
constexpr int kRevisionDialogCancel = 1001;
}  // namespace

Gtk::Widget& RevisionDialog::form(const FormStyle& style, Gtk::Entry& number, Gtk::Entry& date, Gtk::Entry& description) {
  description.set_placeholder_text("e.g. Issued for permit");
  date.set_placeholder_text("2026-10-13");
  // The grid lives as long as its view: it is kept with it.
  auto grid = std::make_shared<FormGrid>(style, 2);
  grid->row("Number:", number, FormWidth::number());
  grid->row("Date:", date, FormWidth::shortWidth());
  grid->row("Description:", description, FormWidth::wide());
  Gtk::Grid& view = grid->sized();
  keepWith(view, "quova-revision-form", grid);
  return view;
}

RevisionDialog::RevisionDialog(Gtk::Window* parent, const std::string& title, const std::string& text,
                               const std::string& suggested, std::function<void(const Json& entry)> done)
    : done_(std::move(done)) {
  const FormStyle style = FormStyle::sheet();
  number_ = Gtk::make_managed<Gtk::Entry>();
  date_ = Gtk::make_managed<Gtk::Entry>();
  description_ = Gtk::make_managed<Gtk::Entry>();
  number_->set_text(suggested);
  date_->set_text(Revisions::today());
  Gtk::Widget& fields = form(style, *number_, *date_, *description_);
  add_ = FormKit::button(style, "Add", [this] { sheet_->end(kRevisionDialogAdd); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(kRevisionDialogCancel); });
  auto* row = FormKit::buttonRow(style, {}, {cancel_, add_}, cancel_, add_);
  auto* stack = alertStack(style, title, text, fields, *row);
  // Without informative text the alert shows none: the note under the title goes.
  if (text.empty())
    if (auto* note = stack->get_first_child() ? stack->get_first_child()->get_next_sibling() : nullptr) note->set_visible(false);
  sheet_ = std::make_unique<Sheet>(parent, title, *stack);
  sheet_->onEnd = [this](int response) {
    // Moved out first, so a second end finds nothing to call. The entry is read before either
    // callback runs, and any response but Add counts as Cancel.
    auto done = std::move(done_);
    const Json entry = Revisions::entry(number_->get_text().raw(), date_->get_text().raw(), description_->get_text().raw());
    if (response == kRevisionDialogAdd && done) done(entry);
    if (onEnded) onEnded();
  };
}

RevisionDialog::~RevisionDialog() {
  if (sheet_) {
    // Cleared before destroy, so that closing the window cannot call back into a dialog being torn
    // down.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void RevisionDialog::releaseLater(std::function<void()> release) {
  // With a double-click time of 400 ms the release runs after 500 ms; a negative setting counts as
  // 0. The timer is tied to no object, so `release` must itself cope with an owner that has gone.
  int wait = 400;
  if (auto settings = Gtk::Settings::get_default()) wait = settings->property_gtk_double_click_time().get_value();
  Glib::signal_timeout().connect_once(std::move(release), static_cast<unsigned>(std::max(wait, 0) + 100));
}

void RevisionDialog::begin() {
  // Number and date come filled in, so typing starts in the one field still empty.
  sheet_->begin();
  description_->grab_focus();
}

}  // namespace quova
