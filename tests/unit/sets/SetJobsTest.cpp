// The window's set jobs on a window made of records: the queue's order and turns, a batch run's
// sheet, answers, failures, Cancel and its give-up, the after-run step, and loading the file models
// into the set's index.
#include "core/sets/SetJobs.hpp"

#include <gtest/gtest.h>

#include "core/sets/SetIndex.hpp"
#include "core/sets/SetOps.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;

namespace {

// One engine call held back with its completion, so a test decides when the engine answers, and
// whether it answers at all.
struct SetJobsCall {
  std::string body;
  Json arguments;
  SetsDocument::AsyncDone done;
};

// The sheet writes into the window's log because run's caller never sees the sheet itself, and
// because the "close" line must still be readable once the sheet is destroyed.
class SetJobsSheet : public SetProgressSheet {
 public:
  explicit SetJobsSheet(std::vector<std::string>& log, const SetProgressState& state) : log_(log), state_(state) {
    log_.push_back("show " + state_.label());
  }
  void refresh() override { log_.push_back("refresh " + state_.label()); }
  void close() override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
  // Held by reference, so refresh writes the label as it stands at that moment. The state has to
  // outlive the sheet.
  const SetProgressState& state_;
};

// Nothing happens here by itself: engine calls pile up until answer(), and delayed work until
// turn(). This lets a test look at the state between any two steps. Most other overrides record
// what they were given or return a fixed value.
class SetJobsWindow : public SetsDocument {
 public:
  std::optional<fs::path> shown;
  bool unsaved = false;
  bool quiet = false;
  long long page = 0;
  std::vector<std::string> calls;
  std::vector<SetJobsCall> engine;
  std::vector<std::pair<std::string, std::string>> alerts;
  // Each entry is a delay in milliseconds and its work, in the order it was asked for.
  std::vector<std::pair<unsigned, std::function<void()>>> waiting;
  std::vector<std::string> sheetLog;
  // Set when a sheet is shown and kept after it closes. Calling it stands for a press of Cancel.
  std::function<void()> cancelButton;
  std::vector<std::pair<fs::path, std::string>> saveLogs;
  std::vector<long long> reopened;
  // Replaced by each report, not merged, so a test compares with the latest counts as a whole.
  std::map<std::string, long long> counts;
  std::vector<long long> recentTotals;
  // When set, the list claims to show the whole set, which is what makes a run that saved files
  // load the models again.
  bool wholeSet = false;
  std::vector<SetListData> listed;

  std::optional<fs::path> file() const override { return shown; }
  void open(const fs::path& f) override { shown = f; }
  void setOpened(const std::vector<fs::path>&, const fs::path&) override {}
  bool save() override { return true; }
  void engineEdited() override {}
  void call(const std::string& js) override { calls.push_back(js); }
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done) override {
    engine.push_back({body, arguments, std::move(done)});
  }
  bool dirty() const override { return unsaved; }
  bool loaded() const override { return true; }
  std::optional<std::string> screenshotSetAid() const override { return std::nullopt; }
  void afterNextOpen(std::function<void()>) override {}
  void showAndSelect(long long, const std::vector<std::string>&) override {}
  long long pageIndex() const override { return page; }
  void reopenAt(long long p) override { reopened.push_back(p); }
  void writeSaveLog(const fs::path& f, const std::string& text) override { saveLogs.emplace_back(f, text); }
  std::string documentURL(const fs::path& f) override { return "quova-doc://doc/" + f.filename().string(); }
  void alert(const std::string& title, const std::string& detail) override { alerts.emplace_back(title, detail); }
  bool quietReports() const override { return quiet; }
  std::unique_ptr<SetProgressSheet> showProgress(const SetProgressState& state, std::function<void()> cancel) override {
    cancelButton = std::move(cancel);
    return std::make_unique<SetJobsSheet>(sheetLog, state);
  }
  void fileCounts(const std::map<std::string, long long>& c) override { counts = c; }
  void noteSetMarkups(const fs::path&, long long total) override { recentTotals.push_back(total); }
  bool listShowsSet() const override { return wholeSet; }
  void showSetData(SetListData data) override { listed.push_back(std::move(data)); }
  void ask(const std::string&, const std::string&, const std::vector<std::string>&,
           std::function<void(std::size_t)>) override {}
  void later(unsigned ms, std::function<void()> work) override { waiting.emplace_back(ms, std::move(work)); }
  void listWholeSet(std::function<void()>) override {}
  void listSort(const std::string&) override {}
  void listWriteCSV(const std::string&, ListWritten) override {}
  void listWriteXlsx(const std::string&, bool, std::optional<std::string>, ListWritten) override {}
  Json listGroupReport() const override { return Json::array(); }
  std::optional<SetRun> setRun() const override { return std::nullopt; }
  bool unattended() const override { return false; }
  void endRun(int) override {}

  // Runs the delayed work due within `ms` (the main loop's later turns), in order.
  void turn(unsigned ms = 0) {
    // The list is taken out before any work runs, so work that asks for more delayed work adds to
    // a fresh list and waits for the next turn. The clear makes the moved-from list surely empty.
    auto due = std::move(waiting);
    waiting.clear();
    for (auto& [after, work] : due) {
      // Work that isn't due keeps its full delay, since no time is carried from one turn to the
      // next. Two turns of 100 do not run work due after 150.
      if (after <= ms) work();
      else waiting.emplace_back(after, std::move(work));
    }
  }
  // Answers the oldest engine call still waiting.
  void answer(std::optional<Json> value, std::optional<std::string> error = std::nullopt) {
    // A failed ASSERT returns from this function, so front() is never called on an empty list.
    ASSERT_FALSE(engine.empty());
    // The call is removed before its completion runs, because the completion may make the next
    // engine call at once and so change the list.
    auto call = std::move(engine.front());
    engine.erase(engine.begin());
    call.done(std::move(value), std::move(error));
  }
};

// Holds one SetJobs over the recording window and real files in a temporary folder. The files have
// to exist because the index compares their stamps on disk.
class SetJobsTest : public ::testing::Test {
 protected:
  quova::test::TempFolder dir;
  SetJobsWindow window;
  MessageRouter messages;
  std::optional<fs::path> folder;
  std::vector<fs::path> files;
  // Declared last, so that what it is given is built before it and destroyed after it. It is made
  // while folder and files are still empty, and sees what useSet puts there later.
  SetJobs jobs{window, messages, folder, files};

  fs::path pdf(const std::string& name, const std::string& bytes = "%PDF-1.4\n") {
    return dir.write("Tower/" + name, bytes);
  }
  // Writes the named files and lists them in the given order. The paths go through SetOps::key so
  // that they are spelled as the jobs spell them in results and counts.
  void useSet(std::vector<std::string> names) {
    folder = SetOps::key(dir.path() / "Tower");
    files.clear();
    for (const auto& n : names) files.push_back(SetOps::key(pdf(n)));
  }
  // One file's successful markups answer, with a single page and count squares. For key "k" and
  // count 2 the ids are k0 and k1.
  static Json markupsResult(const std::string& key, int count) {
    Json markups = Json::array();
    for (int i = 0; i < count; ++i) markups.push_back({{"id", key + std::to_string(i)}, {"type", "square"}});
    return {{"key", key}, {"ok", true}, {"result", {{"pages", {{{"index", 0}, {"label", "A"}}}}, {"markups", markups}}}};
  }
};

}  // namespace

TEST_F(SetJobsTest, JobsRunOneAtATimeInOrderAndTheNextStartsOnALaterTurn) {
  std::vector<std::string> log;
  std::function<void()> first;
  // The completion is kept, not called, so this job stays the running one and the second has to
  // wait.
  jobs.enqueue([&](std::function<void()> done) {
    log.push_back("first");
    first = done;
  });
  jobs.enqueue([&](std::function<void()> done) {
    log.push_back("second");
    done();
  });
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  // The completion just marks the job as ended. Starting the next one straight from here would run
  // it inside the first job's own call.
  first();
  first();  // a second call of a completion changes nothing
  EXPECT_EQ(log, std::vector<std::string>{"first"}) << "not inside the first job's code";
  window.turn();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  window.turn();
  EXPECT_FALSE(jobs.busy());
}

TEST_F(SetJobsTest, ARunOverNoFilesShowsItsSheetAndHandsTheEngineAnEmptyList) {
  std::optional<std::vector<Json>> got;
  Json info;
  jobs.run("Flattening the set", "Flattening", Json::array(), Json::object(), "return 1", [&](auto results, Json i) {
    got = results;
    info = i;
  });
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].arguments, (Json{{"files", Json::array()}, {"args", Json::object()}}));
  EXPECT_EQ(window.sheetLog, std::vector<std::string>{"show Flattening the set…"});
  ASSERT_NE(jobs.running(), nullptr);
  // The bar's maximum is 1 even with no files, so its range is never empty.
  EXPECT_EQ(jobs.running()->barMaximum(), 1);
  // The engine answers with JSON text inside a string, which the run has to parse. In an object
  // answer the results list goes to the handler's first argument and the other keys, here bytes,
  // go into info, where the run adds its own ms.
  window.answer(Json(R"({"results":[{"key":"a","ok":true}],"bytes":12})"));
  EXPECT_EQ(window.sheetLog.back(), "close");
  EXPECT_EQ(jobs.running(), nullptr);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), 1u);
  EXPECT_EQ(info["bytes"], 12);
  EXPECT_TRUE(info["ms"].is_number_integer());
}

TEST_F(SetJobsTest, AnEngineErrorIsReportedAsFailedAndTheHandlerStillRunsWithNoResults) {
  std::optional<std::vector<Json>> got;
  Json info;
  jobs.run("Applying columns", "Updating", Json::array(), Json::object(), "throw", [&](auto results, Json i) {
    got = results;
    info = i;
  });
  // The handler runs on failure too, with an empty list and the error in info. That is why the set
  // reports return nothing when info has an error: the run has already shown its alert.
  window.answer(std::nullopt, std::string("ReferenceError: boom"));
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0], (std::pair<std::string, std::string>{"Applying columns failed", "ReferenceError: boom"}));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  EXPECT_EQ(info["error"], "ReferenceError: boom");
  window.turn();
  EXPECT_FALSE(jobs.busy()) << "the queue goes on";
}

TEST_F(SetJobsTest, MoreNamedArgumentsGoToTheEngineAndItsErrorIsLeftToTheHandler) {
  std::vector<Json> infos;
  auto keep = [&](auto, Json i) { infos.push_back(i); };
  const Json previous = Json::array({Json{{"url", "quova-doc://doc/P"}, {"key", "/p/A.pdf"}, {"name", "A.pdf"}}});
  // This form of run takes an extra object whose keys stand beside files and args in the engine's
  // arguments. It also leaves the alert to the handler, unlike the form without it.
  jobs.run("Comparing the sets", "Comparing", Json::array(), Json{{"cloud", true}}, Json{{"previous", previous}},
           "return 1", keep);
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].arguments,
            (Json{{"files", Json::array()}, {"args", Json{{"cloud", true}}}, {"previous", previous}}));
  window.answer(std::nullopt, std::string("TypeError: no pages"));
  EXPECT_TRUE(window.alerts.empty()) << "the handler words the failure";
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0]["error"], "TypeError: no pages");
  // The first run's job ends on a later turn, so without this the next run would stay in the queue
  // and make no engine call.
  window.turn();
  jobs.run("Comparing the sets", "Comparing", Json::array(), Json::object(), Json{{"previous", previous}}, "return 1", keep);
  window.answer(Json(R"({"cancelled":true,"stage":"compare","results":[]})"));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[1]["stage"], "compare") << "an object answer's keys reach the handler";
}

TEST_F(SetJobsTest, ASaveThatFailsBeforeAJobIsReportedAndNothingIsQueued) {
  window.shown = dir.path() / "A-101.pdf";
  window.unsaved = true;
  bool ran = false;
  jobs.run("Flattening the set", "Flattening", Json::array(), Json::object(), "body", [&](auto, Json) { ran = true; });
  // The open file has unsaved changes, so the first engine call is the save. The job's own body is
  // not sent until that is answered.
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, "return await window.quova.save()");
  // A text answer is the reason the save failed. The job is then dropped before it reaches the
  // queue, and its handler never runs.
  window.answer(Json("not saved"));
  EXPECT_TRUE(window.engine.empty());
  EXPECT_FALSE(ran);
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0].first, "Flattening the set");
  EXPECT_EQ(window.alerts[0].second, "couldn't save \u201cA-101.pdf\u201d first; nothing was done");

  // A number or a boolean counts as saved, whatever its value; a document without a file is not saved.
  jobs.run("Flattening the set", "Flattening", Json::array(), Json::object(), "body", [&](auto, Json) {});
  // The window still says it is unsaved, so this run also begins with a save, and this answers
  // that one.
  window.answer(Json(false));
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, "body");
  window.answer(Json("[]"));
  // Ends the previous run's job, so that the next run can start at once.
  window.turn();
  window.shown.reset();
  jobs.run("Flattening the set", "Flattening", Json::array(), Json::object(), "body", [&](auto, Json) {});
  EXPECT_EQ(window.engine.at(0).body, "body");
}

TEST_F(SetJobsTest, CancelStopsAfterTheFileInHandAndAnEngineThatNeverAnswersIsGivenUp) {
  bool handled = false;
  jobs.run("Flattening the set", "Flattening", Json::array({Json::object(), Json::object()}), Json::object(), "body",
           [&](auto, Json) { handled = true; });
  bool nextRan = false;
  jobs.enqueue([&](std::function<void()> done) {
    nextRan = true;
    done();
  });
  // The engine sends how many files are done and the label names the one in hand, so 0 done of 2
  // reads as file 1 of 2.
  messages.route("batchProgress", Json{{"op", "flatten"}, {"done", 0}, {"total", 2}});
  EXPECT_EQ(window.sheetLog.back(), "refresh Flattening file 1 of 2…");
  ASSERT_TRUE(window.cancelButton);
  // Cancel does two things: it changes the label and asks the engine to stop. The run stays open,
  // because the file in hand is still being worked on.
  window.cancelButton();
  EXPECT_EQ(window.sheetLog.back(), "refresh Stopping after this file…");
  EXPECT_EQ(window.calls.back(), "window.quova.batch.cancel()");
  // Progress that arrives after Cancel must not bring the counting label back.
  messages.route("batchProgress", Json{{"op", "flatten"}, {"done", 1}, {"total", 2}});
  EXPECT_EQ(jobs.running()->label(), "Stopping after this file…");

  // A turn runs work by its delay alone, so one millisecond less than the limit leaves the give-up
  // waiting.
  window.turn(SetJobs::kGiveUpMilliseconds - 1);
  EXPECT_NE(jobs.running(), nullptr) << "still waiting for the engine";
  window.turn(SetJobs::kGiveUpMilliseconds);
  EXPECT_EQ(jobs.running(), nullptr);
  EXPECT_EQ(window.sheetLog.back(), "close");
  EXPECT_EQ(window.alerts.back(), (std::pair<std::string, std::string>{"Flattening the set", "The engine did not stop"}));
  window.turn();
  EXPECT_TRUE(nextRan) << "the queue moved on";
  // The engine call was never taken back, so its answer can still come after the run is closed and
  // the next job has run. It must find nothing to finish.
  window.answer(Json("[]"));
  EXPECT_FALSE(handled) << "a late answer of a given-up run is ignored";
}

TEST_F(SetJobsTest, CancelledRunsReportTheirCancelledFilesAndClosesWhenTheEngineAnswers) {
  std::vector<Json> got;
  jobs.run("Flattening the set", "Flattening", Json::array({Json::object(), Json::object()}), Json::object(), "body",
           [&](auto results, Json) { got = results; });
  window.cancelButton();
  window.answer(Json(R"([{"key":"a","ok":true},{"key":"b","ok":false,"cancelled":true}])"));
  EXPECT_TRUE(SetOps::cancelled(got));
  // Cancelled files have ok false, but they are not failures and give no text here.
  EXPECT_EQ(SetOps::failures(got), "");
  // The give-up work asked for by Cancel is still waiting and runs now. It has to notice that its
  // run was already answered.
  window.turn(SetJobs::kGiveUpMilliseconds);
  EXPECT_TRUE(window.alerts.empty()) << "an answered run is not given up";
}

TEST_F(SetJobsTest, SavedFilesGetSaveLogLinesTheOpenFileReopensAtItsSheetAndTheModelsReload) {
  useSet({"A.pdf", "B.pdf"});
  window.shown = files[0];
  window.page = 2;
  // With the set list showing, the saved files make its rows out of date, so a reload has to
  // follow the run.
  window.wholeSet = true;
  bool handled = false;
  jobs.run("Set status", "Updating", jobs.fileArgs(files), Json::object(), "body", [&](auto, Json) { handled = true; });
  // The third result has the text "true" where a boolean is expected, so it does not count as
  // saved and its key is missing from the next engine call.
  Json results = Json::array({Json{{"key", files[0].string()}, {"saved", true}}, Json{{"key", files[1].string()}, {"saved", true}},
                              Json{{"key", "x"}, {"saved", "true"}}});
  window.answer(Json(results.dump()));
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].arguments["keys"], (Json::array({files[0].string(), files[1].string()})));
  EXPECT_FALSE(handled) << "the handler runs after the entries are logged";
  // The answers match the keys by position. The null for B.pdf means it has no entry to log, so a
  // single save log is written, for A.pdf.
  window.answer(Json(R"([{"markups":[]},null])"));
  ASSERT_EQ(window.saveLogs.size(), 1u);
  EXPECT_EQ(window.saveLogs[0].first, files[0]);
  EXPECT_EQ(window.saveLogs[0].second, R"({"markups":[]})");
  // The open file was changed on disk by the run, so it is opened again at the page index it was
  // showing.
  EXPECT_EQ(window.reopened, std::vector<long long>{2});
  EXPECT_TRUE(handled);
  // The reload waits for the run's job to end.
  EXPECT_TRUE(window.engine.empty());
  // The reload is queued as a job of its own and starts once the run's job has ended.
  window.turn();
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_NE(window.engine[0].body.find("'markups'"), std::string::npos);
  // A load takes two answers: first the models of the files, then their totals. The list gets its
  // data after the second.
  window.answer(Json(Json::array({markupsResult(files[0].string(), 1), markupsResult(files[1].string(), 2)}).dump()));
  window.answer(Json("[]"));
  ASSERT_EQ(window.listed.size(), 1u);
  EXPECT_EQ(window.listed[0].files.size(), 2u);
}

TEST_F(SetJobsTest, LoadingReadsOnlyStaleFilesWritesTheIndexAndCountsThem) {
  useSet({"A.pdf", "sub/B.pdf", "C.pdf"});
  std::vector<std::pair<long long, long long>> progress;
  std::optional<SetListData> got;
  jobs.loadModels([&](long long d, long long t) { progress.emplace_back(d, t); }, [&](SetListData data) { got = data; });
  ASSERT_EQ(window.engine.size(), 1u);
  const Json args = window.engine[0].arguments["files"];
  ASSERT_EQ(args.size(), 3u);
  // B.pdf lies in a sub folder: the name is the bare file name, while the key is the full path
  // that ties an answer to its file.
  EXPECT_EQ(args[1], (Json{{"url", "quova-doc://doc/B.pdf"}, {"key", files[1].string()}, {"name", "B.pdf"}}));
  // Progress of a load goes to the callback given to loadModels, not to a sheet.
  messages.route("batchProgress", Json{{"op", "markups"}, {"done", 1}, {"total", 3}});
  EXPECT_EQ(progress, (std::vector<std::pair<long long, long long>>{{1, 3}}));
  // C.pdf fails; the engine leaves out no file.
  Json answer = Json::array({markupsResult(files[0].string(), 3), markupsResult(files[1].string(), 2),
                             Json{{"key", files[2].string()}, {"ok", false}, {"error", "unreadable"}}});
  window.answer(Json(answer.dump()));
  ASSERT_EQ(window.engine.size(), 1u);
  // The totals call covers all three files, including C.pdf, which could not be read.
  EXPECT_EQ(window.engine[0].arguments["keys"].size(), 3u);
  // One list per key, in the same order, so the first belongs to A.pdf and ends up in its index
  // entry.
  window.answer(Json(R"([[{"kind":"markups","n":3,"text":"3"}],[],[]])"));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->files.size(), 3u);
  // C.pdf stays among the loaded files but has no count here. A count of 0 would claim that it was
  // read and had no markups.
  EXPECT_EQ(window.counts, (std::map<std::string, long long>{{files[0].string(), 3}, {files[1].string(), 2}}));
  EXPECT_TRUE(window.recentTotals.empty()) << "a file without a count leaves the recents' total alone";
  auto index = SetIndex::read(*folder);
  // Index entries go by the path relative to the set folder, not by the full key.
  EXPECT_EQ(index["sub/B.pdf"]["markups"], 2);
  EXPECT_EQ(index["A.pdf"]["totals"][0]["n"], 3);
  EXPECT_FALSE(index["C.pdf"].contains("markups"));

  // Next time only the file that failed is read again; a changed file is read again too.
  window.turn();
  // The new text is longer, so the size differs as well, and the file is seen as changed even if
  // both writes share one time stamp.
  dir.write("Tower/A.pdf", "%PDF-1.4\nchanged\n");
  got.reset();
  jobs.loadModels(nullptr, [&](SetListData data) { got = data; });
  ASSERT_EQ(window.engine.size(), 1u);
  const Json again = window.engine[0].arguments["files"];
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0]["name"], "A.pdf");
  EXPECT_EQ(again[1]["name"], "C.pdf");
  EXPECT_EQ(again[0]["url"], args[0]["url"]) << "a file keeps its address";
  window.answer(Json(Json::array({markupsResult(files[0].string(), 1), markupsResult(files[2].string(), 4)}).dump()));
  window.answer(Json("[]"));
  // Every file now has a count: 1 from A.pdf read again, 2 from B.pdf kept in the index, and 4
  // from C.pdf, which makes 7.
  EXPECT_EQ(window.recentTotals, std::vector<long long>{7});

  // All fresh: no batch run, but the index is written again.
  window.turn();
  jobs.loadModels(nullptr, [&](SetListData data) { got = data; });
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_NE(window.engine[0].body.find("batch.totals"), std::string::npos);
}

TEST_F(SetJobsTest, AnEmptySetIsIndexedWithNoFilesAndATotalOfNought) {
  useSet({});
  std::optional<SetListData> got;
  jobs.loadModels(nullptr, [&](SetListData data) { got = data; });
  // Even with no files there is one engine call to answer, the one for the totals.
  window.answer(Json("[]"));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->files.empty());
  // With no files, none is without a count, so a total of 0 is reported and not withheld.
  EXPECT_EQ(window.recentTotals, std::vector<long long>{0});
  EXPECT_TRUE(fs::exists(SetOps::indexPath(*folder)));
}

TEST_F(SetJobsTest, OpeningASetShowsTheFreshCountsOfItsIndex) {
  useSet({"A.pdf", "B.pdf"});
  SetFileRows a;
  a.path = files[0].string();
  a.name = "A.pdf";
  a.markups = {Json::object(), Json::object()};
  auto stampA = SetOps::stamp(files[0]);
  // Moves the stored time by just under a millisecond. The entry must still count as fresh, so the
  // times are compared with some slack, not for equality.
  a.mtime = stampA.mtime + 0.0009;
  a.size = stampA.size;
  SetFileRows b = a;
  b.path = files[1].string();
  b.name = "B.pdf";
  // The real file has 9 bytes, so this stored size marks the entry as stale and its 2 markups are
  // not shown.
  b.size = 1;
  ASSERT_TRUE(SetIndex::write(*folder, SetIndex::build(*folder, {&a, &b}, {}, 0)));
  // The counts come from the index on disk alone, so they can be shown before any file has been
  // read.
  jobs.opened();
  EXPECT_EQ(window.counts, (std::map<std::string, long long>{{files[0].string(), 2}}));
  EXPECT_TRUE(window.recentTotals.empty()) << "not every file was counted";
  EXPECT_TRUE(window.engine.empty()) << "opening asks the engine nothing";
}
