// The Tool Chest file: what it writes byte for byte, reading back what was written, the strict frame
// the reader asks for, and files that cannot be read or written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "core/chest/ToolChestFile.hpp"
#include "core/document/DiskFile.hpp"
#include "tests/unit/chest/ChestTestSupport.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using ChestErrorKind = ToolChestError::Kind;
using test::ChestFolder;

// Checks the chest file in both directions. encode and decode work on text and are tested for the
// exact bytes and the accepted frame, while write and read add the disk and are tested in a
// temporary ChestFolder. Failures come back as a ToolChestError whose kind and message the tests
// compare. These sample tools hold accents, nested values, a null and mixed arrays, so that a
// round trip would show any member lost or altered.
std::vector<Json> chestTools() {
  return {Json::parse(R"({"type":"rect","name":"Red box","style":{"stroke":"#ff0000","width":2,"dash":[4,2]},
                         "preset":{"zeta":1,"alpha":"é"}})"),
          Json::parse(R"({"type":"cloud","name":"Door","set":"Plan","style":{},"preset":null,"extra":[1.5,true]})")};
}

TEST(ToolChestFile, WritesSortedPrettyUtf8WithoutAFinalLineBreak) {
  // 2026-03-04T05:06:07.900Z: the fraction of a second is left out.
  const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1772600767900));
  // The style is given as b then a, so the sorted output can't come from merely keeping the
  // input's order.
  auto text = ToolChestFile::encode({Json::parse(R"({"type":"rect","name":"Réd","style":{"b":1,"a":2}})")}, at, "x.json");
  ASSERT_TRUE(text);
  // Compared as one text, since a stable layout is part of the format: two spaces a level, members
  // sorted at each level, and the é as its own UTF-8 bytes instead of an escape.
  EXPECT_EQ(*text,
            "{\n"
            "  \"exported\": \"2026-03-04T05:06:07Z\",\n"
            "  \"format\": \"quova-tools\",\n"
            "  \"tools\": [\n"
            "    {\n"
            "      \"name\": \"R\u00e9d\",\n"
            "      \"style\": {\n"
            "        \"a\": 2,\n"
            "        \"b\": 1\n"
            "      },\n"
            "      \"type\": \"rect\"\n"
            "    }\n"
            "  ],\n"
            "  \"version\": 1\n"
            "}");
}

TEST(ToolChestFile, WhatIsWrittenReadsBackMemberForMember) {
  ChestFolder dir;
  // Both rounds use the same path, so the second also shows that an empty list replaces a longer
  // file and still reads back as a list, not as an error.
  for (const auto& tools : {chestTools(), std::vector<Json>{}}) {
    const fs::path file = dir / "Tool Chest.quova-tools.json";
    ASSERT_TRUE(ToolChestFile::write(tools, file));
    auto back = ToolChestFile::read(file);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, tools);
    auto bytes = DiskFile::read(file);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes->back(), '}');
    auto exported = json::str(Json::parse(*bytes), "exported");
    ASSERT_TRUE(exported);
    // A form like 2026-03-04T05:06:07Z has 10 + 1 + 8 + 1 = 20 characters. The time itself changes
    // with each run, so just its shape is checked.
    EXPECT_EQ(exported->size(), 20u) << *exported;
    EXPECT_EQ(exported->back(), 'Z');
  }
}

TEST(ToolChestFile, TheReaderAsksForTheFrameAndNothingMore) {
  const std::pair<const char*, const char*> accepted[] = {
      {"version 2", R"({"format":"quova-tools","version":2,"tools":[{"a":1}]})"},
      {"no version or exported, other members", R"({"format":"quova-tools","tools":[{"a":1}],"more":{}})"},
      {"a byte-order mark before it", "\xEF\xBB\xBF{\"format\":\"quova-tools\",\"tools\":[{\"a\":1}]}"},
  };
  for (const auto& [what, text] : accepted) {
    // The name passed beside the text serves the error messages; no file is opened here.
    auto tools = ToolChestFile::decode(text, "chest.json");
    ASSERT_TRUE(tools) << what << ": " << tools.error().message;
    // All three texts hold the same single tool, so version, extra members and a byte-order mark
    // must leave no trace in the result.
    EXPECT_EQ(*tools, std::vector<Json>{Json::parse(R"({"a":1})")}) << what;
  }
  const std::pair<const char*, const char*> notChests[] = {
      {"an array at the top", R"([{"format":"quova-tools","tools":[]}])"},
      {"no tools", R"({"format":"quova-tools"})"},
      {"tools an object", R"({"format":"quova-tools","tools":{}})"},
      {"a number among the tools", R"({"format":"quova-tools","tools":[{},3]})"},
      {"the format in capitals", R"({"format":"QUOVA-TOOLS","tools":[]})"},
      {"no format", R"({"tools":[]})"},
      {"the format a number", R"({"format":1,"tools":[]})"},
  };
  for (const auto& [what, text] : notChests) {
    auto tools = ToolChestFile::decode(text, "My Tools.quova-tools.json");
    ASSERT_FALSE(tools) << what;
    // These texts all parse as JSON, so the kind tells a foreign or malformed chest from broken
    // text. One bad tool refuses the whole file; the good ones are not returned alone.
    EXPECT_EQ(tools.error().kind, ChestErrorKind::NotToolChest) << what;
    EXPECT_EQ(tools.error().message, "My Tools.quova-tools.json isn't a Quova PDF Tool Chest file.") << what;
  }
  // The last two are valid JSON values, yet a bare string or number at the top is reported as
  // NotJson. An array at the top, tested above, is NotToolChest instead.
  for (const char* text : {"", "{\"format\":", "not json", "\"quova-tools\"", "3"}) {
    auto tools = ToolChestFile::decode(text, "chest.json");
    ASSERT_FALSE(tools) << text;
    EXPECT_EQ(tools.error().kind, ChestErrorKind::NotJson) << text;
    EXPECT_TRUE(tools.error().message.starts_with("Couldn't read chest.json. ")) << tools.error().message;
  }
}

TEST(ToolChestFile, FilesThatCannotBeReadSayWhy) {
  ChestFolder dir;
  auto missing = ToolChestFile::read(dir / "gone.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ChestErrorKind::Unreadable);
  // The message names the file without its folder, and the system's own reason follows the colon.
  EXPECT_EQ(missing.error().message, "Couldn't read gone.json: No such file or directory.");

  // A folder exists and has a name like a chest, so this failure comes from reading and not from a
  // missing path.
  fs::create_directories(dir / "folder.json");
  auto folder = ToolChestFile::read(dir / "folder.json");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, ChestErrorKind::Unreadable);

  // Larger than 64 MB: refused from its size, unread (a sparse file holds no bytes on the disk).
  const fs::path large = dir / "Large.quova-tools.json";
  dir.write("Large.quova-tools.json", "{}");
  // One byte over the limit, the smallest size that must be refused.
  fs::resize_file(large, ToolChestFile::kMaxBytes + 1);
  auto refused = ToolChestFile::read(large);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ChestErrorKind::TooLarge);
  EXPECT_EQ(refused.error().message, "Large.quova-tools.json is larger than 64 MB, too large for a Tool Chest file.");
}

TEST(ToolChestFile, AFailedWriteLeavesThePreviousFile) {
  ChestFolder dir;
  const fs::path file = dir / "chest.json";
  ASSERT_TRUE(ToolChestFile::write(chestTools(), file));
  // Kept as the result of reading, so the later comparisons cover the file's full content.
  const auto before = DiskFile::read(file);

  // Text that is not UTF-8 has no JSON form: nothing is written.
  auto unencodable = ToolChestFile::write({Json{{"name", "bad \xFF"}}}, file);
  ASSERT_FALSE(unencodable);
  EXPECT_EQ(unencodable.error().kind, ChestErrorKind::Unencodable);
  EXPECT_EQ(unencodable.error().message, "\u201Cchest.json\u201D was not written: a tool holds text that isn't valid UTF-8.");
  // The list is turned into text before the file is touched, so a failure there can't leave a
  // half-written chest.
  EXPECT_EQ(DiskFile::read(file), before);

  // A folder that takes no new files: the temporary file cannot be made, the old file stays.
  if (::geteuid() != 0) {
    // Creating a file needs write permission on its folder. Root is not held back by that bit,
    // which is why the step is skipped for it.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    auto unwritable = ToolChestFile::write({}, file);
    // Restored before the assertions, because a failed ASSERT leaves the test at once and the
    // folder would stay locked for the clean-up.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().kind, ChestErrorKind::Unwritable);
    EXPECT_NE(unwritable.error().message.find("chest.json"), std::string::npos) << unwritable.error().message;
    EXPECT_EQ(DiskFile::read(file), before);
  }
  // Writing does not create the parent folder; a path into a missing one is an error.
  auto noFolder = ToolChestFile::write({}, dir / "missing" / "chest.json");
  ASSERT_FALSE(noFolder);
  EXPECT_EQ(noFolder.error().kind, ChestErrorKind::Unwritable);
}

}  // namespace
}  // namespace quova
