/*
 * Composes a set print as one queued job and turns its outcome into a report or an exit status.
 * printSet looks up the drawing index, installs a collector for arriving print copies, then runs
 * the script with the arguments from entries and finish; when the job answers, the collector is
 * removed and the caller's callback gets copies, results and info. devRun drives that path from
 * the command line and logs to stderr, while ending words the result for a window.
 */
#include "core/sets/SetPrint.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "core/print/PrintDevLines.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetJson.hpp"

namespace fs = std::filesystem;

namespace quova::SetPrint {

namespace {
// Gives the number as JSON text, and "0" when the key is absent or holds something else, so a
// report line keeps its shape when the job failed early.
std::string setPrintNumber(const Json& info, const char* key) {
  const Json* value = json::member(info, key);
  return value && value->is_number() ? value->dump() : std::string("0");
}
// The default dump throws on invalid UTF-8; here bad bytes become replacement characters, so a log
// line still comes out.
std::string setPrintText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

Json entries(Json fileArgs, bool each) {
  if (!each || !fileArgs.is_array()) return fileArgs;
  // The url is copied into the per-file arguments, where the print operation gets it together with
  // the each flag; a missing one becomes an empty string.
  for (Json& entry : fileArgs) entry["args"] = Json{{"each", true}, {"url", json::str(entry, "url").value_or("")}};
  return fileArgs;
}

Json finish(bool pdf, const std::string& setName, bool cover, const std::string& date,
            const std::optional<std::vector<Json>>& index) {
  Json out{{"mode", pdf ? "pdf" : "print"}, {"title", setName}};
  if (cover) {
    Json sheet{{"project", setName}, {"date", date}};
    // A missing index and an empty one are treated alike: the cover goes out without the key.
    if (index && !index->empty()) sheet["index"] = *index;
    out["cover"] = std::move(sheet);
  }
  return out;
}

std::string copyName(std::size_t ordinal, std::string_view uuid) {
  return "Quova set print " + std::to_string(ordinal) + " " + std::string(uuid.substr(0, 8)) + ".pdf";
}

// jobs and doc are captured by reference in the callbacks below, so both must outlive the run. The
// rest is captured by value, because the index lookup and the job may answer after this call has
// returned.
void printSet(SetJobs& jobs, SetsDocument& doc, const std::optional<fs::path>& folder, const Json& options,
              const std::vector<fs::path>& files, bool cover, bool each, const std::optional<fs::path>& pdf, Done then) {
  if (!folder || files.empty()) {
    then({}, {}, Json::object());
    return;
  }
  // The drawing index is looked for (which may read the open drawing's sheets) only for a cover.
  SetOps::indexForCover(doc, folder, cover && doc.loaded(), [&jobs, &doc, folder = *folder, options, files, cover, each, pdf,
                                                    then = std::move(then)](std::optional<std::vector<Json>> index) {
    // Shared between the collector, which appends, and the job's callback, which reads the list at
    // the end.
    auto copies = std::make_shared<std::vector<fs::path>>();
    const auto privateFolder = doc.privateFolder();
    // Installed before the job is started, so that the first copy already finds it.
    doc.collectPrintCopies([copies, privateFolder](const fs::path& received) {
      std::error_code ec;
      if (privateFolder) {
        // The number follows the order of arrival, the third copy getting 3, and the uuid part
        // keeps the names of separate runs apart.
        const fs::path named = *privateFolder / copyName(copies->size() + 1, DiskFile::uuid());
        fs::rename(received, named, ec);
        if (!ec) return copies->push_back(named);
      }
      // Without a private folder, or when the rename fails, the copy stays in the list under the
      // path it arrived with.
      copies->push_back(received);
    });
    // Without a PDF the joined copy is addressed to a file of the private folder of its own.
    std::string target;
    // In each mode the script returns before it uses the target, so the value matters for a joined
    // print only.
    if (pdf) target = doc.outputURL(*pdf);
    else if (privateFolder) target = doc.outputURL(*privateFolder / ("Quova set print target " + DiskFile::uuid() + ".pdf"));
    Json args{{"options", options},
              {"target", target},
              {"finish", finish(pdf.has_value(), folder.filename().string(), cover, SetOps::today(), index)},
              {"each", each}};
    jobs.run(std::string(title), "Composing", entries(jobs.fileArgs(files), each), std::move(args), std::string(body),
             [&doc, copies, pdf, then](std::vector<Json> results, Json info) {
               // A copy that reaches the window before the next turn is still collected.
               doc.later(0, [&doc, copies, pdf, then, results = std::move(results), info = std::move(info)] {
                 // Removed before the callback runs, so a print started from there can install its
                 // own collector without this line clearing it.
                 doc.collectPrintCopies(nullptr);
                 then(pdf ? std::vector<fs::path>{} : *copies, results, info);
               });
             });
  });
}

// Missing text, text that doesn't parse and JSON that isn't an object all end in the defaults.
// From {"cover": true, "x": 1} come cover set and options {"x": 1}; the two keys are taken out
// because they steer printSet and aren't options of the engine's print.
DevChoice devChoice(const std::optional<std::string>& text) {
  DevChoice choice;
  if (!text) return choice;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) return choice;
  choice.options = *parsed;
  choice.cover = json::boolean(choice.options, "cover").value_or(false);
  choice.each = json::boolean(choice.options, "each").value_or(false);
  choice.options.erase("cover");
  choice.options.erase("each");
  return choice;
}

std::string doneLine(const std::string& out, const Json& info, std::size_t copies, const std::string& ms) {
  std::string line = "[set] printset done " + out + " pages " + setPrintNumber(info, "pages") + " files " +
                     setPrintNumber(info, "files") + " cover " + setPrintNumber(info, "cover") + " copies " +
                     std::to_string(copies) + " in " + ms + " ms";
  // A string is written without quotes; another kind of value is written as JSON.
  if (const Json* error = json::member(info, "error"))
    line += " error " + (error->is_string() ? error->get<std::string>() : setPrintText(*error));
  return line;
}

// Returns true once the run has been handed on, and end reports the status, 0 or 1. Without a
// folder or files printSet answers at once, so end can be called, with 1, before this returns.
bool devRun(SetJobs& jobs, SetsDocument& doc, const std::optional<fs::path>& folder, const std::vector<fs::path>& files,
            const SetsDocument::SetRun& run, std::function<std::string()> elapsed, std::function<void(int)> end) {
  if (run.flag != "--printset" || !run.values || run.values->empty()) return false;
  const std::string out = run.values->front();
  const DevChoice choice = devChoice(run.values->size() > 1 ? std::optional<std::string>((*run.values)[1]) : std::nullopt);
  const fs::path written = fs::absolute(out);
  // The print itself, as a user asks for it in a window that is up: from here to the file written.
  const auto asked = std::chrono::steady_clock::now();
  std::optional<fs::path> part;
  // With each there is no joined PDF: part stays unset, printSet hands back copies, and success
  // means at least one copy arrived.
  if (!choice.each) part = PrintDevLines::partName(written);
  printSet(jobs, doc, folder, choice.options, files, choice.cover, choice.each, part,
           [out, written, part, elapsed, end, asked](std::vector<fs::path> copies, std::vector<Json> results, Json info) {
             // A result line is logged for failed files too, with null where there is no result.
             for (const Json& r : results) {
               std::string line = "[set] printset " + json::str(r, "name").value_or("") + " " +
                                  setPrintText(r.contains("result") ? r["result"] : Json());
               if (const Json* error = json::member(r, "error"))
                 line += " error " + (error->is_string() ? error->get<std::string>() : setPrintText(*error));
               std::fprintf(stderr, "%s\n", line.c_str());
             }
             std::error_code ec;
             bool ok = !json::member(info, "error");
             if (part) {
               // The output is replaced only by a run that wrote pages; a failing run leaves it as it was.
               ok = ok && json::integer(info, "pages").value_or(0) > 0 && fs::is_regular_file(*part, ec) &&
                    PrintDevLines::replace(*part, written);
               PrintDevLines::discard(*part);
             } else {
               ok = ok && !copies.empty();
             }
             const auto printing = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
             std::fprintf(stderr, "[set] printset from the request %lld ms\n", static_cast<long long>(printing.count()));
             std::fprintf(stderr, "%s\n", doneLine(out, info, copies.size(), elapsed()).c_str());
             // The copies belong to this callback and are deleted after the count was logged. A
             // failed delete lands in ec and doesn't change the exit status.
             for (const fs::path& copy : copies) fs::remove(copy, ec);
             end(ok ? 0 : 1);
           });
  return true;
}

// Cancelling is tested first, so a stopped run gets that report whatever else failed. With a PDF
// name there is nothing left to print and the flag is false.
Ending ending(std::vector<Json> results, const Json& info, const std::optional<std::string>& pdfName, std::size_t copies,
              const std::vector<std::string>& unreadable) {
  if (SetOps::cancelled(results)) return {"Print Set stopped", "Nothing was sent to the printer.", false};
  // Added as ordinary failed results, so failures counts and lists them with the files the engine
  // couldn't process.
  for (const std::string& name : unreadable)
    results.push_back(Json{{"ok", false}, {"name", name}, {"error", "the print copy isn't a readable PDF"}});
  const std::string failed = SetOps::failures(results);
  const long long pages = json::integer(info, "pages").value_or(0);
  if (pdfName) {
    std::string message = "\u201C" + *pdfName + "\u201D: " + SetOps::plural(pages, "page") + " from " +
                          SetOps::plural(json::integer(info, "files").value_or(0), "file") + ", a bookmark per file" +
                          (json::integer(info, "cover").value_or(0) > 0 ? ", the transmittal first" : "") + ". (" +
                          setPrintNumber(info, "ms") + " ms)" + failed;
    return {pages > 0 ? "Set printed to PDF" : "Nothing to print", std::move(message), false};
  }
  // Three copies of which three are unreadable leave nothing to print; with one unreadable, two
  // are printed and the report names the third.
  if (copies <= unreadable.size()) return {"Nothing to print", "No file had the sheets asked for." + failed, false};
  if (failed.empty()) return {"", "", true};
  // The failure text opens with two line breaks to set it off from a message before it. Here it is
  // the whole message, so they are trimmed.
  const auto first = failed.find_first_not_of(" \t\r\n");
  return {"Some files were left out", failed.substr(first, failed.find_last_not_of(" \t\r\n") - first + 1), true};
}

}  // namespace quova::SetPrint
