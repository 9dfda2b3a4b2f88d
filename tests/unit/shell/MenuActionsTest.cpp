/*
 * Checks the small functions behind menu actions: finding a sheet from typed text, shortening
 * search titles, editing markup JSON, naming exports and refusing an export over an open file.
 * Most tests are plain input and output pairs with no shared state. The export test is the
 * exception, as it builds real files and links in a temporary folder and removes them at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/shell/MenuActions.hpp"

namespace quova {
namespace {

using namespace MenuActions;

TEST(GoToSheet, NumbersThenLabels) {
  // Index 4 gets a text label, index 6 the label "0", index 7 no label and index 8 a number as its
  // label. The other pages keep "S-0" to "S-9" by position.
  Json pages = Json::array();
  for (int i = 0; i < 10; ++i) pages.push_back({{"label", "S-" + std::to_string(i)}});
  pages[4]["label"] = "A-101";
  pages[6]["label"] = "0";
  pages[7] = Json::object();
  pages[8]["label"] = 11;
  struct Case {
    std::string text;
    std::optional<long long> index;
  };
  // A number from 1 to 10 gives the index one below it, so "3" gives 2. Other text is compared
  // with whole labels, ignoring case and outer whitespace, which is why "A-10" does not match
  // "A-101". A number too large for the integer type gives no result.
  for (const auto& c : std::vector<Case>{
           {"3", 2},
           {"+3", 2},
           {"10", 9},
           {"0", 6},               // not a sheet number: the label "0"
           {"11", std::nullopt},   // a number label is not text
           {"-2", std::nullopt},
           {" a-101 ", 4},
           {"\tA-101\n", 4},
           {"A-10", std::nullopt},
           {"", std::nullopt},
           {"99999999999999999999", std::nullopt},
       }) {
    EXPECT_EQ(goToSheetTarget(c.text, 10, pages), c.index) << '"' << c.text << '"';
  }
  EXPECT_EQ(goToSheetPrompt(10), "Sheet number (1\u201310) or label:");
}

TEST(SearchTitle, ShortensLongQueries) {
  std::string s28(28, 'x');
  // The limit is 28 characters including the ellipsis: 28 pass unchanged, while 29 become 27 plus
  // the ellipsis.
  std::string s29(29, 'y');
  EXPECT_EQ(searchTitle(s28), s28);
  EXPECT_EQ(searchTitle(s29), std::string(27, 'y') + "\u2026");
  // Characters, not bytes: 40 accented letters keep 27 of them.
  std::string accented;
  for (int i = 0; i < 40; ++i) accented += "\u00e9";
  std::string want;
  for (int i = 0; i < 27; ++i) want += "\u00e9";
  EXPECT_EQ(searchTitle(accented), want + "\u2026");
  // The query is the first line that is not blank, with its outer whitespace removed.
  EXPECT_EQ(searchQuery("  \n  first line  \nsecond"), "first line");
  EXPECT_EQ(searchQuery(" \n\t "), "");
}

TEST(MenuActions, EditsAndNames) {
  Json locked{{"id", "a"}, {"locked", true}};
  // "yes" is not a boolean, so this markup counts as unlocked and toggling locks it.
  Json unlocked{{"id", "b"}, {"locked", "yes"}};
  EXPECT_EQ(toggledLock(locked)["locked"], false);
  EXPECT_EQ(toggledLock(unlocked)["locked"], true);
  EXPECT_EQ(withStatus(locked, "None")["status"], nullptr);
  EXPECT_EQ(withStatus(locked, "Accepted")["status"], "Accepted");
  // A value that is not an object comes back unchanged.
  EXPECT_EQ(toggledLock(Json(3)), Json(3));
  EXPECT_EQ(summaryExportName("A-101 plan.pdf"), "A-101 plan markups summary.pdf");
  // Only the last extension is dropped, so "plan.v2" survives.
  EXPECT_EQ(flattenedExportName("plan.v2.pdf"), "plan.v2 flattened.pdf");
  EXPECT_EQ(toolId(std::nullopt), "select");
}

// An export over the file of an open document is refused however the path names it: through "..", a
// symbolic link to it or its folder; a sibling name and a file of no open document are free.
TEST(ExportTarget, TheFileOfAnOpenDocumentIsRefused) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("quova-export-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "plan.pdf") << "%PDF-1.7";
  std::ofstream(dir / "other.pdf") << "%PDF-1.7";
  std::error_code ec;
  fs::create_symlink(dir / "plan.pdf", dir / "link.pdf", ec);
  fs::create_directory_symlink(dir, dir / "sub" / "up", ec);
  // third.pdf is listed as open but never created, so the refusal cannot depend on the file being
  // on disk.
  const std::vector<std::string> open{(dir / "plan.pdf").string(), (dir / "third.pdf").string()};
  struct Case {
    fs::path target;
    bool refused;
  };
  for (const auto& c : std::vector<Case>{{dir / "plan.pdf", true},
                                         {dir / "sub" / ".." / "plan.pdf", true},
                                         {dir / "link.pdf", true},
                                         {dir / "sub" / "up" / "plan.pdf", true},
                                         {dir / "third.pdf", true},
                                         {dir / "plan flattened.pdf", false},
                                         {dir / "other.pdf", false}}) {
    auto refusal = exportRefusal(c.target.string(), open);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.target;
    if (refusal) {
      // The message must name the open document and not the path typed: exporting to link.pdf has
      // to mention plan.pdf.
      EXPECT_NE(refusal->text.find(c.target.filename() == "third.pdf" ? "third.pdf" : "plan.pdf"), std::string::npos);
    }
  }
  EXPECT_FALSE(exportRefusal((dir / "plan.pdf").string(), {}));
  // remove_all deletes symbolic links without following them, so the "up" link back to this folder
  // causes no loop.
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace quova
