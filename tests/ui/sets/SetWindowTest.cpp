// Opening a folder as a set, and the batch slip-sheet, on a real document window.
#include "app/sets/BatchSlip.hpp"
#include "app/sets/DocSets.hpp"
#include "app/sets/FeatureMessages.hpp"
#include "app/sets/SetOpening.hpp"
#include "core/document/Autosave.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {
class SetWindowTest : public SetsUiTest {
 protected:
  void SetUp() override {
    SetsUiTest::SetUp();
    auto& routes = FeatureRoutes::shared();
    routes.showSetFiles = [this](Doc&, const std::vector<SetFile>& files, const std::optional<fs::path>& current) {
      shownFiles = files;
      shownCurrent = current;
    };
    routes.noteSet = [this](const fs::path& folder, std::size_t count) { noted.emplace_back(folder, count); };
  }
  std::vector<std::string> setNames() {
    std::vector<std::string> out;
    for (const auto& f : DocSets::of(*doc).setFiles) out.push_back(f.lexically_relative(dir / "Set").string());
    return out;
  }
  int opens() {
    int n = 0;
    for (const auto& call : recordedCalls()) n += call["name"] == "open";
    return n;
  }
  std::vector<SetFile> shownFiles;
  std::optional<fs::path> shownCurrent;
  std::vector<std::pair<fs::path, std::size_t>> noted;
};
}  // namespace

TEST_F(SetWindowTest, AFolderOpensAsASetOfItsPdfsAndShowsTheFirst) {
  for (const char* name : {"Set/A-10.pdf", "Set/A-2.pdf", "Set/a-1.PDF", "Set/Structural/S-1.pdf",
                           "Set/Structural/Old/S-0.pdf", "Set/.hidden.pdf"})
    pdf(name);
  quova::testing::writeFile(dir / "Set/notes.txt", "not a drawing");
  SetOpening::openSet(*doc, dir / "Set/");

  EXPECT_EQ(DocSets::of(*doc).setFolder, dir / "Set");
  EXPECT_EQ(setNames(), (std::vector<std::string>{"a-1.PDF", "A-2.pdf", "A-10.pdf", "Structural/S-1.pdf"}));
  ASSERT_EQ(shownFiles.size(), 4u);
  EXPECT_EQ(shownFiles[3], (SetFile{dir / "Set/Structural/S-1.pdf", "S-1", "Structural", std::nullopt}));
  EXPECT_FALSE(shownCurrent);
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0], std::make_pair(dir / "Set", std::size_t{4}));
  ASSERT_TRUE(runUntil([&] { return doc->url == dir / "Set/a-1.PDF" && doc->pageCount == 1; }));
}

TEST_F(SetWindowTest, OpeningTheSetAgainKeepsTheFileShown) {
  pdf("Set/A-1.pdf");
  pdf("Set/A-2.pdf");
  SetOpening::openSet(*doc, dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url == dir / "Set/A-1.pdf" && doc->pageCount == 1; }));
  fs::rename(dir / "Set/A-2.pdf", dir / "Set/A-0.pdf");
  SetOpening::openSet(*doc, dir / "Set");
  EXPECT_EQ(setNames(), (std::vector<std::string>{"A-0.pdf", "A-1.pdf"}));
  EXPECT_EQ(shownCurrent, dir / "Set/A-1.pdf");
  pump(0.3);
  EXPECT_EQ(doc->url, dir / "Set/A-1.pdf");
  EXPECT_EQ(opens(), 1);
}

TEST_F(SetWindowTest, AWindowShowingAnotherFileSwitchesToTheSet) {
  ASSERT_TRUE(waitReady());
  doc->open(pdf("Elsewhere/X-1.pdf"));
  ASSERT_TRUE(runUntil([&] { return doc->pageCount == 1; }));
  pdf("Set/A-1.pdf", 2);
  SetOpening::openSet(*doc, dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url == dir / "Set/A-1.pdf" && doc->pageCount == 2; }));
}

TEST_F(SetWindowTest, AnEmptySetOpensNothing) {
  fs::create_directories(dir / "Set");
  SetOpening::openSet(*doc, dir / "Set");
  SetOpening::openSet(*doc, dir / "Missing");
  EXPECT_TRUE(DocSets::of(*doc).setFiles.empty());
  EXPECT_EQ(noted.back().second, 0u);
  pump(0.3);
  EXPECT_FALSE(doc->url);
}

TEST_F(SetWindowTest, BatchAsksWithItsCountsAndStartsOnSlipSheet) {
  for (const char* name : {"Set/A-101.pdf", "Set/A-102.pdf", "Set/A-103.pdf", "Issue 2/Arch/A-101_R2.pdf", "Issue 2/Z-9.pdf"})
    pdf(name);
  // A window without a set has nothing to slip-sheet.
  BatchSlip::start(*doc, dir / "Issue 2");
  pump(0.05);
  EXPECT_TRUE(dialogs().empty());

  SetOpening::openSet(*doc, dir / "Set");
  BatchSlip::start(*doc, dir / "Issue 2");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Slip-sheet 1 of 3 sheets?");
  EXPECT_EQ(detail(shown),
            "Each matched sheet is replaced by its newer file, keeping every markup, and saved. 2 sheets have no newer "
            "file and stay as they are.");
  shown->response(1);
  pump(0.05);
  EXPECT_FALSE(BatchSlip::running(*doc));

  // The engine never answers here: the run stays with its first file.
  ASSERT_TRUE(waitReady());
  doc->call("window.quova.detectSheetLabels = () => new Promise(() => {})");
  BatchSlip::start(*doc, dir / "Issue 2");
  ASSERT_TRUE(oneDialog());
  oneDialog()->response(0);
  pump(0.05);
  ASSERT_TRUE(BatchSlip::running(*doc));
  EXPECT_TRUE(DocSets::of(*doc).batch->run.awaitingOpen);
  ASSERT_TRUE(runUntil([&] { return doc->url == dir / "Set/A-101.pdf"; }));
}

TEST_F(SetWindowTest, ANewerIssueWithoutMatchesSaysSo) {
  pdf("Set/A-101.pdf");
  pdf("Issue 2/S-1.pdf");
  pdf("Issue 2/S-1_R1.pdf");
  pdf("Issue 2/S-2.pdf");
  SetOpening::openSet(*doc, dir / "Set");
  BatchSlip::start(*doc, dir / "Issue 2");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "No matching files");
  EXPECT_EQ(detail(shown),
            "None of the 2 PDFs in \u201CIssue 2\u201D has the same name as a sheet in this set (revision suffixes "
            "like \u201C_R2\u201D or \u201C rev 3\u201D are ignored).");
  EXPECT_FALSE(BatchSlip::running(*doc));
}

TEST_F(SetWindowTest, AOnePageFileWithoutASheetNumberMatchIsSlipSheetedPageOntoPage) {
  ASSERT_TRUE(waitReady());
  pdf("Set/A-101.pdf");
  auto newer = pdf("Issue 2/A-101 rev 2.pdf");
  SetOpening::openSet(*doc, dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url == dir / "Set/A-101.pdf" && doc->pageCount == 1; }));
  // An engine that finds no sheet numbers, and notes what it was asked; its answer is never posted.
  doc->call(
      "window.quova.detectSheetLabels = async () => 0;"
      "window.quova.matchSheets = async (url) => { window.__matched = url;"
      "  return JSON.stringify({ matches: [], source: [{ page: 0, label: null }] }); };"
      "window.quova.slipSheet = (map) => { window.__map = map; return new Promise(() => {}); }");
  DocSets::of(*doc).batch = std::make_shared<BatchSlip>(std::vector<SlipPair>{{dir / "Set/A-101.pdf", newer}});
  BatchSlip::step(*doc);
  EXPECT_TRUE(DocSets::of(*doc).batch->run.awaitingOpen);
  // The file opens again; its model is read once the engine shows it.
  ASSERT_TRUE(runUntil([&] { return opens() == 2; }));
  ASSERT_TRUE(runUntil([&] { return evaluate("JSON.stringify([window.quova.state.pageCount])") == Json::array({1}); }));
  BatchSlip::documentReady(*doc);

  std::optional<Json> asked;
  ASSERT_TRUE(runUntil([&] {
    asked = evaluate("JSON.stringify(window.__map ? [window.__matched, window.__map] : null)");
    return asked && asked->is_array();
  }));
  EXPECT_EQ((*asked)[1], Json::parse(R"([{"from":0,"to":0,"label":""}])"));
  auto name = doc->schemes().name((*asked)[0].get<std::string>());
  EXPECT_EQ(name, newer.filename().string()) << "the engine reads the newer file through the window's scheme";
}

TEST_F(SetWindowTest, FilesWithNothingReplacedAreSkippedAndListed) {
  for (const char* name : {"Set/A-101.pdf", "Set/A-102.pdf", "Issue 2/A-101.pdf", "Issue 2/A-102.pdf"}) pdf(name);
  ASSERT_TRUE(waitReady());
  doc->call("window.quova.detectSheetLabels = () => new Promise(() => {})");
  SetOpening::openSet(*doc, dir / "Set");
  BatchSlip::startUnattended(*doc, dir / "Issue 2");
  ASSERT_TRUE(BatchSlip::running(*doc));
  FeatureMessages::batchStep(*doc, {{"type", "batchStep"}, {"replaced", 0}, {"error", "no text"}}, "batchStep");
  EXPECT_EQ(DocSets::of(*doc).batch->run.index, 1u);
  EXPECT_FALSE(doc->isDirty());
  FeatureMessages::batchStep(*doc, {{"type", "batchStep"}}, "batchStep");
  EXPECT_FALSE(BatchSlip::running(*doc));
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Slip-sheet finished");
  EXPECT_EQ(detail(shown),
            "0 sheets replaced and saved. Skipped (no matching sheet number inside the files): A-101.pdf, A-102.pdf.");
}

TEST_F(SetWindowTest, AFailedSaveOfTheDocumentEndsTheBatch) {
  for (const char* name : {"Set/A-101.pdf", "Issue 2/A-101.pdf"}) pdf(name);
  DocSets::of(*doc).batch = std::make_shared<BatchSlip>(std::vector<SlipPair>{{dir / "Set/A-101.pdf", dir / "Issue 2/A-101.pdf"}});
  DocSets::of(*doc).batch->run.awaitingSave = true;
  BatchSlip::saveFailed(*doc, {{"type", "saveFailed"}, {"message", "export"}});
  EXPECT_TRUE(BatchSlip::running(*doc)) << "a failed copy leaves the batch running";
  BatchSlip::saveFailed(*doc, {{"type", "saveFailed"}, {"status", 500}});
  EXPECT_FALSE(BatchSlip::running(*doc));
  pump(0.05);
  EXPECT_TRUE(dialogs().empty()) << "no finished alert";
}
