/*
 * Checks how a profile becomes a file name and file text and how it is read back, then the helpers
 * that look inside a profile: shortcut tables, tools, canonical text and column merging. The
 * table-driven tests send their rows through static functions and print the failing input. Disk is
 * touched just in the test of read errors, which works in a temporary folder. The last test covers
 * the list of profile groups.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileGroup.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

TEST(ProfileFile, FileNameReplacesTheNineCharactersAndTrimsBlanks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Block A / B: Level 2", "Block A - B- Level 2.quova-profile.json"},
      {"", "Profile.quova-profile.json"},
      {"   \t ", "Profile.quova-profile.json"},
      {"***", "---.quova-profile.json"},
      {"  Office  ", "Office.quova-profile.json"},
      {"a\\b?c\"d<e>f|g", "a-b-c-d-e-f-g.quova-profile.json"},
      {"Line\nbreak ", "Line\nbreak.quova-profile.json"},
      {"Büro · Nord", "Büro · Nord.quova-profile.json"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(ProfileFile::fileName(name), file) << name;
}

// A profile is recognised by a top-level object whose "format" is exactly "quova-profile", case
// included. A missing or numeric format and an object wrapped in an array fail alike. The second
// argument supplies the name shown in the message.
TEST(ProfileFile, ReadRefusesWhatIsNotAProfileNamingTheFile) {
  const std::vector<std::string> refused = {
      R"({"format": "Quova-Profile", "name": "A"})",
      R"({"name": "A"})",
      R"({"format": 1})",
      R"([{"format": "quova-profile"}])",
      R"({"format": "quova-tools"})",
  };
  for (const auto& text : refused) {
    auto read = ProfileFile::read(text, "Office.quova-profile.json");
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().domain, "Quova") << text;
    EXPECT_EQ(read.error().code, 1) << text;
    EXPECT_EQ(read.error().message, "“Office.quova-profile.json” isn't a Quova PDF profile.") << text;
  }
}

TEST(ProfileFile, ReadAcceptsAnyProfileFrameAndKeepsEveryMember) {
  const std::vector<std::string> accepted = {
      R"({"format": "quova-profile"})",
      R"({"format": "quova-profile", "version": 7, "extra": [1, 2]})",
      "{\n  \"format\"  :\"quova-profile\",\"name\":\"Tower\"\n}",
  };
  for (const auto& text : accepted) {
    auto read = ProfileFile::read(text, "x.quova-profile.json");
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(*read, Json::parse(text));
  }
}

TEST(ProfileFile, ReadPassesOnTheParserAndTheFileSystemErrors) {
  // A bare JSON string fails under the "json" domain, just like cut-off or empty text, whereas the
  // array in the refusal test above gets as far as the format check and fails under "Quova".
  for (std::string_view text : {"{\"format\": \"quova-profile\"", "\"quova-profile\"", ""}) {
    auto read = ProfileFile::read(text, "x.quova-profile.json");
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().domain, "json") << text;
  }
  test::TempFolder folder("quova-profile-read");
  auto missing = ProfileFile::read(folder / "Gone.quova-profile.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().domain, "system");
  EXPECT_EQ(missing.error().code, ENOENT);

  // The path form of read takes the name in its message from the last path component, so the
  // folder does not show.
  auto file = folder.write("Named on disk.quova-profile.json", R"({"format": "other"})");
  auto refused = ProfileFile::read(file);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "“Named on disk.quova-profile.json” isn't a Quova PDF profile.");
}

TEST(ProfileFile, DataIsPrettySortedJsonThatReadsBackTheSame) {
  const Json profile = {{"format", "quova-profile"}, {"name", "Tower"}, {"columns", {{{"name", "Cost"}, {"key", "c"}}}}};
  auto text = ProfileFile::data(profile);
  ASSERT_TRUE(text);
  // Keys are sorted at both levels: "columns" before "format" outside, "key" before "name" inside
  // the column.
  EXPECT_LT(text->find("\"columns\""), text->find("\"format\""));
  EXPECT_LT(text->find("\"key\""), text->find("\"name\": \"Cost\""));
  EXPECT_NE(text->find("\n  \"name\": \"Tower\""), std::string::npos);
  EXPECT_EQ(ProfileFile::read(*text, "t"), profile);

  // Bytes that are not UTF-8, and NaN, have no JSON form, so data reports failure and gives no
  // text.
  EXPECT_FALSE(ProfileFile::data({{"format", "quova-profile"}, {"name", std::string("\xff\xfe")}}));
  EXPECT_FALSE(ProfileFile::data({{"format", "quova-profile"}, {"width", std::nan("")}}));
}

TEST(ProfileFile, ShortcutTablesAreReadFromThisBuildsMember) {
  struct Case {
    const char* shortcuts;
    bool has;
    std::size_t count;
  };
  // The "linux" member must be an object for shortcuts to count as present. An empty string is
  // counted as an entry but a number is not, so {"view.fitWidth": 3} gives a table that is present
  // with 0 entries.
  const std::vector<Case> cases = {
      {R"({"linux": {}})", true, 0},
      {R"({"linux": {"view.fitWidth": "cmd+2", "edit.undo": ""}})", true, 2},
      {R"({"linux": {"view.fitWidth": 3}})", true, 0},
      {R"({"mac": {"view.fitWidth": "cmd+2"}})", false, 0},
      {R"({"linux": []})", false, 0},
      {R"([])", false, 0},
  };
  for (const auto& c : cases) {
    const Json profile = {{"format", "quova-profile"}, {"shortcuts", Json::parse(c.shortcuts)}};
    EXPECT_EQ(ProfileFile::hasShortcuts(profile), c.has) << c.shortcuts;
    EXPECT_EQ(ProfileFile::shortcutCount(profile), c.count) << c.shortcuts;
  }
  // With both tables there, the "mac" one is ignored: edit.undo maps to the empty string, not to
  // "cmd+u".
  const Json profile = {{"shortcuts", {{"linux", {{"edit.undo", ""}}}, {"mac", {{"edit.undo", "cmd+u"}}}}}};
  EXPECT_EQ(ProfileFile::shortcutMap(profile), (std::map<std::string, std::string, std::less<>>{{"edit.undo", ""}}));
  EXPECT_FALSE(ProfileFile::hasShortcuts(Json()));
}

TEST(ProfileFile, ToolsAreTheToolChestsToolsWhenAllAreObjects) {
  EXPECT_EQ(ProfileFile::tools({{"toolChest", {{"tools", {{{"type", "line"}}, {{"type", "arrow"}}}}}}}).size(), 2u);
  // One element that is not an object empties the whole result, so the valid line tool beside the
  // 3 is dropped too.
  EXPECT_TRUE(ProfileFile::tools({{"toolChest", {{"tools", {{{"type", "line"}}, 3}}}}}).empty());
  EXPECT_TRUE(ProfileFile::tools({{"toolChest", Json::array()}}).empty());
  EXPECT_TRUE(ProfileFile::tools({{"tools", {{{"type", "line"}}}}}).empty());
}

TEST(ProfileFile, CanonicalTextIgnoresKeyOrderButSeesEveryMember) {
  const Json a = Json::parse(R"({"b": {"y": 1, "x": [true, null]}, "a": "é"})");
  const Json reordered = Json::parse(R"({"a": "é", "b": {"x": [true, null], "y": 1}})");
  Json withNull = a;
  withNull["c"] = nullptr;
  EXPECT_EQ(ProfileFile::canonical(a), ProfileFile::canonical(reordered));
  // A member set to null still differs from a member that is absent.
  EXPECT_NE(ProfileFile::canonical(a), ProfileFile::canonical(withNull));
  EXPECT_NE(ProfileFile::canonical(1), ProfileFile::canonical(1.5));
  // Values that cannot be encoded give the empty string, so two different ones compare equal here.
  EXPECT_EQ(ProfileFile::canonical(std::string("\xff")), "");
  EXPECT_EQ(ProfileFile::canonical(std::string("\xff")), ProfileFile::canonical(std::nan("")));
}

TEST(ProfileFile, MergedColumnsAddNewNamesWithFreeKeys) {
  struct Case {
    const char* existing;
    const char* incoming;
    const char* merged;
  };
  // Names match without regard to case, and the column already in the list wins. A new column
  // whose key is missing, not a string or already used gets a "col" key with a free number. In the
  // fourth row col0 and col1 are taken, the latter by a column with no name, so B gets col2.
  // Incoming columns without a text name are dropped, and a repeat inside the incoming list (Area,
  // then AREA) is added once.
  const std::vector<Case> cases = {
      {R"([{"name": "COST", "key": "k"}])", R"([{"name": "Cost", "key": "a"}, {"name": "cost"}])",
       R"([{"name": "COST", "key": "k"}])"},
      {"[]", R"([{"name": "A", "key": "col0"}, {"name": "B", "key": "col0"}])",
       R"([{"name": "A", "key": "col0"}, {"name": "B", "key": "col1"}])"},
      {"[]", R"([{"name": "A"}])", R"([{"name": "A", "key": "col0"}])"},
      {R"([{"name": "A", "key": "col0"}, {"key": "col1"}])", R"([{"name": "B", "key": 4, "type": "number"}])",
       R"([{"name": "A", "key": "col0"}, {"key": "col1"}, {"name": "B", "key": "col2", "type": "number"}])"},
      {"[]", R"([{"key": "x"}, {"name": 3}, {"name": "Area", "key": "area"}, {"name": "AREA"}])",
       R"([{"name": "Area", "key": "area"}])"},
  };
  for (const auto& c : cases) {
    auto list = [](const char* text) {
      auto j = Json::parse(text);
      return std::vector<Json>(j.begin(), j.end());
    };
    EXPECT_EQ(Json(ProfileFile::mergedColumns(list(c.existing), list(c.incoming))), Json::parse(c.merged))
        << c.existing << " + " << c.incoming;
  }
}

TEST(ProfileGroups, KeysTitlesAndOrder) {
  // The counts and the two ends are pinned, so adding, removing or moving a group means changing
  // this test as well. The loop shows that key and fromKey undo each other for every group.
  ASSERT_EQ(ProfileGroups::all().size(), 11u);
  EXPECT_EQ(ProfileGroups::all().front(), ProfileGroup::toolSets);
  EXPECT_EQ(ProfileGroups::all().back(), ProfileGroup::views);
  for (ProfileGroup group : ProfileGroups::all()) EXPECT_EQ(ProfileGroups::fromKey(ProfileGroups::key(group)), group);
  EXPECT_EQ(ProfileGroups::title(ProfileGroup::units), "Units and scales");
  EXPECT_EQ(ProfileGroups::title(ProfileGroup::views), "Markups List views");
  EXPECT_FALSE(ProfileGroups::fromKey("ToolSets"));
  EXPECT_FALSE(ProfileGroups::fromKey(""));
  EXPECT_EQ(ProfileFile::settingKeys(ProfileGroup::layout).size(), 15u);
  EXPECT_TRUE(ProfileFile::settingKeys(ProfileGroup::statuses).empty());
}

}  // namespace
}  // namespace quova
