// Link Sheet References on a real document window of a generated set: the question, the real engine
// linking the references it finds in the sheets' text, its report, and the saved file's link
// annotations as poppler reads them.
#include <poppler.h>

#include <algorithm>

#include "app/commands/WindowCommands.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {

// Each page's links as poppler follows them, sorted: "page N" (from 1) for a sheet of the file, the file
// name for another file.
std::vector<std::vector<std::string>> popplerLinks(const fs::path& file) {
  std::vector<std::vector<std::string>> out;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!pdf) return out;
  for (int i = 0; i < poppler_document_get_n_pages(pdf.get()); ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), i));
    GList* links = poppler_page_get_link_mapping(page.get());
    std::vector<std::string> row;
    for (GList* l = links; l; l = l->next) {
      auto* mapping = static_cast<PopplerLinkMapping*>(l->data);
      std::string what = "?";
      if (mapping->action->type == POPPLER_ACTION_GOTO_DEST && mapping->action->goto_dest.dest)
        what = "page " + std::to_string(mapping->action->goto_dest.dest->page_num);
      else if (mapping->action->type == POPPLER_ACTION_GOTO_REMOTE && mapping->action->goto_remote.file_name)
        what = mapping->action->goto_remote.file_name;
      row.push_back(what);
    }
    poppler_page_free_link_mapping(links);
    std::sort(row.begin(), row.end());
    out.push_back(row);
  }
  return out;
}

class AutoLinkWindowTest : public SetsUiTest {};

}  // namespace

TEST_F(AutoLinkWindowTest, SheetReferencesBecomeLinksToTheirSheetOrToTheSetsFileThatPopplerFollows) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Set";
  // A-101.pdf holds two sheets referring to each other, to the set's S-201 and to a sheet nobody has.
  ASSERT_TRUE(commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                            "' 'A-101.pdf=A-101:ISSUE-1:SEE 5/A-102 OR 5/A-102;DETAIL 3 / S-201;SECTION 7/M-999,"
                            "A-102:ISSUE-1:12/A-101' 'S-201.pdf=S-201:ISSUE-1'"));
  const fs::path file = set / "A-101.pdf";
  doc->set().open(set);
  ASSERT_TRUE(runUntil([&] { return doc->url() == file && doc->pageCount() == 2 && doc->mirror().modelRev(); }, 60));

  WindowCommands(*doc).linkSheetReferences();
  auto* question = oneDialog();
  ASSERT_TRUE(question);
  EXPECT_EQ(title(question), "Link sheet references?");
  EXPECT_EQ(detail(question),
            "Every sheet number found in the text (like 12/A-512) becomes a clickable link to that sheet, in this "
            "document or in another file of the set. Links from an earlier run are replaced. Save afterwards.");
  // QUOVA_CAPTURE_DIR=<folder> keeps pictures of the question and the report for a look.
  const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
  auto capture = [&](Gtk::MessageDialog* shown, const char* name) {
    if (!captures) return;
    runUntil([&] { return shown->get_width() > 0; });
    pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(*shown, (fs::path(captures) / name).string()));
  };
  capture(question, "link-sheet-references-question.png");
  question->response(Gtk::ResponseType::OK);
  pump(0.2);

  ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }, 30));
  auto* report = oneDialog();
  ASSERT_TRUE(report);
  EXPECT_EQ(title(report), "Linked 4 references");
  EXPECT_EQ(detail(report), "3 to sheets in this document, 1 to other files of the set.");
  capture(report, "link-sheet-references-report.png");
  closeDialogs();
  ASSERT_TRUE(runUntil([&] { return doc->isDirty(); }, 10)) << "the links are unsaved changes";

  doc->save();
  ASSERT_TRUE(runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_EQ(popplerLinks(file), (std::vector<std::vector<std::string>>{{"S-201.pdf", "page 2", "page 2"}, {"page 1"}}))
      << "M-999 is no sheet of the set: nothing links to it";
}
