// Reading chosen files and zip archives for a tool-set import, with the real unzip program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/chest/ToolSetFiles.hpp"
#include "platform/process/Unzip.hpp"
#include "tests/unit/chest/ChestTestSupport.hpp"

namespace quova {

// Runs the reader of chosen files against real files: a test writes texts into a folder, packs
// some into zip archives, hands the paths to the reader and compares the texts and notes that come
// back. Texts and notes are compared as ordered lists, so the order of the paths and of the
// archive entries matters too. Most tests pass an extractor that runs the real program, and two
// call it directly to check how names are matched. The printer shows a text's name and content
// when a comparison fails.
void PrintTo(const PendingText& text, std::ostream* os) { *os << "{\"" << text.name << "\", \"" << text.text << "\"}"; }

namespace {

using test::ChestFolder;
using Texts = std::vector<PendingText>;
using Notes = std::vector<std::string>;

TEST(ToolSetFiles, ArchiveGivesOnlyItsToolSetEntry) {
  ChestFolder dir;
  dir.write("src/Sets/readme.txt", "not a tool set");
  // The length is given because the literal contains zero bytes: two for the UTF-16 mark and four
  // characters of two bytes each make 10. Without it the string would end at the first zero.
  dir.write("src/Sets/Site.BTX", std::string("\xFF\xFE<\0T\0/\0>\0", 10));
  // This name also ends in .BTX, so the extension alone would let it through; it is the __MACOSX
  // folder that rules it out.
  dir.write("src/__MACOSX/Sets/._Site.BTX", "resource fork");
  std::filesystem::create_directories(dir / "src/Empty");
  ASSERT_TRUE(dir.zip("src", dir / "tools.zip", {"Sets", "__MACOSX", "Empty"}));

  Unzip unzip;
  auto out = ToolSetFiles::read({dir / "tools.zip"}, unzip);
  // The entry keeps its path inside the archive as its name, and its UTF-16 bytes arrive as UTF-8.
  EXPECT_EQ(out.texts, (Texts{{"Sets/Site.BTX", "<T/>"}}));
  EXPECT_TRUE(out.notes.empty());
}

TEST(ToolSetFiles, UnreadableFileNextToGoodOnes) {
  ChestFolder dir;
  auto good = dir.write("good.btx", "\xEF\xBB\xBF<a/>");
  // A lone E9 byte is not valid UTF-8, so the text is read as Latin-1, where E9 is U+00E9, or C3
  // A9 in UTF-8.
  auto latin = dir.write("old.xml", "<a>\xE9</a>");
  // A folder with the right extension exists on disk but has no bytes to read, so it must end in a
  // note like the missing file.
  std::filesystem::create_directories(dir / "folder.btx");
  Unzip unzip;
  auto out = ToolSetFiles::read({good, dir / "gone.btx", dir / "folder.btx", latin}, unzip);
  EXPECT_EQ(out.texts, (Texts{{"good.btx", "<a/>"}, {"old.xml", "<a>\xC3\xA9</a>"}}));
  // One note for each path that failed, in the order the paths were given; the good files before
  // and after them are still read.
  EXPECT_EQ(out.notes, (Notes{"Couldn't read gone.btx.", "Couldn't read folder.btx."}));
}

TEST(ToolSetFiles, TheSignatureDecidesWhatIsAnArchive) {
  ChestFolder dir;
  dir.write("src/inner.btx", "<inner/>");
  dir.write("src/notes.txt", "x");
  ASSERT_TRUE(dir.zip("src", dir / "disguised.btx", {"inner.btx"}));
  ASSERT_TRUE(dir.zip("src", dir / "plain.zip", {"notes.txt"}));
  auto fake = dir.write("fake.zip", "<fake/>");
  Unzip unzip;
  // The zip named .btx is opened and its entry read, while the plain text named .zip is taken as a
  // text under its own file name. The third is a real archive without a tool set, which gives a
  // note.
  auto out = ToolSetFiles::read({dir / "disguised.btx", fake, dir / "plain.zip"}, unzip);
  EXPECT_EQ(out.texts, (Texts{{"inner.btx", "<inner/>"}, {"fake.zip", "<fake/>"}}));
  EXPECT_EQ(out.notes, (Notes{"plain.zip holds no .btx file."}));
}

TEST(ToolSetFiles, EntryNamesAreMatchedLiterally) {
  // unzip reads entry names as wildcard patterns and takes options after the archive: each of
  // these names has to give its own bytes and nothing else.
  ChestFolder dir;
  // Most patterns stand beside a name they would also match: a[1] matches a1, x* matches xy, q?
  // matches qz. The names starting with a dash would pass for options, and the backslash would
  // escape the letter after it.
  const std::vector<std::string> names = {"a[1].btx", "a1.btx", "x*.btx", "xy.btx", "q?.btx", "qz.btx",
                                          "-d.btx",   "-x.btx", "b\\s.btx", "bXs.btx", "[!a]*.btx"};
  // Each file contains its own name, so bytes taken from a wrong or an additional entry show up in
  // the comparison.
  for (const auto& n : names) dir.write("src/" + n, "<" + n + ">");
  ASSERT_TRUE(dir.zip("src", dir / "odd names.zip", names));
  Unzip unzip;
  for (const auto& n : names) {
    auto bytes = unzip.extract(dir / "odd names.zip", n);
    ASSERT_TRUE(bytes.has_value()) << n;
    EXPECT_EQ(*bytes, "<" + n + ">") << n;
  }
  // No entry is called "*". Taken as a pattern it would match every entry, so a missing result
  // shows that it was looked up as a plain name.
  EXPECT_FALSE(unzip.extract(dir / "odd names.zip", "*").has_value());
  EXPECT_FALSE(unzip.extract(dir / "odd names.zip", "missing.btx").has_value());
}

TEST(ToolSetFiles, ArchivePathIsNeverAPattern) {
  // unzip would read "set[1].zip" as a pattern that matches "set1.zip".
  ChestFolder dir;
  dir.write("a/mine.btx", "<mine/>");
  dir.write("b/other.btx", "<other/>");
  ASSERT_TRUE(dir.zip("a", dir / "set[1].zip", {"mine.btx"}));
  // The archive that the pattern would match has to exist with different content; otherwise
  // opening the wrong one would go unnoticed.
  ASSERT_TRUE(dir.zip("b", dir / "set1.zip", {"other.btx"}));
  Unzip unzip;
  auto out = ToolSetFiles::read({dir / "set[1].zip"}, unzip);
  EXPECT_EQ(out.texts, (Texts{{"mine.btx", "<mine/>"}}));
}

TEST(ToolSetFiles, DuplicateEntryNamesAreNotExpanded) {
  ChestFolder dir;
  dir.write("src/s.btx", "<one/>");
  dir.write("src/t.btx", "<two/>");
  ASSERT_TRUE(dir.zip("src", dir / "dup.zip", {"s.btx", "t.btx"}));
  // Rename the second entry to the first one's name, in its local header and the central directory.
  std::ifstream in(dir / "dup.zip", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is closed before the same path is written again below.
  in.close();
  // Both names are five characters long, so changing one letter in place leaves every offset and
  // length in the archive valid. The entry's checksum covers its content and not its name, so it
  // still holds.
  for (auto at = bytes.find("t.btx"); at != std::string::npos; at = bytes.find("t.btx", at + 1)) bytes[at] = 's';
  dir.write("dup.zip", bytes);

  Unzip unzip;
  auto out = ToolSetFiles::read({dir / "dup.zip"}, unzip);
  EXPECT_TRUE(out.texts.empty());
  // Both entries are listed, and a name that occurs twice can't say which one is meant, so each
  // gives its own note and neither gives a text.
  EXPECT_EQ(out.notes, (Notes{"Couldn't expand s.btx.", "Couldn't expand s.btx."}));
}

TEST(ToolSetFiles, AnOversizedEntryIsNotExpanded) {
  ChestFolder dir;
  // One byte past the limit for a single text. A run of spaces packs very small, so the size of
  // the archive says little about what it expands to.
  dir.write("src/huge.btx", std::string(ToolSetFiles::kMaxTextBytes + 1, ' '));
  dir.write("src/small.btx", "<small/>");
  ASSERT_TRUE(dir.zip("src", dir / "bomb.zip", {"huge.btx", "small.btx"}));
  std::filesystem::remove(dir / "src/huge.btx");
  Unzip unzip;
  auto out = ToolSetFiles::read({dir / "bomb.zip"}, unzip);
  // The limit on a single entry costs just that entry: the import goes on and reads the next one.
  EXPECT_EQ(out.texts, (Texts{{"small.btx", "<small/>"}}));
  EXPECT_EQ(out.notes, (Notes{"Couldn't expand huge.btx."}));
}

TEST(ToolSetFiles, AnImportPastItsTotalSizeStopsWithNoTexts) {
  ChestFolder dir;
  dir.write("src/a.btx", std::string(60, 'a'));
  dir.write("src/b.btx", std::string(60, 'b'));
  dir.write("src/c.btx", std::string(60, 'c'));
  ASSERT_TRUE(dir.zip("src", dir / "many.zip", {"a.btx", "b.btx", "c.btx"}));
  const auto plain = dir.write("plain.btx", "<p/>");
  Unzip unzip;
  std::vector<std::string> seen;
  // With a limit of 70 bytes, plain.btx brings the total to 4 and a.btx to 64; b.btx would make it
  // 124, so the import stops there.
  auto out = ToolSetFiles::read({plain, dir / "many.zip"}, unzip, [&](const std::string& what, double) {
    seen.push_back(what);
    return true;
  }, 70);
  EXPECT_TRUE(out.tooLarge);
  // The texts already read, plain.btx and a.btx, are dropped as well, so a caller never gets part
  // of a tool set.
  EXPECT_TRUE(out.texts.empty());
  EXPECT_EQ(out.notes, (Notes{"The tool set is too large to import."}));
  // The four calls are reading plain.btx, reading many.zip, expanding a.btx and expanding b.btx.
  // There is none for c.btx and no closing call.
  EXPECT_EQ(seen.size(), 4u) << "the entry after the one past the limit is never expanded";

  // 4 + 3 * 60 = 184, so a total that exactly equals the limit still passes. The progress callback
  // may be empty.
  auto within = ToolSetFiles::read({plain, dir / "many.zip"}, unzip, {}, 184);
  EXPECT_FALSE(within.tooLarge);
  EXPECT_EQ(within.texts.size(), 4u);
}

TEST(ToolSetFiles, WithoutTheUnzipProgramArchivesGiveNotes) {
  ChestFolder dir;
  dir.write("src/a.btx", "<a/>");
  ASSERT_TRUE(dir.zip("src", dir / "a.zip", {"a.btx"}));
  Unzip missing("/nonexistent/unzip");
  auto out = ToolSetFiles::read({dir / "a.zip"}, missing);
  EXPECT_TRUE(out.texts.empty());
  // The archive does hold a.btx, but without the program no entries can be listed, so the note is
  // the one for an archive without a tool set.
  EXPECT_EQ(out.notes, (Notes{"a.zip holds no .btx file."}));
}

TEST(ToolSetFiles, ProgressFollowsTheWorkAndCanStopIt) {
  ChestFolder dir;
  dir.write("src/one.btx", "<1/>");
  dir.write("src/two.btx", "<2/>");
  ASSERT_TRUE(dir.zip("src", dir / "pair.zip", {"one.btx", "two.btx"}));
  auto plain = dir.write("plain.btx", "<p/>");
  Unzip unzip;
  std::vector<std::pair<std::string, double>> seen;
  auto all = ToolSetFiles::read({plain, dir / "pair.zip"}, unzip, [&](const std::string& what, double done) {
    seen.emplace_back(what, done);
    return true;
  });
  EXPECT_EQ(all.texts.size(), 3u);
  // Each of the two paths is worth half. The entries of pair.zip share its half, so they start at
  // 0.5 and 0.5 + 0.5 / 2 = 0.75. These fractions are exact in binary, which is why the doubles
  // can be compared for equality.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, double>>{{"Reading \u201Cplain.btx\u201D\u2026", 0.0},
                                                               {"Reading \u201Cpair.zip\u201D\u2026", 0.5},
                                                               {"Expanding \u201Cone.btx\u201D\u2026", 0.5},
                                                               {"Expanding \u201Ctwo.btx\u201D\u2026", 0.75},
                                                               {"", 1.0}}));

  // The callback runs before the work it names, so returning false for two.btx leaves that entry
  // unread. Unlike an import past its total size, a stopped one keeps the texts it has.
  auto stopped = ToolSetFiles::read({plain, dir / "pair.zip"}, unzip, [](const std::string& what, double) {
    return what.find("two.btx") == std::string::npos;
  });
  EXPECT_EQ(stopped.texts, (Texts{{"plain.btx", "<p/>"}, {"one.btx", "<1/>"}}));
}

}  // namespace
}  // namespace quova
