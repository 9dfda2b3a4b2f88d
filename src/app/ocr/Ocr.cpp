/*
 * Carries a run from sheet to sheet as a chain of callbacks around one shared OcrRunState. run
 * checks what it needs and starts ocrNext, which reads a sheet on the queue and returns to the
 * main thread in ocrSheetRead; that hands the words to the engine and calls ocrNext again. When no
 * sheet is left or the run is cancelled, ocrFinish stores the sidecar, may have the text layer
 * written and saved, and ocrEnd reports. The lists of runs, panels, dialogs and reviewed documents
 * are main-thread state without locks; the cancel flag is atomic because the reading thread looks
 * at it.
 */
#include "app/ocr/Ocr.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <expected>

#include <glib.h>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "app/ocr/OcrDialog.hpp"
#include "app/ocr/OcrProgress.hpp"
#include "core/document/DiskFile.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Subscription.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/ocr/OcrSource.hpp"

namespace quova::Ocr {

bool devRun = false;

namespace {

using OcrClock = std::chrono::steady_clock;

constexpr const char* kOcrIndexFolder = "text-index";

void ocrLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

long long ocrMsSince(OcrClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(OcrClock::now() - t).count();
}

// One queue serves all documents, so sheets of two runs going at once are read in turn.
SerialQueue& ocrQueue() {
  static SerialQueue queue("quova.ocr");
  return queue;
}

// The documents with a run going, held weakly: a closed one is forgotten.
std::vector<std::weak_ptr<Doc>>& ocrRunning() {
  static std::vector<std::weak_ptr<Doc>> running;
  return running;
}

// Removes the document's entry and, on the way, those of closed documents. With a null doc only
// the closed ones go, since a locked entry is never null.
void ocrForget(std::vector<std::weak_ptr<Doc>>& set, const Doc* doc) {
  std::erase_if(set, [doc](const std::weak_ptr<Doc>& w) {
    auto d = w.lock();
    return !d || d.get() == doc;
  });
}

// The panels of the runs going, by document.
std::vector<std::pair<std::weak_ptr<Doc>, std::shared_ptr<OcrProgress>>>& ocrPanels() {
  static std::vector<std::pair<std::weak_ptr<Doc>, std::shared_ptr<OcrProgress>>> panels;
  return panels;
}

// The dialogs made, kept until the next one is made.
std::vector<std::shared_ptr<OcrDialog>>& ocrDialogs() {
  static std::vector<std::shared_ptr<OcrDialog>> dialogs;
  return dialogs;
}

// The developer harness runs: the flag set, or a launch with "--ocr".
bool ocrDevRun(const Doc& doc) { return devRun || doc.app().args().has("--ocr"); }

// Every message of the feature: a line under "--ocr", else an alert on the window.
void ocrAlert(Doc& doc, const std::string& title, const std::string& text) {
  if (ocrDevRun(doc)) return ocrLine("[ocr] " + title + ": " + text);
  doc.alert(title, text);
}

// One run's state, shared by its steps.
struct OcrRunState {
  // Weak, so a long run does not keep a closed document alive; each step locks it again and must
  // cope with none.
  std::weak_ptr<Doc> doc;
  std::deque<Json> left;
  std::size_t total = 0;
  // Sheets started so far, counting the one being read, so it is 1 during the first sheet.
  std::size_t k = 0;
  // Held apart from the run so that the panel's Cancel can keep the flag alone. If it held the
  // run, run, panel and callback would keep each other alive.
  std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  OcrRun::Report report;
  OcrClock::time_point started = OcrClock::now();
  OcrClock::time_point sheetStarted = OcrClock::now();
  RunOptions options;
  std::function<void(const OcrRun::Report&)> done;
  std::shared_ptr<OcrSource> source;
  std::shared_ptr<OcrProgress> panel;
  // Listens for the outcome of the save after the text layer; replaced by an empty one before the
  // run ends.
  Subscription saveAnswer;
};

// Declared ahead because ocrSheetRead and ocrNext lead to each other.
void ocrNext(const std::shared_ptr<OcrRunState>& run);

// Also drops the panel entries of closed documents. A run without a panel matches no entry, as the
// list only gets real panels.
void ocrClosePanel(OcrRunState& run, Doc* doc) {
  if (run.panel) run.panel->close();
  std::erase_if(ocrPanels(), [&](const auto& e) { return e.second == run.panel || e.first.expired(); });
  (void)doc;
}

// The panel closes before the closing message appears. done is called for quiet and developer runs
// too, which get no message.
void ocrEnd(const std::shared_ptr<OcrRunState>& run, Doc& doc, bool embedded) {
  ocrClosePanel(*run, &doc);
  if (!run->options.quiet && !ocrDevRun(doc)) {
    auto m = OcrRun::summary(run->report, embedded);
    ocrAlert(doc, m.title, m.text);
  }
  if (run->done) run->done(run->report);
}

// The document leaves the running list first, so running() is already false while the sidecar and
// the text layer are written; the panel stays until ocrEnd.
void ocrFinish(const std::shared_ptr<OcrRunState>& run) {
  auto doc = run->doc.lock();
  ocrForget(ocrRunning(), doc.get());
  run->report.ms = ocrMsSince(run->started);
  run->report.cancelled = run->cancelled->load();
  // With the document closed there is no engine left to ask for the sidecar, so only the panel and
  // done are served.
  if (!doc) {
    if (run->panel) run->panel->close();
    if (run->done) run->done(run->report);
    return;
  }
  // Stored after a cancelled run as well, so the sheets read before Cancel are not lost.
  storeSidecar(*doc, [run] {
    auto doc = run->doc.lock();
    if (!doc) return;
    // The layer needs the user's choice, a run that was not cancelled and at least one sheet the
    // engine accepted. Cancelling after 3 of 10 sheets thus writes the sidecar but leaves the
    // drawing as it is.
    const bool embed = run->options.embed && !run->report.cancelled && !run->report.pages.empty();
    if (!embed) return ocrEnd(run, *doc, false);
    if (run->panel) run->panel->setText(OcrRun::kWritingLayer);
    Json pages = Json::array();
    for (auto p : run->report.pages) pages.push_back(p);
    doc->pageAsync(OcrRun::kEmbed, Json{{"p", pages}}, [run](std::optional<Json>, std::optional<std::string> error) {
      auto doc = run->doc.lock();
      if (!doc) return;
      // Nothing is saved when the layer fails, and the alert is shown even for a quiet run.
      if (error) {
        run->report.failed = *error;
        ocrClosePanel(*run, doc.get());
        ocrAlert(*doc, OcrRun::kLayerFailedTitle, *error);
        if (run->done) run->done(run->report);
        return;
      }
      if (ocrDevRun(*doc)) return ocrEnd(run, *doc, false);
      // The closing message tells of the save only once the engine has saved; a failed save has the
      // document's own alert, and the message leaves the sentence out.
      run->saveAnswer = doc->messages().add({"saved", "saveFailed"}, [run](const Json&, const std::string& type) {
        auto doc = run->doc.lock();
        if (!doc) return;
        run->saveAnswer = Subscription();
        ocrEnd(run, *doc, type == "saved");
      });
      // The listener is in place before save is called, so an early answer is not missed. When
      // save returns false the run ends here without waiting for one.
      if (!doc->save()) {
        run->saveAnswer = Subscription();
        ocrEnd(run, *doc, false);
      }
    });
  });
}

// Main-thread half of a sheet: takes the reading's result, sends the words to the engine and moves
// on. A closed document or a cancelled reading ends the run; any other failure costs only this
// sheet.
void ocrSheetRead(const std::shared_ptr<OcrRunState>& run, const Json& record,
                  std::expected<OcrSource::Sheet, OcrSource::Failure> read) {
  auto doc = run->doc.lock();
  if (!doc) {
    run->cancelled->store(true);
    return ocrFinish(run);
  }
  const long long index = OcrRun::recordIndex(record);
  const std::string name = OcrRun::recordName(record);
  if (!read) {
    if (read.error().cancelled) {
      run->cancelled->store(true);
      return ocrFinish(run);
    }
    // Keeps the latest message only: a later sheet that fails replaces it, and one that succeeds
    // does not clear it.
    run->report.failed = read.error().message;
    ocrLine("[ocr] " + name + ": " + read.error().message);
    return ocrNext(run);
  }
  const long long words = static_cast<long long>(read->words.size());
  if (ocrDevRun(*doc)) ocrLine(OcrRun::sheetLine(index, words, ocrMsSince(run->sheetStarted), read->tiles, read->width, read->height));
  // The same region that ocrNext gave to the reader, passed on with the words; none unless the run
  // asked for regions.
  auto region = run->options.region ? OcrRun::recordRegion(record) : std::nullopt;
  Json args{{"s", OcrRun::recordSheet(record)},
            {"w", read->words},
            {"o", OcrRun::wordOptions(OcrSource::engineName(), run->options.keep, region)}};
  const int tiles = read->tiles;
  // The next sheet starts only once the engine has answered, so by the time ocrFinish asks for the
  // sidecar every sheet's words have been dealt with. A sheet the engine refuses is logged and
  // left out of the report's counts.
  doc->pageAsync(OcrRun::kSetWords, args, [run, index, name, words, tiles](std::optional<Json>, std::optional<std::string> error) {
    if (error) {
      ocrLine("[ocr] " + name + ": " + *error);
    } else {
      run->report.pages.push_back(index);
      run->report.words += words;
      run->report.perPage[index] = words;
      run->report.tiles += tiles;
    }
    ocrNext(run);
  });
}

// Cancel is looked at before each sheet, and the reader gets the same flag to look at during one.
void ocrNext(const std::shared_ptr<OcrRunState>& run) {
  if (run->left.empty() || run->cancelled->load()) return ocrFinish(run);
  Json record = std::move(run->left.front());
  run->left.pop_front();
  run->k += 1;
  // The first number is sheets finished, the text names the one beginning: for the third of 10,
  // update gets 2 and 10 while progressText gets 3 and 10.
  if (run->panel) run->panel->update(static_cast<long long>(run->k) - 1, static_cast<long long>(run->total),
                                     OcrRun::progressText(OcrRun::recordName(record), run->k, run->total));
  auto region = run->options.region ? OcrRun::recordRegion(record) : std::nullopt;
  run->sheetStarted = OcrClock::now();
  const long long index = OcrRun::recordIndex(record);
  // The job touches the source and the flag but not the document, which belongs to the main
  // thread. The captured run keeps both alive until the result is delivered.
  ocrQueue().async([run, record = std::move(record), region, index] {
    auto read = run->source->read(index, region, *run->cancelled);
    runOnMain([run, record, read = std::move(read)]() mutable { ocrSheetRead(run, record, std::move(read)); });
  });
}

}  // namespace

bool running(const Doc& doc) {
  ocrForget(ocrRunning(), nullptr);
  for (const auto& w : ocrRunning())
    if (auto d = w.lock(); d.get() == &doc) return true;
  return false;
}

// The pointer is borrowed from the panel list and is good only until the run's panel is closed and
// dropped.
OcrProgress* progressOf(const Doc& doc) {
  for (const auto& [weak, panel] : ocrPanels())
    if (auto d = weak.lock(); d.get() == &doc) return panel.get();
  return nullptr;
}

// Checks for sheets, then the recogniser, then a file to read from; each early end still calls
// done with a report, and quiet leaves out only the alert. Once started, it returns at once and
// done comes later.
void run(Doc& doc, std::vector<Json> pages, RunOptions options, std::function<void(const OcrRun::Report&)> done) {
  if (pages.empty()) {
    if (!options.quiet) ocrAlert(doc, OcrRun::kNoSheetsTitle, OcrRun::kNoSheetsText);
    if (done) done(OcrRun::Report{});
    return;
  }
  // The recogniser's module is opened here, at the first run; without it nothing can be read.
  if (auto module = OcrSource::module(); !module) {
    if (!options.quiet) ocrAlert(doc, OcrSource::kUnavailableTitle, module.error());
    OcrRun::Report report;
    report.failed = module.error();
    if (done) done(report);
    return;
  }
  std::shared_ptr<OcrSource> source;
  // The reader works from the file on disk, so a document without one gets no source and the user
  // is told to save first.
  if (doc.url()) source = OcrSource::open(*doc.url(), doc.pageCount(), pages);
  if (!source) {
    if (!options.quiet) ocrAlert(doc, OcrRun::kSaveFirstTitle, OcrRun::kSaveFirstText);
    OcrRun::Report report;
    report.failed = OcrRun::kUnsavedChanges;
    if (done) done(report);
    return;
  }
  auto state = std::make_shared<OcrRunState>();
  state->doc = doc.shared_from_this();
  state->left.assign(pages.begin(), pages.end());
  // Kept separately because left shrinks as sheets are taken.
  state->total = pages.size();
  state->options = options;
  state->done = std::move(done);
  state->source = std::move(source);
  ocrRunning().push_back(doc.shared_from_this());
  if (!options.quiet && !ocrDevRun(doc)) {
    state->panel = std::make_shared<OcrProgress>(doc);
    state->panel->onCancel = [flag = state->cancelled] { flag->store(true); };
    ocrPanels().emplace_back(doc.shared_from_this(), state->panel);
    state->panel->show();
  }
  ocrNext(state);
}

void recognize(Doc& doc) {
  if (!doc.url() || running(doc)) return;
  std::weak_ptr<Doc> weak = doc.shared_from_this();
  doc.pageAsync(OcrRun::kCandidatesUntexted, Json::object(), [weak](std::optional<Json> value, std::optional<std::string> error) {
    auto doc = weak.lock();
    if (!doc) return;
    if (error) return ocrAlert(*doc, OcrRun::kCandidatesFailedTitle, *error);
    auto untexted = OcrRun::sheetRecords(value);
    // Dialogs still on screen are kept; only hidden ones are let go.
    std::erase_if(ocrDialogs(), [](const auto& d) { return !d->window().get_visible(); });
    auto dialog = std::make_shared<OcrDialog>(*doc, untexted, [weak, untexted](const OcrDialog::Choice& c) {
      auto doc = weak.lock();
      if (!doc) return;
      RunOptions options{.embed = c.embed, .keep = c.keep};
      // The sheets without text were fetched before the dialog opened, so this choice uses that
      // list; the other scopes ask the engine again.
      if (c.scope == OcrRun::Scope::untexted) return run(*doc, untexted, options);
      doc->pageAsync(OcrRun::kCandidatesScoped, Json{{"s", OcrRun::scopeName(c.scope)}},
                     [weak, options](std::optional<Json> value, std::optional<std::string> error) {
                       auto doc = weak.lock();
                       if (!doc) return;
                       // A failed question becomes an empty list, which run answers with its
                       // message that there are no sheets.
                       run(*doc, error ? std::vector<Json>{} : OcrRun::sheetRecords(value), options);
                     });
    });
    ocrDialogs().push_back(dialog);
    dialog->show();
  });
}

std::filesystem::path sidecarPath(const std::filesystem::path& document) {
  return HiddenFolder::pathFor(document) / kOcrIndexFolder / OcrRun::sidecarName(document);
}

std::optional<std::string> readSidecar(const std::filesystem::path& document) {
  auto hidden = HiddenFolder::open(document, false);
  if (!hidden) return std::nullopt;
  auto folder = hidden->subfolder(kOcrIndexFolder, false);
  if (!folder) return std::nullopt;
  auto text = folder->read(OcrRun::sidecarName(document));
  // The length is passed explicitly, so a zero byte inside the text makes it invalid instead of
  // ending the check early.
  if (!text || !g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return std::nullopt;
  return *text;
}

// A failure at any of the three steps is only logged, and the caller is not told. An empty text
// returns first, so it cannot replace a sidecar that has content.
void writeSidecar(const std::filesystem::path& document, const std::string& text) {
  if (text.empty()) return;
  std::error_code failure;
  if (auto hidden = HiddenFolder::open(document, true); !hidden) {
    failure = hidden.error();
  } else if (auto folder = hidden->subfolder(kOcrIndexFolder, true); !folder) {
    failure = folder.error();
  } else {
    BytesInMemory bytes(text);
    // Mode 0600 lets only the file's owner read and write it.
    if (auto written = folder->replace(OcrRun::sidecarName(document), bytes, 0600); !written) failure = written.error();
  }
  if (failure) ocrLine("[ocr] could not write " + sidecarPath(document).string() + ": " + failure.message());
}

// Without a file, then runs before this returns; otherwise it runs after the engine's answer, so
// callers must allow for both.
void storeSidecar(Doc& doc, std::function<void()> then) {
  if (!doc.url()) {
    if (then) then();
    return;
  }
  std::weak_ptr<Doc> weak = doc.shared_from_this();
  // Copied now, so the text goes beside the file it was asked for even if the document closes
  // before the answer.
  const auto file = *doc.url();
  doc.pageAsync(OcrRun::kSidecar, Json{{"n", file.filename().string()}},
                [weak, file, then = std::move(then)](std::optional<Json> value, std::optional<std::string>) {
                  // An error or an answer that is not text writes nothing and leaves the earlier
                  // sidecar in place.
                  if (value && value->is_string()) writeSidecar(file, value->get<std::string>());
                  if (then) then();
                });
}

std::string preloadCall(const std::filesystem::path& document) { return OcrRun::preloadCall(readSidecar(document)); }

void pushAuto(Doc& doc) { doc.call(OcrRun::autoCall(Settings::ocrAutomatic())); }

namespace {
// The documents whose recognised words are reviewed, held weakly.
std::vector<std::weak_ptr<Doc>>& ocrReviewing() {
  static std::vector<std::weak_ptr<Doc>> reviewing;
  return reviewing;
}
}  // namespace

bool reviewing(const Doc& doc) {
  ocrForget(ocrReviewing(), nullptr);
  return std::ranges::any_of(ocrReviewing(), [&doc](const std::weak_ptr<Doc>& w) { return w.lock().get() == &doc; });
}

// The list is changed before the engine is told, and it is what pushReview later goes by to show
// the boxes again.
void toggleReview(Doc& doc) {
  const bool on = !reviewing(doc);
  if (on) ocrReviewing().push_back(doc.shared_from_this());
  else ocrForget(ocrReviewing(), &doc);
  doc.call(OcrRun::showOverlayCall(on));
}

// Sends nothing when the review is off.
void pushReview(Doc& doc) {
  if (reviewing(doc)) doc.call(OcrRun::showOverlayCall(true));
}

void wanted(Doc& doc, const Json& message) {
  if (!Settings::ocrAutomatic() || running(doc)) return;
  auto args = OcrRun::wantedArgs(message);
  if (!args) return;
  std::weak_ptr<Doc> weak = doc.shared_from_this();
  doc.pageAsync(OcrRun::kWanted, *args, [weak](std::optional<Json> value, std::optional<std::string> error) {
    auto doc = weak.lock();
    // An error or an empty answer ends quietly, since the user did not ask for this run.
    if (!doc || error || !value || !value->is_array() || value->empty()) return;
    std::vector<Json> pages;
    for (const auto& record : *value)
      if (record.is_object()) pages.push_back(record);
    // Checked again because another run may have started while the engine was answering.
    if (pages.empty() || running(*doc)) return;
    ocrLine(OcrRun::titleBlockLine(pages.size()));
    // Reads only each record's region, shows no panel or message, and leaves the drawing file
    // alone; the words still reach the engine and the sidecar.
    run(*doc, std::move(pages), RunOptions{.embed = false, .keep = true, .region = true, .quiet = true});
  });
}

}  // namespace quova::Ocr
