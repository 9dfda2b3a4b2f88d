// Comparing the set with another issue in a folder, and its developer run.
#include <cstdio>

#include "core/sets/SetCompare.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova {

// Each pair holds a set file first and its counterpart second. Set files without a counterpart are
// left out of the job.
void WindowSet::compareWith(const fs::path& other, const std::string& newer, const std::string& sensitivity,
                            std::function<void()> done) {
  const auto pairs = SetCompare::pairs(files_, SetCompare::counterparts(other));
  if (pairs.empty()) {
    const auto none = SetCompare::noMatch(other);
    jobs_.report(none.title, none.detail);
    // done runs here too, so a developer run without any match still comes to its end.
    if (done) done();
    return;
  }
  std::vector<fs::path> paired;
  for (const auto& pair : pairs) paired.push_back(pair.first);
  Json files = jobs_.fileArgs(paired);
  // paired was filled in the order of pairs, so entry i gets the address and name of counterpart
  // i.
  for (std::size_t i = 0; i < pairs.size() && i < files.size(); ++i)
    files[i]["args"] = Json{{"url", jobs_.docURL(pairs[i].second)}, {"file", pairs[i].second.filename().string()}};
  jobs_.run("Comparing the set", "Comparing", std::move(files), SetCompare::args(newer, sensitivity),
            "return await window.quova.batch.runAll(files, 'compare', args, { save: 'changed' })",
            [this, other, count = pairs.size(), done = std::move(done)](std::vector<Json> results, Json info) {
              // count was captured when the job was made, since pairs is gone by now;
              // files_.size() is read when the report is written.
              if (auto report = SetCompare::report(results, info, count, files_.size(), other))
                jobs_.report(report->title, report->detail);
              if (done) done();
            });
}

bool WindowSet::devCompare(const SetsDocument::SetRun& run, std::function<std::string()> elapsed) {
  if (run.flag != "--setcompare" || !run.values || run.values->empty()) return false;
  // The developer run always takes the open set as the newer issue, at medium sensitivity; a
  // relative folder is resolved against the working directory.
  compareWith(fs::absolute(run.values->front()), "open", "medium", [this, elapsed] {
    std::fprintf(stderr, "[set] compare done in %s ms\n", elapsed().c_str());
    // The run ends a second after its last line.
    doc_.later(700, [this] { devEnd(0); });
  });
  return true;
}

}  // namespace quova
