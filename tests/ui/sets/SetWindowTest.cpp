// Opening a folder as a set, and the batch slip-sheet, on a real document window.
#include "core/document/Autosave.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {
class SetWindowTest : public SetsUiTest {
 protected:
  WindowSet& set() { return doc->set(); }
  // Paths are relative to the set folder and keep the order files() gives, so comparing the result
  // checks which files are listed and how they are sorted.
  std::vector<std::string> setNames() {
    std::vector<std::string> out;
    for (const auto& f : set().files()) out.push_back(f.lexically_relative(dir / "Set").string());
    return out;
  }
  // Each comparison adds 1 or 0. Opening the same file again counts again, which lets a test tell
  // a file left alone (1) from one that was reloaded (2).
  int opens() {
    int n = 0;
    for (const auto& call : recordedCalls()) n += call["name"] == "open";
    return n;
  }
};
}  // namespace

TEST_F(SetWindowTest, AFolderOpensAsASetOfItsPdfsAndShowsTheFirst) {
  for (const char* name : {"Set/A-10.pdf", "Set/A-2.pdf", "Set/a-1.PDF", "Set/Structural/S-1.pdf",
                           "Set/Structural/Old/S-0.pdf", "Set/.hidden.pdf"})
    pdf(name);
  quova::test::writeFile(dir / "Set/notes.txt", "not a drawing");
  set().open(dir / "Set/");

  // The folder was given with a trailing slash. std::filesystem treats "Set/" and "Set" as
  // different paths, so this holds only if the slash is dropped.
  EXPECT_EQ(set().folder(), dir / "Set");
  // Numbers sort by value and case is ignored: plain byte order would give A-10, A-2, a-1. Files
  // of the top folder come before those of a subfolder. S-0.pdf, two folders down, the dot file
  // and the text file are left out.
  EXPECT_EQ(setNames(), (std::vector<std::string>{"a-1.PDF", "A-2.pdf", "A-10.pdf", "Structural/S-1.pdf"}));
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/a-1.PDF" && doc->pageCount() == 1; }));
}

TEST_F(SetWindowTest, WithTheSheetsAtTheBottomTheSidePaneSlidesOutWithTheSetsFiles) {
  // Both starting conditions matter: with the pane already open, the checks after opening the set
  // would prove nothing.
  ASSERT_TRUE(Settings::sheetsAtBottom()) << "the default placement";
  ASSERT_FALSE(doc->layout().leftPanel().get_visible()) << "the side pane is closed until something asks for it";
  pdf("Set/A-1.pdf");
  pdf("Set/A-2.pdf");
  pdf("Set/Structural/S-1.pdf");
  set().open(dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/A-1.pdf" && doc->pageCount() == 1; }));

  auto& sidebar = doc->sidebar();
  EXPECT_TRUE(doc->layout().leftPanel().get_visible());
  EXPECT_EQ(sidebar.currentMode(), SidebarMode::set);
  using Cell = std::optional<std::pair<std::string, std::string>>;
  // Waiting for the last of the three rows means the two before it can be read as well.
  ASSERT_TRUE(runUntil([&] { return sidebar.view().get_mapped() && sidebar.cellText(2).has_value(); }))
      << "the list's rows are drawn";
  // A cell pairs the file's name without its extension with a note: "open" for the file shown, the
  // subfolder's name for a file in one, otherwise empty.
  EXPECT_EQ(sidebar.cellText(0), (Cell{{"A-1", "open"}}));
  EXPECT_EQ(sidebar.cellText(1), (Cell{{"A-2", ""}}));
  EXPECT_EQ(sidebar.cellText(2), (Cell{{"S-1", "Structural"}}));

  // Closing the pane puts it away; opening the set again brings it back.
  doc->layout().closeSearch();
  ASSERT_TRUE(runUntil([&] { return !doc->layout().leftPanel().get_visible(); }));
  set().open(dir / "Set");
  EXPECT_TRUE(doc->layout().leftPanel().get_visible());
}

TEST_F(SetWindowTest, AnEmptySetLeavesTheSidePaneClosed) {
  fs::create_directories(dir / "Set");
  set().open(dir / "Set");
  // Gives a pane that opens late the time to do so before the check that it stayed closed.
  pump(0.2);
  EXPECT_FALSE(doc->layout().leftPanel().get_visible());
}

TEST_F(SetWindowTest, OpeningTheSetAgainKeepsTheFileShown) {
  pdf("Set/A-1.pdf");
  pdf("Set/A-2.pdf");
  set().open(dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/A-1.pdf" && doc->pageCount() == 1; }));
  // A-0 now sorts ahead of the file shown, so a set that simply showed its first file again would
  // switch to it and fail below.
  fs::rename(dir / "Set/A-2.pdf", dir / "Set/A-0.pdf");
  set().open(dir / "Set");
  EXPECT_EQ(setNames(), (std::vector<std::string>{"A-0.pdf", "A-1.pdf"}));
  pump(0.3);
  EXPECT_EQ(doc->url(), dir / "Set/A-1.pdf");
  // The one open is from the first time. A reload of A-1.pdf would leave the URL the same and show
  // up only in this count.
  EXPECT_EQ(opens(), 1);
}

TEST_F(SetWindowTest, AWindowShowingAnotherFileSwitchesToTheSet) {
  ASSERT_TRUE(waitReady());
  doc->open(pdf("Elsewhere/X-1.pdf"));
  ASSERT_TRUE(runUntil([&] { return doc->pageCount() == 1; }));
  // Two pages, so that the page count tells this file from the one-page X-1.pdf shown before it.
  pdf("Set/A-1.pdf", 2);
  set().open(dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/A-1.pdf" && doc->pageCount() == 2; }));
}

TEST_F(SetWindowTest, AnEmptySetOpensNothing) {
  fs::create_directories(dir / "Set");
  set().open(dir / "Set");
  set().open(dir / "Missing");
  EXPECT_TRUE(set().files().empty());
  pump(0.3);
  EXPECT_FALSE(doc->url());
}

TEST_F(SetWindowTest, BatchAsksWithItsCountsAndStartsOnSlipSheet) {
  // One pair matches: A-101_R2, found in a subfolder, goes with A-101 once its revision suffix is
  // ignored. A-102 and A-103 have nothing newer and Z-9 has no sheet, hence "1 of 3" and "2
  // sheets" below.
  for (const char* name : {"Set/A-101.pdf", "Set/A-102.pdf", "Set/A-103.pdf", "Issue 2/Arch/A-101_R2.pdf", "Issue 2/Z-9.pdf"})
    pdf(name);
  // A window without a set has nothing to slip-sheet.
  set().startBatch(dir / "Issue 2");
  pump(0.05);
  EXPECT_TRUE(dialogs().empty());

  set().open(dir / "Set");
  set().startBatch(dir / "Issue 2");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Slip-sheet 1 of 3 sheets?");
  EXPECT_EQ(detail(shown),
            "Each matched sheet is replaced by its newer file, keeping every markup, and saved. 2 sheets have no newer "
            "file and stay as they are.");
  // Response 1 declines and starts no run; response 0, used further down, accepts.
  shown->response(1);
  pump(0.05);
  EXPECT_FALSE(set().batchRunning());

  // The engine never answers here: the run stays with its first file.
  ASSERT_TRUE(waitReady());
  // A promise that never settles holds the run at its first file, so its state can be checked
  // without a race. The engine has to be ready first, because this replaces a function on its own
  // object.
  doc->call("window.quova.detectSheetLabels = () => new Promise(() => {})");
  set().startBatch(dir / "Issue 2");
  ASSERT_TRUE(oneDialog());
  oneDialog()->response(0);
  pump(0.05);
  ASSERT_TRUE(set().batchRunning());
  EXPECT_TRUE(set().batch()->awaitingOpen);
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/A-101.pdf"; }));
}

TEST_F(SetWindowTest, ANewerIssueWithoutMatchesSaysSo) {
  pdf("Set/A-101.pdf");
  pdf("Issue 2/S-1.pdf");
  // S-1 and S-1_R1 are the same name once the suffix is ignored, so these three files are reported
  // as 2 PDFs.
  pdf("Issue 2/S-1_R1.pdf");
  pdf("Issue 2/S-2.pdf");
  set().open(dir / "Set");
  set().startBatch(dir / "Issue 2");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "No matching files");
  EXPECT_EQ(detail(shown),
            "None of the 2 PDFs in \u201CIssue 2\u201D has the same name as a sheet in this set (revision suffixes "
            "like \u201C_R2\u201D or \u201C rev 3\u201D are ignored).");
  EXPECT_FALSE(set().batchRunning());
}

TEST_F(SetWindowTest, AOnePageFileWithoutASheetNumberMatchIsSlipSheetedPageOntoPage) {
  ASSERT_TRUE(waitReady());
  pdf("Set/A-101.pdf");
  auto newer = pdf("Issue 2/A-101 rev 2.pdf");
  set().open(dir / "Set");
  ASSERT_TRUE(runUntil([&] { return doc->url() == dir / "Set/A-101.pdf" && doc->pageCount() == 1; }));
  // An engine that finds no sheet numbers, and notes what it was asked; its answer is never posted.
  doc->call(
      "window.quova.detectSheetLabels = async () => 0;"
      "window.quova.matchSheets = async (url) => { window.__matched = url;"
      "  return JSON.stringify({ matches: [], source: [{ page: 0, label: null }] }); };"
      "window.quova.slipSheet = (map) => { window.__map = map; return new Promise(() => {}); }");
  set().runBatch({{dir / "Set/A-101.pdf", newer}});
  // The run waits for its file to open even though that file is already on screen.
  EXPECT_TRUE(set().batch()->awaitingOpen);
  // The file opens again; its model is read once the engine shows it.
  ASSERT_TRUE(runUntil([&] { return opens() == 2; }));
  // Asks the page itself for its count, because documentReady() is called by hand next and needs
  // the reopened file to be loaded there.
  ASSERT_TRUE(runUntil([&] { return evaluate("JSON.stringify([window.quova.state.pageCount])") == Json::array({1}); }));
  set().documentReady();

  std::optional<Json> asked;
  // Until slipSheet is called the script gives null, which is not an array, so the wait goes on.
  // The answer is kept outside the lambda for the checks after it.
  ASSERT_TRUE(runUntil([&] {
    asked = evaluate("JSON.stringify(window.__map ? [window.__matched, window.__map] : null)");
    return asked && asked->is_array();
  }));
  // The engine reported no matches and one source page without a label, so page 0 is mapped onto
  // page 0 with an empty label.
  EXPECT_EQ((*asked)[1], Json::parse(R"([{"from":0,"to":0,"label":""}])"));
  auto name = doc->schemes().name((*asked)[0].get<std::string>());
  EXPECT_EQ(name, newer.filename().string()) << "the engine reads the newer file through the window's scheme";
}

TEST_F(SetWindowTest, FilesWithNothingReplacedAreSkippedAndListed) {
  for (const char* name : {"Set/A-101.pdf", "Set/A-102.pdf", "Issue 2/A-101.pdf", "Issue 2/A-102.pdf"}) pdf(name);
  ASSERT_TRUE(waitReady());
  // Keeps the engine from answering, so the run moves on through the batchStep messages posted
  // below.
  doc->call("window.quova.detectSheetLabels = () => new Promise(() => {})");
  set().open(dir / "Set");
  set().startUnattended(dir / "Issue 2");
  // The run is already going with no question answered, unlike startBatch(), which waits for a
  // response.
  ASSERT_TRUE(set().batchRunning());
  // Nothing replaced means the file is skipped: the index goes from 0 to 1 and the document is not
  // marked as changed.
  doc->receive({{"type", "batchStep"}, {"replaced", 0}, {"error", "no text"}});
  EXPECT_EQ(set().batch()->index, 1u);
  EXPECT_FALSE(doc->isDirty());
  // A step without a "replaced" count is treated as nothing replaced too. It is the second of two
  // files, so the run ends and both names are listed as skipped.
  doc->receive({{"type", "batchStep"}});
  EXPECT_FALSE(set().batchRunning());
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Slip-sheet finished");
  EXPECT_EQ(detail(shown),
            "0 sheets replaced and saved. Skipped (no matching sheet number inside the files): A-101.pdf, A-102.pdf.");
}
