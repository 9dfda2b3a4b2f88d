// Writing the Tool Chest's sets as Revu tool sets: names, entries, the engine's answer, the file and
// the report.
#include <gtest/gtest.h>

#include "core/chest/ToolSetExport.hpp"
#include "core/document/DiskFile.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;

namespace {

// Each forbidden character becomes one dash, so the blank after the colon in "A/B: C?" stays.
// Blanks are trimmed at the ends alone: the line break inside "Line\nbreak " is kept. An empty
// name falls back to "My Tools".
TEST(ToolSetExport, FileNamesReplaceForbiddenCharactersAndTrimBlanks) {
  struct Case {
    std::string set, file;
  } cases[] = {
      {"A/B: C?", "A-B- C-.btx"},
      {"", "My Tools.btx"},
      {" \tWalls\t ", "Walls.btx"},
      {"a\\b*c\"d<e>f|g", "a-b-c-d-e-f-g.btx"},
      {"Line\nbreak ", "Line\nbreak.btx"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolSetExport::fileName(c.set), c.file) << c.set;
}

TEST(ToolSetExport, SetsWhoseNamesGiveOneFileGetNumberedFiles) {
  // The names come back in the order of the sets. "walls" clashes with "Walls" because case is
  // ignored, as it is on many disks. "A-B 2" finds its name taken by the numbered "A:B" and
  // becomes "A-B 2 2", so numbered names have to be checked against the given ones as well.
  EXPECT_EQ(ToolSetExport::distinctFileNames({"A/B", "A:B", "Walls", "A?B", "walls", "A-B 2"}),
            (std::vector<std::string>{"A-B.btx", "A-B 2.btx", "Walls.btx", "A-B 3.btx", "walls 2.btx", "A-B 2 2.btx"}));
}

TEST(ToolSetExport, EntriesCarryTheSetTitleAndTheUnnamedSetIsMyTools) {
  ToolChestModel model(false, {}, {});
  // A set name of nothing but blanks counts as unnamed, so Loose lands in the first set, ahead of
  // Walls.
  model.load({Json{{"name", "Loose"}, {"type", "rect"}, {"set", "  "}},
              Json{{"name", "Wall"}, {"type", "line"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}}}}});
  const auto& mine = *model.sets()[0];
  const auto& walls = *model.sets()[1];
  EXPECT_EQ(ToolSetExport::title(mine), "My Tools");
  // The entry's own "set" of two blanks is replaced by the title, so what is written agrees with
  // the set it belongs to.
  EXPECT_EQ(ToolSetExport::entries(mine), (std::vector<Json>{{{"name", "Loose"}, {"type", "rect"}, {"set", "My Tools"}}}));
  EXPECT_EQ(ToolSetExport::entries(walls),
            (std::vector<Json>{{{"name", "Wall"}, {"type", "line"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}}}}}));
}

TEST(ToolSetExport, PanelMessagesWarnOfSignaturePicturesInTheClear) {
  const Json picture = {{"type", "snapshot"}, {"preset", {{"image", "data:image/png;base64,AAAA"}}}};
  // Here the image is an object instead of a data URL, so it isn't readable in the file and must
  // not be counted.
  const Json sealed = {{"type", "snapshot"}, {"preset", {{"image", {{"enc", "aes-gcm"}}}}}};
  EXPECT_EQ(ToolSetExport::withPictureWarning("Pick.", {Json{{"type", "rect"}}, sealed}), "Pick.");
  EXPECT_EQ(ToolSetExport::withPictureWarning("Pick.", {picture, picture}),
            "Pick.\nThis set contains 2 signature pictures, which will be readable by anyone who has the file.");
}

TEST(ToolSetExport, TheEngineAnswerGivesTextCountsAndSkippedToolsOrTheError) {
  // The answer is a JSON string that itself holds JSON, so it has to be parsed first. The skipped
  // tool without a name becomes "tool", and the 7 is passed over because it isn't an object.
  auto ok = ToolSetExport::readAnswer(
      Json(R"({"text":"<x/>","tools":3,"skipped":[{"name":"Sig","reason":"no form"},{"reason":"r"},7]})"), std::nullopt);
  ASSERT_TRUE(ok.text);
  EXPECT_EQ(*ok.text, "<x/>");
  EXPECT_EQ(ok.result.written, 3);
  EXPECT_EQ(ok.result.skipped, (std::vector<SkippedTool>{{"Sig", "no form"}, {"tool", "r"}}));
  EXPECT_FALSE(ok.result.error);

  // An object that is already parsed is taken too. Empty text is still an answer, and a count
  // given as the string "3" is read as 0.
  auto asObject = ToolSetExport::readAnswer(Json{{"text", ""}, {"tools", "3"}}, std::nullopt);
  ASSERT_TRUE(asObject.text);
  EXPECT_EQ(asObject.result.written, 0);

  // A given error is passed on word for word; otherwise a value without usable text gets the
  // general message. The row with "tools":2 but no text must report 0 written, since there is
  // nothing to put in a file.
  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    std::string said;
  } failures[] = {
      {std::nullopt, "Writing a Revu tool set isn't available.", "Writing a Revu tool set isn't available."},
      {Json("not json"), std::nullopt, "The page couldn't write the set."},
      {Json(R"({"tools":2})"), std::nullopt, "The page couldn't write the set."},
      {Json(R"([1])"), std::nullopt, "The page couldn't write the set."},
  };
  for (const auto& c : failures) {
    auto answer = ToolSetExport::readAnswer(c.value, c.error);
    EXPECT_FALSE(answer.text);
    EXPECT_EQ(answer.result.written, 0);
    EXPECT_EQ(answer.result.error, c.said);
  }
}

TEST(ToolSetExport, TheFileStartsWithTheByteOrderMarkAndReplacesOnlyByACompleteWrite) {
  test::TempFolder dir("quova-btx");
  const auto file = dir / "Walls.btx";
  ASSERT_TRUE(ToolSetExport::writeFile(file, "<BluebeamRevuToolSet/>\u00E9"));
  // The three bytes EF BB BF come first, and é is stored in UTF-8 as C3 A9.
  EXPECT_EQ(*DiskFile::read(file), "\xEF\xBB\xBF<BluebeamRevuToolSet/>\xC3\xA9");
  // The folder doesn't exist and isn't created, so the write fails and has to say why.
  auto failed = ToolSetExport::writeFile(dir / "missing" / "x.btx", "text");
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
}

TEST(ToolSetExport, ReportsCountToolsNameEightLeftOutWithoutAMarkAndAddErrors) {
  // One more than the eight that a report names, so that the list is cut while the count still
  // says 9.
  std::vector<SkippedTool> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back({"T" + std::to_string(i), "r"});
  struct Case {
    const char* what;
    ToolSetExport::Written result;
    std::string where, title, detail;
  } cases[] = {
      {"five written, two left out", {5, {{"Sig", "a picture"}, {"Plan", "placed"}}, std::nullopt}, "\u201CWalls.btx\u201D",
       "Exported 5 tools to \u201CWalls.btx\u201D",
       "In Revu: Tool Chest \u25B8 Manage Tool Sets \u25B8 Import.\n\nLeft out (2): Sig (a picture), Plan (placed)"},
      {"one written", {1, {}, std::nullopt}, ToolSetExport::setsWhat(1, "Out"), "Exported 1 tool to 1 tool set in \u201COut\u201D",
       "In Revu: Tool Chest \u25B8 Manage Tool Sets \u25B8 Import."},
      {"nine left out", {2, nine, "B: disk full"}, ToolSetExport::setsWhat(3, "Out"),
       "Exported 2 tools to 3 tool sets in \u201COut\u201D",
       "In Revu: Tool Chest \u25B8 Manage Tool Sets \u25B8 Import.\n\nLeft out (9): T1 (r), T2 (r), T3 (r), T4 (r), T5 (r), "
       "T6 (r), T7 (r), T8 (r)\n\nB: disk full"},
      {"nothing writable", {0, {{"Sig", "a picture"}}, std::nullopt}, "x", "Nothing exported",
       "None of these tools can be written for Revu."},
      {"an error", {0, {}, "No document window."}, "x", "Nothing exported", "No document window."},
  };
  // The place is mentioned when something was written. With 0 tools the title is "Nothing
  // exported", and the detail is the error or, without one, the general sentence; the skipped
  // tools aren't listed then.
  for (const auto& c : cases) {
    auto r = ToolSetExport::report(c.result, c.where);
    EXPECT_EQ(r.title, c.title) << c.what;
    EXPECT_EQ(r.detail, c.detail) << c.what;
  }
}

TEST(ToolSetExport, FolderTotalsAddUpAndNameTheSetOfEachError) {
  ToolSetExport::Written totals;
  std::vector<std::string> lines;
  // Each call adds one set's count and skipped tools to totals, and puts an error into lines with
  // the set's name in front. A set that fails doesn't stop the sum: 3 + 0 + 2 = 5.
  ToolSetExport::addUp(totals, lines, "Walls", {3, {{"Sig", "r"}}, std::nullopt});
  ToolSetExport::addUp(totals, lines, "My Tools", {0, {}, "disk full"});
  ToolSetExport::addUp(totals, lines, "Doors", {2, {{"Plan", "p"}}, std::nullopt});
  auto sum = ToolSetExport::total(totals, lines);
  EXPECT_EQ(sum.written, 5);
  EXPECT_EQ(sum.skipped, (std::vector<SkippedTool>{{"Sig", "r"}, {"Plan", "p"}}));
  EXPECT_EQ(sum.error, "My Tools: disk full");
  // Without error lines the error stays unset rather than becoming an empty string, which a report
  // could take for a failure.
  EXPECT_FALSE(ToolSetExport::total({1, {}, std::nullopt}, {}).error);
}

}  // namespace
