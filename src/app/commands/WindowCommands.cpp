/*
 * Carries out the command table's actions on one document window, passing most of them straight to
 * the part of the Doc that does the work. Commands that need an answer first open a dialog or a
 * native file panel and return at once; the rest of the command goes on in a callback. Such
 * callbacks are wrapped by onWindow(), which holds the document weakly and makes a new
 * WindowCommands for the answer, since the one that started the command may be gone by then.
 * Message dialogs are freed through release(), and file panels keep themselves alive until they
 * respond.
 */
#include "app/sync/DocPresence.hpp"
#include "app/sync/DocSync.hpp"
#include "app/sync/SyncSheets.hpp"
#include "app/signatures/CreateStampSheet.hpp"
#include "app/signatures/SignatureSheet.hpp"
#include "app/commands/WindowCommands.hpp"

#include "app/sets/SetChangeActions.hpp"
#include "app/sets/SetReportActions.hpp"
#include "app/sets/SetCompareActions.hpp"
#include "app/compare/CompareSetsDialog.hpp"
#include "core/sets/SetChange.hpp"
#include "app/sets/SetRenaming.hpp"

#include <filesystem>
#include <type_traits>

#include "app/chest/AddToToolChest.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/chest/ToolSetImporter.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/commands/MarkupClipboardView.hpp"
#include "app/doctools/DxfExportDialog.hpp"
#include "app/doctools/MarkupsExchangeDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/inspector/NewSequenceDialog.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/layout/SplitView.hpp"
#include "app/navigation/DocBookmarks.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/print/DocPrint.hpp"
#include "app/forms/DocForms.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/search/DocSearch.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sheetindex/SheetIndexFlow.hpp"
#include "core/compare/Comparison.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "app/compare/OverlaySheet.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/shell/MenuActions.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// In GTK 4 the focus inside an entry sits on its inner GtkText, not on the GtkEntry, so that is
// the type to test for; GtkTextView covers fields of several lines.
bool isTextWidget(GtkWidget* w) { return w && (GTK_IS_TEXT(w) || GTK_IS_TEXT_VIEW(w)); }

// What follows an answer runs on the window again, while it lives.
template <class... Args>
auto onWindow(Doc& doc, std::type_identity_t<std::function<void(CommandWindow&, Args...)>> then) {
  // The type_identity_t parameter keeps the argument types from being deduced, so callers name
  // them, as in onWindow<const std::string&>, and can pass a plain lambda. The reference given to
  // `then` points to a local object: it is valid during the call only and must not be stored for a
  // later one.
  return whileAlive(doc.weak_from_this(), [then = std::move(then)](Doc& d, Args... args) {
    WindowCommands again(d);
    then(again, args...);
  });
}

// A message dialog of the window, released on the turn after it answered.
Gtk::MessageDialog* dialogOn(Doc& doc, const std::string& title, Gtk::MessageType type) {
  // The caller owns the returned dialog and must pass it to release() from its response handler,
  // which runs for the buttons as well as for closing the dialog.
  return new Gtk::MessageDialog(doc.window(), title, false, type, Gtk::ButtonsType::NONE, true);
}
void release(Gtk::MessageDialog* dialog) {
  // Hidden now, deleted later: the dialog is still emitting its response signal, and deleting it
  // here would destroy the running handler together with everything it captured.
  dialog->hide();
  Glib::signal_idle().connect_once([dialog] { delete dialog; });
}

// The one column of the layer names offered as completions.
struct LayerColumns : Gtk::TreeModel::ColumnRecord {
  // add() gives the column its index in the record. The model and every access to it must use that
  // same record, which is why layerColumns() hands out one shared instance.
  Gtk::TreeModelColumn<Glib::ustring> name;
  LayerColumns() { add(name); }
};
const LayerColumns& layerColumns() {
  static const LayerColumns columns;
  return columns;
}

// Runs a native file panel and hands its file to `done` when the user confirms one.
void runPanel(Glib::RefPtr<Gtk::FileChooserNative> panel, std::function<void(const fs::path&)> done) {
  // Nothing else holds a native panel while it is on screen, so its own signal handler does. That
  // makes a cycle of panel, handler and panel, which the reset in the handler breaks; the local
  // `p` then keeps the panel alive until the handler is finished with it.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, done](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto file = p->get_file();
    // A chosen file without a local path, such as one on a remote location, counts as no choice,
    // and `done` is not called.
    if (file && !file->get_path().empty()) done(file->get_path());
  });
  panel->show();
}

}  // namespace

CommandDocument& WindowCommands::document() { return doc_.commands(); }

// Sends the edit to the focused text field through GTK's own widget actions. The result says
// whether a text field took the command, not whether anything changed: undo in a field with no
// history still returns true.
bool WindowCommands::editText(TextEdit edit) {
  Gtk::Window& window = doc_.window();
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window.gobj()));
  if (!window.is_active() || !isTextWidget(focus)) return false;
  const char* action = edit == TextEdit::undo ? "text.undo" : edit == TextEdit::redo ? "text.redo" : "selection.select-all";
  gtk_widget_activate_action(focus, action, nullptr);
  return true;
}

bool WindowCommands::copyDrawingText() {
  const std::string& text = doc_.commands().selectedText();
  // The drawing gets the copy only when this window is the key one, no text is being edited and
  // the focus is on the drawing. Otherwise false is returned and the clipboard stays as it was.
  if (!doc_.isKey() || doc_.editingText() || !doc_.drawingHasFocus()) return false;
  // Selected text comes before markups: these are copied only when no text is selected, and the
  // result is then that of the markup copy.
  if (text.empty()) return MarkupClipboardView::copy(doc_);
  doc_.window().get_clipboard()->set_text(text);
  return true;
}

bool WindowCommands::pasteIntoDrawing() {
  if (!doc_.isKey() || doc_.editingText() || !doc_.drawingHasFocus()) return false;
  return MarkupClipboardView::paste(doc_);
}

bool WindowCommands::copySelectedText() { return doc_.commands().copySelectedText(); }
void WindowCommands::markupSelectedText(const std::string& kind) { doc_.commands().markupSelectedText(kind); }
void WindowCommands::addSelectionToToolChest() { AddToToolChest::addSelection(doc_); }

std::optional<std::string> WindowCommands::fileName() const {
  if (!doc_.url()) return std::nullopt;
  return doc_.url()->filename().string();
}

void WindowCommands::save() { doc_.save(); }
void WindowCommands::saveAs() { doc_.saveAs(); }

void WindowCommands::revert() {
  if (!doc_.url()) return;
  // The path is copied before the document is touched, so it stays valid while the same file is
  // opened again in this document.
  fs::path file = *doc_.url();
  doc_.setDirty(false);
  doc_.app().openIn(doc_, file);
}

const Json* WindowCommands::comparison() const { return doc_.comparison().state(); }

void WindowCommands::change(WindowChange change) {
  Gtk::Window& window = doc_.window();
  switch (change) {
    case WindowChange::close:
      // In a window of several tabs only this document's tab closes.
      if (doc_.window().tabs().count() > 1) {
        doc_.closeTab();
        return;
      }
      // Closing goes through the window's close request, so a handler of that request can still
      // keep the window open.
      return window.close();
    // Full screen and zoom are toggles: the window's present state decides the direction.
    case WindowChange::toggleFullScreen:
      return window.is_fullscreen() ? window.unfullscreen() : window.fullscreen();
    case WindowChange::minimize:
      return window.minimize();
    case WindowChange::zoom:
      return window.is_maximized() ? window.unmaximize() : window.maximize();
  }
}

void WindowCommands::togglePane(layout::Pane pane) { doc_.layout().togglePanel(pane); }

void WindowCommands::importToolSet() { ToolSetImporter::importToolSet(doc_); }

void WindowCommands::chooseTool(const std::string& tool) { doc_.commands().chooseTool(tool, false); }

void WindowCommands::cutOutFromArea() { doc_.commands().cutOutFromArea(); }

void WindowCommands::bookmark(BookmarkCommand command) {
  switch (command) {
    case BookmarkCommand::addForView: doc_.bookmarks().addBookmark(false); break;
    case BookmarkCommand::fromSheetLabels: doc_.bookmarks().bookmarksFromSheetLabels(); break;
    case BookmarkCommand::forSelectedMarkup: doc_.bookmarks().bookmarkSelectedMarkup(); break;
  }
}

// Calls `then` only for an answer that names a sheet. Cancelling or closing the dialog drops it
// silently, while text that matches no sheet rings the error bell and does not ask again.
void WindowCommands::askForSheet(std::function<void(CommandWindow&, long long)> then) {
  auto* dialog = dialogOn(doc_, "Go to Sheet", Gtk::MessageType::QUESTION);
  dialog->set_secondary_text(MenuActions::goToSheetPrompt(doc_.pageCount()));
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_size_request(200, 24);
  // Enter in the field triggers the dialog's default response, which is set to "Go" below.
  field->set_activates_default(true);
  dialog->get_message_area()->append(*field);
  dialog->add_button("Go", Gtk::ResponseType::OK);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->set_default_response(Gtk::ResponseType::OK);
  auto go = onWindow<const std::string&>(doc_, [then = std::move(then)](CommandWindow& w, const std::string& text) {
    Doc& doc = static_cast<WindowCommands&>(w).doc_;
    // The page count and pages are read when the answer arrives, not when the dialog opened, so a
    // change to the document in between is taken into account. The prompt above still shows the
    // earlier count.
    if (auto target = MenuActions::goToSheetTarget(text, doc.pageCount(), Json(doc.pages()))) then(w, *target);
    else doc.window().error_bell();
  });
  dialog->signal_response().connect([dialog, field, go](int response) {
    // The field belongs to the dialog, so its text is copied out before the dialog is released.
    // The dialog is already hidden when `go` runs, so whatever that opens does not appear beneath
    // it.
    std::string text = field->get_text();
    release(dialog);
    if (response == Gtk::ResponseType::OK) go(text);
  });
  dialog->present();
  field->grab_focus();
}

void WindowCommands::confirm(const std::string& title, const std::string& detail, const std::string& confirm,
                             std::function<void(CommandWindow&)> then) {
  auto* dialog = dialogOn(doc_, title, Gtk::MessageType::WARNING);
  dialog->set_secondary_text(detail);
  dialog->add_button(confirm, Gtk::ResponseType::OK);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  // The confirming button is the default even though this is a warning: pressing Enter goes ahead.
  // `then` is not told about a refusal.
  dialog->set_default_response(Gtk::ResponseType::OK);
  auto go = onWindow<>(doc_, std::move(then));
  dialog->signal_response().connect([dialog, go](int response) {
    release(dialog);
    if (response == Gtk::ResponseType::OK) go();
  });
  dialog->present();
}

void WindowCommands::chooseOtherPdf(const std::string& prompt, const std::string& accept,
                                    std::function<void(CommandWindow&, const std::string&)> then) {
  auto panel = Gtk::FileChooserNative::create(prompt, doc_.window(), Gtk::FileChooser::Action::OPEN, accept, "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  auto go = onWindow<const fs::path&>(doc_, [then = std::move(then)](CommandWindow& w, const fs::path& file) {
    auto& again = static_cast<WindowCommands&>(w);
    // `then` receives a URL of the document's scheme handler instead of a path, and the file is
    // registered only once it is confirmed. The registration outlasts this call;
    // matchNewerIssue(), for one, ends it with forget() when its question is settled.
    then(w, DocumentSchemeHandler::url(again.doc_.schemes().registerFile(file)));
  });
  runPanel(panel, go);
}

void WindowCommands::chooseFolder(const std::string& title, const std::string& accept,
                                  std::function<void(CommandWindow&, const std::string&)> then) {
  auto panel = Gtk::FileChooserNative::create(title, doc_.window(), Gtk::FileChooser::Action::SELECT_FOLDER, accept, "Cancel");
  panel->set_modal(true);
  auto go = onWindow<const fs::path&>(doc_, [then = std::move(then)](CommandWindow& w, const fs::path& folder) {
    // Unlike a PDF chosen above, a folder is handed over as a plain path and nothing is registered
    // for it.
    then(w, folder.string());
  });
  runPanel(panel, go);
}

void WindowCommands::slipSheetSet(const std::string& folder) { doc_.set().startBatch(folder); }

void WindowCommands::chooseExport(const std::string& title, const std::string& name,
                                  std::function<void(CommandWindow&)> then) {
  // The document needs a file of its own, because the panel starts in that file's folder. Without
  // one the command does nothing.
  if (!doc_.url()) return;
  auto panel = Gtk::FileChooserNative::create(title, doc_.window(), Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  panel->set_current_name(name);
  panel->set_current_folder(Gio::File::create_for_path(doc_.url()->parent_path().string()));
  auto go = onWindow<const fs::path&>(doc_, [then = std::move(then)](CommandWindow& w, const fs::path& file) {
    Doc& doc = static_cast<WindowCommands&>(w).doc_;
    // The file of an open document is read by ranges and appended to: an export never replaces it.
    std::vector<std::string> open;
    // Collected after the user confirms, so documents opened while the panel was up are included.
    // Those without a file have no path to protect and are skipped.
    for (const auto& other : doc.app().docs())
      if (other && other->url()) open.push_back(other->url()->string());
    if (auto refused = MenuActions::exportRefusal(file.string(), open)) {
      std::fprintf(stderr, "[export] refused %s: the file of an open document\n", file.c_str());
      doc.alert(refused->title, refused->text);
      return;
    }
    // The target is set before `then` runs, so that the export started there finds it, and only
    // after the refusal check, so that a refused path is never stored.
    doc.schemes().exportTarget = file;
    then(w);
  });
  runPanel(panel, go);
}

void WindowCommands::ask(const std::string& js, std::function<void(CommandWindow&, std::optional<std::string>)> then) {
  // The answer comes later and is passed on as it is, so `then` has to deal with an empty optional
  // itself.
  doc_.evaluateText(js, onWindow<std::optional<std::string>>(doc_, std::move(then)));
}

void WindowCommands::askForLayer(const std::vector<std::string>& names, const std::string& initial,
                                 std::function<void(CommandWindow&, const std::string&)> then) {
  // While the document shows a sheet, the question is not asked and `then` is never called.
  if (doc_.showsSheet()) return;
  auto* dialog = dialogOn(doc_, "Move to Layer", Gtk::MessageType::QUESTION);
  dialog->set_secondary_text(
      "The selected markups go on this layer (View \u25B8 Layers shows and hides it). Leave it empty for no layer.");
  // A combo box with an entry: the document's layers to choose from, any name to type.
  auto* combo = Gtk::make_managed<Gtk::ComboBoxText>(true);
  // The names are used twice: here for the drop-down list, and in the model below for completion
  // while typing.
  for (const auto& name : names) combo->append(name);
  combo->set_size_request(240, 26);
  auto* entry = combo->get_entry();
  entry->set_text(initial);
  entry->set_placeholder_text("No layer");
  entry->set_activates_default(true);
  auto completion = Gtk::EntryCompletion::create();
  auto model = Gtk::ListStore::create(layerColumns());
  for (const auto& name : names) (*model->append())[layerColumns().name] = name;
  completion->set_model(model);
  completion->set_text_column(layerColumns().name);
  // The part shared by all matching names is filled in while typing: with layers "Walls" and
  // "Wallpaper", typing "Wa" gives "Wall", and the user types on from there.
  completion->set_inline_completion(true);
  entry->set_completion(completion);
  // The combo box has no visible label, so screen readers get its name here. The -1 ends the
  // variable argument list and must stay last.
  gtk_accessible_update_property(GTK_ACCESSIBLE(combo->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Layer", -1);
  dialog->get_message_area()->append(*combo);
  dialog->add_button("Move", Gtk::ResponseType::OK);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->set_default_response(Gtk::ResponseType::OK);
  auto move = onWindow<const std::string&>(doc_, std::move(then));
  dialog->signal_response().connect([dialog, entry, move](int response) {
    std::string text = entry->get_text();
    release(dialog);
    // An empty field confirmed with "Move" is an answer too and reaches `then` as an empty string,
    // meaning no layer; cancelling does not call it at all. The text is passed on exactly as
    // typed, spaces included.
    if (response == Gtk::ResponseType::OK) move(text);
  });
  dialog->present();
  entry->grab_focus();
}

void WindowCommands::exportList(ListExport kind) {
  switch (kind) {
    case ListExport::csv: return doc_.list().exportCSV();
    case ListExport::excel: return doc_.list().exportExcel();
    case ListExport::takeoff: return doc_.list().exportTakeoff();
  }
}

void WindowCommands::exportDxf() { DxfExportDialog::open(doc_); }

void WindowCommands::newSequence() { NewSequenceDialog::open(doc_); }

// The sheets list's own handlers, as its context menu runs them.
void WindowCommands::sheetCommand(SheetCommand command) {
  // The handler is set by the sidebar's side; while none is set, the command does nothing.
  if (doc_.sidebar().onSheetCommand) doc_.sidebar().onSheetCommand(command);
}
void WindowCommands::renameSetFiles() { SetRenaming::renameFiles(doc_); }
void WindowCommands::undoSetRename() { SetRenaming::undoRename(doc_); }
void WindowCommands::setStatusForSelection() { SetChangeActions::statusForSelection(doc_); }
void WindowCommands::setApplyColumns() { SetChangeActions::applyColumns(doc_); }
void WindowCommands::setExport(SetExport kind) { SetReportActions::run(doc_, kind); }
void WindowCommands::setCompareWithFolder() { SetCompareActions::compareWithFolder(doc_); }
void WindowCommands::printSet() { doc_.print().showPrintSheet(std::nullopt, true); }
void WindowCommands::compareSets() { CompareSetsDialog::choose(doc_); }
void WindowCommands::setFlatten() {
  // Flattening works on the window's set, so without a set folder no panel is opened.
  if (!doc_.set().folder()) return;
  chooseFolder(std::string(SetChange::chooseDetail), std::string(SetChange::chooseTitle),
               [](CommandWindow& w, const std::string& folder) {
                 auto& doc = static_cast<WindowCommands&>(w).doc_;
                 // The work starts on a later turn of the main loop, once the panel's response
                 // handler has returned. The document may close in between, so it is held weakly
                 // again and checked a second time; `folder` is captured by value because the
                 // string it refers to ends with this call.
                 Glib::signal_idle().connect_once([weak = doc.weak_from_this(), folder] {
                   if (auto d = weak.lock()) d->set().flattenInto(folder);
                 });
               });
}

void WindowCommands::detectSheetNumbers() {
  if (doc_.sidebar().onDetectSheetNumbers) doc_.sidebar().onDetectSheetNumbers();
}

std::vector<Json> WindowCommands::layers() const { return doc_.mirror().layers(); }

void WindowCommands::pageTool(const std::string& command) { PageToolsActions::run(doc_, command); }

void WindowCommands::exchange(ExchangeCommand command) {
  switch (command) {
    case ExchangeCommand::exportMarkups: return MarkupsExchangeDialog::exportMarkups(doc_);
    case ExchangeCommand::importMarkups: return MarkupsExchangeDialog::importMarkups(doc_);
    case ExchangeCommand::manageToolChest: return MarkupsExchangeDialog::manageToolChest(doc_);
  }
}

void WindowCommands::syncCommand(const std::string& command) {
  // The names must match the command table's exactly; an unknown one falls through all the tests
  // and does nothing.
  if (command == "syncJoin") SyncSheets::showJoin(doc_);
  else if (command == "syncConnectDoc") SyncSheets::showConnect(doc_);
  else if (command == "syncHistory") doc_.sync().presence().showSyncHistory();
  else if (command == "syncPull") doc_.sync().pullVersion();
  else if (command == "syncDisconnectDoc") doc_.sync().disconnect();
}

void WindowCommands::revisions(RevisionCommand command) {
  switch (command) {
    case RevisionCommand::cloud: return doc_.revisions().chooseRevisionCloud();
    case RevisionCommand::schedule: return doc_.revisions().showRevisionSchedule();
    case RevisionCommand::insertSchedule: return doc_.revisions().insertRevisionSchedule();
    case RevisionCommand::detect: return doc_.revisions().detectRevisions();
  }
}
void WindowCommands::showSheetIndex() {
  // A document without a file has no sheet index to start, so the command is ignored.
  if (doc_.url()) SheetIndexFlow::start(doc_);
}
// The find pane.
void WindowCommands::findInWindow() {
  // The search pane is revealed before it is given the focus, so that the focus does not go to
  // something hidden.
  doc_.layout().revealSheetSearch();
  doc_.search().focus();
}
bool WindowCommands::stepSearch(int delta) { return doc_.search().step(delta); }
void WindowCommands::searchSelectedText() {
  const std::string query = MenuActions::searchQuery(doc_.commands().selectedText());
  // When the selection gives no usable query, the sidebar and any earlier search are left as they
  // are.
  if (query.empty()) return;
  // The results show in the sidebar: a hidden one opens first.
  doc_.layout().revealSheetSearch();
  doc_.search().searchFor(query);
}
void WindowCommands::bell() { gtk_widget_error_bell(GTK_WIDGET(doc_.window().gobj())); }
// Never null here, and owned by the document: callers must not keep it beyond the document's life.
SplitControl* WindowCommands::split() { return &doc_.split(); }

void WindowCommands::compareDocuments() { CompareDocuments::choose(doc_); }

void WindowCommands::useStamp(const Json& entry) { doc_.commands().usePreset(entry); }
void WindowCommands::createStamp() { CreateStampSheet::show(doc_); }
// The signature sheet is given a shared pointer to the document, not a reference, so this needs a
// Doc that is already owned by a shared_ptr.
void WindowCommands::addSignature() { SignatureSheet::show(doc_.shared_from_this(), SignatureSheet::Mode::draw); }
void WindowCommands::overlayPages() {
  // The overlay starts from the sheets selected in the sidebar, the current page and the
  // document's own file. The last entry of the overlay's file list, if it has one, is offered as
  // the other source; the check for an empty list is needed because back() is undefined on one.
  const auto& files = OverlaySheet::files();
  OverlaySheet::show(doc_, OverlayPages::presetSources(doc_.sidebar().selectedSheets(), doc_.pageIndex(), doc_.pageCount(),
                                                       files.empty() ? std::nullopt : std::optional(files.back()),
                                                       doc_.url()));
}

void WindowCommands::printDocument() { doc_.print().showPrintSheet(); }
void WindowCommands::formCommand(FormCommand command) { doc_.forms().command(command); }

}  // namespace quova
