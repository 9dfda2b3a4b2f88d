/*
 * Runs one export dialog from opening to the write callback, keeping the live instance in a
 * function-local static. An accepted name passes through confirmed(), which settles the format and
 * may ask about replacing a file, and then through finish(); every other outcome goes to end().
 * Both routes empty the static, and the object itself is released on a later main loop turn.
 */
#include "app/markups/TakeoffExportDialog.hpp"

#include <glibmm/main.h>

#include <filesystem>

#include "app/markups/ListAlert.hpp"
#include "core/foundation/Settings.hpp"

namespace quova {

namespace {

using ExportRequest::TakeoffFormat;

std::unique_ptr<TakeoffExportDialog>& current() {
  static std::unique_ptr<TakeoffExportDialog> dialog;
  return dialog;
}

}  // namespace

void TakeoffExportDialog::run(Gtk::Window& window, const std::string& stem, bool overSet, Write write) {
  // A request made while a dialog is open is dropped, and its callback is never called.
  if (current()) return;
  current().reset(new TakeoffExportDialog(window, stem, overSet, std::move(write)));
}

// Defined here because the header only declares ListAlert, and destroying the unique_ptr to it
// needs the full type.
TakeoffExportDialog::~TakeoffExportDialog() = default;

ListAlert* TakeoffExportDialog::replaceQuestion() { return current() ? current()->question_.get() : nullptr; }

TakeoffExportDialog::TakeoffExportDialog(Gtk::Window& window, const std::string& stem, bool overSet, Write write)
    : window_(window), write_(std::move(write)) {
  auto& store = Settings::store();
  // Anything other than "csv", a missing setting included, means the workbook.
  const TakeoffFormat remembered = store.string("takeoffFormat").value_or("") == "csv" ? TakeoffFormat::csv : TakeoffFormat::xlsx;
  chooser_ = Gtk::FileChooserNative::create("Export", window, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser_->set_modal(true);
  workbook_ = Gtk::FileFilter::create();
  workbook_->set_name("Excel Workbook (.xlsx)");
  workbook_->add_suffix("xlsx");
  csv_ = Gtk::FileFilter::create();
  csv_->set_name("CSV (.csv)");
  csv_->add_suffix("csv");
  chooser_->add_filter(workbook_);
  chooser_->add_filter(csv_);
  chooser_->set_filter(remembered == TakeoffFormat::csv ? csv_ : workbook_);
  chooser_->set_current_name(ExportRequest::takeoffPath(stem, remembered));

  // Keys and titles are matched by index, so additions must go to both.
  std::vector<Glib::ustring> keys{"space", "layer", "page", "status"}, titles{"Space", "Layer", "Sheet", "Status"};
  if (overSet) {
    keys.push_back("file");
    titles.push_back("File");
  }
  chooser_->add_choice("by", "Group columns by:", keys, titles);
  const std::string by = store.string("takeoffBy").value_or("space");
  // A remembered key that takeoffKey() does not accept for this scope falls back to "space", which
  // is offered in both cases.
  chooser_->set_choice("by", ExportRequest::takeoffKey(by, overSet) ? by : "space");

  chooser_->signal_response().connect([this](int response) {
    auto file = response == static_cast<int>(Gtk::ResponseType::ACCEPT) ? chooser_->get_file() : Glib::RefPtr<Gio::File>();
    if (file && !file->get_path().empty()) confirmed(file->get_path());
    else end();
  });
  chooser_->show();
}

ExportRequest::TakeoffFormat TakeoffExportDialog::chosenFormat(const std::string& confirmed) const {
  // Compares by identity with the two filters kept as members; the name's extension counts only
  // when neither is selected, and the workbook is the last resort.
  const auto filter = chooser_->get_filter();
  if (filter == csv_) return TakeoffFormat::csv;
  if (filter == workbook_) return TakeoffFormat::xlsx;
  return ExportRequest::takeoffFormatOf(confirmed).value_or(TakeoffFormat::xlsx);
}

void TakeoffExportDialog::confirmed(const std::string& path) {
  std::string by = chooser_->get_choice("by");
  if (by.empty()) by = "space";
  const TakeoffFormat format = chosenFormat(path);
  const std::string written = ExportRequest::takeoffPath(path, format);
  std::error_code error;
  // The dialog asked about the name it confirmed; a name it did not show is asked about here.
  if (written == path || !std::filesystem::exists(written, error)) {
    finish(written, by, format);
    return;
  }
  const std::filesystem::path target(written);
  question_ = std::make_unique<ListAlert>(
      &window_, "A file named \u201C" + target.filename().string() + "\u201D already exists. Do you want to replace it?",
      "The file already exists in \u201C" + target.parent_path().filename().string() +
          "\u201D. Replacing it will overwrite its contents.",
      nullptr, std::vector<std::string>{"Replace", "Cancel"}, 1);
  // Captures copies because this function has returned by the time the answer comes.
  question_->onEnd = [this, written, by, format](int response) {
    if (response == ListAlert::first) finish(written, by, format);
    else end();
  };
  question_->begin();
}

void TakeoffExportDialog::finish(const std::string& path, const std::string& groupBy, TakeoffFormat format) {
  auto& store = Settings::store();
  // Choices are remembered only on this path, so a cancelled dialog leaves the settings as they
  // were.
  store.set("takeoffBy", Json(groupBy));
  store.set("takeoffFormat", Json(format == TakeoffFormat::csv ? "csv" : "xlsx"));
  // Taken out first, so the callback runs after end() has emptied current() and can itself open a
  // new dialog.
  auto write = std::move(write_);
  end();
  if (write) write(path, groupBy);
}

void TakeoffExportDialog::end() {
  // Released on a later turn: this runs inside the dialog's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<TakeoffExportDialog>(std::move(current()))] {});
}

}  // namespace quova
