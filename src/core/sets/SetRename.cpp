/*
 * Runs a rename, or its undo, as a job that waits for a save and then for its turn in the queue,
 * and turns rename plans and outcomes into JSON. run hands the result to follow, to the report and
 * to done, in that order. preview and outcome change nothing; outcome reads the rename log from
 * disk when it is called.
 */
#include "core/sets/SetRename.hpp"

#include "core/sets/SetJobs.hpp"

namespace fs = std::filesystem;

namespace quova::SetRename {

// Without a folder nothing happens and done isn't called. An undo ignores rows and pattern,
// working from the folder alone.
void run(SetJobs& jobs, const std::optional<fs::path>& folder, bool undo, std::vector<RenameRow> rows,
         std::string pattern, Follow follow, std::function<void(const RenameOutcome&)> done) {
  if (!folder) return;
  const std::string title = undo ? "Undo Rename" : "Rename Files from Sheets";
  // The nested callbacks own copies of the folder, rows and pattern, as they may run after this
  // returns; jobs is held by reference and must outlive them. mutable lets the outer one move its
  // captures into the inner.
  jobs.saveFirst(title, [&jobs, set = *folder, undo, rows = std::move(rows), pattern = std::move(pattern),
                         follow = std::move(follow), done = std::move(done)]() mutable {
    jobs.enqueue([&jobs, set, undo, rows = std::move(rows), pattern = std::move(pattern), follow = std::move(follow),
                  done = std::move(done)](std::function<void()> finished) {
      const RenameOutcome result = undo ? RenameFiles::undo(set) : RenameFiles::apply(set, rows, pattern);
      // Skipped when no file was renamed, though the report below is still made, so errors are
      // shown even then.
      if (follow && !result.files.empty()) follow(set, result.files);
      const auto report = RenameFiles::report(result, undo);
      jobs.report(report.title, report.body);
      if (done) done(result);
      // Called last, after the report and done, so the job isn't marked finished while its result
      // is still being handled.
      finished();
    });
  });
}

Json preview(const std::vector<RenameRow>& rows) {
  Json out = Json::array();
  for (const RenameRow& row : rows)
    out.push_back({{"from", row.from.filename().string()},
                   {"to", row.to.filename().string()},
                   {"status", std::string(RenameFiles::statusName(row.status))},
                   {"reason", row.reason}});
  return out;
}

Json outcome(const RenameOutcome& outcome, const std::optional<fs::path>& folder) {
  auto names = [](const std::vector<RenamePair>& pairs) {
    Json out = Json::array();
    // A pair becomes an array of two bare file names, [from, to]; the folders are left out.
    for (const auto& [from, to] : pairs) out.push_back({from.filename().string(), to.filename().string()});
    return out;
  };
  // Stays an empty array without a folder, so the key is present either way.
  Json log = Json::array();
  if (folder)
    for (const auto& [from, to] : RenameFiles::readLog(*folder)) log.push_back({from, to});
  return {{"files", names(outcome.files)}, {"sidecars", names(outcome.sidecars)}, {"errors", outcome.errors},
          {"log", log}};
}

}  // namespace quova::SetRename
