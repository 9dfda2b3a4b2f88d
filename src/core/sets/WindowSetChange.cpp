// The jobs that change a whole set at once, and their developer runs.
#include <cstdio>
#include <system_error>

#include "core/sets/SetChange.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
void setChangeLine(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
}  // namespace

// Only the files named in the reduced selection go into the job. The status is the job's shared
// argument, while the markup ids differ by file and travel in each entry's own args.
void WindowSet::setStatus(const std::string& status, const std::map<std::string, std::vector<std::string>>& selection,
                          std::function<void(std::vector<Json>)> done) {
  const auto chosen = SetChange::reduced(selection);
  Json files = jobs_.fileArgs(SetChange::selectedFiles(files_, chosen));
  for (Json& entry : files) {
    // Entries are matched to the selection by their key, not by position; one without a match gets
    // an empty id list.
    auto it = chosen.find(json::str(entry, "key").value_or(""));
    entry["args"] = Json{{"ids", it == chosen.end() ? Json::array() : Json(it->second)}};
  }
  jobs_.run("Setting the status", "Updating", std::move(files), SetChange::statusArgs(status),
            "return await window.quova.batch.runAll(files, 'setStatus', args, { save: 'changed' })",
            [this, status, done = std::move(done)](std::vector<Json> results, Json info) {
              // The report reads the results before they are moved into done, so these two steps
              // can't be swapped.
              if (auto report = SetChange::statusReport(status, results, info)) jobs_.report(report->title, report->detail);
              if (done) done(std::move(results));
            });
}

// The shown file is passed to columnTargets because it is the source of the columns, not a target.
// The definitions are read now, so later edits to the columns don't affect a job already queued.
void WindowSet::applyColumns(std::function<void()> done) {
  jobs_.run("Applying columns", "Updating", jobs_.fileArgs(SetChange::columnTargets(files_, doc_.file())),
            SetChange::columnsArgs(doc_.columnDefs()),
            "return await window.quova.batch.runAll(files, 'setColumns', args, { save: 'changed' })",
            [this, done = std::move(done)](std::vector<Json> results, Json info) {
              if (auto report = SetChange::columnsReport(results, info)) jobs_.report(report->title, report->detail);
              if (done) done();
            });
}

// done runs only if a flattening goes ahead: a refused destination or a "Cancel" drops it
// uncalled, so callers can't rely on it as a sign that the request is over.
void WindowSet::flattenInto(const fs::path& destination, std::function<void()> done) {
  if (!folder_) return;
  if (SetChange::insideSet(destination, *folder_)) {
    doc_.alert(std::string(SetChange::refusedTitle), std::string(SetChange::refusedDetail));
    return;
  }
  const std::size_t existing = SetChange::existing(SetChange::flattenOutputs(files_, *folder_, destination));
  if (existing == 0) return flatten(destination, std::move(done));
  const auto question = SetChange::replaceQuestion(existing, destination);
  doc_.ask(question.title, question.detail, {"Replace", "Cancel"},
           [this, destination, done = std::move(done)](std::size_t choice) mutable {
             if (choice == 0) flatten(destination, std::move(done));
           });
}

void WindowSet::flatten(const fs::path& destination, std::function<void()> done) {
  // Checked again because this method is public and can be called without flattenInto.
  if (!folder_) return;
  const auto outputs = SetChange::flattenOutputs(files_, *folder_, destination);
  Json files = jobs_.fileArgs(files_);
  // Output i belongs to entry i: both lists are built from files_ and must keep its order, or a
  // drawing would be written under another's name. The double bound guards against lists of
  // different length.
  for (std::size_t i = 0; i < outputs.size() && i < files.size(); ++i) {
    std::error_code ec;
    fs::create_directories(outputs[i].parent_path(), ec);  // a folder that can't be made fails that copy
    files[i]["args"] = Json{{"to", doc_.outputURL(outputs[i])}};
  }
  jobs_.run("Flattening the set", "Flattening", std::move(files), Json::object(),
            "return await window.quova.batch.runAll(files, 'flatten', args, { save: 'never' })",
            [this, destination, done = std::move(done)](std::vector<Json> results, Json info) {
              if (auto report = SetChange::flattenReport(results, info, destination))
                jobs_.report(report->title, report->detail);
              if (done) done();
            });
}

bool WindowSet::devChange(const SetsDocument::SetRun& run, std::function<std::string()> elapsed) {
  // An unattended run can't answer a question, so the checks of flattenInto are made here with a
  // line and status 2 in place of its alert and its question. Without a value or a folder the flag
  // is not taken, and the method returns false.
  if (run.flag == "--setflatten" && run.values && !run.values->empty() && folder_) {
    const fs::path destination = fs::absolute(run.values->front());
    if (SetChange::insideSet(destination, *folder_)) {
      setChangeLine("[set] --setflatten: " + std::string(SetChange::refusedDetail));
      devEnd(2);
      return true;
    }
    // Any existing output stops the whole run before a copy is written; a count of 0 is false and
    // goes on.
    if (auto n = SetChange::existing(SetChange::flattenOutputs(files_, *folder_, destination))) {
      setChangeLine("[set] --setflatten: " + SetChange::replaceQuestion(n, destination).title + " Nothing was written.");
      devEnd(2);
      return true;
    }
    flatten(destination, [this, elapsed] {
      setChangeLine("[set] flatten done in " + elapsed() + " ms");
      devEnd(0);
    });
    return true;
  }
  if (run.flag == "--setcolumns") {
    applyColumns([this, elapsed] {
      setChangeLine("[set] columns done in " + elapsed() + " ms");
      devEnd(0);
    });
    return true;
  }
  if (run.flag == "--setstatus") {
    const std::string status = run.values && !run.values->empty() ? run.values->front() : "Accepted";
    jobs_.loadModels(nullptr, [this, status, elapsed](SetListData data) {
      // The first two markups of each file that are of a known kind.
      std::map<std::string, std::vector<std::string>> selection;
      for (const SetFileRows& file : data.files) {
        std::vector<std::string> ids;
        std::size_t taken = 0;
        for (const Json& m : file.markups) {
          if (json::str(m, "type") == "unknown") continue;
          // Unknown markups are skipped before counting, so the types unknown, A, B, C give A and
          // B and stop at C. A known markup without an id still uses up one of the two places.
          if (taken++ >= 2) break;
          if (auto id = json::str(m, "id")) ids.push_back(*id);
        }
        // A file that yields no ids stays out of the selection and so out of the job.
        if (!ids.empty()) selection[file.path] = std::move(ids);
      }
      setStatus(status, selection, [this, elapsed](std::vector<Json> results) {
        for (const Json& r : results) {
          const Json* result = json::object(r, "result");
          const Json* ids = result ? json::array(*result, "ids") : nullptr;
          // A result without ids prints "[]", and a missing "saved" counts as false, so each
          // result gives a line of the same shape.
          std::string text = "[set] status " + json::str(r, "name").value_or("") + " " +
                             (ids ? ids->dump(-1, ' ', false, Json::error_handler_t::replace) : "[]") + " saved " +
                             (json::boolean(r, "saved") == true ? "true" : "false");
          // A string error is printed as plain text; any other JSON value is dumped.
          if (const Json* error = json::member(r, "error"))
            text += " error " + (error->is_string() ? error->get<std::string>() : error->dump());
          setChangeLine(text);
        }
        setChangeLine("[set] status done in " + elapsed() + " ms");
        devEnd(0);
      });
    });
    return true;
  }
  return false;
}

}  // namespace quova
