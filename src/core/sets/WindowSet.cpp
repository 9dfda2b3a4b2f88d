/*
 * Holds the window's folder and ordered files, and drives the message-led work done on them. A
 * batch slip-sheet goes file by file: step opens a file, documentReady sends the engine its newer
 * file, the batchStep message reaches stepDone, which saves, and the saved message leads back to
 * step. batch_ is the state shared along that path; while it is null the handlers leave the batch
 * alone. Developer runs go from launch to devRun, which waits for the first file to show and then
 * finds the branch or handler for the flag.
 */
#include "core/sets/WindowSet.hpp"

#include <algorithm>
#include <cstdio>

#include "core/document/Autosave.hpp"
#include "core/sets/BatchSlipText.hpp"
#include "core/sets/SetListing.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetRename.hpp"
#include "core/sets/SetPrint.hpp"
#include "core/sets/SetReports.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
void line(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
}  // namespace

// The handlers capture this, so the object must stay at one address; the deleted copy operations
// keep that so. messages_ is declared last in the class and is therefore destroyed first, before
// the batch and the jobs its handlers reach into.
WindowSet::WindowSet(SetsDocument& doc, MessageRouter& messages)
    : doc_(doc), jobs_(doc, messages, folder_, files_) {
  messages_.push_back(messages.add({"batchStep"}, [this](const Json& body, const std::string&) {
    // An engine error is only logged. The step is still completed, with a missing count taken as 0
    // replaced pages, so the batch is not left waiting on this file.
    if (auto error = json::str(body, "error")) line("[batch] " + *error);
    stepDone(json::integer(body, "replaced").value_or(0));
  }));
  messages_.push_back(messages.add({"slipSheet"}, [this](const Json&, const std::string&) { doc_.engineEdited(); }));
  messages_.push_back(messages.add({"saved"}, [this](const Json&, const std::string&) { saved(); }));
  messages_.push_back(messages.add({"saveFailed"}, [this](const Json& body, const std::string&) { saveFailed(body); }));
}

void WindowSet::open(const fs::path& folder) {
  const fs::path base = Autosave::standardized(folder);
  // Both members are set before the document and the jobs are told, so whatever those calls lead
  // to already sees the new set.
  folder_ = base;
  files_ = SetListing::ordered(SetListing::list(base), base);
  doc_.setOpened(files_, base);
  jobs_.opened();
  std::optional<fs::path> current;
  if (auto file = doc_.file()) current = Autosave::standardized(*file);
  // When the set is opened again, the shown file stays if it is still one of the set's; both paths
  // are standardized so that two spellings of one file compare equal. Otherwise the first file is
  // opened, and an empty set opens nothing.
  bool showsOne = current && std::any_of(files_.begin(), files_.end(), [&](const fs::path& f) {
                    return Autosave::standardized(f) == *current;
                  });
  if (!showsOne && !files_.empty()) doc_.open(files_.front());
  armScreenshotAid();
}

void WindowSet::armScreenshotAid() {
  auto aid = doc_.screenshotSetAid();
  if (!aid || screenshotAidArmed_) return;
  // open can run many times, and this flag keeps the aid to one go. It is set before the private
  // folder is looked up, so a missing folder is not tried again on the next open.
  screenshotAidArmed_ = true;
  if (*aid == "progress") {
    // The set summary's progress sheet, captured while it runs; the run is then stopped. The summary
    // goes into the run's private folder, never a name others could have placed in the shared one.
    const auto folder = doc_.privateFolder();
    if (!folder) return;
    doc_.later(1200, [this, out = *folder / "quova set summary.pdf"] { exportSummary(out); });
    // Both delays count from now, so the export has had about 1200 ms to show its progress when
    // the capture is taken and the run cancelled.
    doc_.later(2400, [this] {
      doc_.captureSheet();
      doc_.call("window.quova.batch.cancel()");
    });
    return;
  }
  doc_.later(1200, [this, reveal = *aid == "reveal"] {
    doc_.listSort("page");
    doc_.listWholeSet([this, reveal] {
      if (!reveal) return;
      // The models by path (a stable sort in the text's own order), those with markups.
      std::vector<const SetFileRows*> withMarkups;
      for (const auto& [key, rows] : jobs_.models())
        if (!rows.markups.empty()) withMarkups.push_back(&rows);
      // The pointers refer into jobs_.models() and are used only within this callback. Index 2
      // below is the third file, so with fewer than three files holding markups nothing is
      // revealed.
      std::stable_sort(withMarkups.begin(), withMarkups.end(),
                       [](const SetFileRows* a, const SetFileRows* b) { return a->path < b->path; });
      if (withMarkups.size() < 3) return;
      const SetFileRows& third = *withMarkups[2];
      const Json& first = third.markups.front();
      const std::string id = json::str(first, "id").value_or("");
      line("[set] reveal " + third.name + " " + id);
      openAndReveal(third.path, json::integer(first, "page").value_or(0), {id});
    });
  });
}

void WindowSet::openAndReveal(const fs::path& file, long long page, std::vector<std::string> ids) {
  const fs::path target = Autosave::standardized(file);
  // Tested before set membership and before the save, so a file already shown is revealed without
  // being reopened, even with unsaved changes.
  if (auto shown = doc_.file(); shown && Autosave::standardized(*shown) == target) {
    doc_.showAndSelect(page, ids);
    return;
  }
  bool inSet = std::any_of(files_.begin(), files_.end(), [&](const fs::path& f) { return Autosave::standardized(f) == target; });
  if (!inSet) return;
  auto go = [this, target, page, ids = std::move(ids)] {
    // Registered before the open is requested, so the callback is in place however soon the file
    // is ready.
    doc_.afterNextOpen([this, page, ids] { doc_.showAndSelect(page, ids); });
    doc_.open(target);
  };
  if (!doc_.dirty()) {
    go();
    return;
  }
  // The engine saves first; a save that fails (an error, or an answer that is neither a number nor
  // true/false) leaves the window as it is.
  doc_.pageAsync("return await window.quova.save()", Json::object(),
                 [go = std::move(go)](std::optional<Json> value, std::optional<std::string> error) {
                   if (SetOps::savedAnswer(value, error)) go();
                 });
}

void WindowSet::launch(const fs::path& folder, const std::optional<fs::path>& batchFrom) {
  open(folder);
  if (batchFrom) doc_.later(3000, [this, newer = *batchFrom] { startUnattended(newer); });
  if (auto run = doc_.setRun()) devRun(*run, std::chrono::steady_clock::now());
}

void WindowSet::devRun(const SetsDocument::SetRun& run, std::chrono::steady_clock::time_point start) {
  // The first file shows before the run starts; its window's watchdog ends a run that never gets there.
  if (!files_.empty() && !doc_.loaded()) {
    // Handing on the same start keeps the reported milliseconds counted from the launch, including
    // the wait for the first file, not from the latest retry.
    doc_.later(250, [this, run, start] { devRun(run, start); });
    return;
  }
  auto elapsed = [start] {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  if (run.flag == "--detectrevisions") {
    const auto spec = run.values && !run.values->empty() ? std::optional<std::string>(run.values->front()) : std::nullopt;
    doc_.detectRevisionsSet(spec, [this] { devEnd(0); });
    return;
  }
  if (run.flag == "--sheetindex") {
    const auto options = run.values && !run.values->empty() ? std::optional<std::string>(run.values->front()) : std::nullopt;
    doc_.sheetIndexSet(options, [this] { devEnd(0); });
    return;
  }
  if (run.flag == "--renamefiles") {
    const auto spec = run.values && !run.values->empty() ? std::optional<std::string>(run.values->front()) : std::nullopt;
    // The run ends a second after its last line, the windows having followed the files.
    devRename(spec, [this] { doc_.later(700, [this] { devEnd(0); }); });
    return;
  }
  // These handlers are tried in turn: true means the run was taken, and that handler then sees to
  // its end. A run that none of them takes goes on to the flags below.
  if (devChange(run, elapsed)) return;
  if (SetReports::devRun(jobs_, doc_, folder_, files_, run, elapsed, [this](int status) { devEnd(status); })) return;
  if (SetPrint::devRun(jobs_, doc_, folder_, files_, run, elapsed, [this](int status) { devEnd(status); })) return;
  if (devCompare(run, elapsed)) return;
  if (run.flag == "--setindex") {
    jobs_.loadModels(nullptr, [this, elapsed](SetListData data) {
      long long markups = 0;
      for (const auto& f : data.files) markups += static_cast<long long>(f.markups.size());
      const std::string index = folder_ ? SetOps::indexPath(*folder_).string() : "";
      line("[set] index " + index + " files " + std::to_string(data.files.size()) + " markups " +
           std::to_string(markups) + " in " + elapsed() + " ms");
      devEnd(0);
    });
    return;
  }
  // The Markups List over the whole set: CSV, a workbook, or its group headers after a sort.
  auto counts = [this] {
    // A file without a model prints -1, which sets it apart from a model with 0 markups: "A.pdf=12
    // B.pdf=-1".
    std::string out;
    for (const fs::path& file : files_) {
      auto it = jobs_.models().find(SetOps::key(file));
      out += (out.empty() ? "" : " ") + file.filename().string() + "=" +
             std::to_string(it == jobs_.models().end() ? -1LL : static_cast<long long>(it->second.markups.size()));
    }
    return out;
  };
  if (run.flag == "--setcsv" && run.values && !run.values->empty()) {
    const std::string out = run.values->front();
    doc_.listWholeSet([this, out, counts, elapsed] {
      doc_.listWriteCSV(out, [this, out, counts, elapsed](std::optional<std::string>) {
        line("[set] csv " + out + " " + counts() + " in " + elapsed() + " ms");
        devEnd(0);
      });
    });
    return;
  }
  if (run.flag == "--setxlsx" && run.values && !run.values->empty()) {
    const std::string out = run.values->front();
    const auto& all = run.arguments;
    const bool sheets = std::find(all.begin(), all.end(), "sheets") != all.end();
    std::optional<std::string> summary;
    // The argument after the flag is taken only when there is one; as the last argument the flag
    // leaves the summary unset.
    if (auto at = std::find(all.begin(), all.end(), "--xlsx-summary"); at != all.end() && at + 1 != all.end())
      summary = *(at + 1);
    std::optional<std::string> sort;
    // The second value is a sort key unless it is "sheets" or starts with "--": "out.xlsx subject"
    // sorts by subject, while "out.xlsx sheets" sets no sort.
    if (run.values->size() > 1 && (*run.values)[1] != "sheets" && !(*run.values)[1].starts_with("--"))
      sort = (*run.values)[1];
    doc_.listWholeSet([this, out, sheets, summary, sort, elapsed] {
      if (sort) doc_.listSort(*sort);
      doc_.listWriteXlsx(out, sheets, summary, [this, out, elapsed](std::optional<std::string> error) {
        line("[set] xlsx " + out + (error ? " error " + *error : "") + " in " + elapsed() + " ms");
        devEnd(0);
      });
    });
    return;
  }
  if (run.flag == "--setgroups") {
    const std::string key = run.values && !run.values->empty() ? run.values->front() : "subject";
    doc_.listWholeSet([this, key] {
      doc_.listSort(key);
      auto file = doc_.file();
      line("[set] groups " + doc_.listGroupReport().dump(-1, ' ', false, Json::error_handler_t::replace) + " open " +
           (file ? file->filename().string() : ""));
      devEnd(0);
    });
    return;
  }
  // The runs that need a value after the folder end at once without one.
  static const std::pair<std::string_view, std::string_view> kNeeded[] = {
      {"--setcsv", "output file"}, {"--setxlsx", "output file"}, {"--setsummary", "output file"},
      {"--setflatten", "destination folder"}, {"--setcompare", "other folder"}, {"--printset", "output PDF"},
      {"--transmittal", "output file"}};
  // Reached only by runs that nothing above took. Flags with a default value, such as --setgroups
  // with "subject", are not in the table. Status 2 is also how devChange ends a refused
  // flattening.
  for (const auto& [flag, value] : kNeeded)
    if (run.flag == flag && !run.values) {
      line("[set] " + run.flag + ": missing " + std::string(value));
      return devEnd(2);
    }
}

void WindowSet::rename(bool undo, std::vector<RenameRow> rows, std::string pattern,
                       std::function<void(const RenameOutcome&)> done) {
  SetRename::run(
      jobs_, folder_, undo, std::move(rows), std::move(pattern),
      [this](const fs::path& folder, const std::vector<RenamePair>& moved) { doc_.followRename(folder, moved); },
      std::move(done));
}

void WindowSet::devRename(const std::optional<std::string>& spec, std::function<void()> done) {
  // Builds the completion callback for both directions. The tag is copied into a string because
  // the callback can run long after the view was passed.
  auto finish = [this, done](std::string_view tag) {
    return [this, done, tag = std::string(tag)](const RenameOutcome& outcome) {
      // A name may hold bytes that are not valid UTF-8; with the replace handler dump substitutes
      // them, where the default would throw.
      line("[renamefiles] " + tag + " " + SetRename::outcome(outcome, folder_).dump(-1, ' ', false, Json::error_handler_t::replace));
      line("[renamefiles] open " + doc_.renameReport().dump(-1, ' ', false, Json::error_handler_t::replace));
      done();
    };
  };
  if (spec && *spec == "undo") return rename(true, {}, "", finish("undone"));
  const std::string pattern = spec ? *spec : std::string(RenameFiles::defaultPattern);
  // The plan is made from the file models, so they are loaded first. The preview is printed before
  // the rows are moved into rename.
  jobs_.loadModels(nullptr, [this, pattern, finish](SetListData) {
    auto rows = RenameFiles::plan(RenameFiles::sources(files_, jobs_.models()), pattern);
    line("[renamefiles] preview " + SetRename::preview(rows).dump(-1, ' ', false, Json::error_handler_t::replace));
    rename(false, std::move(rows), pattern, finish("applied"));
  });
}

void WindowSet::devEnd(int status) {
  doc_.later(300, [this, status] { doc_.endRun(status); });
}

void WindowSet::startBatch(const fs::path& folder) {
  if (!folder_ || files_.empty()) return;
  auto plan = BatchSlipPlan::plan(files_, BatchSlipPlan::newerIssue(folder));
  if (plan.pairs.empty()) {
    doc_.alert(BatchSlipText::noMatchTitle, BatchSlipText::noMatchDetail(plan.distinctKeys, folder));
    return;
  }
  // With 12 set files and 9 pairs the question speaks of 3 unpaired files. The subtraction is
  // unsigned and relies on there being no more pairs than files.
  std::size_t unpaired = files_.size() - plan.pairs.size();
  doc_.ask(BatchSlipText::confirmTitle(plan.pairs.size(), files_.size()),
           BatchSlipText::confirmDetail(unpaired, plan.ambiguities, folder), {"Slip-Sheet", "Cancel"},
           [this, pairs = plan.pairs](std::size_t choice) {
             // 0 is the first button, "Slip-Sheet"; any other answer starts nothing.
             if (choice == 0) runBatch(pairs);
           });
}

void WindowSet::startUnattended(const fs::path& folder) {
  auto plan = BatchSlipPlan::plan(files_, BatchSlipPlan::newerIssue(folder));
  line(BatchSlipText::pairsLine(plan.pairs.size()));
  // Without a question, the choice among several newer issues of a sheet is reported here.
  for (const auto& a : plan.ambiguities) {
    std::string passed;
    for (const auto& p : a.passedOver) passed += (passed.empty() ? "" : ", ") + p.filename().string();
    line("[batch] " + a.key + ": " + a.chosen.filename().string() + " over " + passed);
  }
  // There is no early return for an empty plan: ending the unattended run is left to step.
  runBatch(plan.pairs);
}

void WindowSet::runBatch(std::vector<SlipPair> pairs) {
  batch_ = std::make_shared<BatchSlipRun>(std::move(pairs));
  step();
}

void WindowSet::step() {
  // The local copy keeps the run alive after batch_ is reset, so its counts can still be read for
  // the alert and the report line.
  auto batch = batch_;
  if (!batch) return;
  if (auto file = batch->next()) {
    doc_.open(*file);
    return;
  }
  batch_.reset();
  doc_.alert(BatchSlipText::finishedTitle, BatchSlipText::finishedDetail(batch->replaced, batch->skipped));
  if (doc_.unattended()) {
    line(BatchSlipText::reportLine(batch->replaced, batch->skipped));
    doc_.endRun(0);
  }
}

void WindowSet::documentReady() {
  if (!batch_) return;
  auto newer = batch_->documentReady(doc_.file());
  // Without a newer file to apply, the engine is not called; this also covers files opened during
  // a batch that are not its next one to slip-sheet.
  if (!newer) return;
  doc_.call(BatchSlipRun::engineScript(doc_.documentURL(*newer)));
}

void WindowSet::stepDone(long long replaced) {
  auto batch = batch_;
  if (!batch) return;
  // False means there is nothing to save for this file, so the next one is opened at once.
  // Otherwise the batch moves on only when the saved message arrives.
  if (!batch->stepDone(replaced)) return step();
  if (doc_.save()) return;
  // Nothing could be saved: the run cannot go on.
  batch_.reset();
  line("[batch] abandoned: the document could not be saved");
  if (doc_.unattended()) {
    // The file was already counted as replaced but never reached the disk, so a count of 5 is
    // reported as 4.
    line(BatchSlipText::reportLine(batch->replaced - 1, batch->skipped));
    doc_.endRun(1);
  }
}

void WindowSet::saved() {
  if (auto file = doc_.file()) jobs_.fileSaved(*file);
  auto batch = batch_;
  // Any save in the window arrives here; only one the batch accepts as its own moves it on.
  if (batch && batch->saved()) step();
}

void WindowSet::saveFailed(const Json& body) {
  auto message = json::str(body, "message").value_or("");
  // These messages come from writing copies, and such a failure must not end a batch.
  if (message == "export" || message == "summary" || message == "extract") return;
  auto batch = batch_;
  if (!batch) return;
  batch_.reset();
  if (doc_.unattended()) {
    // The file being saved did not count: it is on disk as it was.
    line("[batch] abandoned: the save failed");
    // One is taken off only while a save is awaited: 4 counted files are then reported as 3,
    // otherwise as 4.
    line(BatchSlipText::reportLine(batch->replaced - (batch->awaitingSave ? 1 : 0), batch->skipped));
    doc_.endRun(1);
  }
}

void WindowSet::print(const Json& options, const std::vector<fs::path>& files, bool cover, bool each,
                      const std::optional<fs::path>& pdf,
                      std::function<void(std::vector<fs::path>, std::vector<Json>, Json)> then) {
  SetPrint::printSet(jobs_, doc_, folder_, options, files, cover, each, pdf, std::move(then));
}

}  // namespace quova
