/*
 * Checks the text helpers behind the print developer lines: reading an options value, turning the
 * engine's progress report into log lines, summing up a job, and moving a finished file over its
 * target. The first three work on strings and numbers alone, so their expected output is compared
 * exactly, including spaces at the end. The last one works on real files in a folder of its own,
 * which the test removes again.
 */
#include "core/print/PrintDevLines.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quova {
namespace {

namespace fs = std::filesystem;

TEST(PrintDevLines, OnlyAJsonObjectIsAnOptionsValue) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {R"({"sheets":"all","paper":"letter"})", true},
      {"{}", true},
      {"[1,2]", false},
      {"\"letter\"", false},
      {"{not json", false},
      {std::nullopt, false},
  };
  for (const auto& [value, ok] : cases) EXPECT_EQ(PrintDevLines::readOptions(value).has_value(), ok) << value.value_or("(none)");
}

TEST(PrintDevLines, ProgressLinesNameEachPictureAndWarning) {
  // Fields a picture doesn't give print as 0 or as empty text, hence "1275x0" and the line ending
  // in a space. Entries of the wrong kind, the 7 and the 3, are skipped without dropping their
  // neighbours. Whole numbers lose their fraction, but 2.5 keeps it.
  EXPECT_EQ(PrintDevLines::progressLines(
                R"({"phase":"done","raster":[{"width":5400,"height":3600,"dpi":300,"encoding":"jpeg"},)"
                R"({"width":1275.0,"dpi":150},7,{"width":2.5,"height":1,"dpi":60,"encoding":"g4"}],)"
                R"("warnings":["Page 2 would be 622 megapixels at 600 dpi; it is printed at 300 dpi.",3]})"),
            (std::vector<std::string>{"[print] raster 5400x3600 at 300 dpi jpeg", "[print] raster 1275x0 at 150 dpi ",
                                      "[print] raster 2.5x1 at 60 dpi g4",
                                      "[print] warning Page 2 would be 622 megapixels at 600 dpi; it is printed at 300 dpi."}));
  EXPECT_TRUE(PrintDevLines::progressLines("null").empty());
  EXPECT_TRUE(PrintDevLines::progressLines(R"({"phase":"done"})").empty());
}

TEST(PrintDevLines, TheJobLineListsEachSizeOnceInTextOrder) {
  EXPECT_EQ(PrintDevLines::jobLine("/tmp/o.pdf", 3, {{612, 792}, {612, 792}, {612, 792}}),
            "[print] job /tmp/o.pdf: composed 3, printed 3 pages 612x792");
  // Sizes are rounded first, so 1224.4 by 791.5 becomes 1224x792. They are then sorted as text,
  // which puts "1224x792" before "612x792" because 1 sorts before 6.
  EXPECT_EQ(PrintDevLines::jobLine("o.pdf", 2, {{612, 792}, {1224.4, 791.5}}),
            "[print] job o.pdf: composed 2, printed 2 pages 1224x792,612x792");
  // The composed count is passed in, while the printed count is the number of page sizes; here
  // they differ.
  EXPECT_EQ(PrintDevLines::jobLine("o.pdf", 2, {}), "[print] job o.pdf: composed 2, printed 0 pages ");
}

TEST(PrintDevLines, AFinishedFileReplacesTheTargetWhole) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("quova-print-dev-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "Out.pdf";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the file
  // is moved.
  std::ofstream(target) << "old";
  const fs::path made = dir / "made.pdf";
  std::ofstream(made) << "new copy";
  ASSERT_TRUE(PrintDevLines::replace(made, target));
  std::stringstream text;
  text << std::ifstream(target).rdbuf();
  EXPECT_EQ(text.str(), "new copy");
  EXPECT_FALSE(fs::exists(made));
  EXPECT_FALSE(PrintDevLines::replace(dir / "missing.pdf", target)) << "nothing to move leaves the target alone";
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no part file is left";
  // The intermediate name lies in the target's own folder, so the last move needn't cross file
  // systems.
  const auto part = PrintDevLines::partName(target);
  EXPECT_EQ(part.parent_path(), dir);
  EXPECT_NE(part, target);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quova
