// The Tool Chest window's exchange commands: its sets written as Revu tool sets, the whole chest
// written to and read from Tool Chest files, Revu tool sets brought in and merged, and the Project
// Tools pull-down.
#include <gtkmm.h>

#include "app/chest/ToolChestWindow.hpp"
#include "app/chest/ToolSetImporter.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/chest/ProjectTools.hpp"
#include "app/sync/DocSync.hpp"
#include "core/chest/ToolChestFile.hpp"
#include "core/chest/ToolChestTransfer.hpp"
#include "core/chest/ToolSetExport.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

// Suffixes come without their dot, and GTK matches them in upper or lower case.
Glib::RefPtr<Gtk::FileFilter> chestExchangeFilter(const std::string& name, std::initializer_list<const char*> suffixes) {
  auto filter = Gtk::FileFilter::create();
  filter->set_name(name);
  for (const char* suffix : suffixes) filter->add_suffix(suffix);
  return filter;
}

// Collects the local paths of the chosen files. g_list_model_get_item returns a new reference for
// each file, which GObjectPtr holds for one turn of the loop. A file without a local path, such as
// one on a remote mount, gives a null path and is left out.
std::vector<fs::path> chestExchangeChosen(const Glib::RefPtr<Gtk::FileChooserNative>& chooser) {
  std::vector<fs::path> files;
  auto list = chooser->get_files();
  for (guint i = 0; list && i < list->get_n_items(); ++i) {
    GObjectPtr<GFile> file(static_cast<GFile*>(g_list_model_get_item(list->gobj(), i)));
    if (!file) continue;
    if (GCharPtr path{g_file_get_path(file.get())}) files.emplace_back(path.get());
  }
  return files;
}

// The panel's title: its message on one line.
std::string chestExchangeTitle(std::string message) {
  for (char& c : message)
    if (c == '\n') c = ' ';
  return message;
}

}  // namespace

// Shows a notice without waiting for its answer. The handler holds the dialog, and so keeps it
// open, until the response moves the pointer out. It captures nothing of this window, so unlike
// the other handlers here it needs no lifetime_ guard.
void ToolChestWindow::inform(const std::string& title, const std::string& detail) {
  auto dialog = std::make_shared<Gtk::MessageDialog>(*sheet_, title, false, Gtk::MessageType::INFO, Gtk::ButtonsType::OK, true);
  if (!detail.empty()) dialog->set_secondary_text(detail);
  auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
  dialog->signal_response().connect([held](int) {
    auto self = std::move(*held);
    if (self) self->hide();
  });
  dialog->present();
  if (alertShown) alertShown(*dialog);
}

// --- Revu tool sets -----------------------------------------------------------------------------------

void ToolChestWindow::writeBTX(const std::vector<Json>& entries, const std::string& title, const fs::path& file,
                               std::function<void(ToolSetExport::Written)> done) {
  // Has the page turn the entries into tool set text, writes that text to the file and reports
  // through done. With the document gone, done runs before this method returns; otherwise it runs
  // later, when the page answers. Callers have to work with both orders.
  auto doc = doc_.lock();
  if (!doc) {
    done({0, {}, std::string("No document window.")});
    return;
  }
  doc->pageAsync(std::string(ToolSetExport::kCall), Json{{"entries", entries}, {"title", title}},
                 lifetime_.guard([file, done](std::optional<Json> value, std::optional<std::string> error) {
                   auto answer = ToolSetExport::readAnswer(value, error);
                   // Text is present only when there is something to write. If writing fails, the
                   // page's result is dropped for one that carries just the write error; without
                   // text, the result read from the answer goes on unchanged.
                   if (answer.text)
                     if (auto written = ToolSetExport::writeFile(file, *answer.text); !written) {
                       done({0, {}, written.error()});
                       return;
                     }
                   done(std::move(answer.result));
                 }));
}

void ToolChestWindow::exportSet() {
  // Comes before the selection is read, so that what stands in the window's fields is in the set
  // when its entries are taken.
  applyFields();
  const auto sel = selected();
  if (!sel.set || sel.set->tools.empty()) return;
  auto set = sel.set;
  // Taken before the chooser opens and copied into its handler, so the picture warning and the
  // written file rest on the same entries. The title is read from the set only once a file is
  // chosen.
  const auto entries = ToolSetExport::entries(*set);
  chooser_ = Gtk::FileChooserNative::create(
      chestExchangeTitle(ToolSetExport::withPictureWarning(
          "Revu imports it with Tool Chest \u25B8 Manage Tool Sets \u25B8 Import.", entries)),
      *sheet_, Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  chooser_->set_modal(true);
  chooser_->add_filter(chestExchangeFilter("Revu tool sets (.btx)", {"btx"}));
  chooser_->set_current_name(ToolSetExport::fileName(set->name));
  chooser_->signal_response().connect(lifetime_.guard([this, set, entries](int response) {
    // GTK doesn't keep a native chooser alive by itself, so chooser_ holds it while it is open.
    // Moving it to a local empties the member and lets the chooser go when the handler returns,
    // also after Cancel.
    auto chooser = std::move(chooser_);
    if (response != Gtk::ResponseType::ACCEPT || !chooser) return;
    auto file = chooser->get_file();
    if (!file || file->get_path().empty()) return;
    const fs::path path = file->get_path();
    // The document may have closed while the chooser was open. Checked here, this gets its own
    // notice instead of an export report.
    if (doc_.expired()) {
      inform("Nothing exported", "No document window.");
      return;
    }
    writeBTX(entries, ToolSetExport::title(*set), path, [this, path](ToolSetExport::Written written) {
      auto report = ToolSetExport::report(written, ToolSetExport::fileWhat(path.filename().string()));
      inform(report.title, report.detail);
    });
  }));
  chooser_->show();
}

void ToolChestWindow::exportAllSets() {
  applyFields();
  std::vector<ToolChestModel::SetRef> sets;
  // The entries of all sets together serve only the chooser's picture warning; each set's own
  // entries are made again when its turn comes.
  std::vector<Json> all;
  for (const auto& set : model_.sets())
    if (!set->tools.empty()) {
      sets.push_back(set);
      auto entries = ToolSetExport::entries(*set);
      all.insert(all.end(), entries.begin(), entries.end());
    }
  // Empty sets were left out above, so a chest holding nothing but empty sets ends here too.
  if (sets.empty()) {
    beep();
    return;
  }
  chooser_ = Gtk::FileChooserNative::create(
      chestExchangeTitle(ToolSetExport::withPictureWarning(
          "Choose a folder: each set is written as its own Revu tool set (.btx).", all)),
      *sheet_, Gtk::FileChooser::Action::SELECT_FOLDER, "Export", "Cancel");
  chooser_->set_modal(true);
  chooser_->set_create_folders(true);
  chooser_->signal_response().connect(lifetime_.guard([this, sets](int response) {
    auto chooser = std::move(chooser_);
    if (response != Gtk::ResponseType::ACCEPT || !chooser) return;
    auto folder = chooser->get_file();
    if (!folder || folder->get_path().empty()) return;
    // The sets go one after another, each once the previous one is written.
    struct Run {
      std::vector<ToolChestModel::SetRef> sets;
      std::vector<std::string> names;
      fs::path folder;
      std::size_t next = 0;
      ToolSetExport::Written totals;
      std::vector<std::string> errors;
    };
    // Shared by the step and its callbacks, because the handler returns while the page is still
    // working on a set.
    auto run = std::make_shared<Run>();
    run->sets = sets;
    std::vector<std::string> setNames;
    for (const auto& set : sets) setNames.push_back(set->name);
    // Names are made for the whole list at once, so that equal set names can be told apart before
    // anything is written. The step relies on names[i] belonging to sets[i].
    run->names = ToolSetExport::distinctFileNames(setNames);
    run->folder = folder->get_path();
    // The function holds a pointer to itself so that a callback can start the next turn. With
    // three sets, turns one to three write the sets at 0, 1 and 2, and the fourth finds next at 3
    // and shows a single report for all of them.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, run, step] {
      if (run->next >= run->sets.size()) {
        auto keep = std::move(*step);  // ends the cycle the step holds on itself
        auto report = ToolSetExport::report(ToolSetExport::total(run->totals, run->errors),
                                            ToolSetExport::setsWhat(run->sets.size(), run->folder.filename().string()));
        inform(report.title, report.detail);
        return;
      }
      const auto& set = *run->sets[run->next];
      const std::string title = ToolSetExport::title(set);
      const fs::path file = run->folder / run->names[run->next];
      // Moved on before the write, because done may run inside writeBTX. If it moved afterwards,
      // that nested turn would take the same set again.
      ++run->next;
      writeBTX(ToolSetExport::entries(set), title, file, [run, step, title](ToolSetExport::Written written) {
        // An error is added up like any other result and the next set still gets its turn, so one
        // failed set doesn't stop the rest.
        ToolSetExport::addUp(run->totals, run->errors, title, written);
        if (*step) (*step)();
      });
    };
    (*step)();
  }));
  chooser_->show();
}

// --- The Tool Chest file ------------------------------------------------------------------------------

void ToolChestWindow::exportChestFile() {
  applyFields();
  chooser_ = Gtk::FileChooserNative::create(chestExchangeTitle(ToolChestTransfer::exportMessage(model_.flattened())),
                                            *sheet_, Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  chooser_->set_modal(true);
  chooser_->add_filter(chestExchangeFilter("Tool Chest files (.json)", {"json"}));
  chooser_->set_current_name(std::string(ToolChestTransfer::kFileName));
  chooser_->signal_response().connect(lifetime_.guard([this](int response) {
    auto chooser = std::move(chooser_);
    if (response != Gtk::ResponseType::ACCEPT || !chooser) return;
    auto file = chooser->get_file();
    if (!file || file->get_path().empty()) return;
    // The chest is flattened again here, so the file gets the model as it is once the place is
    // chosen, while the message used the model from before. Only a failure brings a notice.
    if (auto written = ToolChestFile::write(model_.flattened(), file->get_path()); !written)
      inform("Couldn't export the Tool Chest", written.error().message);
  }));
  chooser_->show();
}

void ToolChestWindow::importChest() {
  chooser_ = Gtk::FileChooserNative::create(ToolChestTransfer::importMessage(), *sheet_, Gtk::FileChooser::Action::OPEN,
                                            "Import", "Cancel");
  chooser_->set_modal(true);
  chooser_->set_select_multiple(true);
  chooser_->add_filter(chestExchangeFilter("Tool Chests and tool sets (.json, .btx, .xml, .zip, .bpx)",
                                           {"json", "btx", "xml", "zip", "bpx"}));
  chooser_->signal_response().connect(lifetime_.guard([this](int response) {
    auto chooser = std::move(chooser_);
    if (response != Gtk::ResponseType::ACCEPT || !chooser) return;
    // Two kinds of file take two routes: chest files are read right here, while tool sets go
    // through the importer and come back later. Both end in one mergeIncoming call, so choosing
    // one .json and two .btx files gives one merge and one report.
    auto split = ToolChestTransfer::split(chestExchangeChosen(chooser));
    std::vector<Json> incoming;
    std::vector<std::string> failures;
    for (const auto& file : split.chestFiles) {
      // An unreadable file adds its message to the failures, and the files after it are still
      // read.
      auto read = ToolChestFile::read(file);
      if (read) incoming.insert(incoming.end(), read->begin(), read->end());
      else failures.push_back(read.error().message);
    }
    auto doc = doc_.lock();
    // Chest files need no document, so with nothing for the importer the merge happens at once.
    if (split.toolSetFiles.empty() || !doc) {
      mergeIncoming(incoming, failures);
      return;
    }
    ToolSetImporter::importToolSets(*doc, split.toolSetFiles,
                                    lifetime_.guard([this, incoming, failures](ToolSetImportResult result) mutable {
                                      // Adds to the lambda's own copies of both lists, which is
                                      // why it is mutable: they already hold what the chest files
                                      // gave.
                                      ToolChestTransfer::takeConverted(incoming, failures, result);
                                      mergeIncoming(incoming, failures);
                                    }));
  }));
  chooser_->show();
}

// Merges into the model, refreshes the window, stores the chest and only then reports. It also
// runs with an empty list, as when no file could be read, so that the failures still reach the
// user.
void ToolChestWindow::mergeIncoming(const std::vector<Json>& incoming, const std::vector<std::string>& failures) {
  // Pending edits go in before the merge changes the model and the window is refreshed from it.
  applyIfEdited();
  const auto merged = model_.merge(incoming);
  ToolChestModel::Outcome outcome;
  // Set without looking at what the merge did, so the refresh doesn't depend on whether entries
  // were added.
  outcome.changed = true;
  showOutcome(outcome);
  model_.store();
  auto report = ToolChestTransfer::report(merged, failures);
  inform(report.title, report.detail);
}

// --- Project tools ------------------------------------------------------------------------------------

void ToolChestWindow::showProject(std::optional<std::string> projectName, std::vector<Json> tools) {
  projectName_ = std::move(projectName);
  projectTools_ = std::move(tools);
}

// Answers from the document's sync link first, then from the values showProject set. No name means
// not connected, and that is also the answer once the document is gone, even if showProject was
// called.
ToolChestWindow::Project ToolChestWindow::project() const {
  auto doc = doc_.lock();
  if (!doc) return {};
  if (const auto& link = doc->sync().link()) {
    const Json& tools = doc->sync().projectTools();
    return {link->projectName, std::vector<Json>(tools.begin(), tools.end())};
  }
  if (projectName_) return {projectName_, projectTools_};
  return {};
}

// Rebuilds the pull-down from nothing, because its items depend on the selection and on the
// project's tools at that moment.
void ToolChestWindow::fillProjectMenu() {
  while (auto* child = projectBox_.get_first_child()) projectBox_.remove(*child);
  const auto shown = project();
  const bool linked = shown.name.has_value();
  auto items = ProjectTools::menu(ProjectTools::subject(selected()), linked, linked ? shown.tools : std::vector<Json>{});
  bool removals = false;
  for (const auto& item : items) {
    // The flag puts the separator and heading before the first removal only: two removable tools
    // give one separator, one heading and two buttons.
    if (item.kind == ProjectTools::Item::Kind::remove && !removals) {
      removals = true;
      projectBox_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
      auto* heading = Gtk::make_managed<Gtk::Label>("Remove from Project Tools");
      heading->set_xalign(0);
      heading->set_margin_start(8);
      heading->set_margin_top(4);
      heading->add_css_class("dim-label");
      projectBox_.append(*heading);
    }
    if (item.kind == ProjectTools::Item::Kind::removeAll)
      projectBox_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    if (item.kind == ProjectTools::Item::Kind::note) {
      // The note is text, not a control: it says how to connect.
      auto* note = Gtk::make_managed<Gtk::Label>(item.title);
      note->set_xalign(0);
      note->set_margin(8);
      // Has to follow set_margin, which sets all four sides and would put the start back to 8.
      note->set_margin_start(17);  // in line with the buttons' titles
      note->set_sensitive(false);
      // Set without the check for an empty tooltip that the buttons below have.
      setTooltipText(*note, item.tooltip);
      projectBox_.append(*note);
      continue;
    }
    auto* button = Gtk::make_managed<Gtk::Button>(item.title);
    button->add_css_class("flat");
    if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) label->set_xalign(0);
    if (item.kind == ProjectTools::Item::Kind::remove) button->set_margin_start(12);
    button->set_sensitive(item.enabled);
    if (!item.tooltip.empty()) setTooltipText(*button, item.tooltip);
    if (item.kind == ProjectTools::Item::Kind::share) {
      button->signal_clicked().connect([this] {
        projectPopover_.popdown();
        shareWithProject();
      });
    } else {
      // The key is copied into the handler, since the item list is gone by the time of a click. A
      // null key is sent as an empty array, so the page gets a list and not null.
      button->signal_clicked().connect([this, key = item.key] {
        projectPopover_.popdown();
        removeFromProject(key.is_null() ? Json::array() : key);
      });
    }
    projectBox_.append(*button);
  }
}

// Asks before sharing, because the tools go to the project. The entries are gathered once, and the
// handler keeps that copy, so what is sent is what the question described even if the selection
// changes meanwhile.
void ToolChestWindow::shareWithProject() {
  applyFields();
  const auto shared = ProjectTools::sharedEntries(selected());
  // Checked before asking, so the user isn't asked about a share that couldn't be sent.
  if (shared.empty() || doc_.expired()) {
    beep();
    return;
  }
  auto question = ProjectTools::shareQuestion(shared, project().name);
  auto dialog = std::make_shared<Gtk::MessageDialog>(*sheet_, question.title, false, Gtk::MessageType::QUESTION,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(question.detail);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->add_button("Share", Gtk::ResponseType::ACCEPT);
  dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
  dialog->signal_response().connect(lifetime_.guard([this, held, shared](int response) {
    // Emptied on the first response, so the tools can't be sent twice from one question.
    auto self = std::move(*held);
    if (!self) return;
    self->hide();
    if (response == Gtk::ResponseType::ACCEPT) sendProject("share", shared);
  }));
  dialog->present();
  if (alertShown) alertShown(*dialog);
}

// Sends at once, with no question of its own; the keys come straight from the menu item that was
// clicked.
void ToolChestWindow::removeFromProject(const Json& keys) { sendProject("remove", keys); }

// The one way to the page for both project commands. It doesn't wait for the answer and does
// nothing if the document has gone.
void ToolChestWindow::sendProject(const std::string& operation, const Json& arg) {
  auto doc = doc_.lock();
  if (!doc) return;
  doc->pageAsync(ProjectTools::call(operation), Json{{"arg", arg}},
                 lifetime_.guard([this, operation](std::optional<Json>, std::optional<std::string> error) {
                   // The returned value is ignored and success stays silent; only an error is
                   // shown, under a title that depends on the operation.
                   if (error) inform(ProjectTools::failureTitle(operation), *error);
                 }));
}

}  // namespace quova
