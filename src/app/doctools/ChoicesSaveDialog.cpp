/*
 * Asks for a file name and the state of some drop-downs, and hands both to a callback exactly
 * once. `show` stores the dialog in the single slot behind `current()`, which owns it. Cancel,
 * Save and closing the window all end in `finish`, which hides the window and queues an idle step.
 * That step empties the slot, if it still holds this dialog, and then runs the callback.
 */
#include "app/doctools/ChoicesSaveDialog.hpp"

#include <glibmm/main.h>

namespace quova {

namespace {

std::unique_ptr<ChoicesSaveDialog>& current() {
  static std::unique_ptr<ChoicesSaveDialog> dialog;
  return dialog;
}

}  // namespace

ChoicesSaveDialog& ChoicesSaveDialog::show(Gtk::Window& parent, Options options, Answer answer) {
  // One at a time: a dialog still shown is answered as cancelled first.
  if (current()) current()->finish(false);
  // Destroys the earlier dialog at once. Its answer is not lost, because `finish` has moved it
  // into the idle step.
  current().reset(new ChoicesSaveDialog(parent, std::move(options), std::move(answer)));
  current()->window_.present();
  return *current();
}

ChoicesSaveDialog* ChoicesSaveDialog::shown() { return current().get(); }

ChoicesSaveDialog::~ChoicesSaveDialog() = default;

ChoicesSaveDialog::ChoicesSaveDialog(Gtk::Window& parent, Options options, Answer answer)
    : options_(std::move(options)),
      answer_(std::move(answer)),
      chooser_(Gtk::manage(Glib::wrap(GTK_FILE_CHOOSER_WIDGET(gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SAVE))))) {
  window_.set_title(options_.title);
  window_.set_transient_for(parent);
  window_.set_modal(true);
  window_.set_default_size(720, 560);
  box_.set_margin(12);
  chooser_->set_vexpand(true);
  if (!options_.suffix.empty()) {
    auto filter = Gtk::FileFilter::create();
    filter->set_name(options_.filterName);
    filter->add_suffix(options_.suffix);
    chooser_->add_filter(filter);
  }
  if (options_.folder) chooser_->set_current_folder(Gio::File::create_for_path(options_.folder->string()));
  chooser_->set_current_name(options_.name);
  box_.append(*chooser_);

  message_.set_text(options_.message);
  message_.set_wrap(true);
  message_.set_xalign(0);
  box_.append(message_);

  grid_.set_row_spacing(6);
  grid_.set_column_spacing(6);
  grid_.set_halign(Gtk::Align::CENTER);
  // Row `i` of the grid, `popups_[i]` and `options_.choices[i]` belong together; the handlers and
  // `selected()` rely on that order.
  for (std::size_t i = 0; i < options_.choices.size(); ++i) {
    const auto& choice = options_.choices[i];
    auto label = std::make_unique<Gtk::Label>(choice.label);
    label->set_xalign(1);
    label->set_size_request(70, -1);
    std::vector<Glib::ustring> items(choice.items.begin(), choice.items.end());
    auto popup = std::make_unique<Gtk::DropDown>(items);
    popup->set_size_request(310, -1);
    // An index past the end is ignored: 3 with three items leaves the drop-down as it was created.
    if (choice.selected < choice.items.size()) popup->set_selected(choice.selected);
    label->set_mnemonic_widget(*popup);
    grid_.attach(*label, 0, static_cast<int>(i));
    grid_.attach(*popup, 1, static_cast<int>(i));
    // Connected after the preset above, so building the dialog does not overwrite `options_.name`.
    // A choice with both functions runs this one first, and `renameFor` then sees the name it
    // wrote.
    if (choice.nameFor)
      popup->property_selected().signal_changed().connect([this, i] {
        chooser_->set_current_name(options_.choices[i].nameFor(selected()));
      });
    if (choice.renameFor)
      popup->property_selected().signal_changed().connect([this, i] {
        chooser_->set_current_name(options_.choices[i].renameFor(chooser_->get_current_name(), selected()));
      });
    labels_.push_back(std::move(label));
    popups_.push_back(std::move(popup));
  }
  box_.append(grid_);

  buttons_.set_halign(Gtk::Align::END);
  save_.add_css_class("suggested-action");
  buttons_.append(cancel_);
  buttons_.append(save_);
  box_.append(buttons_);
  window_.set_child(box_);
  window_.set_default_widget(save_);

  cancel_.signal_clicked().connect([this] { finish(false); });
  save_.signal_clicked().connect([this] { finish(true); });
  window_.signal_close_request().connect(
      [this] {
        finish(false);
        // True stops GTK's own close handling; hiding and releasing the window stay with `finish`.
        return true;
      },
      false);
}

std::vector<unsigned> ChoicesSaveDialog::selected() const {
  std::vector<unsigned> out;
  for (const auto& p : popups_) out.push_back(p->get_selected());
  return out;
}

void ChoicesSaveDialog::finish(bool accepted) {
  // The answer is moved out on the first pass, so a second click or a close must not get further.
  if (finished_) return;
  // Save without a name has nothing to save to: the dialog stays.
  if (accepted && chooser_->get_current_name().empty()) return;
  finished_ = true;
  // Stays empty on cancel, and also when the chosen file has no local path; the callback can't
  // tell the two apart.
  std::optional<Result> result;
  if (accepted)
    if (auto file = chooser_->get_file(); file && !file->get_path().empty())
      result = Result{file->get_path(), selected()};
  window_.hide();
  // Released on a later turn: a signal of the dialog is still running.
  Glib::signal_idle().connect_once([answer = std::move(answer_), result, self = this] {
    std::unique_ptr<ChoicesSaveDialog> held;
    // Not so when `show` has already put another dialog in the slot. Otherwise the slot is empty
    // before the answer runs, so the answer may show a new dialog, while `held` keeps this one
    // until the answer returns.
    if (current().get() == self) held = std::move(current());
    if (answer) answer(result);
  });
}

}  // namespace quova
