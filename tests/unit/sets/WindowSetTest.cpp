// The set of a document window and its batch slip-sheet, on a window made of records.
#include "core/sets/WindowSet.hpp"

#include <gtest/gtest.h>

#include "core/sets/SetJson.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::TempFolder;
using quova::test::writeFile;

namespace {

// A window that records what the set asks of it; questions wait for an answer.
class FakeSetsDocument : public SetsDocument {
 public:
  // The file the window claims to show. open() sets it at once; with opensLater a test assigns it
  // by hand, which plays the engine finishing the open.
  std::optional<fs::path> shown;
  // Requests to open, in order. With opensLater a request is recorded here although the window
  // still shows the old file, so the two can be told apart.
  std::vector<fs::path> opened;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> alerts;
  struct Question {
    std::string title;
    std::vector<std::string> buttons;
    // Takes the index of the pressed button in `buttons`: for {"Slip-Sheet", "Cancel"}, done(0)
    // goes ahead and done(1) cancels.
    std::function<void(std::size_t)> done;
  };
  std::vector<Question> questions;
  // Work handed to later(). The delay is dropped, and nothing here runs until a test calls it or
  // settle().
  std::vector<std::function<void()>> waiting;
  // What save() answers. True means only that the save was accepted; a batch moves on when the
  // "saved" message is routed, so tests send that separately.
  bool saves = true;
  int saveRequests = 0;
  int edits = 0;
  bool runsUnattended = false;
  // Stays empty until endRun() is called, which keeps "the run has not ended" apart from an end
  // with status 0.
  std::optional<int> endStatus;

  // When set, an open waits (for the engine or an answer) and the window goes on showing its file.
  bool opensLater = false;

  std::optional<fs::path> file() const override { return shown; }
  std::vector<fs::path> listed;
  void setOpened(const std::vector<fs::path>& files, const fs::path&) override { listed = files; }
  void open(const fs::path& file) override {
    opened.push_back(file);
    if (!opensLater) shown = file;
  }
  bool save() override {
    ++saveRequests;
    return saves;
  }
  void engineEdited() override { ++edits; }
  void call(const std::string& js) override { calls.push_back(js); }
  std::string documentURL(const fs::path& file) override { return "quova-doc://doc/" + file.filename().string(); }
  void alert(const std::string& title, const std::string& detail) override { alerts.emplace_back(title, detail); }
  void ask(const std::string& title, const std::string&, const std::vector<std::string>& buttons,
           std::function<void(std::size_t)> done) override {
    // The answer function is kept, not called, so a test can check that nothing happens before the
    // user decides, and can answer the same question more than once.
    questions.push_back({title, buttons, std::move(done)});
  }
  void later(unsigned, std::function<void()> work) override { waiting.push_back(std::move(work)); }
  bool unattended() const override { return runsUnattended; }
  void endRun(int status) override { endStatus = status; }
  // Engine calls wait here for their answers.
  struct Async {
    // The script text sent to the page. Its arguments are dropped, so tests check which call was
    // made and not what was passed to it.
    std::string body;
    AsyncDone done;
  };
  std::vector<Async> engine;
  bool unsaved = false;
  // Holds the work of the latest afterNextOpen(). open() does not run it; a test calls it to play
  // the moment the new file shows.
  std::function<void()> afterOpen;
  std::vector<std::pair<long long, std::vector<std::string>>> revealed;
  void pageAsync(const std::string& body, const Json&, AsyncDone done) override {
    engine.push_back({body, std::move(done)});
  }
  bool dirty() const override { return unsaved; }
  // The model counts as loaded in every test, so dirty() is the state that the tests of saving
  // before an action vary.
  bool loaded() const override { return true; }
  std::optional<std::string> aid;
  std::optional<std::string> screenshotSetAid() const override { return aid; }
  std::optional<fs::path> privateDir;
  std::optional<fs::path> privateFolder() const override { return privateDir; }
  std::vector<fs::path> outputs;
  // Records the requested target and returns one fixed address whatever the file, so tests look at
  // `outputs` and not at the address.
  std::string outputURL(const fs::path& file) override {
    outputs.push_back(file);
    return "quova-doc://doc/out";
  }
  void afterNextOpen(std::function<void()> work) override { afterOpen = std::move(work); }
  void showAndSelect(long long page, const std::vector<std::string>& ids) override { revealed.emplace_back(page, ids); }
  long long pageIndex() const override { return 0; }
  void reopenAt(long long) override {}
  void writeSaveLog(const fs::path&, const std::string&) override {}
  bool quietReports() const override { return false; }
  // There is no sheet in this window, so the set's jobs have to run with a null progress display.
  std::unique_ptr<SetProgressSheet> showProgress(const SetProgressState&, std::function<void()>) override {
    return nullptr;
  }
  void fileCounts(const std::map<std::string, long long>&) override {}
  void noteSetMarkups(const fs::path&, long long) override {}
  bool listShowsSet() const override { return false; }
  void showSetData(SetListData) override {}
  void listWholeSet(std::function<void()>) override {}
  void listSort(const std::string&) override {}
  void listWriteCSV(const std::string&, ListWritten) override {}
  void listWriteXlsx(const std::string&, bool, std::optional<std::string>, ListWritten) override {}
  Json listGroupReport() const override { return Json::array(); }
  std::optional<SetRun> setRun() const override { return std::nullopt; }
  // One entry for each followRename() call, holding that call's pairs of old and new path. The
  // outer size therefore counts calls, not files.
  std::vector<std::vector<std::pair<fs::path, fs::path>>> followed;
  void followRename(const fs::path&, const std::vector<std::pair<fs::path, fs::path>>& moved) override {
    followed.push_back(moved);
  }
  // Runs the work that waits for a later turn, until none is left.
  void settle() {
    while (!waiting.empty()) {
      // The work leaves the queue before it runs, because it may call later() itself. That would
      // grow the vector and could move the function that is running.
      auto work = std::move(waiting.front());
      waiting.erase(waiting.begin());
      work();
    }
  }
};

class WindowSetTest : public ::testing::Test {
 protected:
  // Makes a file with nothing but a PDF header line, and the folders above it. That is enough
  // because the engine is faked and no page is read. The full path is returned for comparing with
  // what the window recorded.
  fs::path pdf(const std::string& relative) {
    auto file = dir / relative;
    fs::create_directories(file.parent_path());
    writeFile(file, "%PDF-1.4\n");
    return file;
  }
  // The engine's answers to one opened file: its model is read, it replaced `pages` pages.
  void slipSheeted(long long pages) {
    // The order matters: the model being ready makes the batch send its script to the page, and
    // "batchStep" is the answer to that script. A count above 0 leads to a save, while 0 skips the
    // file.
    set.documentReady();
    messages.route("batchStep", {{"type", "batchStep"}, {"replaced", pages}});
  }

  TempFolder dir;
  FakeSetsDocument doc;
  MessageRouter messages;
  // Declared last because it is built from `doc` and `messages`. Members are destroyed in reverse
  // order, so the set goes before the window and router it works with.
  WindowSet set{doc, messages};
};

}  // namespace

TEST_F(WindowSetTest, TheProgressCaptureWritesItsSummaryIntoThePrivateFolderOnly) {
  pdf("Set/A-101.pdf");
  doc.aid = "progress";
  set.open(dir / "Set");
  doc.settle();
  EXPECT_TRUE(doc.outputs.empty()) << "without a private folder nothing is written";

  // A second window on the same folder differs only in having a private folder. It shares the
  // router, which carries no message in this test.
  FakeSetsDocument withFolder;
  withFolder.aid = "progress";
  withFolder.privateDir = dir / "private";
  WindowSet other{withFolder, messages};
  other.open(dir / "Set");
  withFolder.settle();
  EXPECT_EQ(withFolder.outputs, std::vector<fs::path>{dir / "private" / "quova set summary.pdf"});
}

TEST_F(WindowSetTest, ABatchSlipSheetsEachMatchedFileSavesItAndReportsItsCounts) {
  auto a101 = pdf("Set/A-101.pdf");
  auto a102 = pdf("Set/A-102.pdf");
  auto a103 = pdf("Set/A-103.pdf");
  pdf("Issue 2/A-101_R2.pdf");
  pdf("Issue 2/A-102.pdf");
  set.open(dir / "Set");
  EXPECT_EQ(doc.opened, std::vector<fs::path>{a101}) << "the set shows its first file";
  EXPECT_EQ(doc.listed, (std::vector<fs::path>{a101, a102, a103})) << "the sidebar lists the set's files";

  set.startBatch(dir / "Issue 2");
  ASSERT_EQ(doc.questions.size(), 1u);
  EXPECT_EQ(doc.questions[0].title, "Slip-sheet 2 of 3 sheets?");
  EXPECT_EQ(doc.questions[0].buttons, (std::vector<std::string>{"Slip-Sheet", "Cancel"}));
  // Button 0 is "Slip-Sheet". The batch starts inside this call, with no turn of settle() in
  // between.
  doc.questions[0].done(0);
  ASSERT_TRUE(set.batchRunning());
  // A-101 was already the file last opened, so this holds whether or not the run asks for it
  // again.
  EXPECT_EQ(doc.opened.back(), a101);

  // A-101: one page replaced from its newer file, then saved; the save moves the run on.
  slipSheeted(1);
  ASSERT_EQ(doc.calls.size(), 1u);
  // The script must name the newer file by its document address, not the set's own A-101.pdf, or
  // the sheet would be replaced by itself.
  EXPECT_NE(doc.calls[0].find("quova-doc://doc/A-101_R2.pdf"), std::string::npos) << doc.calls[0];
  EXPECT_EQ(doc.saveRequests, 1);
  messages.route("saved", {{"type", "saved"}});
  EXPECT_EQ(doc.opened.back(), a102);

  // A-102: nothing replaced; skipped without a save, and the run ends.
  slipSheeted(0);
  // Still the one request made for A-101, so a file without replaced pages is not written.
  EXPECT_EQ(doc.saveRequests, 1);
  EXPECT_FALSE(set.batchRunning());
  ASSERT_EQ(doc.alerts.size(), 1u);
  EXPECT_EQ(doc.alerts[0].first, "Slip-sheet finished");
  // A file without a match is left out of the run altogether; it is not opened and then skipped.
  EXPECT_EQ(std::count(doc.opened.begin(), doc.opened.end(), a103), 0);
  EXPECT_FALSE(doc.endStatus) << "a batch the user started leaves the application running";
}

TEST_F(WindowSetTest, TheUnattendedBatchRunsLaterWithoutAskingAndEndsTheRun) {
  pdf("Set/A-101.pdf");
  pdf("Issue 2/A-101.pdf");
  doc.runsUnattended = true;
  // Opens the set at once but hands the batch to later(), so exactly one piece of work waits and
  // no batch is running yet.
  set.launch(dir / "Set", dir / "Issue 2");
  EXPECT_FALSE(set.batchRunning()) << "the batch waits for its delay";
  ASSERT_EQ(doc.waiting.size(), 1u);
  doc.waiting[0]();
  EXPECT_TRUE(doc.questions.empty());
  ASSERT_TRUE(set.batchRunning());
  // Two replaced pages still make one step with one save, so a single "saved" message finishes
  // this one-file run.
  slipSheeted(2);
  messages.route("saved", {{"type", "saved"}});
  EXPECT_FALSE(set.batchRunning());
  // Status 0 reports success. The same end of an attended batch leaves endStatus empty.
  EXPECT_EQ(doc.endStatus, 0);
}

TEST_F(WindowSetTest, AFailedSaveOfTheDocumentEndsTheBatchButAFailedCopyDoesNot) {
  auto a = pdf("Set/A-101.pdf");
  pdf("Issue 2/A-101.pdf");
  doc.runsUnattended = true;
  set.open(dir / "Set");
  // Starts the batch directly, without the delay that launch() puts in front of it and without a
  // question.
  set.startUnattended(dir / "Issue 2");
  slipSheeted(1);
  // The run is now between its save request and the answer. This is the state in which a
  // "saveFailed" message has to be judged.
  ASSERT_TRUE(set.batch()->awaitingSave);
  // The two failures share one message type and differ in their fields. One with "message" set to
  // "export" belongs to a copy and is passed over; the one with status 500 and no such field is
  // the document's own save and ends the run.
  messages.route("saveFailed", {{"type", "saveFailed"}, {"message", "export"}});
  EXPECT_TRUE(set.batchRunning()) << "a failed copy leaves the batch running";
  messages.route("saveFailed", {{"type", "saveFailed"}, {"status", 500}});
  EXPECT_FALSE(set.batchRunning());
  EXPECT_TRUE(doc.alerts.empty()) << "no finished alert";
  // An unattended run must still end when it fails, with status 1, or whoever started it would
  // wait for good.
  EXPECT_EQ(doc.endStatus, 1);
}

TEST_F(WindowSetTest, ABatchWhoseFileCannotBeSavedIsAbandoned) {
  pdf("Set/A-101.pdf");
  pdf("Issue 2/A-101.pdf");
  doc.runsUnattended = true;
  // save() now refuses at once. No "saved" or "saveFailed" message will follow, so the batch has
  // to give up on the return value alone.
  doc.saves = false;
  set.open(dir / "Set");
  set.startUnattended(dir / "Issue 2");
  slipSheeted(1);
  EXPECT_FALSE(set.batchRunning());
  EXPECT_EQ(doc.endStatus, 1);
}

TEST_F(WindowSetTest, ASlipSheetByTheEngineCountsAsAnEdit) {
  // No set is open and no batch runs, so the message by itself must reach engineEdited(), exactly
  // once.
  messages.route("slipSheet", {{"type", "slipSheet"}});
  EXPECT_EQ(doc.edits, 1);
}

TEST_F(WindowSetTest, AStepWaitsForTheModelOfItsOwnFileNotALateReadOfTheFileBefore) {
  auto a101 = pdf("Set/A-101.pdf");
  auto a102 = pdf("Set/A-102.pdf");
  pdf("Issue 2/A-102_R2.pdf");
  pdf("Issue 2/A-101_R2.pdf");
  doc.runsUnattended = true;
  set.open(dir / "Set");
  set.startUnattended(dir / "Issue 2");
  ASSERT_EQ(doc.opened.back(), a101);
  slipSheeted(1);
  // Switched on only after the first step, so A-101 opens normally and the delay hits the move to
  // A-102.
  doc.opensLater = true;
  messages.route("saved", {{"type", "saved"}});
  ASSERT_EQ(doc.opened.back(), a102);

  // The model of A-101 is read again after the run asked for A-102, which is not open yet.
  set.documentReady();
  // The one call is A-101's own. A second one here would send A-102's newer sheet to a page that
  // still shows A-101.
  EXPECT_EQ(doc.calls.size(), 1u) << "nothing is slip-sheeted before A-102 is open";
  EXPECT_TRUE(set.batch()->awaitingOpen);

  // Plays the end of the slow open. The batch compares the shown file with the one it asked for,
  // so the same documentReady() that was ignored above now starts the step.
  doc.shown = a102;
  set.documentReady();
  ASSERT_EQ(doc.calls.size(), 2u);
  EXPECT_NE(doc.calls[1].find("quova-doc://doc/A-102_R2.pdf"), std::string::npos) << doc.calls[1];
}

// Revealing a markup of another file of the set: the file opens (after a save of unsaved changes that
// answered a number or a boolean) and then shows the sheet with the markups selected.
TEST_F(WindowSetTest, OpenAndRevealOpensTheSetFileOnlyAfterASaveThatSucceeded) {
  // One way the save before a reveal can end, and whether the file may open afterwards.
  struct Case {
    const char* name;
    bool unsaved;
    std::optional<Json> answer;          // the save's answer; none for an error
    bool opens;
  };
  // The kind of the answer decides, not its value: false still opens the file because nothing
  // needed writing, while the text "saved" does not, although it reads like success.
  const Case cases[] = {
      {"nothing to save", false, std::nullopt, true},
      {"saved, the engine answers a number", true, Json(1234), true},
      {"saved, the engine answers true", true, Json(true), true},
      {"nothing written, the engine answers false", true, Json(false), true},
      {"the save failed", true, std::nullopt, false},
      {"an answer of another kind", true, Json("saved"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Window, router and set are new in each round, so recorded calls start empty. The files in
    // `dir` are simply written again.
    FakeSetsDocument window;
    MessageRouter router;
    WindowSet windowSet{window, router};
    auto a101 = pdf("Set/A-101.pdf");
    auto a102 = pdf("Set/A-102.pdf");
    windowSet.open(dir / "Set");
    ASSERT_EQ(window.opened, std::vector<fs::path>{a101});
    // Set after the folder has opened, so that showing the first file is not itself held up by
    // unsaved changes.
    window.unsaved = c.unsaved;

    windowSet.openAndReveal(a102, 3, {"m1", "m2"});
    if (c.unsaved) {
      ASSERT_EQ(window.engine.size(), 1u);
      EXPECT_EQ(window.engine[0].body, "return await window.quova.save()");
      EXPECT_EQ(window.opened.size(), 1u) << "nothing opens before the save has answered";
      // The callback takes a value or an error and gets exactly one of them here; the branch below
      // plays the failed save.
      if (c.answer) window.engine[0].done(*c.answer, std::nullopt);
      else window.engine[0].done(std::nullopt, std::string("Couldn't save"));
    } else {
      EXPECT_TRUE(window.engine.empty());
    }
    if (!c.opens) {
      EXPECT_EQ(window.opened.size(), 1u);
      // No reveal may stay registered after a refused open, or the next file to open would jump to
      // this sheet.
      EXPECT_FALSE(window.afterOpen);
      continue;
    }
    ASSERT_EQ(window.opened.size(), 2u);
    EXPECT_EQ(window.opened.back(), a102);
    EXPECT_TRUE(window.revealed.empty()) << "the reveal waits for the file to show";
    ASSERT_TRUE(window.afterOpen);
    window.afterOpen();
    ASSERT_EQ(window.revealed.size(), 1u);
    EXPECT_EQ(window.revealed[0].first, 3);
    EXPECT_EQ(window.revealed[0].second, (std::vector<std::string>{"m1", "m2"}));
  }
}

TEST_F(WindowSetTest, OpenAndRevealShowsTheOpenFileAtOnceAndOpensNoFileOutsideTheSet) {
  auto a101 = pdf("Set/A-101.pdf");
  auto outside = pdf("Elsewhere/X-1.pdf");
  set.open(dir / "Set");
  ASSERT_EQ(doc.opened, std::vector<fs::path>{a101});

  // A-101 is already shown, so the markups are selected directly. Waiting for a next open would
  // lose the reveal, since no open follows.
  set.openAndReveal(a101, 0, {"m7"});
  EXPECT_EQ(doc.opened.size(), 1u);
  ASSERT_EQ(doc.revealed.size(), 1u);
  EXPECT_EQ(doc.revealed[0].second, std::vector<std::string>{"m7"});

  // The file exists on disk, so it is turned away for not belonging to the set and not for being
  // missing. The reveal is dropped with it.
  set.openAndReveal(outside, 0, {"m8"});
  EXPECT_EQ(doc.opened.size(), 1u) << "a file that is not one of the set's is never opened";
  EXPECT_EQ(doc.revealed.size(), 1u);
}

TEST_F(WindowSetTest, ARenameWaitsForTheJobInHandThenMovesReportsAndTheWindowsFollow) {
  auto a = pdf("Set/a.pdf");
  set.open(dir / "Set");
  std::function<void()> firstDone;
  // Occupies the job queue: the job starts at once and keeps its `done`, and the queue stays
  // blocked until firstDone() is called.
  set.jobs().enqueue([&](std::function<void()> done) { firstDone = done; });
  std::optional<RenameOutcome> got;
  set.rename(false, {RenameRow{a, dir / "Set/A-1.pdf", RenameStatus::rename, "", "A-1", "", ""}}, "{number}",
             [&](const RenameOutcome& outcome) { got = outcome; });
  EXPECT_TRUE(fs::exists(a)) << "nothing moves while another set job runs";
  // Frees the queue. The rename now gets its turn, and settle() runs whatever it put off to later
  // turns.
  firstDone();
  doc.settle();
  ASSERT_TRUE(got);
  EXPECT_TRUE(fs::exists(dir / "Set/A-1.pdf"));
  // One call with one pair of old and new path, so the windows learn of all moves of a rename
  // together.
  EXPECT_EQ(doc.followed, (std::vector<std::vector<std::pair<fs::path, fs::path>>>{{{a, dir / "Set/A-1.pdf"}}}));
  ASSERT_EQ(doc.alerts.size(), 1u);
  EXPECT_EQ(doc.alerts[0].first, "Files renamed");

  // The undo puts the name back; with nothing logged any more, a second one moves nothing and follows nothing.
  set.rename(true, {}, "");
  doc.settle();
  EXPECT_TRUE(fs::exists(a));
  set.rename(true, {}, "");
  doc.settle();
  // The rename and the first undo. The second undo moved nothing and so must not tell the windows
  // to follow.
  EXPECT_EQ(doc.followed.size(), 2u);
  // Reports are counted differently from moves: the undo without anything to do still answers the
  // user, with a count of 0.
  ASSERT_EQ(doc.alerts.size(), 3u);
  EXPECT_EQ(doc.alerts[2], (std::pair<std::string, std::string>{"Rename undone", "0 files named as before."}));
}

TEST_F(WindowSetTest, ARenameSavesTheShownFileFirstAndStopsWhenThatSaveFails) {
  auto a = pdf("Set/a.pdf");
  set.open(dir / "Set");
  // Stays true through both rounds, so each rename has to ask the engine for a save first.
  doc.unsaved = true;
  struct Case {
    Json answer;
    bool moved;
  };
  // The refusal comes first and leaves a.pdf in place, so the second round can rename the same
  // file. "no" is an answer of the wrong kind, 1234 a number that counts as saved.
  for (const auto& c : std::vector<Case>{{Json("no"), false}, {Json(1234), true}}) {
    // Starts from whichever name exists now, so a round does not depend on what the one before it
    // moved.
    const fs::path from = fs::exists(a) ? a : dir / "Set/A-1.pdf";
    const fs::path to = from == a ? dir / "Set/A-1.pdf" : a;
    set.rename(false, {RenameRow{from, to, RenameStatus::rename, "", "A-1", "", ""}}, "{number}");
    ASSERT_EQ(doc.engine.size(), 1u);
    EXPECT_EQ(doc.engine[0].body, "return await window.quova.save()");
    EXPECT_TRUE(fs::exists(from)) << "nothing moves before the save answered";
    // Taken out and cleared before it is answered, because the answer may lead to further engine
    // calls. Clearing afterwards could throw those away.
    auto async = std::move(doc.engine[0]);
    doc.engine.clear();
    async.done(c.answer, std::nullopt);
    doc.settle();
    EXPECT_EQ(fs::exists(to), c.moved) << c.answer.dump();
  }
  // The front alert belongs to the first round, the one whose save was refused. It names the file
  // so the user knows what blocked the rename.
  EXPECT_EQ(doc.alerts.front().first, "Rename Files from Sheets");
  EXPECT_EQ(doc.alerts.front().second, "couldn't save \u201ca.pdf\u201d first; nothing was done");
}

TEST_F(WindowSetTest, TheCoverIndexIsTheStoredOneElseTheEnginesDetection) {
  pdf("Set/a.pdf");
  set.open(dir / "Set");
  std::vector<std::optional<std::vector<Json>>> answers;
  // Collects the answers in the order they arrive; an empty optional means that no index was
  // found.
  auto keep = [&](std::optional<std::vector<Json>> rows) { answers.push_back(std::move(rows)); };
  // An empty stored list counts as no index, so the next calls fall through to the engine instead
  // of returning zero rows.
  SetOps::updateSetJSON(dir / "Set", Json{{"index", Json::array()}});
  SetOps::indexForCover(doc, set.folder(), false, keep);
  EXPECT_TRUE(doc.engine.empty()) << "a window without sheets asks no engine";
  SetOps::indexForCover(doc, set.folder(), true, keep);
  ASSERT_EQ(doc.engine.size(), 1u);
  EXPECT_EQ(doc.engine[0].body, "return await window.quova.sheetIndex.detect({})");
  // The engine answers with JSON as text, so the value is a string that must be parsed before its
  // "rows" can be taken.
  doc.engine[0].done(Json(R"({"rows":[{"number":"A-1"}]})"), std::nullopt);
  SetOps::indexForCover(doc, set.folder(), true, keep);
  // Index 1, because answered calls stay in the list. An engine without this function gives no
  // index and not a failure of the cover.
  doc.engine[1].done(std::nullopt, std::string("window.quova.sheetIndex is not available in this version"));
  SetOps::updateSetJSON(dir / "Set", Json{{"index", {{{"number", "S-1"}}}}});
  SetOps::indexForCover(doc, set.folder(), true, keep);
  EXPECT_EQ(doc.engine.size(), 2u) << "a stored index needs no engine";
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[0]);
  EXPECT_EQ(answers[1], (std::vector<Json>{{{"number", "A-1"}}}));
  EXPECT_FALSE(answers[2]);
  EXPECT_EQ(answers[3], (std::vector<Json>{{{"number", "S-1"}}}));
}

TEST_F(WindowSetTest, FlattenRefusesTheSetFolderAsksBeforeReplacingCopiesAndReportsOnlyTheFailureOfTheEngine) {
  pdf("Set A/a.pdf");
  pdf("Set A/sub/b.pdf");
  set.open(dir / "Set A");
  doc.settle();
  // A sub-folder of the set is refused like the set folder itself, since copies written there
  // would land among the originals.
  set.flattenInto(dir / "Set A/sub");
  EXPECT_EQ(doc.alerts, (std::vector<std::pair<std::string, std::string>>{
                            {"Choose another folder",
                             "The flattened copies can't go into the set's own folder: they would replace the files "
                             "you are working on."}}));
  EXPECT_TRUE(doc.engine.empty()) << "nothing runs";

  // A copy already there: asked first; Cancel runs nothing, Replace runs the job.
  fs::create_directories(dir / "Set A copy");
  writeFile(dir / "Set A copy/a.pdf", "old");
  set.flattenInto(dir / "Set A copy");
  ASSERT_EQ(doc.questions.size(), 1u);
  // The count covers files already at the destination: a.pdf is there and sub/b.pdf is not, so 1
  // of the 2 copies would replace something.
  EXPECT_EQ(doc.questions[0].title, "Replace 1 existing file?");
  EXPECT_EQ(doc.questions[0].buttons, (std::vector<std::string>{"Replace", "Cancel"}));
  // Button 1 is Cancel. The same stored question is answered again with 0 further down, which
  // walks both branches from one setup.
  doc.questions[0].done(1);
  doc.settle();
  EXPECT_TRUE(doc.engine.empty()) << "Cancel runs nothing";
  doc.questions[0].done(0);
  doc.settle();
  ASSERT_EQ(doc.engine.size(), 1u);
  EXPECT_EQ(doc.engine[0].body, "return await window.quova.batch.runAll(files, 'flatten', args, { save: 'never' })");
  // Checked before the engine has answered, so the folder exists by the time the engine call is
  // under way.
  EXPECT_TRUE(fs::is_directory(dir / "Set A copy/sub")) << "the set's sub-folder is made in the destination";

  // The engine call fails: its failure is the only report.
  doc.alerts.clear();
  doc.engine[0].done(std::nullopt, std::string("the page went away"));
  doc.settle();
  EXPECT_EQ(doc.alerts, (std::vector<std::pair<std::string, std::string>>{{"Flattening the set failed", "the page went away"}}));
}
