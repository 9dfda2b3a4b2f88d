// Slip Sheet from Newer Issue on a real document window: generated issues of one drawing set, the
// real engine matching them by the sheet numbers in their title blocks, the question, and the file
// read back by poppler after the save.
#include <poppler.h>

#include "app/commands/WindowCommands.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {

// Runs the slip-sheet command on an open three-sheet issue and follows it from the question,
// through the answer, to the file on disk. Each test first has openIssue1 wait for the engine and
// the pages, then generates a newer file and passes it to slipSheetFrom. The engine's recorded
// calls give the address under which the newer file was offered. Looking that address up in the
// document's schemes shows whether the file can still be read, while the dirty flag and the file's
// bytes show whether anything changed.
class SlipSheetWindowTest : public SetsUiTest {
 protected:
  // Writes `name` into `folder` with the sheets "<number>:<issue>,...": title blocks, and a markup on the
  // first sheet.
  fs::path drawings(const std::string& folder, const std::string& name, const std::string& sheets) {
    // The single quotes keep a folder such as "Issue 1" one shell argument, so no name passed in
    // may contain a quote itself.
    auto out = commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + (dir / folder).string() +
                             "' '" + name + "=" + sheets + "'");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // path is returned even after a failure.
    EXPECT_TRUE(out) << "could not make " << name;
    return dir / folder / name;
  }
  // Opens the first issue: three sheets, a markup on A-101.
  fs::path openIssue1() {
    EXPECT_TRUE(waitReady());
    auto file = drawings("Issue 1", "plan.pdf", "A-101:ISSUE-1,A-102:ISSUE-1,A-103:ISSUE-1");
    doc->open(file);
    // Waits for the page count as well as the address, so a test starts with all three sheets
    // known.
    EXPECT_TRUE(runUntil([&] { return doc->url() == file && doc->pageCount() == 3; }));
    return file;
  }
  // The address at which the engine was last asked to read a newer issue.
  std::string matchedURL() {
    // Later calls overwrite earlier ones, so a test that matches several files in one window gets
    // the newest address. Empty if no match was recorded.
    std::string url;
    for (const auto& call : recordedCalls())
      if (call["name"] == "matchSheets") url = call["args"][0].get<std::string>();
    return url;
  }
  // Matching is a separate engine call from replacing, so this tells a question that was only
  // asked from one that was carried out.
  bool slipSheetCalled() {
    for (const auto& call : recordedCalls())
      if (call["name"] == "slipSheet") return true;
    return false;
  }
};

struct Page {
  std::string text;
  int annotations = 0;
};
// Each page's text and its number of annotations, as poppler reads the file.
std::vector<Page> readBack(const fs::path& file) {
  // Poppler opens a URI, not a path. The conversion needs an absolute path and escapes the space
  // in "Issue 1".
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  std::vector<Page> out;
  // A file poppler cannot open gives no pages, which the callers' size assertions catch.
  if (!pdf) return out;
  for (int i = 0; i < poppler_document_get_n_pages(pdf.get()); ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), i));
    GCharPtr text(poppler_page_get_text(page.get()));
    GList* annots = poppler_page_get_annot_mapping(page.get());
    // The text may be null, which a std::string must not be built from. The annotations are
    // counted before the list is freed on the next line.
    out.push_back({text ? text.get() : "", static_cast<int>(g_list_length(annots))});
    poppler_page_free_annot_mapping(annots);
  }
  return out;
}

}  // namespace

// Accepts the question and compares the saved file, page by page, with what it held before.
TEST_F(SlipSheetWindowTest, TheMatchedSheetsTakeTheNewerIssueKeepTheirMarkupsAndAreSaved) {
  auto file = openIssue1();
  auto before = readBack(file);
  ASSERT_EQ(before.size(), 3u);
  auto bytes = quova::test::readFile(file);
  // A-102 comes first here but second in the open document, so matching by position would pair the
  // wrong sheets. A-901 has no counterpart, and A-103 is absent.
  auto newer = drawings("Issue 2", "plan.pdf", "A-102:ISSUE-2,A-101:ISSUE-2,A-901:ISSUE-2");

  WindowCommands(*doc).slipSheetFrom(newer);
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Replace 2 sheets from \u201Cplan.pdf\u201D?");
  EXPECT_EQ(detail(shown),
            "Matched by sheet number: A-101, A-102.\n1 page in the newer issue had no counterpart here and will be "
            "skipped. 1 sheet here stays as it is. Every markup stays in place on the new sheets. Save afterwards.");
  // QUOVA_CAPTURE_DIR=<folder> keeps a picture of the question for a look.
  if (const char* folder = g_getenv("QUOVA_CAPTURE_DIR")) {
    runUntil([&] { return shown->get_width() > 0; });
    pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(*shown, (fs::path(folder) / "slip-sheet-question.png").string()));
  }
  std::string url = matchedURL();
  shown->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(runUntil([&] { return doc->isDirty(); }, 15)) << "the slip-sheeted document has unsaved changes";
  EXPECT_FALSE(doc->schemes().name(url)) << "the newer file is no longer readable by the engine";
  // A second look after a pause catches a dirty flag that is set by the replacement and then
  // cleared by a late message.
  pump(0.5);
  EXPECT_TRUE(doc->isDirty()) << "still an unsaved change once the engine has settled";
  EXPECT_EQ(quova::test::readFile(file), bytes) << "nothing is written before the user saves";
  doc->save();
  // Saving finishes later, so the file is read back only once the document is clean again.
  ASSERT_TRUE(runUntil([&] { return !doc->isDirty(); }, 15));

  auto after = readBack(file);
  ASSERT_EQ(after.size(), 3u);
  // In the open document's order: A-101 and A-102 were replaced, and A-103 keeps its first issue.
  const char* expected[] = {"ISSUE-2", "ISSUE-2", "ISSUE-1"};
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_NE(after[i].text.find(expected[i]), std::string::npos) << "sheet " << i + 1 << ": " << after[i].text;
    EXPECT_EQ(after[i].annotations, before[i].annotations) << "sheet " << i + 1;
  }
  // The issue text alone would not show a mix-up, as the newer file's first page, A-102, also says
  // ISSUE-2.
  EXPECT_NE(after[0].text.find("A-101"), std::string::npos) << "A-101 took the newer A-101, not the page at its place";
  // Comparing with the count before would also pass at 0 and 0, so the one markup is checked by
  // number.
  EXPECT_EQ(after[0].annotations, 1) << "the markup on A-101";
}

TEST_F(SlipSheetWindowTest, CancellingTheQuestionChangesNothingAndEndsTheNewerFilesAccess) {
  auto file = openIssue1();
  auto newer = drawings("Issue 2", "plan.pdf", "A-103:ISSUE-2");
  auto bytes = quova::test::readFile(file);

  WindowCommands(*doc).slipSheetFrom(newer);
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Replace 1 sheet from \u201Cplan.pdf\u201D?");
  EXPECT_EQ(detail(shown),
            "Matched by sheet number: A-103.\n2 sheets here stay as they are. Every markup stays in place on the new "
            "sheets. Save afterwards.");
  std::string url = matchedURL();
  // Without this, the same lookup failing after the cancel would prove nothing.
  ASSERT_TRUE(doc->schemes().name(url)) << "readable while the question is open";
  shown->response(Gtk::ResponseType::CANCEL);
  pump(0.3);
  EXPECT_FALSE(doc->schemes().name(url));
  EXPECT_FALSE(slipSheetCalled());
  EXPECT_FALSE(doc->isDirty());
  EXPECT_EQ(quova::test::readFile(file), bytes);
}

// Both files go through the same window in turn, and each must end in a report without a
// replacement.
TEST_F(SlipSheetWindowTest, AnIssueThatMatchesNothingOrCannotBeReadIsOnlyReported) {
  auto file = openIssue1();
  struct Case {
    const char* name;
    std::string title;
    std::string detailStart;
  };
  auto twoPages = drawings("Issue 2", "other.pdf", "M-1:ISSUE-2,M-2:ISSUE-2");
  auto broken = dir / "Issue 2/broken.pdf";
  quova::test::writeFile(broken, "not a PDF at all");
  const std::pair<fs::path, Case> cases[] = {
      {twoPages, {"two pages with other numbers", "No matching sheets",
                  "None of 2 pages in \u201Cother.pdf\u201D has a sheet number that matches this document."}},
      {broken, {"a file that is not a PDF", "Couldn't read the newer issue", ""}},
  };
  for (const auto& [newer, c] : cases) {
    WindowCommands(*doc).slipSheetFrom(newer);
    auto* shown = oneDialog();
    ASSERT_TRUE(shown) << c.name;
    EXPECT_EQ(title(shown), c.title) << c.name;
    // Searching backwards from position 0 tests for a prefix. An empty detailStart matches any
    // text, so the broken file relies on the next check.
    EXPECT_EQ(detail(shown).rfind(c.detailStart, 0), 0u) << c.name << ": " << detail(shown);
    EXPECT_FALSE(detail(shown).empty()) << c.name << ": the engine's sentence is shown";
    EXPECT_FALSE(doc->schemes().name(matchedURL())) << c.name;
    // Closed before the next case, so that oneDialog finds only that case's report.
    closeDialogs();
  }
  EXPECT_FALSE(slipSheetCalled());
  EXPECT_FALSE(doc->isDirty());
}
