/*
 * Stores settings as one JSON file and checks what reaches the disk, what a second store reads
 * back and what happens when the file cannot be read or written. The first group gives each test
 * its own folder and mostly writes through one store, then inspects the raw file or opens a new
 * store on the same path, so a value held only in memory would be noticed. The second group checks
 * without writing any file how suite names become file names and how the environment decides the
 * folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "SettingsTestSupport.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

class FileSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests of this suite do not share files even when they run
    // at the same time.
    folder_ = test::settingsHome() / ("store-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, since TearDown() does not run after a
    // crash.
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads the file without the store, so the checks see the stored bytes and not values the store
  // has in memory.
  static std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path folder_;
};

TEST_F(FileSettingsStoreTest, ValuesAreWrittenAtomicallyAndReadBackByANewStore) {
  const fs::path file = folder_ / "quova-pdf" / "standard.json";
  {
    // The inner block ends the store before the file is checked, so everything must be on disk by
    // then.
    FileSettingsStore store(file);
    store.set("theme", "dark");
    store.set("fillGap", 6.5);
    store.set("toolDefaults", Json{{"rect", {{"stroke", "#E00000"}}}});
    store.set("gone", true);
    store.removeObject("gone");
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"standard.json"});  // no temporary file left behind

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask leaves the permission bits; 0600 lets only the owner read and write the settings.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Json::parse(readText(file)),
            (Json{{"theme", "dark"}, {"fillGap", 6.5}, {"toolDefaults", {{"rect", {{"stroke", "#E00000"}}}}}}));

  FileSettingsStore reopened(file);
  EXPECT_EQ(reopened.string("theme"), "dark");
  EXPECT_EQ(reopened.number("fillGap"), 6.5);
  EXPECT_FALSE(reopened.object("gone"));
}

TEST_F(FileSettingsStoreTest, StoringNullOrNoneRemovesTheKey) {
  FileSettingsStore store(folder_ / "s.json");
  store.set("a", 1);
  store.set("b", 2);
  // A JSON null and an absent optional are two ways to remove a key, and neither may leave a null
  // in the file.
  store.set("a", Json(nullptr));
  store.set("b", std::nullopt);
  EXPECT_FALSE(store.object("a"));
  EXPECT_FALSE(store.object("b"));
  // Removing the last key leaves an empty object, not a missing or empty file.
  EXPECT_EQ(Json::parse(readText(folder_ / "s.json")), Json::object());

  // Written by hand, because set() removes a key instead of storing null. A null reads as absent,
  // so the fallback 4 is returned, and the other key stays readable.
  std::ofstream(folder_ / "nulls.json") << R"({"fillGap": null, "theme": "dark"})";
  FileSettingsStore withNulls(folder_ / "nulls.json");
  EXPECT_EQ(withNulls.number("fillGap", 4), 4);
  EXPECT_EQ(withNulls.string("theme"), "dark");
}

TEST_F(FileSettingsStoreTest, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
  fs::create_directories(folder_);
  const fs::path file = folder_ / "standard.json";
  std::ofstream(file) << "{\"theme\": \"dark\",";  // cut off
  FileSettingsStore store(file);
  // An unreadable file opens as an empty store and does not stop the program.
  EXPECT_FALSE(store.object("theme"));
  store.set("theme", "light");
  // The old text must survive byte for byte, so that a user can still repair it after the new file
  // has taken its name.
  EXPECT_EQ(readText(folder_ / "standard.json.unreadable"), "{\"theme\": \"dark\",");
  EXPECT_EQ(FileSettingsStore(file).string("theme"), "light");
}

TEST_F(FileSettingsStoreTest, ASettingNestedTooDeeplyMakesTheFileUnreadableInsteadOfCrashing) {
  fs::create_directories(folder_);
  const fs::path file = folder_ / "standard.json";
  // The text is well-formed JSON, so its depth alone makes it unreadable. At 200000 levels a
  // parser that calls itself for each bracket could run out of stack.
  const std::string deep = "{\"theme\": \"dark\", \"toolChest\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  std::ofstream(file) << deep;
  ::testing::internal::CaptureStderr();
  // The complaint is expected from the constructor, so the capture surrounds this line and nothing
  // else.
  FileSettingsStore store(file);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.object("theme"));
  EXPECT_NE(said.find("(The JSON is nested more than 256 levels deep.)"), std::string::npos) << said;
  store.set("theme", "light");
  EXPECT_EQ(readText(folder_ / "standard.json.unreadable"), deep);
  EXPECT_EQ(FileSettingsStore(file).string("theme"), "light");
}

TEST_F(FileSettingsStoreTest, AFailedWriteKeepsTheValueInMemory) {
  fs::create_directories(folder_);
  // A plain file in the folder's place makes the write fail for every user, including one whom
  // permissions would not stop.
  std::ofstream(folder_ / "blocked") << "a file where the folder should be";
  FileSettingsStore store(folder_ / "blocked" / "standard.json");
  store.set("theme", "dark");
  EXPECT_EQ(store.string("theme"), "dark");
  EXPECT_FALSE(fs::exists(folder_ / "blocked" / "standard.json"));
}

TEST(FileSettingsStoreNames, SuiteNamesBecomeSafeFileNamesInTheFolderAndNeverTheStandardFile) {
  const fs::path folder = "/home/u/.config/quova-pdf";
  const std::string longName(300, 'x');
  const struct {
    // Absent and empty are different inputs here, though both lead to the standard file.
    std::optional<std::string_view> suite;
    std::string file;
  } cases[] = {
      {std::nullopt, "standard.json"},   {"t", "t.json"},
      {"Review Suite", "Review Suite.json"}, {"t.json", "t.json.json"},
      {"qa-views", "qa-views.json"},     {"", "standard.json"},
      {"  ", "standard.json"},           {"standard", "standard.json"},
      {"STANDARD", "standard.json"},     {".", "_.json"},
      {"..", "_..json"},                 {".hidden", "_hidden.json"},
      {"a/b", "a_b.json"},               {"../escape", "_._escape.json"},
      {"/etc/passwd", "_etc_passwd.json"}, {"caf\u00E9*?", "caf____.json"},
      {std::string_view("nul\0x", 5), "nul_x.json"}, {longName, std::string(250, 'x') + ".json"},
  };
  for (const auto& c : cases) {
    fs::path file = FileSettingsStore::fileFor(folder, c.suite);
    EXPECT_EQ(file, folder / c.file) << (c.suite ? std::string(*c.suite) : "absent");
    // No suite name may lead out of the folder, which "../escape" and "/etc/passwd" would do if
    // their slashes were kept.
    EXPECT_EQ(file.parent_path(), folder);
  }
  EXPECT_FALSE(FileSettingsStore::isSuiteName("standard"));
  EXPECT_FALSE(FileSettingsStore::isSuiteName(""));
  // A name that needs cleaning is still a suite name; those that end at the standard file are not.
  EXPECT_TRUE(FileSettingsStore::isSuiteName("../x"));
}

TEST(FileSettingsStoreNames, TheFolderComesFromTheConfigurationHomeOrTheHomeFolder) {
  const struct {
    std::optional<std::string> config;
    const char* folder;
  } cases[] = {
      {"/cfg", "/cfg/quova-pdf"},
      {std::nullopt, "/home/ann/.config/quova-pdf"},
      {"", "/home/ann/.config/quova-pdf"},
      {"relative/cfg", "/home/ann/.config/quova-pdf"},
  };
  // Fixed for the whole test, so the expected paths do not depend on who runs it.
  test::ScopedEnv home("HOME", "/home/ann");
  for (const auto& c : cases) {
    // Lives for one round. An empty or relative value is treated like an unset one, and the home
    // folder is used.
    test::ScopedEnv config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(FileSettingsStore::folder(), fs::path(c.folder)) << c.config.value_or("unset");
  }
}

}  // namespace
}  // namespace quova
