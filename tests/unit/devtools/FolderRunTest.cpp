/*
 * Checks the rules of a run over a folder of PDF files, from the launch arguments to the exit
 * status. Options name the input and output folders, the listing fixes which files run and in what
 * order, and each engine answer becomes a line and a failed flag that feed the summary. Other
 * checks cover the guards that keep output away from the inputs, and when leaks are counted or a
 * window is kept. Path rules run against real files in a temporary folder, since links and ".."
 * have to be resolved on disk; the rest works on plain values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/devtools/FolderRun.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// A private folder, removed with the test.
class FolderRunFiles : public testing::Test {
 protected:
  // The process id and the test name together keep tests that run in parallel out of each other's
  // folders. The folder is cleared first because an aborted run with the same id may have left
  // files behind.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("folderrun-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the links made by the
  // tests need no special care.
  void TearDown() override { fs::remove_all(root_); }
  // Creates a small file with any missing parent folders and returns its full path. A header line
  // is enough as content, because the tests using it look only at names and paths.
  fs::path touch(const fs::path& rel) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "%PDF-1.4\n";
    return root_ / rel;
  }
  fs::path root_;
};

TEST(FolderRun, OptionsComeFromTheLaunchArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<FolderRun::Options> expected;
  };
  // The output folder defaults to "out" inside the input folder, so "/c" gives "/c/out". A
  // --corpus without a value means no run at all, whereas an --out without a value only falls back
  // to the default.
  const Case cases[] = {
      {"no flag", {"--leakcheck", "/c"}, std::nullopt},
      {"flag last", {"--leakcheck", "--corpus"}, std::nullopt},
      {"default out", {"--corpus", "/c"}, FolderRun::Options{"/c", "/c/out", false, false}},
      {"first out counts", {"--corpus", "/c", "--out", "/o", "--out", "/p"}, FolderRun::Options{"/c", "/o", false, false}},
      {"out last means the default", {"--corpus", "/c", "--out"}, FolderRun::Options{"/c", "/c/out", false, false}},
      {"switches", {"--reuse-window", "--corpus", "/c", "--leakcheck"}, FolderRun::Options{"/c", "/c/out", true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderRun::options(LaunchArgs(c.args)), c.expected) << c.name;
  EXPECT_TRUE(FolderRun::isActive(LaunchArgs({"--corpus", "/c"})));
  EXPECT_FALSE(FolderRun::isActive(LaunchArgs({"--selftest", "a.pdf"})));
}

TEST(FolderRun, RunsPdfFilesInTheFileManagersOrder) {
  struct Case {
    const char* name;
    V names;
    V expected;
  };
  // A name needs the ending ".pdf" in any case, which drops "pdf" and "e.pdfx". Digits compare as
  // numbers, so sheet2 comes before sheet10. A name that is not valid UTF-8 must still be listed,
  // or its file would silently be left out of the run.
  const Case cases[] = {
      {"extension in any case", {"b.PDF", "a.pdf", "c.Pdf", "d.txt", "e.pdfx", "pdf"}, {"a.pdf", "b.PDF", "c.Pdf"}},
      {"hidden files and folders without the extension", {".hidden.pdf", "out", "._x.pdf", "plan.pdf"}, {"plan.pdf"}},
      {"numbers by value", {"sheet10.pdf", "sheet2.pdf", "sheet1.pdf"}, {"sheet1.pdf", "sheet2.pdf", "sheet10.pdf"}},
      {"case ignored", {"b.pdf", "A.pdf", "C.pdf"}, {"A.pdf", "b.pdf", "C.pdf"}},
      {"a name that is no UTF-8", {"b.pdf", "\xff.pdf", "a.pdf"}, {"a.pdf", "b.pdf", "\xff.pdf"}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderRun::runOrder(c.names), c.expected) << c.name;
}

TEST_F(FolderRunFiles, ListsTheFolderItselfAndNothingBelowIt) {
  touch("10.pdf");
  touch("2.PDF");
  touch(".2.pdf");
  touch("out/1.pdf");
  touch("notes.txt");
  // 2 sorts before 10 by value; the hidden file, the text file and the PDF inside "out" are left
  // out. Skipping sub-folders matters because the default output folder lies inside the input
  // folder.
  std::vector<fs::path> expected{root_ / "2.PDF", root_ / "10.pdf"};
  EXPECT_EQ(FolderRun::listFolder(root_), expected);
  // A folder that cannot be found gives an empty list and no exception.
  EXPECT_TRUE(FolderRun::listFolder(root_ / "missing").empty());
}

TEST_F(FolderRunFiles, RefusesAnOutputFolderThatIsTheFolderItself) {
  fs::create_directories(root_ / "c" / "sub");
  fs::create_directory_symlink(root_ / "c", root_ / "link");
  struct Case {
    const char* name;
    fs::path out;
    bool refused;
  };
  // Paths are compared by the place they lead to, not by spelling. An output folder inside the
  // input folder is allowed, and so is one that does not exist yet.
  const Case cases[] = {
      {"same path", root_ / "c", true},
      {"trailing slash", root_ / "c" / "", true},
      {"through ..", root_ / "c" / "sub" / "..", true},
      {"through a link", root_ / "link", true},
      {"default sub-folder", root_ / "c" / "out", false},
      {"a sibling not made yet", root_ / "o", false},
  };
  for (const auto& c : cases) {
    auto line = FolderRun::refusal(root_ / "c", c.out);
    EXPECT_EQ(line.has_value(), c.refused) << c.name;
    if (line) {
      EXPECT_TRUE(line->starts_with("[corpus] ")) << *line;
    }
  }
}

TEST_F(FolderRunFiles, NeverDeletesAnInput) {
  auto input = touch("c/a.pdf");
  touch("o/b.pdf");
  // "o2/a.pdf" is a link to the input, so its path differs while the file is the same.
  fs::create_directories(root_ / "o2");
  fs::create_symlink(input, root_ / "o2" / "a.pdf");
  const std::vector<fs::path> inputs{input};
  EXPECT_FALSE(FolderRun::mayDelete(input, inputs));
  EXPECT_FALSE(FolderRun::mayDelete(root_ / "c" / "." / "a.pdf", inputs));
  EXPECT_FALSE(FolderRun::mayDelete(root_ / "o2" / "a.pdf", inputs));  // a link to the input
  EXPECT_TRUE(FolderRun::mayDelete(root_ / "o" / "b.pdf", inputs));
  // Sharing a file name with an input does not protect a path in another folder.
  EXPECT_TRUE(FolderRun::mayDelete(root_ / "o" / "a.pdf", inputs));  // not there yet
}

TEST(FolderRun, ReadsTheEnginesAnswer) {
  using O = FolderRun::Outcome;
  struct Case {
    const char* name;
    std::optional<Json> value;
    std::optional<std::string> error;
    O expected;
  };
  const std::string noLine = R"({"ok":true})";
  // Json around a raw string makes a JSON text value and does not parse it; that is the form in
  // which the engine answers. Only "ok" being the boolean true counts as passed, so "yes" fails.
  // Without a text "line" the whole answer is shown instead. If the value is no text holding an
  // object, the error is reported, or "no result" when there is none.
  const Case cases[] = {
      {"passed", Json(R"({"ok":true,"line":"2 pages, saved 3 KB, reopened"})"), {}, {"2 pages, saved 3 KB, reopened", false}},
      {"ok false counts as failed", Json(R"({"ok":false,"line":"open FAIL damaged"})"), {}, {"open FAIL damaged", true}},
      {"no line: the whole answer", Json(noLine), {}, {noLine, false}},
      {"ok not a boolean", Json(R"({"ok":"yes","line":"x"})"), {}, {"x", true}},
      {"line not text", Json(R"({"ok":true,"line":5})"), {}, {R"({"ok":true,"line":5})", false}},
      {"an error", std::nullopt, std::string("TypeError: boom"), {"open FAIL TypeError: boom", true}},
      {"nothing", std::nullopt, std::nullopt, {"open FAIL no result", true}},
      {"not text", Json::object({{"ok", true}}), {}, {"open FAIL no result", true}},
      {"text that is no object", Json("[1]"), {}, {"open FAIL no result", true}},
      {"text that is no JSON", Json("oops"), std::string("bad"), {"open FAIL bad", true}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderRun::outcome(c.value, c.error), c.expected) << c.name;
  EXPECT_EQ(FolderRun::timedOut(), (O{"open FAIL timeout (180 s)", true}));
}

TEST(FolderRun, LinesAndTheExitStatus) {
  EXPECT_EQ(FolderRun::fileLine("a.pdf", "1 page"), "[corpus] a.pdf: 1 page");
  EXPECT_EQ(FolderRun::summaryLine(3, 1), "[corpus] done 3 files, 1 failed");
  EXPECT_EQ(FolderRun::summaryLine(0, 0), "[corpus] done 0 files, 0 failed");
  EXPECT_EQ(FolderRun::exitStatus(0), 0);
  // Any number of failures gives status 1, not the number itself.
  EXPECT_EQ(FolderRun::exitStatus(2), 1);
}

TEST(FolderRun, CountsLeaksBeforeEveryTenthFileOnce) {
  std::vector<std::size_t> due;
  std::set<std::size_t> counted;
  // Over indexes 0 to 24 a count falls due at 10 and 20, but not at 0, where no file has run yet.
  // Once the index is in the set the same question gets false, so the caller must insert it or the
  // file would never be opened.
  for (std::size_t index = 0; index < 25; ++index)
    if (FolderRun::leakCountDue(true, index, counted)) {
      due.push_back(index);
      counted.insert(index);
      EXPECT_FALSE(FolderRun::leakCountDue(true, index, counted)) << "the second call opens the file";
    }
  EXPECT_EQ(due, (std::vector<std::size_t>{10, 20}));
  EXPECT_FALSE(FolderRun::leakCountDue(false, 10, {}));
  EXPECT_EQ(FolderRun::leakLabel(20), "after 20 files");
}

TEST(FolderRun, KeepsTheWindowOnlyWhenReusingWithFilesLeft) {
  struct Case {
    bool reuse, closeWindow;
    std::size_t next, files;
    bool kept;
  };
  // next equal to files means nothing is left, so 3 of 3 closes the window while 1 of 3 keeps it.
  // closeWindow overrides reuse.
  const Case cases[] = {
      {true, false, 1, 3, true},   {true, false, 3, 3, false},  // the last file closes it
      {true, true, 1, 3, false},                                // a time-out closes it
      {false, false, 1, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FolderRun::keepWindow(c.reuse, c.closeWindow, c.next, c.files), c.kept)
        << c.reuse << c.closeWindow << c.next << "/" << c.files;
}

}  // namespace
}  // namespace quova
