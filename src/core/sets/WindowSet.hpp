#pragma once
// The set a document window shows: the folder opened as a set, its PDF files in set order, and the
// batch slip-sheet that runs in it. For the batch, the newer issue's files are matched to the set's
// files by name and each matched file is opened, slip-sheeted by the engine from its newer file and
// saved, one after the other; the unattended variant ("--batchslip") asks nothing and ends the
// application with its counts. The set takes the engine's "batchStep" and "slipSheet" and follows
// "saved" and "saveFailed". Lives as long as its window.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/sets/BatchSlipRun.hpp"
#include "core/sets/RenameFiles.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetsDocument.hpp"

namespace quova {

class WindowSet {
 public:
  WindowSet(SetsDocument& doc, MessageRouter& messages);
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  // The set's folder (standardized) and files in set order; none and empty before a set is opened.
  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  const std::vector<std::filesystem::path>& files() const { return files_; }

  // The set-wide jobs of the window: its queue, runs, file models and index.
  SetJobs& jobs() { return jobs_; }

  // Makes `folder` the window's set (again, after its files were renamed or reordered) and opens its
  // first file unless the window already shows one of the set's files.
  void open(const std::filesystem::path& folder);
  // Opens `file`, one of the set's files, in the window (saving the shown file first when it has unsaved
  // changes: nothing more happens when that save fails) and then shows sheet `page` with the markups
  // `ids` selected. A file that is not one of the set's is not opened; the shown file is revealed at once.
  void openAndReveal(const std::filesystem::path& file, long long page, std::vector<std::string> ids);
  // A launch on a folder: opens it as the set and, given the newer issue of "--batchslip", runs the
  // unattended batch slip-sheet on it 3 seconds later; a set flag's run starts once the first file
  // shows (at once for a set without files).
  void launch(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& batchFrom);

  // Renames the set's drawings by `rows` (or, with `undo`, puts the last rename's names back) as one job
  // of the window, after saving the shown file; the windows follow and the report is shown. Nothing
  // without a set folder.
  void rename(bool undo, std::vector<RenameRow> rows, std::string pattern,
              std::function<void(const RenameOutcome&)> done = nullptr);

  // Changing the whole set at once, each one job of the window's queue with its report; `done` runs
  // after the report. A status on the markups `selection` names (file key to ids; "None" clears it),
  // each changed file saved; `done` gets the per-file results.
  void setStatus(const std::string& status, const std::map<std::string, std::vector<std::string>>& selection,
                 std::function<void(std::vector<Json>)> done = nullptr);
  // The document's columns applied to every other set file, matched by name; changed files saved.
  void applyColumns(std::function<void()> done = nullptr);
  // A flattened copy of every set file in `destination`, in the set's sub-folders: refused inside the
  // set folder, and asked first when copies would replace files there (nothing runs without a yes).
  void flattenInto(const std::filesystem::path& destination, std::function<void()> done = nullptr);
  // The flattening itself, into a destination already accepted.
  void flatten(const std::filesystem::path& destination, std::function<void()> done = nullptr);
  // The set's reports written to `out`: the summary (one job of the queue) and the transmittal, which
  // hands `done` the bytes written (0 when nothing was).
  // The Print sheet's set print (SetPrint::printSet) on this window's set and queue.
  void print(const Json& options, const std::vector<std::filesystem::path>& files, bool cover, bool each,
             const std::optional<std::filesystem::path>& pdf,
             std::function<void(std::vector<std::filesystem::path>, std::vector<Json>, Json)> then);
  void exportSummary(const std::filesystem::path& out, std::function<void()> done = nullptr);
  void exportTransmittal(const std::filesystem::path& out, std::function<void(long long bytes)> done = nullptr);
  // Each set file compared with its counterpart in the folder `other` (another issue, paired by matching
  // key), its changes clouded on layer Compare and the changed files saved; `newer` is "open" or
  // "other", `sensitivity` "low", "medium" or "high". No job runs when no file has a counterpart.
  void compareWith(const std::filesystem::path& other, const std::string& newer, const std::string& sensitivity,
                   std::function<void()> done = nullptr);

  // Matches the set with the newer issue in `folder`, asks, and starts.
  void startBatch(const std::filesystem::path& folder);
  // Matches and starts without asking.
  void startUnattended(const std::filesystem::path& folder);
  // Starts a batch of these pairs at once.
  void runBatch(std::vector<SlipPair> pairs);
  // The batch under way, or none.
  BatchSlipRun* batch() { return batch_.get(); }
  bool batchRunning() const { return batch_ != nullptr; }

  // The batch's steps: open the next pair's file or finish; slip-sheet the file just opened once its
  // model was read (the mirror says so); the engine's count of replaced pages; the end of a save.
  void step();
  void documentReady();
  void stepDone(long long replaced);
  void saved();
  // A failed save of the document itself (not of a copy) abandons the batch.
  void saveFailed(const Json& body);

 private:
  // The screenshot aid of the set, armed once when the set first opens: the whole set listed by sheet
  // 1.2 s later and, for "reveal", the first markup of the third file (by path) that has any revealed.
  void armScreenshotAid();
  bool screenshotAidArmed_ = false;
  // The developer run of a set flag, and its end 0.3 s after its last line.
  void devRun(const SetsDocument::SetRun& run, std::chrono::steady_clock::time_point start);
  void devEnd(int status);
  // "--renamefiles": a rename by the spec's pattern (or the default one) with its lines, or the undo.
  void devRename(const std::optional<std::string>& spec, std::function<void()> done);
  // "--setstatus", "--setflatten", "--setcolumns": false when `run` is none of them.
  bool devChange(const SetsDocument::SetRun& run, std::function<std::string()> elapsed);
  // "--setcompare": false when `run` is another.
  bool devCompare(const SetsDocument::SetRun& run, std::function<std::string()> elapsed);

  SetsDocument& doc_;
  std::optional<std::filesystem::path> folder_;
  std::vector<std::filesystem::path> files_;
  std::shared_ptr<BatchSlipRun> batch_;
  SetJobs jobs_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
