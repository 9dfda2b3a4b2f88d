/*
 * Follows a DXF export through its separate steps: a file name is proposed, options are built, the
 * answer is read into entries, the entries are matched to target files, and these are written and
 * reported on. A target holds only the index of its entry, so writing needs the same entry list,
 * in the same order, that the targets were made from. Looking for files already there is a step of
 * its own and has to come before writing if the user is to be asked. Tests that touch the disk
 * work inside a temporary folder.
 */
#include "core/doctools/DxfExport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk, so the comparison sees exactly what was
// written.
std::string dxfFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DxfExport, SheetNamesAreMadeSafeForFileNames) {
  // Each unsuitable character becomes one hyphen and runs are not merged, so "//" gives "--".
  // Outer spaces are trimmed, and a name with nothing left becomes "sheet". The name ".." does
  // too, as it would otherwise mean the parent folder.
  const std::pair<std::string, std::string> cases[] = {
      {"A/101: Plan", "A-101- Plan"}, {"  A-102 ", "A-102"}, {"", "sheet"}, {"   ", "sheet"}, {"A\t1", "A-1"},
      {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"}, {"x\ny", "x-y"}, {"..", "sheet"},   {"//", "--"},
  };
  for (const auto& [given, want] : cases) EXPECT_EQ(DxfExport::safe(given), want) << given;
}

TEST(DxfExport, ProposedNamesFollowTheDocumentTheSheetAndTheSheetsChoice) {
  // The three pages differ in their label: one filled, one empty, one absent. An empty label ends
  // as "sheet", while an absent one gives the page number counted from 1, so index 2 becomes "3".
  const std::vector<Json> pages{Json{{"label", "A/101: Plan"}}, Json{{"label", ""}}, Json::object()};
  EXPECT_EQ(DxfExport::proposedName(DxfExport::baseName(std::nullopt), DxfExport::sheetLabel(pages, 0), false),
            "markups A-101- Plan markups.dxf");
  // With every sheet chosen the sheet part is left out. The first "markups" is the base name used
  // when there is no document, which is why the word appears twice.
  EXPECT_EQ(DxfExport::proposedName(DxfExport::baseName(std::nullopt), DxfExport::sheetLabel(pages, 0), true),
            "markups markups.dxf");
  EXPECT_EQ(DxfExport::proposedName("Plans", DxfExport::sheetLabel(pages, 1), false), "Plans sheet markups.dxf");
  EXPECT_EQ(DxfExport::proposedName(DxfExport::baseName(fs::path("/d/Plans.pdf")), DxfExport::sheetLabel(pages, 2), false),
            "Plans 3 markups.dxf");
  EXPECT_EQ(DxfExport::layerChoices()[0], "One Layer per Quova PDF Layer");
  // The extension is compared without regard to case and kept as typed. Another extension is not
  // replaced but followed by the right one, so a.txt becomes a.txt.dxf.
  const std::pair<fs::path, fs::path> typed[] = {
      {"/d/mine", "/d/mine.dxf"}, {"/d/Plan.DXF", "/d/Plan.DXF"}, {"/d/a.dxf", "/d/a.dxf"}, {"/d/a.txt", "/d/a.txt.dxf"}};
  for (const auto& [given, want] : typed) EXPECT_EQ(DxfExport::withExtension(given), want) << given;
}

TEST(DxfExport, OptionsNameOnlySheetsWithLabels) {
  // Of these labels only the first is usable; blank, absent and numeric ones are passed over.
  // Names are keyed by the page index from 0, written as text, and trimmed. If no page has a name,
  // the sheetNames key is left out altogether, as the second call shows.
  const std::vector<Json> pages{Json{{"label", " A-101 "}}, Json{{"label", "  "}}, Json::object(), Json{{"label", 7}}};
  EXPECT_EQ(DxfExport::options(pages, true, true),
            (Json{{"sheets", "all"}, {"layerBy", "subject"}, {"sheetNames", {{"0", "A-101"}}}}));
  EXPECT_EQ(DxfExport::options({Json::object()}, false, false), (Json{{"sheets", "current"}, {"layerBy", "layer"}}));
}

TEST(DxfExport, UnreadableAnswersAreErrors) {
  const std::string fallback(DxfExport::failedText);
  // A good answer is text holding an object whose files value is an array of objects. One element
  // of another kind, as in the last case, spoils the whole answer and leaves no entries.
  const std::pair<std::optional<Json>, std::string> bad[] = {
      {std::nullopt, fallback},       {Json(nullptr), fallback},         {Json("null"), fallback},
      {Json("not json"), fallback},   {Json("[1]"), fallback},           {Json("{\"files\":3}"), fallback},
      {Json(12), fallback},           {Json("{\"files\":[1]}"), fallback},
  };
  for (const auto& [value, want] : bad) {
    auto a = DxfExport::read(value, std::nullopt);
    EXPECT_TRUE(a.entries.empty());
    EXPECT_EQ(a.error, want) << (value ? value->dump() : "none");
  }
  // An error passed in takes the place of the general text, so the user reads the real cause.
  EXPECT_EQ(DxfExport::read(std::nullopt, "The document is closed.").error, "The document is closed.");
  // An entry without text still counts as readable here. It is dropped later, when targets are
  // made.
  auto good = DxfExport::read(Json(R"({"files":[{"text":"0\nEOF\n","sheet":"A"},{"sheet":"B"}]})"), std::nullopt);
  EXPECT_FALSE(good.error);
  EXPECT_EQ(good.entries.size(), 2u);
}

TEST(DxfExport, EverySheetWritesOneFileASheetWithUniqueNamesAndNeverTheChosenName) {
  test::TempFolder dir("quova-dxf");
  // The second entry has no text and gets no target, which leaves three targets for four entries.
  // "A/1" and "A:1" both turn into "A-1", so the later one is numbered. The last has a page but no
  // sheet name and is called "sheet".
  const std::vector<Json> entries{
      Json{{"text", "one"}, {"sheet", "A/1"}, {"page", 0}},
      Json{{"sheet", "no text"}},
      Json{{"text", "two"}, {"sheet", "A:1"}, {"page", 1}},
      Json{{"text", "three"}, {"page", 2}},
  };
  const fs::path chosen = dir / "Plans markups.dxf";
  auto targets = DxfExport::targets(entries, chosen, true);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].file, dir / "Plans markups - A-1.dxf");
  EXPECT_EQ(targets[1].file, dir / "Plans markups - A-1 (2).dxf");
  EXPECT_EQ(targets[2].file, dir / "Plans markups - sheet.dxf");
  // The index refers to the full entry list, including the one skipped. Using the target's own
  // position would write the wrong text.
  EXPECT_EQ(targets[1].entry, 2u);
  // The old file is made after the targets were worked out, so the "(2)" in the name comes from
  // the clash between the two sheets and not from this file. It must be reported as existing, and
  // writing then replaces its content.
  dir.write("Plans markups - A-1 (2).dxf", "old");
  EXPECT_EQ(DxfExport::existing(targets), std::vector<fs::path>{dir / "Plans markups - A-1 (2).dxf"});
  auto written = DxfExport::write(entries, targets);
  EXPECT_FALSE(written.error);
  EXPECT_EQ(written.files.size(), 3u);
  EXPECT_EQ(dxfFileText(dir / "Plans markups - A-1 (2).dxf"), "two");
  EXPECT_FALSE(fs::exists(chosen));
  // A single export takes the chosen name unchanged and uses one entry only. Nothing exists under
  // that name, because the export of all sheets above never wrote to it.
  auto one = DxfExport::targets(entries, chosen, false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].file, chosen);
  EXPECT_TRUE(DxfExport::existing(one).empty());
  // The files are looked up again after writing, so all three are found now and not just the old
  // one.
  const auto question = DxfExport::replaceQuestion(DxfExport::existing(targets));
  EXPECT_EQ(question.title, "3 DXF files already exist. Do you want to replace them?");
  EXPECT_NE(question.detail.find("Plans markups - A-1 (2).dxf"), std::string::npos);
}

TEST(DxfExport, AWriteFailureStopsAndKeepsTheFilesWrittenBefore) {
  test::TempFolder dir("quova-dxf");
  const std::vector<Json> entries{Json{{"text", "a"}}, Json{{"text", "b"}}, Json{{"text", "c"}}};
  // The middle target lies in a folder that does not exist, and writing does not create it. The
  // third could be written, so its absence shows that the run stops at the first failure. The
  // error is returned together with the file already finished.
  std::vector<DxfExport::Target> targets{{0, dir / "a.dxf"}, {1, dir / "missing" / "b.dxf"}, {2, dir / "c.dxf"}};
  auto written = DxfExport::write(entries, targets);
  ASSERT_TRUE(written.error);
  EXPECT_NE(written.error->find("\u201Cb.dxf\u201D couldn't be written"), std::string::npos) << *written.error;
  EXPECT_EQ(written.files.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "a.dxf"));
  EXPECT_FALSE(fs::exists(dir / "c.dxf"));
}

TEST(DxfExport, DescribeLines) {
  const Json full{{"page", 0},      {"units", "ft"},
                  {"markups", 2},   {"spaces", 0},
                  {"entities", {{"LINE", 1}}}, {"layers", {"Dims"}},
                  {"skipped", {{"note", 1}}},  {"note", "A has no scale."}};
  EXPECT_EQ(DxfExport::describe(full, "/t/o - A.dxf"),
            "[dxf] wrote /t/o - A.dxf sheet 0 units ft markups 2 spaces 0 entities {\"LINE\":1} layers [\"Dims\"] "
            "skipped {\"note\":1} note A has no scale.");
  // A missing page or unit is shown as a question mark and a missing count as 0. The skipped and
  // note parts vanish from the line when they have nothing to say.
  EXPECT_EQ(DxfExport::describe(Json{{"skipped", Json::object()}}, "/t/o.dxf"),
            "[dxf] wrote /t/o.dxf sheet ? units ? markups 0 spaces 0 entities {} layers []");
}

TEST(DxfExport, ResultMessages) {
  const fs::path chosen = "/t/Plans markups.dxf";
  // Only the first entry has a note. In the message for all sheets the note follows the fixed
  // sentence, and the chosen file is named without its extension, since no file of that name was
  // written.
  const std::vector<Json> noted{Json{{"text", "x"}, {"note", "A has no scale."}}, Json{{"text", "y"}}};
  auto every = DxfExport::doneMessage(noted, 2, chosen, true);
  ASSERT_TRUE(every);
  EXPECT_EQ(every->title, "Exported 2 DXF files");
  EXPECT_EQ(every->detail, "One per sheet with markups, beside \u201CPlans markups\u201D. A has no scale.");
  EXPECT_EQ(DxfExport::doneMessage({Json::object()}, 0, chosen, true)->title, "Exported 0 DXF files");
  EXPECT_EQ(DxfExport::doneMessage({Json{{"text", "x"}}}, 1, chosen, true)->title, "Exported 1 DXF file");
  // A single file without a note needs no message at all, so the result is empty. The note is what
  // makes the next call return one.
  EXPECT_FALSE(DxfExport::doneMessage({Json{{"text", "x"}}}, 1, chosen, false));
  auto one = DxfExport::doneMessage(noted, 1, chosen, false);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->title, "Exported \u201CPlans markups.dxf\u201D");
  EXPECT_EQ(DxfExport::nothingMessage(false).detail, "This sheet has no markups to write.");
  EXPECT_EQ(DxfExport::nothingMessage(true).detail, "No sheet has markups to write.");
}

}  // namespace
}  // namespace quova
