/*
 * Builds the wording, the engine arguments and the jobs for a set's two PDF exports. The summary
 * is a single queue job whose script results come back to be counted into a report. The
 * transmittal is a chain of callbacks: save, load the models, find the drawing index, then one
 * engine call whose answer is judged by the size it gives. Either job reports first and then runs
 * the caller's callback, which is how the developer run prints its line after the report and picks
 * its exit status. Nothing is stored here between calls, so each callback carries copies of what
 * it needs later.
 */
#include "core/sets/SetReports.hpp"

#include <cmath>
#include <cstdio>

#include "core/sets/SetJobs.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetsDocument.hpp"

namespace fs = std::filesystem;

namespace quova::SetReports {

namespace {
std::string setReportsFolderName(const std::optional<fs::path>& folder) {
  return folder ? folder->filename().string() : std::string();
}
// Reads a number for the report's text; a missing member or one that is not a number shows as 0,
// and a fraction is cut, so 12.7 becomes 12.
long long setReportsInteger(const Json& info, const char* key) {
  const Json* value = json::member(info, key);
  if (!value || !value->is_number()) return 0;
  return value->is_number_integer() ? value->get<long long>() : static_cast<long long>(value->get<double>());
}
}  // namespace

std::string summaryName(const fs::path& folder) { return folder.filename().string() + " set summary.pdf"; }
std::string transmittalName(const fs::path& folder) { return folder.filename().string() + " transmittal.pdf"; }

Json summaryArgs(const std::string& target, const std::optional<fs::path>& folder) {
  return {{"target", target}, {"setName", setReportsFolderName(folder)}};
}

std::optional<Text> summaryReport(const std::vector<Json>& results, const Json& info, const fs::path& out) {
  if (json::member(info, "error")) return std::nullopt;
  // The job's script returns before joining the sections when a file was cancelled, so this is
  // tested ahead of the success text, which would otherwise name a PDF of 0 bytes.
  if (SetOps::cancelled(results)) return Text{"Set summary cancelled", "Nothing was written."};
  long long done = 0;
  long long markups = 0;
  for (const Json& r : results) {
    // The two tallies are independent: a file counts as done only when "ok" is true, while its
    // markups are added whenever its result holds a whole number. With {ok: true, markups: 3} and
    // {ok: false}, done is 1 and markups is 3.
    if (json::boolean(r, "ok") == true) ++done;
    if (const Json* result = json::member(r, "result"))
      if (const Json* n = json::member(*result, "markups"); n && n->is_number_integer()) markups += n->get<long long>();
  }
  return Text{"Set summary exported", SetOps::plural(done, "file") + " and " + SetOps::plural(markups, "markup") +
                                          " in \u201c" + out.filename().string() + "\u201d, one section per file (" +
                                          std::to_string(setReportsInteger(info, "bytes")) + " bytes, " +
                                          std::to_string(setReportsInteger(info, "ms")) + " ms)." +
                                          SetOps::failures(results)};
}

Json transmittalOptions(const std::string& project, const std::string& date, const std::vector<Json>& sheets,
                        const std::optional<std::vector<Json>>& index) {
  Json options{{"project", project}, {"date", date}, {"sheets", sheets}};
  if (index && !index->empty()) options["index"] = *index;
  return options;
}

long long bytesOf(const std::optional<Json>& value) {
  if (!value || !value->is_number()) return 0;
  if (value->is_number_integer()) return value->get<long long>();
  // A fraction is cut towards zero, so 2048.9 counts as 2048. NaN and infinity have no integer
  // value and converting them is undefined, so they count as 0.
  const double n = value->get<double>();
  return std::isfinite(n) ? static_cast<long long>(n) : 0;
}

Text transmittalReport(const std::optional<Json>& value, const std::optional<std::string>& error, const fs::path& out,
                       std::size_t sheets, std::size_t files, const std::optional<std::vector<Json>>& index) {
  // The engine's error wins over any value that came with it.
  if (error) return {std::string(transmittalFailed), *error};
  const long long bytes = bytesOf(value);
  // An answer that is missing or not a number has already become 0 in bytesOf, so it ends here
  // too, as does a fraction below 1.
  if (bytes <= 0)
    return {std::string(transmittalFailed),
            "The drawing engine did not say it wrote \u201c" + out.filename().string() + "\u201d."};
  std::string detail = "\u201c" + out.filename().string() + "\u201d: " +
                       SetOps::plural(static_cast<long long>(sheets), "sheet") + " of " +
                       SetOps::plural(static_cast<long long>(files), "file");
  // This is the same condition under which transmittalOptions sends "index", so the report
  // mentions the drawing index exactly when the engine was given one.
  if (index && !index->empty())
    detail += ", listed against the drawing index (" + SetOps::plural(static_cast<long long>(index->size()), "row") + ")";
  detail += ". (" + std::to_string(bytes) + " bytes)";
  return {"Transmittal exported", detail};
}

void exportSummary(SetJobs& jobs, SetsDocument& doc, const std::optional<fs::path>& folder,
                   const std::vector<fs::path>& files, const fs::path& out, std::function<void()> done) {
  // The output address goes into the job's arguments before the job is handed to the queue.
  Json args = summaryArgs(doc.outputURL(out), folder);
  jobs.run(std::string(summaryTitle), "Summarising", jobs.fileArgs(files), std::move(args), std::string(summaryBody),
           [&jobs, out, done = std::move(done)](std::vector<Json> results, Json info) {
             // With no report to show, `done` still runs, as it does after a cancelled run. It is
             // told nothing of the outcome, so a caller that needs it must find out for itself.
             if (auto report = summaryReport(results, info, out)) jobs.report(report->title, report->detail);
             if (done) done();
           });
}

void exportTransmittal(SetJobs& jobs, SetsDocument& doc, const std::optional<fs::path>& folder,
                       const std::vector<fs::path>& files, const fs::path& out, std::function<void(long long)> done) {
  if (!folder) {
    if (done) done(0);
    return;
  }
  // The files and folder are the window's own, which outlive its jobs; copies keep what this export saw.
  jobs.saveFirst("Exporting the transmittal", [&jobs, &doc, folder = *folder, files, out, done]() {
    // The models come first because setSheets below reads them from the queue. Each step starts
    // inside the previous one's callback and copies what it was given, while the queue and the
    // document are held by reference and must outlive the whole chain.
    jobs.loadModels(nullptr, [&jobs, &doc, folder, files, out, done](SetListData) {
      SetOps::indexForCover(doc, folder, doc.loaded(), [&jobs, &doc, folder, files, out, done](std::optional<std::vector<Json>> index) {
        const std::vector<Json> sheets = SetOps::setSheets(files, jobs.models());
        Json arguments{{"url", doc.outputURL(out)},
                       {"options", transmittalOptions(folder.filename().string(), SetOps::today(), sheets, index)}};
        // Only the counts of sheets and files go on to the report, not the lists. The engine's
        // callback does not run once the window has closed, and then there is neither a report nor
        // a call of `done`.
        doc.pageAsync(std::string(transmittalBody), arguments,
                      [&jobs, out, sheets = sheets.size(), files = files.size(), index, done](
                          std::optional<Json> value, std::optional<std::string> error) {
                        const Text report = transmittalReport(value, error, out, sheets, files, index);
                        jobs.report(report.title, report.detail);
                        // The report's title decides what counts as written, so the caller and the
                        // user are told the same: an error that arrives with a value of 2048 still
                        // gives 0.
                        if (done) done(report.title == transmittalFailed ? 0 : bytesOf(value));
                      });
      });
    });
  });
}

// True means that the run was taken on, not that it has finished: `end` usually comes later from a
// callback. For a transmittal without a set folder it is called with 1 before this returns.
bool devRun(SetJobs& jobs, SetsDocument& doc, const std::optional<fs::path>& folder, const std::vector<fs::path>& files,
            const SetsDocument::SetRun& run, std::function<std::string()> elapsed, std::function<void(int)> end) {
  if ((run.flag != "--setsummary" && run.flag != "--transmittal") || !run.values || run.values->empty()) return false;
  const std::string out = run.values->front();
  // The path is made absolute once, so the export and the check after it use the same file, while
  // the printed line keeps the path as it was typed.
  const fs::path file = fs::absolute(out);
  if (run.flag == "--setsummary") {
    exportSummary(jobs, doc, folder, files, file, [out, file, elapsed, end] {
      std::fprintf(stderr, "[set] summary %s in %s ms\n", out.c_str(), elapsed().c_str());
      std::error_code ec;
      // The summary's callback carries no result, so the status comes from the disk; a lookup that
      // fails gives false, and so 1.
      end(fs::is_regular_file(file, ec) ? 0 : 1);
    });
  } else {
    exportTransmittal(jobs, doc, folder, files, file, [out, elapsed, end](long long bytes) {
      std::fprintf(stderr, "[set] transmittal %s %lld bytes in %s ms\n", out.c_str(), bytes, elapsed().c_str());
      end(bytes > 0 ? 0 : 1);
    });
  }
  return true;
}

}  // namespace quova::SetReports
