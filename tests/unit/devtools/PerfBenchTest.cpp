// The bench's switches, refresh records, first-model report, scenario list, edits and memory readings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/devtools/PerfBench.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using PerfBench::Step;
using PerfBench::StepKind;

TEST(PerfBench, SwitchesNeedBenchForTheFullRun) {
  struct Case {
    std::vector<std::string> args;
    PerfBench::Switches want;
  };
  // The first row has --benchfull without --bench and expects every switch off. The save switch
  // follows from --out.
  for (const auto& c : {Case{{"--benchfull", "a.pdf"}, {}},
                        Case{{"--bench", "a.pdf"}, {.enabled = true}},
                        Case{{"--bench", "--benchfull", "a.pdf"}, {.enabled = true, .full = true}},
                        Case{{"--bench", "--benchfull", "--benchdoc", "--out", "o.pdf", "a.pdf"},
                             {.enabled = true, .full = true, .save = true, .doc = true}}}) {
    EXPECT_EQ(PerfBench::switches(LaunchArgs(c.args)), c.want) << c.args.front();
  }
  // All three options are written out, including the ones that are off, so the call does not lean
  // on defaults in the page.
  EXPECT_EQ(PerfBench::fullBenchScript({.enabled = true, .full = true, .save = true}),
            "window.quova.bench({ full: true, save: true, doc: false })");
}

TEST(PerfBench, RefreshRecordTimesEachStage) {
  // The marks are in seconds and each stage is the gap between two neighbours in milliseconds:
  // 1.0015 to 1.003 gives 1.5 for the sheets. The total runs from the first mark to the last
  // argument, 1.0 to 1.02, so it also counts the 9.9 ms after the final mark. The comparison is
  // exact, so it holds only if the differences are rounded.
  auto six = PerfBench::refreshRecord("push", 120, {1.0, 1.001, 1.0015, 1.003, 1.010, 1.0101}, 1.02);
  ASSERT_TRUE(six);
  EXPECT_EQ(*six, (Json{{"kind", "push"}, {"bytes", 120}, {"bridgeMs", 1.0}, {"parseMs", 0.5}, {"sheetsMs", 1.5},
                        {"listMs", 7.0}, {"inspectorMs", 0.1}, {"totalMs", 20.0}}));
  // The sixth mark is optional and adds inspectorMs. With fewer than five marks there is no record
  // at all.
  auto five = PerfBench::refreshRecord("full", 9, {2.0, 2.0, 2.0, 2.0, 2.0}, 2.0);
  ASSERT_TRUE(five);
  EXPECT_FALSE(five->contains("inspectorMs"));
  EXPECT_FALSE(PerfBench::refreshRecord("full", 9, {2.0, 2.0, 2.0, 2.0}, 2.0));
}

TEST(PerfBench, FirstModelInPartsReportsOnceWhenComplete) {
  PerfBench::FirstModel first;
  // Each call notes one part with its start, end and bytes, here blocks of 4 ms and 12 ms.
  first.noteBlock(10.0, 10.004, 300, true);
  first.noteBlock(10.1, 10.112, 200, true);
  PerfBench::FirstModel::Display d{.now = 10.2, .blockStart = 10.19, .openStart = 10.0, .markups = 2,
                                   .loading = true, .hasPages = true};
  // The model is still loading, so there is no report yet, but two markups are already shown. This
  // call fixes firstRowMs at 10.2 - 10.0, which is 200 ms.
  EXPECT_FALSE(first.shown(d));
  d.now = 10.5;
  d.blockStart = 10.49;
  d.loading = false;
  d.markups = 3;
  auto report = first.shown(d);
  ASSERT_TRUE(report);
  // The bytes are the sum 300 + 200. The longest block is the 12 ms one, as the display blocks
  // before the two shown calls last only 10 ms each.
  EXPECT_EQ(*report, (Json{{"firstRowMs", 200.0}, {"loadedMs", 500.0}, {"parts", 2}, {"bytes", 500},
                           {"longestBlockMs", 12.0}, {"chunked", true}, {"markups", 3}}));
  // A second document in the same process reports nothing.
  first.noteBlock(20.0, 21.0, 10, true);
  // A fresh open time and a new part are not enough to start over; once a report is out, the
  // object stays done.
  d.openStart = 20.0;
  d.now = 21.0;
  EXPECT_FALSE(first.shown(d));
  EXPECT_TRUE(first.done());
}

TEST(PerfBench, FirstModelInOnePieceTakesTheRefreshBytes) {
  PerfBench::FirstModel first;
  // No part was noted, so the load counts as one part, its bytes come from the last refresh, and
  // the longest block is the display's own 1.25 - 1.2, or 50 ms.
  auto report = first.shown({.now = 1.25, .blockStart = 1.2, .openStart = 1.0, .markups = 0, .hasPages = true,
                             .lastRefreshBytes = 4096});
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["parts"], 1);
  EXPECT_EQ((*report)["bytes"], 4096);
  EXPECT_EQ((*report)["chunked"], false);
  EXPECT_EQ((*report)["firstRowMs"], 250.0);  // no row yet: the load's time
  EXPECT_EQ((*report)["longestBlockMs"], 50.0);
  // Without pages the model is not shown yet.
  PerfBench::FirstModel empty;
  EXPECT_FALSE(empty.shown({.now = 2, .openStart = 1, .hasPages = false}));
}

// Turns steps into their text so that whole scenarios can be compared and a mismatch prints
// readable names.
std::vector<std::string> lines(const std::vector<Step>& steps) {
  std::vector<std::string> out;
  for (const auto& s : steps) out.emplace_back(s.line());
  return out;
}

TEST(PerfBench, ScenarioLeavesOutAddsAndSortsWithoutTemplate) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines(PerfBench::scenario(false)),
            (V{"refreshFull", "refreshFull", "refreshFull", "refreshEdit", "refreshEdit", "refreshEdit", "list",
               "totals", "memory"}));
  const auto full = PerfBench::scenario(true);
  // Each add is followed by its remove, so the document is back to its start before the next step
  // is timed. The grouped pairs sit between bySubject and inOrder, which puts the order back
  // before the list is measured.
  EXPECT_EQ(lines(full), (V{"refreshFull", "refreshFull", "refreshFull", "refreshEdit", "refreshEdit", "refreshEdit",
                            "refreshAdd", "refreshRemove", "refreshAdd", "refreshRemove", "refreshAdd",
                            "refreshRemove", "bySubject", "refreshAddGrouped", "refreshRemoveGrouped",
                            "refreshAddGrouped", "refreshRemoveGrouped", "refreshAddGrouped",
                            "refreshRemoveGrouped", "inOrder", "list", "totals", "memory"}));
  // Rounds count from 0, so index 8, the second add, has number 1. Index 16 is a remove and
  // carries the id of the grouped add just before it, so it deletes what that add made.
  EXPECT_EQ(PerfBench::stepId(full[8]), "BENCH-ADD-1");
  EXPECT_EQ(PerfBench::stepId(full[16]), "BENCH-ADDG-1");
}

TEST(PerfBench, TemplateAndEditPickTypedMarkups) {
  const std::vector<Json> markups = {
      {{"id", "u"}, {"type", "unknown"}},
      {{"id", "g"}, {"type", "rect"}, {"group", "G1"}, {"contents", "door"}, {"measureText", "3 ft"}},
      {{"id", "r"}, {"type", "rect"}, {"geometryText", "{\"rect\":[1,2,3,4]}"}, {"revision", 4},
       {"columnText", "x"}}};
  // The template must be typed and outside a group, so u and g are skipped and r is taken. Its
  // geometryText is parsed into a geometry object, while revision and columnText are left out.
  auto t = PerfBench::templateMarkup(markups);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (Json{{"id", "r"}, {"type", "rect"}, {"geometry", {{"rect", {1, 2, 3, 4}}}}}));
  // An edit may touch a grouped markup, so the first typed one is taken. A space and a middle dot
  // are added to its contents, which makes the edit a real change.
  auto e = PerfBench::editedMarkup(markups);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, (Json{{"id", "g"}, {"type", "rect"}, {"group", "G1"}, {"contents", "door \u00B7"}}));

  // All typed markups grouped: edits but no template; none typed: neither.
  const std::vector<Json> grouped = {markups[0], markups[1]};
  EXPECT_FALSE(PerfBench::templateMarkup(grouped));
  EXPECT_TRUE(PerfBench::editedMarkup(grouped));
  EXPECT_FALSE(PerfBench::editedMarkup({markups[0]}));
  EXPECT_EQ(PerfBench::deleteScript("BENCH-ADD-0"),
            "window.quova.applyEdits([{\"id\":\"BENCH-ADD-0\",\"op\":\"delete\"}])");
}

TEST(PerfBench, StatusLinesGiveKibibytes) {
  // Pss_Dirty stands before Pss on purpose: a match on the start of the name alone would give 5
  // and not 77.
  const std::string status = "Name:\tquova\nVmHWM:\t  204800 kB\nVmRSS:\t  102400 kB\nPss_Dirty: 5 kB\nPss: 77 kB\n";
  EXPECT_EQ(PerfBench::statusKB(status, "VmRSS"), 102400);
  EXPECT_EQ(PerfBench::statusKB(status, "VmHWM"), 204800);
  EXPECT_EQ(PerfBench::statusKB(status, "Pss"), 77);
  EXPECT_EQ(PerfBench::statusKB(status, "VmSwap"), std::nullopt);
  EXPECT_EQ(PerfBench::statusKB("VmRSS:\tlots\n", "VmRSS"), std::nullopt);
}

// Builds a small copy of the /proc layout in a temporary folder, so the process search and memory
// readings can be checked against fixed numbers. The folder name holds the test's own process id,
// which keeps parallel runs apart, and SetUp clears what an aborted run may have left.
class PerfBenchProc : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("perfbench-proc-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void process(int pid, int parent, const std::string& comm, unsigned long long started, const std::string& status,
               const std::string& rollup = "") {
    const auto dir = root_ / std::to_string(pid);
    fs::create_directories(dir);
    // The position of each value matters: in /proc stat lines the parent is field 4 and the start
    // time is field 22. The numbers between them are filler, but their count must stay the same.
    std::ofstream(dir / "stat") << pid << " (" << comm << ") S " << parent
                                << " 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 " << started << " 1000 10\n";
    std::ofstream(dir / "comm") << comm << "\n";
    std::ofstream(dir / "status") << status;
    if (!rollup.empty()) std::ofstream(dir / "smaps_rollup") << rollup;
  }
  fs::path root_;
};

TEST_F(PerfBenchProc, MemoryOfTheShellAndItsNewestWebProcess) {
  process(100, 1, "quova", 10, "VmHWM:\t 2048 kB\nVmRSS:\t 1536 kB\n");
  process(200, 100, "bwrap", 11, "");
  // Linux cuts process names to 15 characters, hence the missing last letter. This process hangs
  // below the shell through bwrap, so the search has to follow more than direct children.
  process(201, 200, "WebKitWebProces", 12, "VmRSS:\t 10240 kB\nVmHWM:\t 20480 kB\n", "Pss:  5120 kB\n");
  process(202, 100, "WebKitWebProces", 30, "VmRSS:\t 3072 kB\nVmHWM:\t 4096 kB\n", "Pss:  1024 kB\n");
  process(300, 1, "WebKitWebProces", 40, "VmRSS:\t 99999 kB\n");  // another application's
  // Process 202 wins because it started at 30, after 201 at 12. Process 300 is newer still but
  // does not descend from the shell.
  EXPECT_EQ(PerfBench::webProcess(root_, 100), 202);
  // Kilobytes are divided by 1024, so 1536 kB gives 1.5. The web footprint comes from the Pss
  // value in smaps_rollup.
  EXPECT_EQ(PerfBench::memory(root_, 100), (Json{{"shellResidentMB", 1.5}, {"shellPeakMB", 2.0},
                                                  {"webResidentMB", 3.0}, {"webFootprintMB", 1.0},
                                                  {"webPeakMB", 4.0}}));
}

TEST_F(PerfBenchProc, WithoutAWebProcessOnlyTheShellKeys) {
  process(100, 1, "quova", 10, "VmHWM:\t 2048 kB\nVmRSS:\t 1024 kB\n");
  process(300, 1, "WebKitWebProces", 40, "VmRSS:\t 99999 kB\n");
  EXPECT_EQ(PerfBench::webProcess(root_, 100), std::nullopt);
  // The web keys are left out altogether and not set to null.
  EXPECT_EQ(PerfBench::memory(root_, 100), (Json{{"shellResidentMB", 1.0}, {"shellPeakMB", 2.0}}));
}

}  // namespace
}  // namespace quova
