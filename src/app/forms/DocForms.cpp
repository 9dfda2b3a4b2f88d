/*
 * Keeps one document window's form state in step with the page and runs the form commands.
 * Incoming messages are applied to state_, and the status band and the field panel are then
 * refreshed from it. Commands go the other way: a question or file panel first, then a script sent
 * to the page, whose answer comes back in a callback. Panels, questions and scripts finish later,
 * when the window may be gone, so their callbacks reach the document through a weak reference or
 * through whileAlive and come back in by doc.forms(). A developer run is held until the form has
 * been read.
 */
#include "app/forms/DocForms.hpp"

#include <giomm/file.h>
#include <glibmm/main.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/forms/FormFieldPanel.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/DiskFile.hpp"
#include "core/forms/FieldSummary.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

// Both handlers capture this, so their subscriptions are kept in messages_ and last as long as
// this object.
DocForms::DocForms(Doc& doc) : doc_(doc) {
  messages_.push_back(doc.messages().add({"form", "formField", "formAlert"}, [this](const Json& body, const std::string& type) {
    handleMessage(type, body);
  }));
  // After the window's own handler has taken the new selection.
  messages_.push_back(doc.messages().add({"selection"}, [this](const Json&, const std::string&) { updatePanel(); }));
}

// Members go in reverse order of declaration, so messages_ is released first, while the state its
// handlers use still stands. The panel is not deleted here: the overlay it was added to owns it.
DocForms::~DocForms() = default;

std::string DocForms::statusNote() const {
  return forms::statusText(state_.fieldCount, static_cast<long long>(state_.scriptsNotRun.size()));
}

// Applies the message to state_ before anything is drawn, since the field count, the status note
// and the panel are all read from there. A type that is neither "formAlert" nor "form" is taken as
// "formField", so a further type added to the subscription needs a branch of its own here.
void DocForms::handleMessage(const std::string& type, const Json& body) {
  if (std::getenv("QUOVA_FORM_DEBUG")) std::fprintf(stderr, "[form] message %s %s\n", type.c_str(), body.dump().c_str());
  if (type == "formAlert") {
    auto alert = forms::alertOf(body);
    // In developer mode the alert becomes a line on standard error and no dialog opens.
    if (doc_.app().devMode())
      std::fprintf(stderr, "%s\n", alert.devLine.c_str());
    else
      doc_.alert(alert.title, alert.text);
    return;
  }
  if (type == "form") {
    auto update = forms::applyForm(state_, body);
    if (update.loaded) {
      doc_.call(forms::highlightCall(forms::highlight(doc_.app().defaults())));
      // Needs the flag, the environment variable and at least one field; the aid then runs once,
      // 1200 milliseconds after the load, if the document is still there.
      if (doc_.app().args().has("--screenshot") && std::getenv("QUOVA_SCREENSHOT_FORM") && state_.fieldCount > 0)
        Glib::signal_timeout().connect_once(whileAlive(doc_.weak_from_this(), [](Doc& doc) { doc.forms().screenshotAid(); }),
                                            1200);
    }
    if (update.markDirty) doc_.setDirty(true);
    if (update.loaded) {
      // Set before the held run is started, so that a later runDevFlags starts at once instead of
      // waiting for another load.
      formRead_ = true;
      // The exchange empties pendingRun_ as it takes the run, so a second load of the form does
      // not start the same run again.
      if (auto run = std::exchange(pendingRun_, std::nullopt)) startDevRun(*run);
    }
    doc_.updateStatus();
    updatePanel();
    return;
  }
  forms::applyFormField(state_, body);
  updatePanel();
}

// Makes the panel the first time it has something to show and from then on just shows or hides it.
// With nothing to show and no panel yet, it returns without making one.
void DocForms::updatePanel() {
  bool shown = forms::panelShown(state_, doc_.selection().empty());
  if (shown && !panel_) {
    panel_ = Gtk::make_managed<FormFieldPanel>();
    panel_->set_halign(Gtk::Align::FILL);
    panel_->set_valign(Gtk::Align::FILL);
    doc_.inspector().overlay().add_overlay(*panel_);
  }
  if (!panel_) return;
  panel_->set_visible(shown);
  auto& pane = doc_.inspector().pane();
  // Taken afresh on each update, also when the panel is being hidden, so a change in the pane's
  // fill or translucency is picked up the next time this runs.
  panel_->fill = pane.translucent() ? ColourRef(Theme::Token::overlay) : pane.fill;
  panel_->queue_draw();
  if (!shown) return;
  const std::vector<Json>& pages = doc_.pages();
  // Dereferences focusedField unchecked, so panelShown must answer true only when a field is
  // focused. The label function refers to the document's pages without copying them, which holds
  // because show uses it during the call and does not keep it.
  panel_->show(*state_.focusedField, [&pages](long long index) { return forms::sheetLabelOf(pages, index); });
}

// Answers true as soon as a run was asked for, even if it is still waiting in pendingRun_ for
// handleMessage to start it.
bool DocForms::runDevFlags() {
  auto run = forms::devRun(doc_.app().args());
  if (!run) return false;
  // The first sheet shows before the file's form is read: the run waits for the form.
  if (formRead_)
    startDevRun(*run);
  else
    pendingRun_ = std::move(run);
  return true;
}

// The callback holds the application and its own copy of the run, not this object or the document.
// When the report ends the run, the exit status follows the script call alone: 1 if it gave an
// error, otherwise 0.
void DocForms::startDevRun(const forms::DevRun& run) {
  AppServices* app = &doc_.app();
  doc_.pageAsync(forms::devRunScript(), forms::devRunArguments(run),
                 [app, run](std::optional<Json> value, std::optional<std::string> error) {
                   auto report = forms::devRunReport(run, value, error);
                   for (const auto& line : report.lines) std::fprintf(stderr, "%s\n", line.c_str());
                   if (report.end) app->terminate(error ? 1 : 0);
                 });
}

// Moves GTK's keyboard focus to the web view before the script is sent. A failure is printed and
// nothing else happens.
void DocForms::screenshotAid() {
  if (auto* web = doc_.web()) gtk_widget_grab_focus(GTK_WIDGET(web));
  doc_.pageAsync(forms::screenshotScript(), Json{{"values", forms::screenshotValues()}},
                 [](std::optional<Json>, std::optional<std::string> error) {
                   if (error) std::fprintf(stderr, "[form] %s\n", error->c_str());
                 });
}

namespace {
// The data files the panels offer: JSON and FDF.
void formsAddFilters(const Glib::RefPtr<Gtk::FileChooserNative>& panel) {
  auto data = Gtk::FileFilter::create();
  data->set_name("Form Data (JSON, FDF)");
  data->add_suffix("json");
  data->add_suffix("fdf");
  panel->add_filter(data);
}

using FormsPanelDone = std::function<void(Doc&, const Glib::RefPtr<Gtk::FileChooserNative>&, const std::filesystem::path&)>;

// Runs a file panel of the document's window and hands its file to `done` while the document lives.
void formsRunPanel(Doc& doc, const Glib::RefPtr<Gtk::FileChooserNative>& panel, FormsPanelDone done) {
  // GTK does not own a native file chooser, so something must hold it until the user answers. The
  // response handler holds it through this shared pointer, which makes a circle: the panel owns
  // the handler and the handler owns the panel.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, done, weak = doc.weak_from_this()](int response) {
    auto p = *keep;
    // Breaks that circle once the answer is in; without it the panel would never be freed. The
    // local p keeps the panel alive for the rest of the handler, so that done can still read its
    // choices.
    keep->reset();
    auto d = weak.lock();
    // Cancelling, closing the panel or a document that has gone meanwhile all end here without a
    // message.
    if (!d || response != Gtk::ResponseType::ACCEPT) return;
    auto file = p->get_file();
    // A place without a local path, such as some remote locations, gives an empty path and is
    // passed over.
    if (file && !file->get_path().empty()) done(*d, p, file->get_path());
  });
  panel->show();
}

std::string formsFileName(const std::filesystem::path& file) { return file.filename().string(); }
}  // namespace

void DocForms::command(FormCommand command) {
  // The one check for a form; the four commands below rely on it and do not test the field count
  // again.
  if (state_.fieldCount <= 0) return;
  switch (command) {
    case FormCommand::clear: return clear();
    case FormCommand::flatten: return flatten();
    case FormCommand::exportData: return exportData();
    case FormCommand::importData: return importData();
  }
}

// Reads the setting back after storing it, and sends and returns what was read. With true stored,
// false is written, read and sent to each open document. In developer mode, or with no way to
// store, nothing is written, so the unchanged setting is sent and returned.
bool DocForms::toggleHighlight(AppServices& app) {
  const auto& defaults = app.defaults();
  if (!app.devMode() && defaults.set) defaults.set(forms::highlightKey, Json(!forms::highlight(defaults)));
  bool on = forms::highlight(defaults);
  for (const auto& doc : app.docs()) doc->call(forms::highlightCall(on));
  return on;
}

void DocForms::clear() {
  auto ask = forms::clearConfirmation();
  WindowCommands(doc_).confirm(ask.message, ask.detail, ask.button,
                               [](CommandWindow& w) { w.call(std::string(forms::clearCall)); });
}

void DocForms::flatten() {
  auto ask = forms::flattenConfirmation(state_.fieldCount);
  // The question may be answered after the window has closed, so the document is looked up again
  // instead of capturing this.
  WindowCommands(doc_).confirm(ask.message, ask.detail, ask.button, [weak = doc_.weak_from_this()](CommandWindow&) {
    if (auto doc = weak.lock()) doc->forms().runFlatten();
  });
}

// Success is silent here. An error is printed in either mode, but in developer mode no dialog
// follows.
void DocForms::runFlatten() {
  doc_.pageAsync(std::string(forms::flattenScript), Json::object(),
                 whileAlive(doc_.weak_from_this(), [](Doc& doc, std::optional<Json>, std::optional<std::string> error) {
                   if (!error) return;
                   std::fprintf(stderr, "[form] flatten failed: %s\n", error->c_str());
                   if (doc.app().devMode()) return;
                   auto notice = forms::flattenFailed(*error);
                   doc.alert(notice.message, notice.detail);
                 }));
}

// Sets up the save panel, then settles format and name from the user's answer before writeData
// asks the page for the data.
void DocForms::exportData() {
  auto panel = Gtk::FileChooserNative::create("Export Form Data", doc_.window(), Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  panel->set_modal(true);
  formsAddFilters(panel);
  // GTK's panels take no view of ours: the format is a choice of the panel (its first option, JSON, chosen
  // at first), read when the user confirms.
  panel->add_choice(std::string(forms::formatChoice), "Format:",
                    {std::string(forms::formatJsonItem), std::string(forms::formatFdfItem)},
                    {std::string(forms::formatJsonLabel), std::string(forms::formatFdfLabel)});
  panel->set_current_name(forms::proposedName(doc_.url()));
  // A document without a file has no folder to propose, so the panel opens where GTK chooses.
  if (doc_.url()) panel->set_current_folder(Gio::File::create_for_path(doc_.url()->parent_path().string()));
  formsRunPanel(doc_, panel, [](Doc& doc, const Glib::RefPtr<Gtk::FileChooserNative>& p, const std::filesystem::path& file) {
    // The chosen format and the typed name are both passed on to settle the format, and the name
    // is then adjusted to it. The target can therefore differ from the file the panel returned.
    auto format = forms::formatOf(p->get_choice(std::string(forms::formatChoice)).raw(), formsFileName(file));
    auto target = file.parent_path() / forms::nameFor(formsFileName(file), format);
    std::error_code ignored;
    // The panel asked about replacing the name it was given; a name its format changed is asked about here.
    if (target == file || !std::filesystem::exists(target, ignored)) return doc.forms().writeData(target, format);
    auto ask = forms::replaceConfirmation(formsFileName(target), formsFileName(target.parent_path()));
    // Target and format are captured by value, because this handler has returned by the time the
    // question is answered.
    WindowCommands(doc).confirm(ask.message, ask.detail, ask.button, [weak = doc.weak_from_this(), target, format](CommandWindow&) {
      if (auto d = weak.lock()) d->forms().writeData(target, format);
    });
  });
}

// Asks the page for the data first and touches the file only once a string has come back, so a
// failed export leaves an existing file as it was.
void DocForms::writeData(const std::filesystem::path& file, forms::DataFormat format) {
  Json arguments{{"format", std::string(forms::formatArgument(format))}};
  auto done = [file, format](Doc& doc, std::optional<Json> value, std::optional<std::string> error) {
    // An answer that is missing or not a string counts as a failure even when no error text came
    // with it.
    if (!value || !value->is_string()) {
      gtk_widget_error_bell(GTK_WIDGET(doc.window().gobj()));
      std::fprintf(stderr, "[form] export failed: %s\n", error.value_or("").c_str());
      if (doc.app().devMode()) return;
      auto notice = forms::exportFailed(error.value_or(""));
      doc.alert(notice.message, notice.detail);
      return;
    }
    auto written = DiskFile::writeAtomically(file, forms::fileBytes(value->get<std::string>(), format));
    if (!written) {
      auto notice = forms::writeFailed(formsFileName(file), written.error().message());
      doc.alert(notice.message, notice.detail);
    }
  };
  doc_.pageAsync(std::string(forms::exportScript), arguments, whileAlive(doc_.weak_from_this(), done));
}

void DocForms::importData() {
  auto panel = Gtk::FileChooserNative::create(forms::importPanelMessage(), doc_.window(), Gtk::FileChooser::Action::OPEN, "Import", "Cancel");
  panel->set_modal(true);
  formsAddFilters(panel);
  if (doc_.url()) panel->set_current_folder(Gio::File::create_for_path(doc_.url()->parent_path().string()));
  formsRunPanel(doc_, panel, [](Doc& doc, const Glib::RefPtr<Gtk::FileChooserNative>&, const std::filesystem::path& file) {
    doc.forms().readData(file);
  });
}

// The worker thread works from its own copy of the path and never locks the weak reference.
// Locking happens on the main thread, so the last reference to a document cannot be dropped on the
// worker.
void DocForms::readData(const std::filesystem::path& file) {
  // The file is read off the main thread; its text comes back to the window, if it is still open.
  std::thread([weak = std::weak_ptr<Doc>(doc_.weak_from_this()), file] {
    auto text = forms::readDataFile(file);
    runOnMain([weak, file, text = std::move(text)] {
      auto doc = weak.lock();
      if (!doc) return;
      if (!text) return doc->alert(text.error().message, text.error().detail);
      auto done = [name = formsFileName(file)](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
        // The error is just logged; whether the user sees a notice is decided separately, from the
        // returned value and the file's name.
        if (error) std::fprintf(stderr, "[form] import failed: %s\n", error->c_str());
        if (auto notice = forms::importNotice(value, name)) d.alert(notice->message, notice->detail);
      };
      doc->pageAsync(std::string(forms::importScript), Json{{"text", *text}}, whileAlive(doc->weak_from_this(), done));
    });
  }).detach();
}

}  // namespace quova

