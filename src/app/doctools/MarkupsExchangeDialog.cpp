/*
 * Runs the export and import of markups for a document window: a native dialog picks the file, the
 * page engine does the work through pageAsync, and the outcome goes to an alert. Wording, choices
 * and the reading of the engine's answers come from MarkupsExchange; the code here joins them to
 * GTK. Two function-local statics hold the current alert and the open dialog, because the
 * functions that show them return at once. An export that succeeds stays silent, while an import
 * reports success and failure alike.
 */
#include "app/doctools/MarkupsExchangeDialog.hpp"

#include <glibmm/main.h>

#include <memory>

#include "app/chest/ToolChestWindow.hpp"
#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::MarkupsExchangeDialog {

namespace fs = std::filesystem;

namespace {

// One slot serves every document window, so an alert for one document also replaces an alert still
// shown for another.
std::shared_ptr<Gtk::MessageDialog>& exchangeAlertSlot() {
  static std::shared_ptr<Gtk::MessageDialog> shown;
  return shown;
}

// One alert with its OK button on the document's window; a newer one replaces it.
void exchangeAlert(Doc& doc, const MarkupsExchange::Message& m, Gtk::MessageType type) {
  // The false keeps the title plain text, so a & or < in a file name is shown rather than parsed
  // as Pango markup; the last true makes the alert modal.
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), m.title, false, type, Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(m.detail);
  dialog->set_default_response(Gtk::ResponseType::OK);
  // The old alert is hidden while the slot still owns it; the assignment below may release it.
  if (auto& old = exchangeAlertSlot()) old->hide();
  exchangeAlertSlot() = dialog;
  Gtk::MessageDialog* raw = dialog.get();
  // The handler holds a plain pointer: a shared one stored in the dialog's own signal would keep
  // the dialog alive for good.
  raw->signal_response().connect([raw](int) {
    raw->hide();
    // Released on a later turn: the dialog is still emitting this signal.
    Glib::signal_idle().connect_once([raw] {
      // A newer alert may have taken the slot before this idle turn, and a reset without the
      // comparison would destroy that one. The pointer is compared, not followed.
      if (exchangeAlertSlot().get() == raw) exchangeAlertSlot().reset();
    });
  });
  raw->present();
}

// The open dialog lives until it has answered.
Glib::RefPtr<Gtk::FileChooserNative>& exchangeOpenDialog() {
  static Glib::RefPtr<Gtk::FileChooserNative> chooser;
  return chooser;
}

Glib::RefPtr<Gtk::FileFilter> exchangeFilter(const std::string& name, std::initializer_list<const char*> suffixes) {
  auto filter = Gtk::FileFilter::create();
  filter->set_name(name);
  for (const char* s : suffixes) filter->add_suffix(s);
  return filter;
}

}  // namespace

Gtk::MessageDialog* shownAlert() { return exchangeAlertSlot().get(); }

void exportMarkups(Doc& doc) {
  if (!doc.url()) return;
  const std::string base = MarkupsExchange::baseName(doc.url());
  const std::size_t selected = doc.selection().size();
  const auto formats = MarkupsExchange::formatChoices();
  const auto which = MarkupsExchange::markupsChoices(MarkupsExchange::listedCount(doc.markups()), selected);

  ChoicesSaveDialog::Options o;
  o.title = "Export Markups";
  o.message = MarkupsExchange::exportNote();
  o.name = MarkupsExchange::nameForFormat("", base, 0);
  o.folder = doc.url()->parent_path();
  o.choices.push_back({"Format:", {formats[0], formats[1]}, 0u, {},
                       [base](const std::string& current, const std::vector<unsigned>& chosen) {
                         // `chosen` has one index per pop-up in the order they are pushed: 0 is
                         // the format, 1 the markups. The answer below and popup(1) depend on the
                         // same order. `base` is copied because this runs after exportMarkups has
                         // returned.
                         return MarkupsExchange::nameForFormat(current, base, chosen.at(0));
                       }});
  o.choices.push_back({"Markups:", {which[0], which[1]}, MarkupsExchange::initialMarkupsChoice(selected), {}, {}});

  auto& dialog = ChoicesSaveDialog::show(
      doc.window(), std::move(o),
      whileAlive(doc.weak_from_this(), [](Doc& d, std::optional<ChoicesSaveDialog::Result> r) {
        if (!r) return;
        const unsigned format = r->selected.at(0);
        std::optional<std::vector<std::string>> ids;
        // The selection is read when the dialog answers, not when it opened. Without ids the
        // engine is asked for all markups.
        if (r->selected.at(1) == 1) ids = d.selection();
        // Set before the engine is called, so the target is in place when the export body runs.
        d.schemes().exportTarget = r->file;
        d.pageAsync(std::string(MarkupsExchange::exportBody), MarkupsExchange::exportArguments(format, ids),
                    whileAlive(d.weak_from_this(), [](Doc& again, std::optional<Json> value, std::optional<std::string> error) {
                      if (auto failed = MarkupsExchange::exportFailure(value, error))
                        exchangeAlert(again, *failed, Gtk::MessageType::WARNING);
                    }));
      }));
  // With nothing selected there is no selection to export: the choice goes back to all markups.
  if (selected == 0) {
    Gtk::DropDown& which = dialog.popup(1);
    setTooltipText(which, "Nothing is selected: select markups on the drawing to export only those.");
    // Choosing 1 sets 0, which fires this handler a second time; it then finds 0 and stops.
    which.property_selected().signal_changed().connect([&which] {
      if (which.get_selected() == 1) which.set_selected(0);
    });
  }
}

void importMarkups(Doc& doc) {
  if (!doc.url()) return;
  auto chooser = Gtk::FileChooserNative::create(MarkupsExchange::importMessage(), doc.window(),
                                                Gtk::FileChooser::Action::OPEN, "Import", "Cancel");
  chooser->set_modal(true);
  chooser->set_select_multiple(false);
  chooser->add_filter(exchangeFilter("Markups (.bax, .xml, .json)", {"bax", "xml", "json"}));
  chooser->set_current_folder(Gio::File::create_for_path(doc.url()->parent_path().string()));
  chooser->signal_response().connect(
      [raw = chooser.get(), weak = doc.weak_from_this()](int response) {
        std::optional<fs::path> file;
        // A file without a local path, such as one on a remote mount, counts as no file chosen.
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
          if (auto f = raw->get_file(); f && !f->get_path().empty()) file = fs::path(f->get_path());
        // Let go on a later turn: the dialog is still emitting this signal.
        Glib::signal_idle().connect_once([] { exchangeOpenDialog().reset(); });
        auto held = weak.lock();
        if (!held || !file) return;
        importFile(*held, *file, Json::object(), [name = file->filename().string()](Doc& d, MarkupsExchange::Imported imported) {
          report(d, imported, name);
        });
      });
  // GTK doesn't keep a native chooser alive by itself; without this reference it would go when the
  // function returns.
  exchangeOpenDialog() = chooser;
  chooser->show();
}

void manageToolChest(Doc& doc) { ToolChestWindow::show(doc, false); }

// A file that can't be read calls `done` before this function returns; otherwise the call comes
// later, with the engine's answer.
void importFile(Doc& doc, const fs::path& file, const Json& options, std::function<void(Doc&, MarkupsExchange::Imported)> done) {
  auto text = MarkupsExchange::readFile(file);
  if (!text) {
    done(doc, {std::nullopt, text.error()});
    return;
  }
  doc.pageAsync(std::string(MarkupsExchange::importBody), Json{{"text", std::move(*text)}, {"options", options}},
                whileAlive(doc.weak_from_this(), [done = std::move(done)](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                  done(d, MarkupsExchange::readAnswer(value, error));
                }));
}

void report(Doc& doc, const MarkupsExchange::Imported& imported, const std::string& file) {
  const Json* result = imported.result ? &*imported.result : nullptr;
  const auto message = MarkupsExchange::report(result, imported.error, file);
  // The icon hangs on the exact title, so the wording in MarkupsExchange::report and this
  // comparison must change together.
  exchangeAlert(doc, message, message.title == "Nothing imported" ? Gtk::MessageType::WARNING : Gtk::MessageType::INFO);
}

void dropped(Doc& doc, const Json& message) { exchangeAlert(doc, MarkupsExchange::droppedReport(message), Gtk::MessageType::INFO); }

}  // namespace quova::MarkupsExchangeDialog
