/*
 * Imports tool sets in stages: pick files, read them on a background queue, convert the texts
 * through the document's page, then ask before storing. A shared Run carries one import along, and
 * its texts and result are filled on the main loop. convertNext sends one text and is called again
 * from its answer, until end closes the progress and reports. Between stages the Doc is held
 * weakly, so a closed document ends the import without a result.
 */
#include "app/chest/ToolSetImporter.hpp"

#include <atomic>
#include <cstdio>

#include "app/chest/ImportProgress.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/chest/ToolSetFiles.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/process/Unzip.hpp"

namespace quova::ToolSetImporter {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPanelMessage =
    "Choose a tool set exported from Revu's Tool Chest (.btx), a .zip containing one, or a Revu profile (.bpx) "
    "for its tool sets.";

// Reading and expanding run here, one import at a time.
SerialQueue& queue() {
  static SerialQueue q("quova.chest");
  return q;
}

// One import from its files to its result. Held by the work on the queue and by the engine calls;
// it holds its window's controller weakly.
struct Run : std::enable_shared_from_this<Run> {
  std::weak_ptr<Doc> doc;
  std::vector<fs::path> files;
  Done done;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  // Read on the queue's thread as well as the main loop, hence atomic.
  std::atomic<bool> cancelled = false;
  std::unique_ptr<ImportProgress> progress;
  std::vector<PendingText> texts;
  std::size_t next = 0;
  ToolSetImportResult result;

  // A text already with the engine is not interrupted: its answer still arrives, and convertNext
  // then ends the run.
  void cancel() {
    cancelled = true;
    g_cancellable_cancel(cancellable.get());
  }

  void start(Doc& d) {
    auto self = shared_from_this();
    // The run owns the progress, which holds this callback, so a strong pointer here would form a
    // cycle.
    progress = std::make_unique<ImportProgress>(d.window(), [weak = weak_from_this()] {
      if (auto run = weak.lock()) run->cancel();
    });
    queue().async([self] {
      Unzip unzip(std::string(Unzip::defaultProgram), self->cancellable.get());
      auto read = ToolSetFiles::read(self->files, unzip, [self](const std::string& what, double done) {
        // Widgets belong to the main loop. Reading fills the first half of the bar, so a finished
        // read shows 0.5.
        runOnMain([self, what, done] {
          if (self->progress) self->progress->update(what, done / 2);
        });
        return !self->cancelled;
      });
      runOnMain([self, read = std::move(read)]() mutable {
        self->texts = std::move(read.texts);
        self->result.notes = std::move(read.notes);
        self->convertNext();
      });
    });
  }

  // Sends the next text to the engine; the one after it goes when this answer has arrived.
  void convertNext() {
    auto d = doc.lock();
    // Tested before completion, so a cancelled run reports nothing even when its last text has
    // been converted.
    if (cancelled || !d) return end(false);
    // Having no texts ends here too, before the division by their count. A result that is too
    // large skips the remaining texts but still goes to `done`.
    if (next >= texts.size() || result.tooLarge) return end(true);
    const PendingText& text = texts[next];
    // Conversion fills the second half: with 4 texts, the third (`next` is 2) shows 0.75.
    progress->update("Converting \u201C" + text.name + "\u201D\u2026",
                     0.5 + 0.5 * static_cast<double>(next) / static_cast<double>(texts.size()));
    d->pageAsync("return window.quova.importToolSet(text, name)", Json{{"text", text.text}, {"name", text.name}},
                 [self = shared_from_this()](std::optional<Json> value, std::optional<std::string> error) {
                   // `next` still points at the text this answer belongs to, so it moves on only
                   // afterwards.
                   ToolSetImport::takeAnswer(self->result, self->texts[self->next].name, value, error);
                   ++self->next;
                   self->convertNext();
                 });
  }

  void end(bool finished) {
    if (progress) progress->finish();
    progress.reset();
    if (finished && done) done(std::move(result));
    done = nullptr;
  }
};

}  // namespace

void importToolSet(Doc& doc) {
  // GTK doesn't keep a native chooser alive while it is shown; this reference does, until the
  // response.
  static Glib::RefPtr<Gtk::FileChooserNative> panel;
  panel = Gtk::FileChooserNative::create(kPanelMessage, doc.window(), Gtk::FileChooser::Action::OPEN, "Import",
                                         "Cancel");
  panel->set_modal(true);
  panel->set_select_multiple(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Tool sets (.btx, .zip, .bpx, XML)");
  filter->add_suffix("btx");
  filter->add_suffix("zip");
  filter->add_suffix("bpx");
  filter->add_suffix("xml");
  filter->add_mime_type("application/zip");
  filter->add_mime_type("application/xml");
  filter->add_mime_type("text/xml");
  panel->add_filter(filter);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  panel->signal_response().connect([weak](int response) {
    auto chosen = panel;
    panel.reset();
    auto doc = weak.lock();
    if (!doc || response != Gtk::ResponseType::ACCEPT) return;
    std::vector<fs::path> files;
    auto list = chosen->get_files();
    for (guint i = 0; list && i < list->get_n_items(); ++i) {
      GObjectPtr<GFile> file(static_cast<GFile*>(g_list_model_get_item(list->gobj(), i)));
      if (!file) continue;
      // A file without a local path gives null and is left out.
      if (GCharPtr path{g_file_get_path(file.get())}) files.emplace_back(path.get());
    }
    if (files.empty()) return;
    importToolSets(*doc, std::move(files), [weak](ToolSetImportResult result) {
      if (auto doc = weak.lock()) present(*doc, result);
    });
  });
  panel->show();
}

void importToolSets(Doc& doc, std::vector<fs::path> files, Done done) {
  // The queued job takes its own reference in start, so the run outlives this call.
  auto run = std::make_shared<Run>();
  run->doc = doc.weak_from_this();
  run->files = std::move(files);
  run->done = std::move(done);
  run->start(doc);
}

std::shared_ptr<Gtk::MessageDialog> present(Doc& doc, const ToolSetImportResult& result) {
  auto question = ToolSetImport::question(result);
  if (!question.offersImport) {
    doc.alert(question.title, question.detail);
    return nullptr;
  }
  // In dev mode the question is printed instead of shown, so no tools are added.
  if (doc.app().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", question.title.c_str(), question.detail.c_str());
    return nullptr;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), question.title, false, Gtk::MessageType::QUESTION,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(question.detail);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->add_button("Import", Gtk::ResponseType::ACCEPT);
  dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  // Gathered now, because the answer comes after this call and `result` is only borrowed.
  auto tools = ToolSetImport::gatheredTools(result);
  // The dialog keeps itself alive until it is answered.
  auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
  dialog->signal_response().connect([held, tools = std::move(tools)](int response) {
    // Taking the pointer out breaks the cycle between the dialog and its handler, and a second
    // response finds it empty. An answer other than Import leaves the chest alone.
    auto self = std::move(*held);
    if (!self) return;
    self->hide();
    if (response == Gtk::ResponseType::ACCEPT) addToChest(tools);
  });
  dialog->present();
  return dialog;
}

// Reads the whole chest and writes it back, with no check for duplicates here: 3 saved tools and 2
// new ones are passed on as 5.
void addToChest(const std::vector<Json>& tools) {
  auto chest = Settings::toolChest();
  chest.insert(chest.end(), tools.begin(), tools.end());
  Settings::setToolChest(chest);
}

}  // namespace quova::ToolSetImporter
