#include <gtest/gtest.h>

#include "core/document/StatusText.hpp"

using namespace quova;

namespace {
std::string left(status::SheetInputs in) { return status::join(status::sheetItems(in)); }
}  // namespace

// While the document is being read (its first sheet painted before the engine has counted its sheets),
// or when it has none, the band tells of no sheet rather than "Sheet 1 of 0".
TEST(StatusText, BeforeAnySheetIsReported) {
  EXPECT_EQ(left({}), "");
  std::vector<Json> pages(1, Json{{"scaleName", "1:100"}});
  status::SheetInputs in;
  in.pages = &pages;
  in.formsNote = "Form: 3 fields";
  EXPECT_EQ(left(in), "Form: 3 fields") << "nothing of a sheet not counted yet, the rest as ever";
}

// Counted from the file before the engine has read its sheets: which sheet of how many, and nothing of
// the label or scale the engine reads (no "No scale" for a drawing that may have one).
TEST(StatusText, SheetsCountedFromTheFile) {
  status::SheetInputs in;
  in.pageIndex = 5;
  in.pageCount = 2000;
  EXPECT_EQ(left(in), "Sheet 6 of 2000");
  in.formsNote = "Form: 3 fields";
  EXPECT_EQ(left(in), "Sheet 6 of 2000  \u00B7  Form: 3 fields");
}

TEST(StatusText, SheetLabelTitleAndScale) {
  std::vector<Json> pages(12, Json::object());
  pages[2] = {{"label", "A-101"}, {"title", "Floor Plan"}, {"scaleName", "1:100"}};
  pages[3] = {{"label", "A-102"}};
  pages[4] = {{"title", "Roof"}};
  struct Case {
    long long index;
    std::string text;
  } cases[] = {
      {2, "Sheet 3 of 12  \u00B7  A-101 \u2014 Floor Plan  \u00B7  1:100"},
      {3, "Sheet 4 of 12  \u00B7  A-102  \u00B7  No scale"},
      {4, "Sheet 5 of 12  \u00B7   \u2014 Roof  \u00B7  No scale"},
      {40, "Sheet 41 of 12  \u00B7  No scale"},
      {-1, "Sheet 0 of 12  \u00B7  No scale"},
  };
  for (const auto& c : cases) {
    status::SheetInputs in;
    in.pageIndex = c.index;
    in.pageCount = 12;
    in.pages = &pages;
    EXPECT_EQ(left(in), c.text) << c.index;
  }
}

TEST(StatusText, FormsNoteAndComparison) {
  std::vector<Json> pages{Json{{"scaleName", "1:50"}}};
  Json compare = {{"active", true}, {"pageIndex", 1}, {"url", "quova-doc://doc/ABC"}};
  status::SheetInputs in;
  in.pageCount = 1;
  in.pages = &pages;
  in.formsNote = "2 fields (1)";
  in.compareState = &compare;
  in.nameForURL = [](const std::string& url) -> std::optional<std::string> {
    if (url == "quova-doc://doc/ABC") return "A-101 rev 2.pdf";
    return std::nullopt;
  };
  EXPECT_EQ(left(in), "Sheet 1 of 1  \u00B7  1:50  \u00B7  2 fields (1)  \u00B7  comparing with sheet 2 of A-101 rev 2.pdf");
  Json unknown = {{"active", true}};
  in.compareState = &unknown;
  in.formsNote.clear();
  EXPECT_EQ(left(in), "Sheet 1 of 1  \u00B7  1:50  \u00B7  comparing with sheet 1 of other file");
}

TEST(StatusText, RightLabel) {
  EXPECT_EQ(status::rightText({}, 0), "");
  EXPECT_EQ(status::rightText({std::nullopt, std::nullopt, std::nullopt, std::string("Synced")}, 5),
            "Synced  \u00B7  5 selected");
  // A present but empty note keeps its place.
  EXPECT_EQ(status::rightText({std::string(""), std::nullopt, std::nullopt, std::string("Synced")}, 0),
            "  \u00B7  Synced");
}

