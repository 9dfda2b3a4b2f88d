/*
 * Carries out a menu command by its name, on the application, the focused document or the focused
 * widget. Control enters at perform, which tries the commands that need no document, then those a
 * text field answers itself, then the window, file and dialog commands. Whatever is left becomes a
 * script that the document's web view runs. Dialogs and file panels answer later, so their
 * handlers hold the document weakly and do nothing once it is gone. Check marks on the menu bar
 * are set right after the setting they show has changed.
 */
#include "app/shell/MenuCommands.hpp"

#include <webkit/webkit.h>

#include "app/chest/ToolSetImporter.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuValidation.hpp"
#include "core/compare/Comparison.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/MenuActions.hpp"

namespace fs = std::filesystem;

namespace quova::MenuCommands {

namespace {

// Typing in an entry puts the focus on the GtkText inside it, not on the GtkEntry, which is why
// isTextWidget tests for GTK_IS_TEXT.
GtkWidget* focusOf(Gtk::Window& window) { return gtk_root_get_focus(GTK_ROOT(window.gobj())); }

bool isTextWidget(GtkWidget* w) { return w && (GTK_IS_TEXT(w) || GTK_IS_TEXT_VIEW(w)); }

// Null when there is no application yet or it has no active window; callers must test for it.
Gtk::Window* activeWindow(AppDelegate& app) {
  auto gtkApp = app.application();
  return gtkApp ? gtkApp->get_active_window() : nullptr;
}

// The focused widget's own action for a command that text fields answer themselves.
const char* textAction(std::string_view command) {
  if (command == "undo") return "text.undo";
  if (command == "redo") return "text.redo";
  if (command == "selectAll") return "selection.select-all";
  if (command == "cut") return "clipboard.cut";
  if (command == "copyCommand") return "clipboard.copy";
  if (command == "paste") return "clipboard.paste";
  // Null tells perform that the command has no text field form. clipboardCommand passes the result
  // on untested, so it may be called only with cut, copyCommand or paste.
  return nullptr;
}

// Cut, copy and paste of whatever has the focus: a text field, the web view, or another widget that
// offers the standard clipboard actions.
void clipboardCommand(AppDelegate& app, std::string_view command) {
  // Starts from the active window rather than the focused document, so a window that belongs to no
  // document can answer too.
  Gtk::Window* window = activeWindow(app);
  if (!window) return;
  GtkWidget* focus = focusOf(*window);
  if (!focus) return;
  for (const auto& doc : app.docs()) {
    GtkWidget* web = GTK_WIDGET(doc->web());
    // The focus may sit on the web view or on a widget inside it; both count as the drawing. A web
    // view takes WebKit's editing commands, while other widgets get the named action below.
    if (&doc->window() != window || !web || (focus != web && !gtk_widget_is_ancestor(focus, web))) continue;
    const char* editing = command == "cut"           ? WEBKIT_EDITING_COMMAND_CUT
                          : command == "copyCommand" ? WEBKIT_EDITING_COMMAND_COPY
                                                     : WEBKIT_EDITING_COMMAND_PASTE;
    webkit_web_view_execute_editing_command(doc->web(), editing);
    return;
  }
  gtk_widget_activate_action(focus, textAction(command), nullptr);
}

// Copy: the text selected in the drawing when the drawing has the focus; else the standard copy.
void copy(AppDelegate& app) {
  auto doc = app.focusedDoc();
  // Each condition guards the standard copy: in an inactive window, during text editing in the
  // drawing, with the focus elsewhere or with nothing selected, the command falls through to
  // clipboardCommand.
  if (doc && doc->window().is_active() && !doc->editingText() && MenuValidation::drawingHasFocus(*doc) &&
      !doc->commands().selectedText().empty()) {
    doc->window().get_clipboard()->set_text(doc->commands().selectedText());
    return;
  }
  clipboardCommand(app, "copyCommand");
}

// Asks for a sheet and moves there. The dialog is modal but does not block: this returns at once
// and the response handler does the rest.
void goToSheet(const std::shared_ptr<Doc>& doc) {
  auto* dialog = new Gtk::MessageDialog(doc->window(), "Go to Sheet", false, Gtk::MessageType::QUESTION,
                                        Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(MenuActions::goToSheetPrompt(doc->pageCount()));
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_size_request(200, 24);
  // Enter in the field triggers the default response, set to OK below, so typing a sheet and
  // pressing Enter is enough.
  field->set_activates_default(true);
  dialog->get_message_area()->append(*field);
  dialog->add_button("Go", Gtk::ResponseType::OK);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->set_default_response(Gtk::ResponseType::OK);
  std::weak_ptr<Doc> weak = doc;
  dialog->signal_response().connect([dialog, field, weak](int response) {
    // Read before the dialog is deleted, since the field is managed and goes with it.
    std::string text = field->get_text();
    dialog->hide();
    // The handler runs inside the dialog's own signal, so deleting it here would destroy the
    // object still emitting. The idle callback deletes it once the emission is over.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    auto d = weak.lock();
    if (!d || response != Gtk::ResponseType::OK) return;
    // The text is checked against the pages as they are now, not as they were when the dialog
    // opened. Text that names no sheet rings the bell, with the dialog already closed.
    if (auto target = MenuActions::goToSheetTarget(text, d->pageCount(), Json(d->pages())))
      d->call(MenuActions::goToScript(*target));
    else
      d->window().error_bell();
  });
  dialog->present();
  field->grab_focus();
}

// Nothing is flattened until the user confirms; Enter confirms, because Flatten is the default
// response. The dialog frees itself as in goToSheet.
void flattenAll(const std::shared_ptr<Doc>& doc) {
  auto* dialog = new Gtk::MessageDialog(doc->window(), "Flatten all markups?", false, Gtk::MessageType::WARNING,
                                        Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text("Markups become part of the drawing and lock. Markups \u25B8 Unflatten brings them back.");
  dialog->add_button("Flatten", Gtk::ResponseType::OK);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->set_default_response(Gtk::ResponseType::OK);
  std::weak_ptr<Doc> weak = doc;
  dialog->signal_response().connect([dialog, weak](int response) {
    dialog->hide();
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    if (auto d = weak.lock(); d && response == Gtk::ResponseType::OK) d->call("window.quova.flatten()");
  });
  dialog->present();
}

// A file passes when either rule matches, so a PDF is still offered if only its suffix or only its
// type is recognised.
Glib::RefPtr<Gtk::FileFilter> pdfFilter() {
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PDF documents");
  filter->add_mime_type("application/pdf");
  filter->add_suffix("pdf");
  return filter;
}

// Runs a native file panel and hands its file to `done` when the user confirms one.
void runPanel(Glib::RefPtr<Gtk::FileChooserNative> panel, std::function<void(const fs::path&)> done) {
  // A native panel is no widget and has no parent to own it, so the handler's shared pointer keeps
  // it alive after this function returns. That makes a cycle, panel to handler to panel, which the
  // reset in the handler breaks; `p` then holds the panel until the handler ends.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, done](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto file = p->get_file();
    // A file without a local path, such as one on a remote mount, gives an empty path and is
    // ignored.
    if (file && !file->get_path().empty()) done(file->get_path());
  });
  panel->show();
}

void compareWith(const std::shared_ptr<Doc>& doc) {
  auto panel = Gtk::FileChooserNative::create(
      "Choose the other issue of this sheet to overlay (open document in red, "
      "the other in blue).",
      doc->window(), Gtk::FileChooser::Action::OPEN, "Compare", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  std::weak_ptr<Doc> weak = doc;
  runPanel(panel, [weak](const fs::path& file) {
    auto d = weak.lock();
    if (!d) return;
    // The script gets the id from registerFile rather than the path, with the page shown when the
    // user confirms.
    std::string id = d->schemes().registerFile(file);
    d->call(MenuActions::compareOpenScript(id, d->pageIndex()));
  });
}

void exportCopy(const std::shared_ptr<Doc>& doc, bool summary) {
  // The suggested name and the starting folder both come from the document's file, so a document
  // without one cannot be exported.
  if (!doc->url()) return;
  auto panel = Gtk::FileChooserNative::create(summary ? "Export Markups Summary PDF" : "Export Flattened Copy",
                                              doc->window(), Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  std::string name = doc->url()->filename().string();
  panel->set_current_name(summary ? MenuActions::summaryExportName(name) : MenuActions::flattenedExportName(name));
  panel->set_current_folder(Gio::File::create_for_path(doc->url()->parent_path().string()));
  std::weak_ptr<Doc> weak = doc;
  runPanel(panel, [weak, summary](const fs::path& file) {
    auto d = weak.lock();
    if (!d) return;
    // The script carries no path, so the target must be in place before the call.
    d->schemes().exportTarget = file;
    d->call(summary ? "window.quova.exportSummary()" : "window.quova.exportFlattened()");
  });
}

}  // namespace

std::string chooseToolScript(std::string_view tool) {
  // The name goes in as a JSON array element that the script picks out with [0], so it arrives as
  // a quoted string: rectangle gives setTool(["rectangle"][0], {"sticky":false}).
  return "window.quova.setTool(" + Doc::json(Json::array({std::string(tool)})) + "[0], {\"sticky\":false})";
}

void chooseTool(Doc& doc, const std::string& tool) {
  doc.call(chooseToolScript(tool));
  // The drawing takes the focus unless a text field is being edited.
  GtkWidget* focus = focusOf(doc.window());
  GtkWidget* web = GTK_WIDGET(doc.web());
  if (web && !isTextWidget(focus) && !MenuValidation::drawingHasFocus(doc)) gtk_widget_grab_focus(web);
}

// The order of the tests matters: everything above the null check must cope without a document,
// and everything below may rely on one.
void perform(AppDelegate& app, const std::string& command, const std::optional<std::string>& parameter) {
  auto doc = app.focusedDoc();
  MainMenuBar* bar = app.menuBar();

  // Commands that work without a document.
  if (command == "quit") return void(app.requestQuit());
  if (command == "newWindow") {
    app.newDoc();
    app.openDocument();
    return;
  }
  if (command == "openDocument") return app.openDocument();
  if (command == "toggleMarkups") {
    bool on = !app.markupsShown();
    app.setMarkupsShown(on);
    if (bar) bar->setChecked(command, on);
    MenuActions::ScriptContext context;
    // Only this field is filled in, as there may be no document to take the rest from. The setting
    // and check mark change even then.
    context.markupsShown = on;
    if (doc) doc->call(*MenuActions::engineScript(command, context));
    return;
  }
  if (command == "toggleSnap") {
    Settings::setSnap(!Settings::snap());
    if (bar) bar->setChecked(command, Settings::snap());
    return;
  }
  if (command == "cut" || command == "paste") return clipboardCommand(app, command);
  if (command == "copyCommand") return copy(app);
  if (command == "arrangeInFront") {
    // The focused document is presented again last, so it ends up in front of the others.
    for (const auto& d : app.docs()) d->window().present();
    if (doc) doc->window().present();
    return;
  }

  if (!doc) return;
  Gtk::Window& window = doc->window();
  // Undo, redo and select all in a text field act on the field.
  if (const char* own = textAction(command);
      own && (command == "undo" || command == "redo" || command == "selectAll")) {
    GtkWidget* focus = focusOf(window);
    if (window.is_active() && isTextWidget(focus)) {
      gtk_widget_activate_action(focus, own, nullptr);
      return;
    }
  }
  if (command == "closeWindow") return window.close();
  if (command == "saveDocument") return void(doc->save());
  if (command == "saveDocumentAs") return doc->saveAs();
  if (command == "revertDocument") {
    if (!doc->url()) return;
    // Copied first, so the path does not depend on the document's own while openIn loads into it.
    // The dirty mark is cleared before loading starts, since reverting gives up the changes.
    fs::path file = *doc->url();
    doc->setDirty(false);
    return app.openIn(*doc, file);
  }
  if (command == "exportFlattened" || command == "exportSummary") return exportCopy(doc, command == "exportSummary");
  if (command == "flattenAll") return flattenAll(doc);
  if (command == "goToSheet") return goToSheet(doc);
  if (command == "setScale") return doc->commands().showSetScale(std::nullopt, false);
  if (command == "importToolSet") return ToolSetImporter::importToolSet(*doc);
  if (command == "compareWith") return compareWith(doc);
  if (command == "chooseTool") return chooseTool(*doc, MenuActions::toolId(parameter));
  if (command == "cutOutFromArea") return chooseTool(*doc, "cutout");
  if (command == "toggleFullScreen") return window.is_fullscreen() ? window.unfullscreen() : window.fullscreen();
  if (command == "minimize") return window.minimize();
  // Maximizes or restores the window; it does not change the scale of the drawing.
  if (command == "zoom") return window.is_maximized() ? window.unmaximize() : window.maximize();

  MenuActions::ScriptContext context;
  context.pageIndex = doc->pageIndex();
  context.selection = doc->selection();
  if (const Json* compared = doc->comparison().state()) context.compareState = *compared;
  context.markupsShown = app.markupsShown();
  // A command that engineScript has no script for ends here without effect.
  if (auto script = MenuActions::engineScript(command, context)) doc->call(*script);
}

}  // namespace quova::MenuCommands
