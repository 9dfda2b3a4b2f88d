/*
 * Carries a DXF export from the save dialog to a closing message as a chain of callbacks. open()
 * reads the two remembered choices and shows the dialog; its answer stores them and calls run(),
 * which asks the engine for the file entries. confirmed() then turns the entries into target
 * paths, asks before existing files are replaced, and hands over to writeAndReport(). The steps
 * that wait for the user's choice or the engine go through whileAlive on the document, so the
 * chain stops there once the document is gone.
 */
#include "app/doctools/DxfExportDialog.hpp"

#include <glibmm/main.h>
#include <gtkmm.h>

#include <cstdio>
#include <memory>

#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::DxfExportDialog {

namespace fs = std::filesystem;

namespace {

// A message dialog on the document's window; `then` gets whether its first button was chosen.
void ask(Doc& doc, const DxfExport::Message& m, Gtk::MessageType type, const std::string& yes,
         std::function<void(bool)> then = {}) {
  // The response handler below holds a shared pointer to its own dialog, which keeps the dialog
  // alive after this function returns.
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), m.title, false, type, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(m.detail);
  if (then) dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->add_button(yes, Gtk::ResponseType::OK);
  // A dialog with a follow-up has Cancel as its default, so pressing Enter doesn't agree to the
  // question. A plain notice has a single button, which is then the default.
  dialog->set_default_response(then ? Gtk::ResponseType::CANCEL : Gtk::ResponseType::OK);
  Gtk::MessageDialog* raw = dialog.get();
  raw->signal_response().connect([dialog, then = std::move(then)](int response) mutable {
    dialog->hide();
    // Released on a later turn: the dialog is still emitting this signal.
    Glib::signal_idle().connect_once([held = std::move(dialog)] {});
    // Closing the dialog without a button gives some other response id, so `then` gets false, just
    // as for Cancel.
    if (then) then(response == Gtk::ResponseType::OK);
  });
  raw->present();
}

void tell(Doc& doc, const DxfExport::Message& m, Gtk::MessageType type = Gtk::MessageType::INFO) {
  // In dev mode the message is a line on the standard error stream instead of a dialog, so nothing
  // waits for a click.
  if (doc.app().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", m.title.c_str(), m.detail.c_str());
    return;
  }
  ask(doc, m, type, "OK");
}

void writeAndReport(Doc& doc, const std::vector<Json>& entries, const std::vector<DxfExport::Target>& targets,
                    const fs::path& chosen, bool every) {
  auto written = DxfExport::write(entries, targets);
  // Printed before the error is looked at, so the files listed in the result are reported even
  // when the write ended in an error.
  for (const auto& t : written.files)
    std::fprintf(stderr, "%s\n", DxfExport::describe(entries[t.entry], t.file).c_str());
  std::fflush(stderr);
  if (written.error)
    return tell(doc, {std::string(DxfExport::failedTitle), *written.error}, Gtk::MessageType::WARNING);
  if (auto done = DxfExport::doneMessage(entries, written.files.size(), chosen, every)) tell(doc, *done);
}

void confirmed(Doc& doc, const DxfExport::Answer& answer, const fs::path& chosen, bool every) {
  if (answer.error) return tell(doc, {std::string(DxfExport::failedTitle), *answer.error}, Gtk::MessageType::WARNING);
  if (answer.entries.empty()) return tell(doc, DxfExport::nothingMessage(every), Gtk::MessageType::WARNING);
  auto targets = DxfExport::targets(answer.entries, chosen, every);
  auto there = DxfExport::existing(targets);
  if (there.empty()) return writeAndReport(doc, answer.entries, targets, chosen, every);
  // The handler takes copies of the entries, targets and path, because `answer` is a reference
  // that ends before the user replies. Declining writes nothing and shows no message.
  ask(doc, DxfExport::replaceQuestion(there), Gtk::MessageType::QUESTION, std::string(DxfExport::replaceButton),
      whileAlive(doc.weak_from_this(), [entries = answer.entries, targets, chosen, every](Doc& d, bool replace) {
        if (replace) writeAndReport(d, entries, targets, chosen, every);
      }));
}

}  // namespace

void run(Doc& doc, bool every, bool bySubject, std::function<void(Doc&, DxfExport::Answer)> done) {
  doc.pageAsync(std::string(DxfExport::engineBody), Json{{"o", DxfExport::options(doc.pages(), every, bySubject)}},
                whileAlive(doc.weak_from_this(), [done = std::move(done)](Doc& d, std::optional<Json> value,
                                                                          std::optional<std::string> error) {
                  done(d, DxfExport::read(value, error));
                }));
}

void open(Doc& doc) {
  auto& store = Settings::store();
  const bool every = store.boolean(DxfExport::everySheetKey);
  const bool bySubject = store.boolean(DxfExport::bySubjectKey);
  const std::string base = DxfExport::baseName(doc.url());
  const std::string label = DxfExport::sheetLabel(doc.pages(), doc.pageIndex());
  const auto layers = DxfExport::layerChoices();

  ChoicesSaveDialog::Options o;
  o.title = "Export Markups to DXF";
  o.message = DxfExport::panelMessage;
  o.name = DxfExport::proposedName(base, label, every);
  o.filterName = "DXF drawings (.dxf)";
  o.suffix = "dxf";
  if (doc.url()) o.folder = doc.url()->parent_path();
  // Index 0 stands for the sheet shown and 1 for every sheet. The result handler reads the choices
  // by position, sheets at 0 and layers at 1, so the order of these two push_back calls must match
  // it.
  o.choices.push_back({"Sheets:",
                       {std::string(DxfExport::sheetChoices[0]), std::string(DxfExport::sheetChoices[1])},
                       every ? 1u : 0u,
                       [base, label](const std::vector<unsigned>& selected) {
                         return DxfExport::proposedName(base, label, selected.at(0) == 1);
                       }});
  o.choices.push_back({"Layers:", {layers[0], layers[1]}, bySubject ? 1u : 0u, {}});

  ChoicesSaveDialog::show(doc.window(), std::move(o),
                          whileAlive(doc.weak_from_this(), [](Doc& d, std::optional<ChoicesSaveDialog::Result> r) {
                            if (!r) return;  // cancelled: nothing is remembered
                            const bool all = r->selected.at(0) == 1;
                            const bool subject = r->selected.at(1) == 1;
                            auto& s = Settings::store();
                            s.set(DxfExport::everySheetKey, Json(all));
                            s.set(DxfExport::bySubjectKey, Json(subject));
                            // The extension is settled once here, so the targets and the final
                            // message start from the same path.
                            run(d, all, subject, [chosen = DxfExport::withExtension(r->file), all](Doc& again, DxfExport::Answer answer) {
                              confirmed(again, answer, chosen, all);
                            });
                          }));
}

}  // namespace quova::DxfExportDialog
