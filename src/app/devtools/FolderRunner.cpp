/*
 * Takes the files of a folder one after another through a document window and ends the application
 * after the last. folderRunNext opens a file and starts its time limit, a poll waits for the page
 * and leads to folderRunStart, and the engine's answer or the limit reaches folderRunFinish, which
 * queues the next file. The run state passes through all these steps and lives in a static, while
 * a step lives only as long as its file is in progress. Clearing the step's document is what marks
 * the file as finished.
 */
#include "app/devtools/FolderRunner.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/devtools/LeakCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/devtools/FolderRun.hpp"
#include "core/devtools/Watchdog.hpp"

namespace quova::FolderRunner {

namespace {

namespace fs = std::filesystem;

// One file in progress. Its window is held until the file finishes; whatever can outlive the file
// (its time-out, the readiness polls, a late answer) holds the step weakly.
struct FolderRunStep {
  fs::path file;
  fs::path output;
  std::shared_ptr<Doc> doc;  // cleared when the file finishes
};

struct FolderRunState {
  AppDelegate* app = nullptr;
  std::vector<fs::path> files;
  fs::path out;
  bool reuse = false;
  bool leakCheck = false;
  // The next file to open. While a file is in progress this is already one past it.
  std::size_t index = 0;
  std::size_t failures = 0;
  sigc::connection deadline;
  std::shared_ptr<Doc> shared;  // the reused window
  std::shared_ptr<FolderRunStep> live;
  // Indexes whose leak count has been made. folderRunNext comes back with the same index after a
  // count, and this set is what tells leakCountDue that it was done.
  std::set<std::size_t> counted;
};

// The run in progress; it keeps the run alive until the application ends.
std::shared_ptr<FolderRunState>& folderRunCurrent() {
  static std::shared_ptr<FolderRunState> current;
  return current;
}

void folderRunSay(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void folderRunNext(const std::shared_ptr<FolderRunState>& run);

void folderRunScheduleNext(const std::shared_ptr<FolderRunState>& run) {
  // Goes through the main loop instead of calling directly, so the callback that finished the file
  // returns first and the stack doesn't grow with the number of files.
  Glib::signal_idle().connect_once([run] { folderRunNext(run); });
}

void folderRunFinish(const std::shared_ptr<FolderRunState>& run, const std::shared_ptr<FolderRunStep>& step,
                     const FolderRun::Outcome& outcome, bool closeWindow) {
  if (!step->doc) return;  // finished already: the time-out and the answer race, the first wins
  std::shared_ptr<Doc> doc = std::move(step->doc);
  step->doc.reset();
  run->deadline.disconnect();
  if (outcome.failed) ++run->failures;
  folderRunSay(FolderRun::fileLine(step->file.filename().string(), outcome.status));
  doc->setDirty(false);
  // The index has already moved on: for the last of 5 files keepWindow is given 5 and 5.
  if (!FolderRun::keepWindow(run->reuse, closeWindow, run->index, run->files.size())) {
    // The closed window must not be offered again, so with reuse on, the next file opens a new
    // one.
    run->shared.reset();
    doc->close();
  }
  run->live.reset();
  folderRunScheduleNext(run);
}

void folderRunStart(const std::shared_ptr<FolderRunState>& run, const std::shared_ptr<FolderRunStep>& step) {
  Doc& doc = *step->doc;
  const std::string src = doc.schemes().registerFile(step->file);
  const std::string saved = doc.schemes().registerFile(step->output);
  // The engine's saves of the file are written to its output; the file itself is never written.
  doc.schemes().saveTargets[src] = step->output;
  // The name travels as the only element of a JSON array, which leaves the quoting to the JSON
  // writer: a file called a"b.pdf becomes ["a\"b.pdf"][0] in the script.
  doc.call("window.quova.setDocumentName(" + Doc::json(Json::array({step->file.filename().string()})) + "[0])");
  std::weak_ptr<FolderRunStep> weak = step;
  doc.pageAsync("return await window.quova.corpusFile(src, saved)",
                Json{{"src", DocumentSchemeHandler::url(src)}, {"saved", DocumentSchemeHandler::url(saved)}},
                [run, weak](std::optional<Json> value, std::optional<std::string> error) {
                  // After a time-out the step has been released, so a late answer finds nothing to
                  // lock and can't finish the file that is open by then.
                  if (auto s = weak.lock()) folderRunFinish(run, s, FolderRun::outcome(value, error), false);
                });
}

// The file starts once its window's engine page is ready; the time-out covers a page that never is.
void folderRunWhenReady(const std::weak_ptr<FolderRunState>& weakRun, const std::weak_ptr<FolderRunStep>& weakStep) {
  auto run = weakRun.lock();
  auto step = weakStep.lock();
  if (!run || !step || !step->doc) return;
  if (step->doc->isReady()) return folderRunStart(run, step);
  Glib::signal_timeout().connect_once([weakRun, weakStep] { folderRunWhenReady(weakRun, weakStep); },
                                      static_cast<unsigned>(FolderRun::kReadyPollSeconds * 1000));
}

void folderRunEnd(const std::shared_ptr<FolderRunState>& run) {
  folderRunSay(FolderRun::summaryLine(run->files.size(), run->failures));
  AppDelegate* app = run->app;
  const int status = FolderRun::exitStatus(run->failures);
  // The last leak count needs the main loop, so termination waits in its callback; the status is
  // worked out beforehand and copied in.
  if (run->leakCheck) LeakCheck::settle(*app, std::nullopt, [app, status] { app->terminate(status); });
  else app->terminate(status);
}

void folderRunNext(const std::shared_ptr<FolderRunState>& run) {
  // An empty folder comes here at once and ends with a summary of 0 files.
  if (run->index >= run->files.size()) return folderRunEnd(run);
  if (FolderRun::leakCountDue(run->leakCheck, run->index, run->counted)) {
    run->counted.insert(run->index);
    LeakCheck::settle(*run->app, FolderRun::leakLabel(run->index), [run] { folderRunNext(run); });
    return;
  }
  auto step = std::make_shared<FolderRunStep>();
  step->file = run->files[run->index++];
  step->output = run->out / step->file.filename();
  // An output left from an earlier run is removed so that it can't pass for this one's. mayDelete
  // is given the input files as well and has the say.
  if (FolderRun::mayDelete(step->output, run->files)) {
    std::error_code ec;
    fs::remove(step->output, ec);
  }
  std::shared_ptr<Doc> doc = run->reuse && run->shared ? run->shared : run->app->newDoc();
  if (run->reuse) run->shared = doc;
  doc->present();
  step->doc = doc;
  // This is the lasting reference to the step. The poll and the timer hold it weakly, so without
  // it the step would be gone when this function returns.
  run->live = step;
  std::weak_ptr<FolderRunState> weakRun = run;
  std::weak_ptr<FolderRunStep> weakStep = step;
  run->deadline = Glib::signal_timeout().connect_seconds(
      [weakRun, weakStep] {
        auto r = weakRun.lock();
        auto s = weakStep.lock();
        if (r && s) folderRunFinish(r, s, FolderRun::timedOut(), true);
        return false;
      },
      FolderRun::kFileSeconds);
  folderRunWhenReady(weakRun, weakStep);
}

}  // namespace

bool launch(AppDelegate& app) {
  auto options = FolderRun::options(app.args());
  if (!options) return false;
  // Checked before the output folder is created, so a refused run leaves nothing on disk.
  if (auto refused = FolderRun::refusal(options->folder, options->out)) {
    folderRunSay(*refused);
    app.terminate(2);
    return true;
  }
  std::error_code ec;
  fs::create_directories(options->out, ec);
  auto run = std::make_shared<FolderRunState>();
  run->app = &app;
  run->files = FolderRun::listFolder(options->folder);
  run->out = options->out;
  run->reuse = options->reuseWindow;
  run->leakCheck = options->leakCheck;
  Watchdog::arm(Watchdog::Kind::Corpus, {});
  // Stored before the first step, since the poll and the time limit hold the run only weakly.
  folderRunCurrent() = run;
  folderRunNext(run);
  return true;
}

}  // namespace quova::FolderRunner
