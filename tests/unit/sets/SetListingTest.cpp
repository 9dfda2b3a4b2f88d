/*
 * Checks how the PDF files of a set folder are found, compared by name, described and put in
 * order. A listing made by SetListing::list is handed on to entries or ordered together with the
 * same folder, which is needed to work out relative names. The stored order is read from
 * .quova/set.json, so the tests rewrite that file between calls and keep the listing unchanged.
 */
#include "core/sets/SetListing.hpp"

#include <gtest/gtest.h>

#include "core/sets/NaturalOrder.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::TempFolder;
using quova::test::writeFile;

namespace {
// This works on the path text alone and never touches the disk, so base must be spelled the way
// the listed paths begin.
std::vector<std::string> relativeNames(const std::vector<fs::path>& files, const fs::path& base) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.lexically_relative(base).string());
  return out;
}

void touch(const TempFolder& dir, const std::string& relative) {
  fs::create_directories((dir / relative).parent_path());
  writeFile(dir / relative, "%PDF-1.4\n");
}
}  // namespace

TEST(NaturalOrder, DigitsByValueAndLettersWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  // Leading zeros do not count, so A-007 equals A-7. The two long numbers are both above the
  // 64-bit range, so they cannot be compared by way of a 64-bit integer. The last pair needs case
  // folding beyond ASCII: only then do 2 and 10 decide.
  for (const auto& c : std::vector<Case>{
           {"a-1.PDF", "A-2.pdf", -1},
           {"A-2.pdf", "A-10.pdf", -1},
           {"A-10.pdf", "a-9.pdf", 1},
           {"S-201", "s-201", 0},
           {"A-007", "A-7", 0},
           {"A-100000000000000000000", "A-99999999999999999999", 1},
           {"Plan", "Plan 2", -1},
           {"\u00C9tage 2", "\u00E9tage 10", -1},
       }) {
    int got = naturalCompare(c.a, c.b);
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1 first.
    EXPECT_EQ((got > 0) - (got < 0), c.want) << c.a << " vs " << c.b;
  }
}

TEST(SetListing, PdfFilesInNaturalOrderWithOneLevelOfSubfolders) {
  TempFolder dir;
  // Among the names are ones to be left out: other file types, dot files, a dot folder and a PDF
  // two levels down. The upper-case .PDF has to stay in.
  for (const char* name : {"A-10.pdf", "A-2.pdf", "a-1.PDF", "B.pdf", "notes.txt", ".hidden.pdf", "Structural/S-1.pdf",
                           "Structural/deep/S-9.pdf", "Structural/.draft.pdf", "Structural/readme.md", ".quova/x.pdf",
                           "Civil/C-1.pdf"})
    touch(dir, name);
  auto files = SetListing::list(dir.path());
  EXPECT_EQ(relativeNames(files, dir.path()),
            (std::vector<std::string>{"a-1.PDF", "A-2.pdf", "A-10.pdf", "B.pdf", "Civil/C-1.pdf", "Structural/S-1.pdf"}));

  auto entries = SetListing::entries(files, dir.path());
  ASSERT_EQ(entries.size(), 6u);
  // An entry's name drops the extension whatever its case, and a file at the top has an empty
  // folder name.
  EXPECT_EQ(entries[0], (SetFile{dir / "a-1.PDF", "a-1", "", std::nullopt}));
  EXPECT_EQ(entries[5], (SetFile{dir / "Structural/S-1.pdf", "S-1", "Structural", std::nullopt}));
}

TEST(SetListing, AFolderThatCannotBeListedGivesNoFiles) {
  TempFolder dir;
  EXPECT_TRUE(SetListing::list(dir / "missing").empty());
  touch(dir, "A-1.pdf");
  // A path that leads to a file is treated like a missing folder: an empty list, not an exception.
  EXPECT_TRUE(SetListing::list(dir / "A-1.pdf").empty());
}

TEST(SetListing, StoredOrderComesFirst) {
  TempFolder dir;
  for (const char* name : {"A-1.pdf", "A-2.pdf", "A-3.pdf", "S/S-1.pdf"}) touch(dir, name);
  auto listed = SetListing::list(dir.path());
  fs::create_directories(dir / ".quova");

  struct Case {
    const char* setJSON;
    std::vector<std::string> want;
  };
  // Both ./A-2.pdf and A-2.pdf name one file, so it is placed once. An order that is a plain
  // string, or text that does not parse, leaves the natural order as it was.
  for (const auto& c : std::vector<Case>{
           {R"({"version":1,"order":["S/S-1.pdf","A-3.pdf","gone.pdf"]})", {"S/S-1.pdf", "A-3.pdf", "A-1.pdf", "A-2.pdf"}},
           {R"({"order":["./A-2.pdf","A-2.pdf"]})", {"A-2.pdf", "A-1.pdf", "A-3.pdf", "S/S-1.pdf"}},
           {R"({"order":"A-3.pdf"})", {"A-1.pdf", "A-2.pdf", "A-3.pdf", "S/S-1.pdf"}},
           {"not json", {"A-1.pdf", "A-2.pdf", "A-3.pdf", "S/S-1.pdf"}},
       }) {
    writeFile(dir / ".quova/set.json", c.setJSON);
    EXPECT_EQ(relativeNames(SetListing::ordered(listed, dir.path()), dir.path()), c.want) << c.setJSON;
  }
  // With the file gone, the listing has to come back exactly as it went in.
  fs::remove(dir / ".quova/set.json");
  EXPECT_EQ(SetListing::ordered(listed, dir.path()), listed);
}
