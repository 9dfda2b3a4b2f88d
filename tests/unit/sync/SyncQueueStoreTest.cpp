// The offline sheets beside a connected drawing: the folder an apply leaves, and what a load gives back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/document/DiskFile.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Members are initialised in the order they are declared, so dir must stay above drawing, which
// writes into it. The link's server ends in a slash on purpose: the index keeps that spelling,
// while a load compares normalized servers.
struct SyncQueueFixture {
  test::TempFolder dir{"sync-queue"};
  fs::path drawing = dir.write("A-101.pdf", "%PDF-1.7\n");
  SyncLink link = [] {
    SyncLink l;
    l.server = "https://sync.example/";
    l.project = "p1";
    l.path = "A/A-101.pdf";
    return l;
  }();

  fs::path folder() const { return SyncQueueStore::folder(drawing); }
  // Directory order is unspecified, hence the sort before names are compared. The iterator throws
  // when the queue folder doesn't exist, so call this after an apply that left something there.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Needs an index on disk, because the result of the read is dereferenced unchecked.
  Json index() const { return Json::parse(*DiskFile::read(folder() / "index.json")); }
};

std::string syncQueueB64(std::string_view bytes) { return SignatureCodec::base64(bytes); }

}  // namespace

// What isn't an ASCII letter, digit, underscore or dash becomes one underscore per character, not
// per byte: an accented e takes two bytes in UTF-8 and the emoji four, yet both give a single "_".
// In "../x" the two dots and the slash give three, which leaves no way out of the folder.
TEST(SyncQueueStore, FileNamesKeepLettersDigitsUnderscoresAndDashes) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b/c", "insert-a_b_c.pdf"},
      {"ins-01_X", "insert-ins-01_X.pdf"},
      {"\u00E9t\u00E9", "insert-_t_.pdf"},
      {"\U0001F600", "insert-_.pdf"},
      {"../x", "insert-___x.pdf"},
  };
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(SyncQueueStore::fileName(id), name) << id;
    // Names made by fileName must pass the check that a load applies to names found in the index,
    // or an insert would be written and then not read back.
    EXPECT_TRUE(SyncQueueStore::isInsertFileName(name)) << name;
  }
  // Near misses: a path in front or inside, a further suffix, a blank, and the index itself.
  for (const char* name : {"index.json", "insert-a/b.pdf", "insert-a.pdf.tmp", "../insert-a.pdf", "insert-a b.pdf"})
    EXPECT_FALSE(SyncQueueStore::isInsertFileName(name)) << name;
}

TEST(SyncQueueStore, AnApplyWritesTheInsertsAndTheirIndexAndALoadGivesThemBack) {
  SyncQueueFixture f;
  // Identifiers map to base64 text. The value of "bad" holds "%" and a line break, which aren't
  // base64, so it gets neither a file nor an index entry, and the apply still reports no problem.
  const Json inserts = {{"a b/c", syncQueueB64("%PDF one")}, {"i2", syncQueueB64("%PDF two!")}, {"bad", "%PDF\n"}};
  EXPECT_TRUE(SyncQueueStore::apply(inserts, f.link, f.drawing).empty());
  EXPECT_EQ(f.names(), (std::vector<std::string>{"index.json", "insert-a_b_c.pdf", "insert-i2.pdf"}));
  EXPECT_EQ(*DiskFile::read(f.folder() / "insert-a_b_c.pdf"), "%PDF one");
  const std::string indexText = *DiskFile::read(f.folder() / "index.json");
  // The whole text is compared, so the order of the keys counts too. A size is that of the decoded
  // bytes: "%PDF one" has 8 and "%PDF two!" has 9. The server stands as the link spells it, slash
  // included.
  EXPECT_EQ(indexText,
            R"({"inserts":{"a b/c":{"file":"insert-a_b_c.pdf","size":8},"i2":{"file":"insert-i2.pdf","size":9}},)"
            R"("path":"A/A-101.pdf","project":"p1","server":"https://sync.example/"})");

  // The files hold raw bytes, and the load encodes them to base64 again, so what comes back has
  // the form an apply takes.
  auto loaded = SyncQueueStore::load(f.drawing, f.link);
  EXPECT_EQ(loaded, (std::map<std::string, std::string>{{"a b/c", syncQueueB64("%PDF one")}, {"i2", syncQueueB64("%PDF two!")}}));
}

TEST(SyncQueueStore, AValueThatIsNoTextKeepsItsEarlierFileAndEverythingElseGoes) {
  SyncQueueFixture f;
  ASSERT_TRUE(SyncQueueStore::apply({{"i1", syncQueueB64("first")}, {"i2", syncQueueB64("second")}}, f.link, f.drawing).empty());
  f.dir.write(".quova/A-101.pdf.sync-queue/stray.pdf", "left by an older index");
  // The earlier file grew behind the index's back: the new index counts it as it is now.
  f.dir.write(".quova/A-101.pdf.sync-queue/insert-i1.pdf", "first, longer");
  // The value true for "i1" is no text, so its file stays as it is on disk. "i3" has no earlier
  // file to keep and gets no entry. "i2" isn't named any more and the stray file never was in the
  // index, so both go.
  ASSERT_TRUE(SyncQueueStore::apply({{"i1", true}, {"i3", 0}}, f.link, f.drawing).empty());
  EXPECT_EQ(f.names(), (std::vector<std::string>{"index.json", "insert-i1.pdf"}));
  // 13 is the length of "first, longer" as found on disk, not the 5 bytes of "first" that the
  // earlier index counted.
  EXPECT_EQ(f.index()["inserts"], Json::parse(R"({"i1":{"file":"insert-i1.pdf","size":13}})"));

  // With no inserts left the whole folder goes, index included, and the drawing beside it stays.
  ASSERT_TRUE(SyncQueueStore::apply(Json::object(), f.link, f.drawing).empty());
  EXPECT_FALSE(fs::exists(f.folder()));
  EXPECT_TRUE(fs::exists(f.drawing));
}

// Both "a b" and "a/b" turn into "insert-a_b.pdf", so one of them needs another name or the second
// write would replace the first.
TEST(SyncQueueStore, TwoIdentifiersOfOneFileNameKeepTwoFiles) {
  SyncQueueFixture f;
  ASSERT_TRUE(SyncQueueStore::apply({{"a b", syncQueueB64("space")}, {"a/b", syncQueueB64("slash")}}, f.link, f.drawing).empty());
  // Two inserts and the index.
  EXPECT_EQ(f.names().size(), 3u);
  EXPECT_EQ(SyncQueueStore::load(f.drawing, f.link),
            (std::map<std::string, std::string>{{"a b", syncQueueB64("space")}, {"a/b", syncQueueB64("slash")}}));

  // One of them kept, the other sent again: the kept one stays in its own file.
  ASSERT_TRUE(SyncQueueStore::apply({{"a/b", true}, {"a b", syncQueueB64("space 2")}}, f.link, f.drawing).empty());
  // Had the new bytes for "a b" been written over the file that "a/b" keeps, "a/b" would load as
  // "space 2" here.
  EXPECT_EQ(SyncQueueStore::load(f.drawing, f.link),
            (std::map<std::string, std::string>{{"a b", syncQueueB64("space 2")}, {"a/b", syncQueueB64("slash")}}));
}

TEST(SyncQueueStore, ALoadGivesNothingForAnotherLinkAndMatchesTheServerNormalized) {
  SyncQueueFixture f;
  ASSERT_TRUE(SyncQueueStore::apply({{"i1", syncQueueB64("one")}}, f.link, f.drawing).empty());
  struct Case {
    std::string server, project, path;
    bool loads;
  };
  const Case cases[] = {
      {"https://sync.example", "p1", "A/A-101.pdf", true},
      {" sync.example//", "p1", "A/A-101.pdf", true},
      {"https://other.example", "p1", "A/A-101.pdf", false},
      {"https://sync.example", "P1", "A/A-101.pdf", false},
      {"https://sync.example", "p1", "A/a-101.pdf", false},
  };
  for (const auto& c : cases) {
    SyncLink other = f.link;
    other.server = c.server;
    other.project = c.project;
    other.path = c.path;
    EXPECT_EQ(SyncQueueStore::load(f.drawing, other).size(), c.loads ? 1u : 0u) << c.server << " " << c.project << " " << c.path;
  }
}

TEST(SyncQueueStore, ALoadReadsOnlyItsOwnFileNamesAndNeverThroughALink) {
  SyncQueueFixture f;
  ASSERT_TRUE(SyncQueueStore::apply({{"i1", syncQueueB64("one")}}, f.link, f.drawing).empty());
  const auto secret = f.dir.write("private.txt", "not for the server");
  // The link has a name that isInsertFileName accepts, so the name check alone wouldn't keep the
  // load from following it to the private file.
  ASSERT_EQ(::symlink(secret.c_str(), (f.folder() / "insert-planted.pdf").c_str()), 0);
  f.dir.write(".quova/A-101.pdf.sync-queue/notes.txt", "a file of another name");
  Json index = f.index();
  // Further entries a load has to drop: one that leads out of the folder, an existing file whose
  // name isn't an insert's, a file that isn't there, and a value that is a text instead of an
  // object.
  index["inserts"]["planted"] = {{"file", "insert-planted.pdf"}, {"size", 3}};
  index["inserts"]["up"] = {{"file", "../../private.txt"}, {"size", 3}};
  index["inserts"]["other"] = {{"file", "notes.txt"}, {"size", 3}};
  index["inserts"]["gone"] = {{"file", "insert-gone.pdf"}, {"size", 3}};
  index["inserts"]["odd"] = "insert-i1.pdf";
  f.dir.write(".quova/A-101.pdf.sync-queue/index.json", index.dump());
  // Bad entries are dropped one by one; they don't cost the good one beside them.
  EXPECT_EQ(SyncQueueStore::load(f.drawing, f.link), (std::map<std::string, std::string>{{"i1", syncQueueB64("one")}}));

  // A queue folder that is itself a link is neither read nor followed when removed.
  test::TempFolder elsewhere("sync-queue-elsewhere");
  fs::remove_all(f.folder());
  // The real folder must be removed first, since symlink fails when the name is taken.
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), f.folder().c_str()), 0);
  elsewhere.write("index.json", index.dump());
  EXPECT_TRUE(SyncQueueStore::load(f.drawing, f.link).empty());
  SyncQueueStore::remove(f.drawing);
  // symlink_status looks at the link itself. A plain exists would follow it and answer for the
  // folder behind it.
  EXPECT_FALSE(fs::exists(fs::symlink_status(f.folder())));
  EXPECT_TRUE(fs::exists(elsewhere / "index.json"));
}

TEST(SyncQueueStore, AFolderThatCannotBeWrittenIsReported) {
  SyncQueueFixture f;
  // With a plain file in place of ".quova" the queue folder can't be created under it. The apply
  // returns this as one problem naming the folder and doesn't throw.
  f.dir.write(".quova", "a file in the folder's place");
  auto problems = SyncQueueStore::apply({{"i1", syncQueueB64("one")}}, f.link, f.drawing);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("A-101.pdf.sync-queue"), std::string::npos) << problems[0];
}
