/*
 * Checks the replacing of a set's sheets by newer files, from pairing to the last save. Revision
 * marks at the end of file names are read and ranked, and the plan uses them to pair each set file
 * with one newer file and to record the files passed over. The texts put the plan and its result
 * into words. The run is a small state machine driven by its caller: next, documentReady, stepDone
 * and, where pages were replaced, saved, for one pair after the other.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/sets/BatchSlipPlan.hpp"
#include "core/sets/BatchSlipRun.hpp"
#include "core/sets/BatchSlipText.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace std::chrono_literals;
using quova::test::TempFolder;
using quova::test::writeFile;

namespace {
// Gives A-101.pdf, A-102.pdf and so on in order. The zero is added below 10 only, so a count up to
// 99 keeps the numbers at three digits.
std::vector<fs::path> setFiles(int count) {
  std::vector<fs::path> out;
  for (int i = 1; i <= count; ++i) out.push_back("/set/A-1" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".pdf");
  return out;
}
// Times count from the file clock's epoch, since just their order matters. Files made without
// minutes share one time.
NewerFile newer(const std::string& path, int minutes = 0) {
  return {path, fs::file_time_type{} + std::chrono::minutes(minutes)};
}
}  // namespace

TEST(RevisionMark, TrailingMarksAndTheirOrder) {
  struct Case {
    const char* name;
    std::optional<RevisionMark> want;
  };
  // Leading zeros are dropped and the letter is lower-cased, so "04b" gives 4 and b. The mark has
  // to end the name: the R2 in "R2-Plan" is no revision.
  for (const auto& c : std::vector<Case>{
           {"A-101_R2.pdf", RevisionMark{"2", 0}},
           {"a-101 rev 3.pdf", RevisionMark{"3", 0}},
           {"A-101-Revision 04b.pdf", RevisionMark{"4", 'b'}},
           {"A-101.pdf", std::nullopt},
           {"R2-Plan.pdf", std::nullopt},
       })
    EXPECT_EQ(revisionMark(c.name), c.want) << c.name;

  // Numbers rank by value, as 10 would sort before 9 as text, and they outweigh the letter.
  EXPECT_TRUE(laterRevision(RevisionMark{"10", 0}, RevisionMark{"9", 'c'}));
  EXPECT_TRUE(laterRevision(RevisionMark{"4", 'b'}, RevisionMark{"4", 'a'}));
  // Even revision 0 ranks above a name without a mark.
  EXPECT_TRUE(laterRevision(RevisionMark{"0", 0}, std::nullopt));
  EXPECT_FALSE(laterRevision(std::nullopt, RevisionMark{"1", 0}));
  // Equal marks are not later than each other, which leaves such a tie to the file time.
  EXPECT_FALSE(laterRevision(RevisionMark{"3", 0}, RevisionMark{"3", 0}));
}

TEST(BatchSlipPlan, PairsSetFilesByKeyInSetOrder) {
  auto set = setFiles(12);
  // The newer files come in another order than the set, and one lies in a subfolder. Folder,
  // letter case of the extension and revision mark play no part in the key.
  auto plan = BatchSlipPlan::plan(set, {newer("/new/A-112 rev 1.pdf"), newer("/new/sub/A-101_R2.pdf"),
                                        newer("/new/A-105.PDF"), newer("/new/Z-1.pdf")});
  ASSERT_EQ(plan.pairs.size(), 3u);
  EXPECT_EQ(plan.pairs[0], (SlipPair{"/set/A-101.pdf", "/new/sub/A-101_R2.pdf"}));
  EXPECT_EQ(plan.pairs[1], (SlipPair{"/set/A-105.pdf", "/new/A-105.PDF"}));
  EXPECT_EQ(plan.pairs[2], (SlipPair{"/set/A-112.pdf", "/new/A-112 rev 1.pdf"}));
  // Z-1 counts as a key although no set file has it.
  EXPECT_EQ(plan.distinctKeys, 4u);
  EXPECT_TRUE(plan.ambiguities.empty());
}

TEST(BatchSlipPlan, SeveralIssuesOfOneSheetTakeTheHighestMarkThenTheNewestFile) {
  std::vector<fs::path> set{"/set/A-101.pdf", "/set/A-102.pdf", "/set/A-103.pdf"};
  // A-101 rev 3 wins although the unmarked A-101.pdf is eight minutes newer, because the mark is
  // compared first. The two A-102 files have no mark, so the time decides: 7 minutes over 1.
  auto plan = BatchSlipPlan::plan(set, {
                                           newer("/new/A-101 rev 3.pdf", 1),
                                           newer("/new/A-101.pdf", 9),
                                           newer("/new/A-101_R2.pdf", 5),
                                           newer("/new/a/A-102.pdf", 1),
                                           newer("/new/b/A-102.pdf", 7),
                                           newer("/new/A-104_R1.pdf"),
                                           newer("/new/A-104_R2.pdf"),
                                       });
  ASSERT_EQ(plan.pairs.size(), 2u);
  EXPECT_EQ(plan.pairs[0].newer, "/new/A-101 rev 3.pdf");
  EXPECT_EQ(plan.pairs[1].newer, "/new/b/A-102.pdf");
  // The keys are those of the newer files: A-101, A-102 and A-104. A-103 has no newer file and
  // adds none.
  EXPECT_EQ(plan.distinctKeys, 3u);
  ASSERT_EQ(plan.ambiguities.size(), 2u) << "A-104 pairs with no set file";
  // The files passed over are not listed by rank: the unmarked A-101.pdf stands before
  // A-101_R2.pdf.
  EXPECT_EQ(plan.ambiguities[0],
            (SlipAmbiguity{"a-101", "/new/A-101 rev 3.pdf", {"/new/A-101.pdf", "/new/A-101_R2.pdf"}}));
  EXPECT_EQ(plan.ambiguities[1], (SlipAmbiguity{"a-102", "/new/b/A-102.pdf", {"/new/a/A-102.pdf"}}));

  // Paths are shown relative to the chosen folder, as the bare names of the two A-102 files would
  // look the same.
  EXPECT_EQ(BatchSlipText::confirmDetail(1, plan.ambiguities, "/new"),
            "Each matched sheet is replaced by its newer file, keeping every markup, and saved. 1 sheet has no newer "
            "file and stays as it is.\n\n2 sheets have more than one newer file; the highest revision, then the newest "
            "file, is used: \u201CA-101 rev 3.pdf\u201D over \u201CA-101.pdf\u201D and \u201CA-101_R2.pdf\u201D; "
            "\u201Cb/A-102.pdf\u201D over \u201Ca/A-102.pdf\u201D.");
}

TEST(BatchSlipPlan, TheNewerIssueIsEveryVisiblePdfBelowTheFolder) {
  TempFolder dir;
  // A leading dot hides a file, and a dot folder hides all that lies in it. The upper-case
  // extension still counts as a PDF.
  for (const char* name : {"A-101_R2.pdf", "Struct/Deep/S-1.PDF", ".old/A-102.pdf", "Struct/.A-103.pdf", "notes.txt"}) {
    fs::create_directories((dir / name).parent_path());
    writeFile(dir / name, "%PDF-1.4\n");
  }
  // Two files written in quick succession may get the same time, so one is set back by an hour for
  // the comparison below.
  fs::last_write_time(dir / "A-101_R2.pdf", fs::file_time_type::clock::now() - 1h);
  auto found = BatchSlipPlan::newerIssue(dir.path());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, dir / "A-101_R2.pdf");
  EXPECT_EQ(found[1].path, dir / "Struct/Deep/S-1.PDF");
  EXPECT_LT(found[0].modified, found[1].modified);
  // A missing folder gives an empty list and does not throw.
  EXPECT_TRUE(BatchSlipPlan::newerIssue(dir / "missing").empty());
}

TEST(BatchSlipText, SingularAndPluralForms) {
  EXPECT_EQ(BatchSlipText::confirmTitle(3, 12), "Slip-sheet 3 of 12 sheets?");
  struct Case {
    std::size_t unpaired;
    const char* tail;
  };
  // Zero takes the plural form, and the sentence stays even when every sheet has a newer file.
  for (const auto& c : std::vector<Case>{{9, "9 sheets have no newer file and stay as they are."},
                                         {1, "1 sheet has no newer file and stays as it is."},
                                         {0, "0 sheets have no newer file and stay as they are."}})
    EXPECT_EQ(BatchSlipText::confirmDetail(c.unpaired, {}, "/new"),
              std::string("Each matched sheet is replaced by its newer file, keeping every markup, and saved. ") + c.tail);

  // The trailing slash matters: std::filesystem gives such a path an empty filename, yet the text
  // must still name the folder "Issue 2".
  EXPECT_EQ(BatchSlipText::noMatchDetail(4, "/work/Issue 2/"),
            "None of the 4 PDFs in \u201CIssue 2\u201D has the same name as a sheet in this set (revision suffixes like "
            "\u201C_R2\u201D or \u201C rev 3\u201D are ignored).");

  struct Finished {
    int replaced;
    std::vector<std::string> skipped;
    const char* detail;
    const char* line;
  };
  // Without skipped files the detail leaves out that sentence, while the log line still prints an
  // empty list.
  for (const auto& c : std::vector<Finished>{
           {1, {}, "1 sheet replaced and saved.", "[batch] replaced 1 skipped []"},
           {0, {"A-102.pdf"}, "0 sheets replaced and saved. Skipped (no matching sheet number inside the files): A-102.pdf.",
            "[batch] replaced 0 skipped [\"A-102.pdf\"]"},
           {2, {"A-103.pdf", "S-1.pdf"},
            "2 sheets replaced and saved. Skipped (no matching sheet number inside the files): A-103.pdf, S-1.pdf.",
            "[batch] replaced 2 skipped [\"A-103.pdf\", \"S-1.pdf\"]"},
       }) {
    EXPECT_EQ(BatchSlipText::finishedDetail(c.replaced, c.skipped), c.detail);
    EXPECT_EQ(BatchSlipText::reportLine(c.replaced, c.skipped), c.line);
  }
  EXPECT_EQ(BatchSlipText::pairsLine(0), "[batch] 0 pairs");
}

TEST(BatchSlipRun, OpensSlipSheetsAndSavesOrSkipsEachPair) {
  const fs::path a101 = "/set/A-101.pdf", a102 = "/set/A-102.pdf";
  BatchSlipRun run({{a101, "/new/A-101_R2.pdf"}, {a102, "/new/A-102.pdf"}});
  EXPECT_FALSE(run.documentReady(a101)) << "nothing was opened yet";

  // next() hands out the set file to open and starts the wait for it; the index does not move yet.
  EXPECT_EQ(run.next(), a101);
  EXPECT_TRUE(run.awaitingOpen);
  EXPECT_FALSE(run.documentReady(std::nullopt)) << "an empty window";
  EXPECT_FALSE(run.documentReady(a102)) << "the model of another file";
  EXPECT_TRUE(run.awaitingOpen);
  // The right file ends the wait and gives the newer file to slip in. Clearing the flag is what
  // makes a repeated read of the same file do nothing.
  EXPECT_EQ(run.documentReady(a101), fs::path("/new/A-101_R2.pdf"));
  EXPECT_FALSE(run.documentReady(a101)) << "a later model read of the same file starts nothing";
  // With nothing replaced there is no save to wait for, so the step itself moves the index on.
  EXPECT_FALSE(run.stepDone(0)) << "0 replaced pages: skipped without a save";
  EXPECT_EQ(run.skipped, std::vector<std::string>{"A-101.pdf"});
  EXPECT_FALSE(run.saved()) << "a save the run did not ask for moves nothing";
  EXPECT_EQ(run.index, 1u);

  EXPECT_EQ(run.next(), a102);
  EXPECT_FALSE(run.documentReady(a101)) << "a late read of the file before";
  EXPECT_EQ(run.documentReady(a102), fs::path("/new/A-102.pdf"));
  // True asks the caller to save. The index stays at this pair until saved() reports that it is
  // done.
  EXPECT_TRUE(run.stepDone(3));
  EXPECT_EQ(run.replaced, 1) << "a file counts once however many pages were replaced";
  EXPECT_TRUE(run.awaitingSave);
  EXPECT_EQ(run.index, 1u);
  EXPECT_TRUE(run.saved());
  EXPECT_EQ(run.index, 2u);
  // Past the last pair there is nothing left to open, which tells the caller that the run is over.
  EXPECT_FALSE(run.next());
}
