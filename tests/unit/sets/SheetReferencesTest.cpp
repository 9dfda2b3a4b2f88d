// What Link Sheet References tells the engine about the set, asks the user and reports.
#include "core/sets/SheetReferences.hpp"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"

using namespace quova;
namespace R = SheetReferences;
namespace fs = std::filesystem;

TEST(SheetReferences, TheSetsOtherFilesByUpperCasedSheetKeyLaterFileWinningOwnFileLeftOut) {
  // Nothing creates these paths on disk, so the cases rest on the names alone.
  const fs::path set = "/drawings/Set";
  const fs::path own = set / "A-101.pdf";
  struct Case {
    const char* name;
    std::vector<fs::path> files;
    Json want;
  };
  // The key is the sheet number without its issue suffix: "s-201.pdf" and "S-201_R2.pdf" both give
  // S-201, and the second replaces the first because it comes later. The own document is found by
  // its tidied path, so "sub/../A-101.pdf" is left out as well.
  const Case cases[] = {
      {"no set", {}, Json::object()},
      {"a set of the document alone", {own}, Json::object()},
      {"two issues of one sheet: one key, the later file's name",
       {own, set / "s-201.pdf", set / "S-201_R2.pdf", set / "M-1 rev 3.pdf"},
       {{"S-201", "S-201_R2.pdf"}, {"M-1", "M-1 rev 3.pdf"}}},
      {"the document written with a \".\" and a \"..\" segment is still the document",
       {set / "." / "A-101.pdf", set / "sub" / ".." / "A-101.pdf", set / "A-102.pdf"},
       {{"A-102", "A-102.pdf"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(R::externalMap(own, c.files), c.want) << c.name;
}

// Here the files must exist. The two names differ, and only resolving the link on disk shows that
// both are the same document.
TEST(SheetReferences, TheDocumentReachedThroughALinkIsLeftOutToo) {
  test::TempFolder dir;
  const fs::path own = dir.write("A-101.pdf", "%PDF-1.7");
  fs::create_symlink(own, dir.path() / "A-101 copy.pdf");
  EXPECT_EQ(R::externalMap(own, {dir.path() / "A-101 copy.pdf"}), Json::object());
}

TEST(SheetReferences, QuestionAndReportTexts) {
  // The map of other files decides the wording: when it is empty, the text does not promise links
  // into other files of the set.
  EXPECT_EQ(R::questionText(Json::object()),
            "Every sheet number found in the text (like 12/A-512) becomes a clickable link to that sheet. Links from "
            "an earlier run are replaced. Save afterwards.");
  EXPECT_EQ(R::questionText({{"S-201", "S-201.pdf"}}),
            "Every sheet number found in the text (like 12/A-512) becomes a clickable link to that sheet, in this "
            "document or in another file of the set. Links from an earlier run are replaced. Save afterwards.");
  struct Case {
    Json answer;
    std::string title;
    std::string detail;
  };
  // A count that is missing or not a whole number reads as 0: "7" is text and 1.5 is a fraction.
  // An answer that is no object gives zeros throughout instead of failing. The unmatched count is
  // not reported.
  const Case cases[] = {
      {{{"links", 5}, {"internal", 3}, {"external", 2}, {"unmatched", 1}}, "Linked 5 references",
       "3 to sheets in this document, 2 to other files of the set."},
      {{{"links", 1}, {"internal", 1}, {"external", 0}}, "Linked 1 references",
       "1 to sheets in this document, 0 to other files of the set."},
      {{{"links", "7"}, {"internal", 1.5}}, "Linked 0 references", "0 to sheets in this document, 0 to other files of the set."},
      {Json::array({1, 2}), "Linked 0 references", "0 to sheets in this document, 0 to other files of the set."},
  };
  for (const auto& c : cases) {
    auto report = R::report(c.answer);
    EXPECT_EQ(report.title, c.title) << c.answer;
    EXPECT_EQ(report.detail, c.detail) << c.answer;
  }
}
