#pragma once
// The set-wide work of one document window: its job queue (one job at a time, first in first out; the
// next job starts on a later turn of the main loop, after the previous job's handler has returned), the
// batch runs over the set's files through the engine with their progress sheet and Cancel, what the
// window knows of each set file (its model) and the set's index file. Part of the window's WindowSet,
// which owns the folder and the files; everything here runs on the main loop. A run whose engine does
// not answer within 30 s of Cancel is given up: its sheet closes with "The engine did not stop" and
// the queue moves on.
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/markups/SetRows.hpp"
#include "core/sets/SetProgressState.hpp"
#include "core/sets/SetsDocument.hpp"

namespace quova {

class SetJobs {
 public:
  // A job gets its completion, which it calls exactly once, also when it failed.
  using Job = std::function<void(std::function<void()> done)>;
  // A run's handler: the per-file results and the information ("ms", "error", and the keys of an
  // object answer).
  using Ran = std::function<void(std::vector<Json> results, Json info)>;
  using LoadProgress = std::function<void(long long done, long long total)>;
  static constexpr unsigned kGiveUpMilliseconds = 30000;

  SetJobs(SetsDocument& doc, MessageRouter& messages, const std::optional<std::filesystem::path>& folder,
          const std::vector<std::filesystem::path>& files);
  SetJobs(const SetJobs&) = delete;
  SetJobs& operator=(const SetJobs&) = delete;

  // The window's set was (re)opened: another folder drops the models and the engine's reads; the
  // index's counts of files whose stamp still matches go to the sidebar, and their total to the recents
  // when every file has one.
  void opened();

  // The set's files were renamed: every model and read is dropped, and the engine forgets its reads.
  void forget();

  void enqueue(Job job);
  bool busy() const { return busy_; }
  std::size_t waiting() const { return queue_.size(); }

  // Saves the document first when it has unsaved changes (a failed save is reported and nothing more
  // happens), then queues one run of the engine script `body` with the named arguments `files` and
  // `args`, showing the progress sheet while it runs; `then` gets the results after the after-run step.
  void run(const std::string& title, const std::string& verb, Json files, Json args, const std::string& body, Ran then);
  // The same with more named arguments beside `files` and `args` (the keys of the object `more`, such as
  // "previous"); an engine error is left to `then` (in its information's "error") to report.
  void run(const std::string& title, const std::string& verb, Json files, Json args, Json more, const std::string& body,
           Ran then);
  // Saves the shown file first when it has unsaved changes and then runs `then`; a save that fails is
  // reported under `title` and nothing more happens.
  void saveFirst(const std::string& title, std::function<void()> then);
  // The run in hand (its sheet is up, or would be outside developer runs); none between runs.
  const SetProgressState* running() const { return progress_.get(); }
  // The Cancel button of the run in hand.
  void cancel();

  // Queues a job that reads the files whose model is missing or out of date in one batch run, writes the
  // index and hands `done` every set file's model in set order.
  void loadModels(LoadProgress progress, std::function<void(SetListData)> done);
  // The document saved one of the set's files: the engine forgets its read of it, and the whole-set
  // list reloads.
  void fileSaved(const std::filesystem::path& file);
  // The totals of groups of markups across the set (each group: file key to markup ids); one list per
  // group, empty ones when the engine's answer is of another shape.
  void totals(const Json& groups, const std::vector<std::string>& keys,
              std::function<void(std::vector<std::vector<Json>>)> done);

  // The engine's "files" entries ("url", "key", "name") of these files; each file is registered with
  // the document scheme once.
  Json fileArgs(const std::vector<std::filesystem::path>& files);
  std::string docURL(const std::filesystem::path& file);
  const std::map<std::string, SetFileRows>& models() const { return models_; }
  SetListData listData() const;
  // "[set] <title>: <message>" on standard error and, outside developer runs, an alert.
  void report(const std::string& title, const std::string& message);

 private:
  void pump();
  void runWith(const std::string& title, const std::string& verb, Json files, Json args, Json more,
               const std::string& body, Ran then, bool reportsErrors);
  void afterRun(const std::vector<Json>& results, std::function<void()> then);
  void writeIndex(std::function<void()> then);
  void progressMessage(const Json& message);
  void endRun();

  SetsDocument& doc_;
  const std::optional<std::filesystem::path>& folder_;
  const std::vector<std::filesystem::path>& files_;
  std::optional<std::filesystem::path> modelsFolder_;
  std::map<std::string, SetFileRows> models_;
  std::map<std::string, std::string> ids_;
  bool engineRead_ = false;  // the engine may hold reads of set files (it is told to forget them)
  std::deque<Job> queue_;
  bool busy_ = false;
  bool loading_ = false;
  LoadProgress loadProgress_;
  // The run in hand: its state, sheet, number, title and the completion of its job.
  std::shared_ptr<SetProgressState> progress_;
  std::unique_ptr<SetProgressSheet> sheet_;
  unsigned long long runNumber_ = 0;
  std::string runTitle_;
  std::function<void()> runDone_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
