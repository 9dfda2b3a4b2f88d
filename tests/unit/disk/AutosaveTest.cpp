/*
 * Checks where autosave copies are put, which copy is chosen and when it is offered for recovery,
 * mostly on real files in a temporary folder. A copy goes into a hidden .quova folder beside the
 * document or, failing that, into a fallback folder under a hashed name; an index.json in the
 * fallback folder maps each copy's path to its document's. The fixture redirects that folder
 * through QUOVA_AUTOSAVE_DIR, which belongs to the whole process and is therefore unset after each
 * test. File dates are set by hand instead of waiting for the clock.
 */
#include "core/document/Autosave.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "DiskTestSupport.hpp"
#include "core/foundation/Json.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;
using namespace std::chrono_literals;

namespace {
// Points the fallback folder at a private folder for the length of one test.
class AutosaveStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named but not created, so write() has to make it, and a test can put a plain
    // file in its place.
    support = dir / "Support";
    ::setenv("QUOVA_AUTOSAVE_DIR", support.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("QUOVA_AUTOSAVE_DIR"); }

  fs::path document(const std::string& relative, const std::string& bytes = "%PDF-1.4 doc") {
    fs::path doc = dir / relative;
    fs::create_directories(doc.parent_path());
    writeFile(doc, bytes);
    return doc;
  }
  // A missing index reads as an empty object, but one that does not parse reads as null, so a
  // damaged file cannot pass for an empty index.
  Json index() {
    auto text = readFile(support / "index.json");
    if (!text) return Json::object();
    return json::parse(*text).value_or(Json());
  }
  static void setDate(const fs::path& file, Autosave::Date date) { fs::last_write_time(file, date); }

  TempFolder dir;
  fs::path support;
};

// Makes a folder's hidden folder impossible to create, even for root: a file holds its name.
void blockHiddenFolder(const fs::path& folder) { writeFile(folder / ".quova", "not a folder"); }
}  // namespace

TEST(AutosaveNames, FallbackNamesHashTheDocumentPath) {
  ::setenv("QUOVA_AUTOSAVE_DIR", "/support", 1);
  struct Case {
    const char* doc;
    const char* name;
  } cases[] = {
      {"/Volumes/Projects/A-101.pdf", "85fe08a74016f25d A-101.pdf.autosave.pdf"},
      {"/Volumes/Projects/S-3.pdf", "442dc40ddef946a S-3.pdf.autosave.pdf"},
      {"/Volumes/Projects/./Sub/../A-101.pdf", "85fe08a74016f25d A-101.pdf.autosave.pdf"},
  };
  // The name is a hash of the full path, then the file name. The path is normalised first, so
  // "/./Sub/../" drops out and the first and third rows give the same name. The hash is not padded
  // to a fixed length: the one for S-3 has 15 digits, the other 16.
  for (const auto& c : cases) EXPECT_EQ(Autosave::fallback(c.doc), fs::path("/support") / c.name) << c.doc;
  // With the same file name in two folders, only the hash keeps the copies apart in the one
  // fallback folder.
  EXPECT_NE(Autosave::fallback("/Jobs/Tower/A-101.pdf").filename(), Autosave::fallback("/Jobs/Annex/A-101.pdf").filename());
  EXPECT_EQ(Autosave::local("/Jobs/Tower/A-101.pdf"), fs::path("/Jobs/Tower/.quova/A-101.pdf.autosave.pdf"));
  ::unsetenv("QUOVA_AUTOSAVE_DIR");
}

TEST(AutosaveNames, SupportFolderFollowsTheEnvironment) {
  // QUOVA_AUTOSAVE_DIR wins and is used as it is, while the other two places get a subfolder of
  // their own. An empty XDG_DATA_HOME counts as unset and falls through to HOME.
  struct Case {
    const char* autosaveDir;
    const char* dataHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/custom/place", "/data", "/home/u", "/custom/place"},
      {nullptr, "/data", "/home/u", "/data/Quova PDF/Autosave"},
      {nullptr, "", "/home/u", "/home/u/.local/share/Quova PDF/Autosave"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/Quova PDF/Autosave"},
  };
  auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* savedData = std::getenv("XDG_DATA_HOME");
  // The text is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable; afterwards the pointer only tells whether the variable was set.
  const std::string savedDataText = savedData ? savedData : "";
  for (const auto& c : cases) {
    set("QUOVA_AUTOSAVE_DIR", c.autosaveDir);
    set("XDG_DATA_HOME", c.dataHome);
    set("HOME", c.home);
    EXPECT_EQ(Autosave::supportDir(), fs::path(c.folder));
  }
  ::unsetenv("QUOVA_AUTOSAVE_DIR");
  ::setenv("HOME", savedHome.c_str(), 1);
  set("XDG_DATA_HOME", savedData ? savedDataText.c_str() : nullptr);
}

TEST_F(AutosaveStore, AWritableFolderGetsTheLocalCopyAndTheFallbackGoes) {
  const fs::path doc = document("Tower/A-101.pdf");
  // The old fallback is written by hand, so its folder has to be made first. A successful local
  // copy must delete it, or an outdated second copy would remain.
  fs::create_directories(support);
  writeFile(Autosave::fallback(doc), "older fallback");

  auto written = Autosave::write("%PDF-1.4 edits", doc);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, dir / "Tower/.quova/A-101.pdf.autosave.pdf");
  EXPECT_EQ(readFile(*written), "%PDF-1.4 edits");
  EXPECT_FALSE(fs::exists(Autosave::fallback(doc)));
  EXPECT_EQ(index(), (Json{{written->string(), doc.string()}}));
}

TEST_F(AutosaveStore, AnUnwritableFolderGetsTheFallbackCopy) {
  const fs::path doc = document("Locked/A-101.pdf");
  blockHiddenFolder(doc.parent_path());
  auto written = Autosave::write("%PDF-1.4 edits", doc);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, Autosave::fallback(doc));
  EXPECT_EQ(written->parent_path(), support) << "directly in QUOVA_AUTOSAVE_DIR";
  EXPECT_EQ(readFile(*written), "%PDF-1.4 edits");
  EXPECT_EQ(index(), (Json{{written->string(), doc.string()}}));
}

TEST_F(AutosaveStore, BothPlacesFailingIsAnError) {
  const fs::path doc = document("Locked/A-101.pdf");
  blockHiddenFolder(doc.parent_path());
  // A plain file under the folder's name makes the folder impossible to create, so the second
  // place fails as the first did. The failure comes back as a false result, not as an exception.
  writeFile(support, "a file where the fallback folder should be");
  EXPECT_FALSE(Autosave::write("%PDF-1.4 edits", doc));
}

TEST_F(AutosaveStore, TheIndexIsCompactSortedWithEscapedSlashesAndReadsEitherForm) {
  const fs::path b = document("b/B.pdf"), a = document("a/A.pdf");
  // B is written before A, so the expected order in the text comes from sorting and not from the
  // order of writing.
  ASSERT_TRUE(Autosave::write("x", b));
  ASSERT_TRUE(Autosave::write("x", a));
  auto text = readFile(support / "index.json");
  ASSERT_TRUE(text);
  auto escape = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '/' ? std::string("\\/") : std::string(1, c);
    return out;
  };
  const std::string la = Autosave::local(a).string(), lb = Autosave::local(b).string();
  EXPECT_EQ(*text, "{\"" + escape(la) + "\":\"" + escape(a.string()) + "\",\"" + escape(lb) + "\":\"" +
                       escape(b.string()) + "\"}");

  // An index written with plain slashes is read the same.
  writeFile(support / "index.json", Json{{la, a.string()}}.dump());
  // The entry is looked up after parsing, where both forms of slash give the same path, so it is
  // found and dropped.
  Autosave::remove(a);
  EXPECT_EQ(index(), Json::object());
}

TEST_F(AutosaveStore, TheNewerCopyIsUsedAndEqualDatesPreferTheLocalOne) {
  const fs::path doc = document("Tower/A-101.pdf");
  const fs::path local = Autosave::local(doc), fallback = Autosave::fallback(doc);
  // Both copies are made by hand, since write() deletes the fallback when the local copy succeeds.
  fs::create_directories(local.parent_path());
  fs::create_directories(fallback.parent_path());
  writeFile(local, "local");
  writeFile(fallback, "fallback");
  const auto t = fs::file_time_type::clock::now();
  struct Case {
    const char* what;
    Autosave::Date localDate, fallbackDate;
    fs::path chosen;
  } cases[] = {
      {"local newer", t + 1s, t, local},
      {"fallback newer", t, t + 1s, fallback},
      {"equal dates", t, t, local},
  };
  for (const auto& c : cases) {
    setDate(local, c.localDate);
    setDate(fallback, c.fallbackDate);
    EXPECT_EQ(Autosave::existing(doc), c.chosen) << c.what;
  }
  fs::remove(local);
  EXPECT_EQ(Autosave::existing(doc), fallback) << "the only copy";
  fs::remove(fallback);
  EXPECT_EQ(Autosave::existing(doc), std::nullopt);
}

TEST_F(AutosaveStore, ACopyIsRecoverableOnlyWhenStrictlyNewerThanTheDocument) {
  const fs::path doc = document("Tower/A-101.pdf");
  auto copy = Autosave::write("edits", doc);
  ASSERT_TRUE(copy);
  const auto t = fs::file_time_type::clock::now() - 1h;
  setDate(doc, t);
  setDate(*copy, t);
  EXPECT_FALSE(Autosave::recoverable(doc)) << "same date";
  setDate(*copy, t + 1s);
  auto answer = Autosave::recoverable(doc);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->url, *copy);
  EXPECT_EQ(answer->date, t + 1s);
  fs::remove(doc);
  EXPECT_TRUE(Autosave::recoverable(doc)) << "a missing document counts as oldest";
}

TEST_F(AutosaveStore, PendingDropsCopiesDeletedByHandAndKeepsOrphansUnoffered) {
  const fs::path older = document("a/Older.pdf"), newer = document("b/Newer.pdf");
  const fs::path gone = document("c/Gone.pdf"), orphan = document("d/Orphan.pdf");
  const fs::path stale = document("e/Stale.pdf");
  for (const auto& doc : {older, newer, gone, orphan, stale}) ASSERT_TRUE(Autosave::write("edits", doc));
  const auto t = fs::file_time_type::clock::now() - 1h;
  for (const auto& doc : {older, newer, gone, orphan, stale}) setDate(doc, t);
  setDate(Autosave::local(older), t + 1s);
  setDate(Autosave::local(newer), t + 2s);
  // The orphan's copy has the latest date, so it would head the list if it were offered.
  // recoverable() does answer for a missing document; pending() leaves it out but keeps its entry,
  // so the copy is not forgotten.
  setDate(Autosave::local(orphan), t + 3s);
  setDate(Autosave::local(stale), t);
  fs::remove(Autosave::local(gone));
  fs::remove(orphan);

  auto pending = Autosave::pending();
  // The list runs newest first: t + 2s comes before t + 1s, though Older was written first. The
  // assertion ends the test before the elements are read if the count is wrong.
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].doc, newer);
  EXPECT_EQ(pending[0].autosave, Autosave::local(newer));
  EXPECT_EQ(pending[0].date, t + 2s);
  EXPECT_EQ(pending[1].doc, older);

  Json entries = index();
  EXPECT_FALSE(entries.contains(Autosave::local(gone).string())) << "the deleted copy is forgotten";
  EXPECT_TRUE(entries.contains(Autosave::local(orphan).string())) << "the orphan is kept";
  EXPECT_TRUE(entries.contains(Autosave::local(stale).string())) << "the copy that is not newer is kept";
}

TEST_F(AutosaveStore, RemoveDeletesBothCopiesAndTheirEntries) {
  const fs::path doc = document("Tower/A-101.pdf"), other = document("Tower/A-102.pdf");
  ASSERT_TRUE(Autosave::write("local", doc));
  ASSERT_TRUE(Autosave::write("other", other));
  // write() puts only the local copy in place, so the fallback is added by hand to have both at
  // once. A-102 shares the hidden folder and must keep its entry.
  writeFile(Autosave::fallback(doc), "fallback");
  Autosave::remove(doc);
  EXPECT_FALSE(fs::exists(Autosave::local(doc)));
  EXPECT_FALSE(fs::exists(Autosave::fallback(doc)));
  EXPECT_EQ(index(), (Json{{Autosave::local(other).string(), other.string()}}));
}

TEST_F(AutosaveStore, ACopyIsNoEasierToReadThanItsDocument) {
  const fs::path doc = document("Tower/Private.pdf");
  ::chmod(doc.c_str(), 0600);
  auto copy = Autosave::write("edits", doc);
  ASSERT_TRUE(copy);
  struct stat st {};
  ASSERT_EQ(::stat(copy->c_str(), &st), 0);
  // The mask keeps all the permission bits, so a single extra one for the group or others fails.
  // With a common umask of 022, a plainly created file would be 0644.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(AutosaveStore, AskingWhatIsPendingRewritesTheIndexOnlyWhenAnEntryGoes) {
  // Every launch asks: with nothing to recover nothing is written, not even an empty index.
  EXPECT_TRUE(Autosave::pending().empty());
  EXPECT_FALSE(fs::exists(Autosave::supportDir() / "index.json"));

  const fs::path kept = document("Tower/A-101.pdf"), gone = document("Tower/A-102.pdf");
  ASSERT_TRUE(Autosave::write("edits", kept));
  ASSERT_TRUE(Autosave::write("edits", gone));
  const fs::path file = Autosave::supportDir() / "index.json";
  const auto before = fs::file_time_type::clock::now() - 1h;
  // The index is dated an hour back so that a rewrite shows as a changed date, however soon after
  // the first writing it happens.
  fs::last_write_time(file, before);
  (void)Autosave::pending();
  EXPECT_EQ(fs::last_write_time(file), before) << "an index with nothing to drop is left as it is";

  fs::remove(Autosave::local(gone));
  (void)Autosave::pending();
  EXPECT_NE(fs::last_write_time(file), before);
  EXPECT_EQ(index(), (Json{{Autosave::local(kept).string(), kept.string()}}));
}
