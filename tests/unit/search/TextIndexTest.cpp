/*
 * Checks how a drawing's search index is stored as a JSON file in a hidden folder beside it and
 * found again by a stamp of the drawing's time and size. The first tests cover the pieces as pure
 * text: the stamp, the path, the file's members, and the stamp read back from the first 400 bytes.
 * The store tests then write real files into temporary folders and read them with matching and
 * other stamps. The last test covers the filter for index messages, which compares each one with
 * the keys and stamps that were sent out.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/search/TextIndex.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes compare exactly with what read() returns. A file that can't be
// opened gives an empty string, which fails the comparisons instead of throwing.
std::string textIndexSlurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(TextIndexFile, StampsAreSecondsToTheMillisecondAndTheSize) {
  struct Case {
    FileStamp stamp;
    const char* text;
  };
  // The time has exactly three decimals, so 1734300000.1234567 becomes 1734300000.123. The size of
  // 5000000000 does not fit in 32 bits and must come through whole.
  for (const auto& c : {Case{{12.25, 480}, "12.250:480"}, Case{{0, 0}, "0.000:0"},
                        Case{{1734300000.1234567, 5'000'000'000LL}, "1734300000.123:5000000000"}}) {
    EXPECT_EQ(TextIndex::stampText(c.stamp), c.text);
  }
  EXPECT_EQ(TextIndex::secondsText(3.5), "3.500");
}

TEST(TextIndexFile, LiesInTheHiddenIndexFolderNamedAfterTheDrawing) {
  EXPECT_EQ(TextIndex::path("/jobs/tower/A-101.pdf"), fs::path("/jobs/tower/.quova/text-index/A-101.pdf.json"));
}

TEST(TextIndexFile, TextHasItsMembersInOrderWithTheIndexSplicedIn) {
  // The comparison is by text, not by parsed JSON, because the order matters: the stamp has to
  // come first to be found in the head. The time keeps its trailing zero as 12.250, and the index
  // goes in as the text it was given.
  EXPECT_EQ(TextIndex::fileText("A-101.pdf", "12.250:480", "2026-12-16T04:50:00Z", R"({"v":1,"sheets":[]})"),
            R"({"stamp":"12.250:480","format":"quova-text-index","version":1,"file":"A-101.pdf","mtime":12.250,)"
            R"("size":480,"written":"2026-12-16T04:50:00Z","index":{"v":1,"sheets":[]}})");
}

TEST(TextIndexFile, MtimeAndSizeComeFromTheStampsFirstAndLastPieces) {
  struct Case {
    const char* stamp;
    const char* members;
  };
  // Empty pieces between colons are dropped, so "::7.000::9:" still gives 7.000 and 9. A lone "5"
  // is both the first and the last piece, and an empty stamp falls back to 0 for both.
  for (const auto& c : {Case{"", R"("mtime":0,"size":0)"}, Case{"7.000:9", R"("mtime":7.000,"size":9)"},
                        Case{"::7.000::9:", R"("mtime":7.000,"size":9)"}, Case{"5", R"("mtime":5,"size":5)"}}) {
    EXPECT_NE(TextIndex::fileText("x.pdf", c.stamp, "w", "{}").find(c.members), std::string::npos) << c.stamp;
  }
}

TEST(TextIndexFile, FileNameIsAJsonLiteralWithEscapedSlashes) {
  struct Case {
    std::string name;
    std::string literal;
  };
  // Letters such as Ü stay as they are, while slashes, quotes, backslashes and tabs are escaped. A
  // name that is not valid UTF-8 gives an empty literal, so the file text around it stays valid
  // JSON.
  for (const auto& c : {Case{"A-101.pdf", R"("A-101.pdf")"}, Case{"a/b.pdf", R"("a\/b.pdf")"},
                        Case{"say \"hi\"\\.pdf", R"("say \"hi\"\\.pdf")"}, Case{"tab\t.pdf", R"("tab\t.pdf")"},
                        Case{"Überplan.pdf", "\"Überplan.pdf\""}, Case{"bad\xff.pdf", R"("")"}}) {
    EXPECT_EQ(TextIndex::nameLiteral(c.name), c.literal) << c.name;
  }
}

TEST(TextIndexFile, StoredStampIsReadFromTheHeadOnly) {
  // The opening takes 8 bytes and the padding 380, so the stamp's value starts at byte 400. This
  // is valid JSON, and a reader that parsed all of it would find the stamp.
  const std::string padded = "{\"pad\":\"" + std::string(380, 'x') + "\",\"stamp\":\"1.000:2\"}";
  struct Case {
    std::string head;
    std::optional<std::string> stamp;
  };
  // The head is matched in the exact form that fileText writes: one blank after the colon is
  // enough to refuse it. Both halves of the stamp must be there, and the time must be a number.
  for (const auto& c : {
           Case{R"({"stamp":"12.250:480","format":"quova-text-index"})", "12.250:480"},
           Case{R"({"stamp":"12.250:"})", std::nullopt},
           Case{R"({"stamp":"abc:480"})", std::nullopt},
           Case{R"({"stamp": "1.000:2"})", std::nullopt},
           Case{"not json at all", std::nullopt},
           Case{padded, std::nullopt},  // the stamp lies past the first 400 bytes
       }) {
    EXPECT_EQ(TextIndex::storedStamp(c.head), c.stamp) << c.head.substr(0, 60);
  }
}

TEST(TextIndexFile, AHeadCutInsideACharacterIsNotUsed) {
  // 399 bytes, then a two-byte character whose second byte falls past the head.
  std::string text = R"({"stamp":"1.000:2","file":")";
  // Fills up to 399 bytes whatever the length of the opening, so that the next character straddles
  // the limit of 400.
  text += std::string(399 - text.size(), 'a');
  text += "é\"}";
  // Guards the fixture: é is C3 A9 in UTF-8, and index 399 is the last byte of the head.
  ASSERT_EQ(static_cast<unsigned char>(text[399]), 0xC3);
  EXPECT_EQ(TextIndex::storedStamp(text), std::nullopt);
  // The same text without the split character gives its stamp, so the refusal above comes from the
  // cut alone. The head need not be complete JSON.
  EXPECT_EQ(TextIndex::storedStamp(text.substr(0, 399)), "1.000:2");
}

TEST(TextIndexStore, WrittenIndexIsReadBackWholeOnlyWithItsStamp) {
  test::TempFolder dir("quova-textindex");
  const auto drawing = dir.write("A-101.pdf", "%PDF-1.7\n");
  ASSERT_TRUE(TextIndex::write(drawing, "12.250:480", R"({"sheets":[]})", "2026-12-16T04:50:00Z"));

  const auto stored = textIndexSlurp(dir / ".quova/text-index/A-101.pdf.json");
  EXPECT_TRUE(stored.starts_with(R"({"stamp":"12.250:480","format":"quova-text-index")"));
  EXPECT_TRUE(stored.ends_with(R"("index":{"sheets":[]}})"));
  // A hit returns the whole file text with its wrapper, not just the index inside it.
  EXPECT_EQ(TextIndex::read(drawing, "12.250:480"), stored);

  struct Case {
    const char* stamp;
    const char* why;
  };
  // Stamps must be equal, not merely close: one byte or one millisecond of difference makes the
  // stored index stale.
  for (const auto& c : {Case{"12.250:481", "only the size changed"}, Case{"12.251:480", "only the time changed"},
                        Case{"", "no stamp"}}) {
    EXPECT_EQ(TextIndex::read(drawing, c.stamp), std::nullopt) << c.why;
  }
}

TEST(TextIndexStore, ANewIndexReplacesTheOldOneAndLeavesNoTemporaryFile) {
  test::TempFolder dir("quova-textindex");
  const auto drawing = dir.write("S-1.pdf", "%PDF");
  ASSERT_TRUE(TextIndex::write(drawing, "1.000:4", R"({"old":true})", "w"));
  ASSERT_TRUE(TextIndex::write(drawing, "2.000:4", R"({"new":true})", "w"));
  EXPECT_EQ(TextIndex::read(drawing, "1.000:4"), std::nullopt);
  // Stops the test here on a miss, because the next line dereferences the result.
  ASSERT_TRUE(TextIndex::read(drawing, "2.000:4"));
  EXPECT_NE(TextIndex::read(drawing, "2.000:4")->find(R"({"new":true})"), std::string::npos);
  std::vector<std::string> names;
  // Lists everything in the folder, so a leftover from either write would show up as a second
  // name.
  for (const auto& entry : fs::directory_iterator(dir / ".quova/text-index")) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"S-1.pdf.json"});
}

TEST(TextIndexStore, MissingOrUnreadableIndexesGiveNothing) {
  test::TempFolder dir("quova-textindex");
  const auto drawing = dir.write("A.pdf", "%PDF");
  EXPECT_EQ(TextIndex::read(drawing, "1.000:4"), std::nullopt);  // no hidden folder
  // The stored stamp equals the one asked for, so a miss can't be put down to the stamp. The byte
  // 0xFF never occurs in valid UTF-8.
  dir.write(".quova/text-index/A.pdf.json", "{\"stamp\":\"1.000:4\",\"index\":\"\xff\"}");
  ::chmod((dir / ".quova").c_str(), 0700);
  ::chmod((dir / ".quova/text-index").c_str(), 0700);
  EXPECT_EQ(TextIndex::read(drawing, "1.000:4"), std::nullopt);  // not UTF-8 past the head
}

TEST(TextIndexStore, AHiddenFolderThatIsALinkIsNeitherReadNorWritten) {
  test::TempFolder dir("quova-textindex");
  test::TempFolder elsewhere("quova-textindex-other");
  const auto drawing = dir.write("A.pdf", "%PDF");
  // The link leads to a folder that exists, so a write that followed it would succeed and leave a
  // text-index folder there.
  fs::create_directory_symlink(elsewhere.path(), dir / ".quova");
  EXPECT_FALSE(TextIndex::write(drawing, "1.000:4", "{}", "w"));
  EXPECT_FALSE(fs::exists(elsewhere / "text-index"));
  EXPECT_EQ(TextIndex::read(drawing, "1.000:4"), std::nullopt);
}

TEST(TextIndexMessage, OnlyAnIndexOfAFileTheSearchSentWithItsStampIsKept) {
  // Two files are listed so that a stamp that was really sent, but for the other key, can be tried
  // as well.
  const std::map<std::string, std::string> sent{{"/set/A.pdf", "1.000:4"}, {"/set/B.pdf", "2.000:8"}};
  struct Case {
    Json message;
    bool kept;
    const char* why;
  };
  // The index has to arrive as a string that itself parses as JSON; an object in its place is
  // refused. A missing stamp counts as a wrong one.
  for (const auto& c : {
           Case{{{"key", "/set/A.pdf"}, {"stamp", "1.000:4"}, {"index", R"({"sheets":[]})"}}, true, "sound"},
           Case{{{"key", "/set/C.pdf"}, {"stamp", "1.000:4"}, {"index", "{}"}}, false, "a key never sent"},
           Case{{{"key", "/set/A.pdf"}, {"stamp", "2.000:8"}, {"index", "{}"}}, false, "another file's stamp"},
           Case{{{"key", "/set/A.pdf"}, {"stamp", "1.000:4"}, {"index", "{not json"}}, false, "index not JSON"},
           Case{{{"key", "/set/A.pdf"}, {"stamp", "1.000:4"}, {"index", Json::object()}}, false, "index not text"},
           Case{{{"key", "/set/A.pdf"}, {"index", "{}"}}, false, "no stamp"},
           Case{Json::array(), false, "not an object"},
       }) {
    auto kept = TextIndex::acceptMessage(c.message, sent);
    EXPECT_EQ(kept.has_value(), c.kept) << c.why;
    // One row alone is kept, so its values can be written out here instead of being carried in
    // each case.
    if (kept) {
      EXPECT_EQ(kept->key, "/set/A.pdf");
      EXPECT_EQ(kept->stamp, "1.000:4");
      EXPECT_EQ(kept->index, R"({"sheets":[]})");
    }
  }
}

}  // namespace
}  // namespace quova
