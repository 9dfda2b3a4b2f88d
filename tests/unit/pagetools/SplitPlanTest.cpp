// Split Document without a window: the options, the plan read against the folder, refused names, the
// table's cells and the result's texts.
#include <gtest/gtest.h>

#include <set>

#include "core/pagetools/SplitPlan.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// The text must be a whole number from end to end, with an optional sign. A space, a trailing
// letter or a bare plus sign gives 1, and so does a number below 1.
TEST(SplitPlanOptions, EveryIsReadStrictlyAndModesFallBack) {
  const std::pair<const char*, long long> every[] = {{"0", 1}, {"-3", 1}, {"abc", 1}, {" 4", 1}, {"", 1}, {"+4", 4}, {"12", 12}, {"4x", 1}, {"+", 1}};
  for (auto [text, n] : every) EXPECT_EQ(SplitPlan::readEvery(text), n) << '"' << text << '"';
  // An unknown or missing mode selects index 3, while "ranges" is index 0, so 0 must not be taken
  // to mean that nothing was remembered.
  const std::pair<const char*, int> modes[] = {{R"({"mode":"every"})", 1}, {"{}", 3}, {R"({"mode":"pages"})", 3}, {R"({"mode":7})", 3}, {R"({"mode":"ranges"})", 0}};
  for (auto [remembered, index] : modes) EXPECT_EQ(SplitPlan::modeIndex(Json::parse(remembered)), index) << remembered;
  EXPECT_EQ(SplitPlan::planOptions(1, "1-3", "+2", "Tower A"), Json::parse(R"({"mode":"every","ranges":"1-3","every":2,"base":"Tower A"})"));
  // A mode of -1, nothing selected, is written as ranges. The base name is left out of what is
  // remembered, as it belongs to one document.
  EXPECT_EQ(SplitPlan::rememberedOptions(-1, "", "x"), Json::parse(R"({"mode":"ranges","ranges":"","every":1})"));
}

struct SplitPlanCase {
  const char* what;
  // The engine's answer as text. It is passed on as a JSON string, the form in which the plan is
  // read.
  const char* answer;
  // The file names that the test pretends are already in the target folder.
  std::set<std::string> existing;
  std::string summary;
  bool error;
  bool enabled;
};

// Files that exist already are a warning and leave Split enabled. A name that cannot be used is an
// error: its text takes the place of the summary and Split is disabled.
TEST(SplitPlanRead, SummaryWarningsAndRefusalsFollowThePlanAndTheFolder) {
  // The sheet count comes from the answer when it has one, 12 in the second row, and from the
  // place otherwise, 9. An answer that is not an object is no error, but with zero files there is
  // nothing to split.
  const SplitPlanCase cases[] = {
      {"one file from one sheet", R"({"files":[{"name":"T 1.pdf","labels":["A1"]}],"sheets":1})", {}, "1 file from 1 sheet.", false, true},
      {"one already there", R"({"files":[{"name":"a.pdf"},{"name":"b.pdf"},{"name":"c.pdf"},{"name":"d.pdf"}],"sheets":12})", {"a.pdf"},
       "4 files from 12 sheets. 1 already exists in that folder and will be replaced (the old one kept in .quova).", false, true},
      {"two already there", R"({"files":[{"name":"a.pdf"},{"name":"b.pdf"}]})", {"a.pdf", "b.pdf"},
       "2 files from 9 sheets. 2 already exist in that folder and will be replaced (the old one kept in .quova).", false, true},
      {"not an object", R"([1])", {}, "0 files from 9 sheets.", false, false},
      {"the document's own file", R"({"files":[{"name":"ok.pdf"},{"name":"Tower A.pdf"}]})", {},
       "One of the names is this document's own file. Change \u201cNames start\u201d.", true, false},
      {"a bookmark that climbs out", R"({"files":[{"name":"ok.pdf"},{"name":"T ../x.pdf"}]})", {},
       "The name \u201cT ../x.pdf\u201d is not one plain file name: it can't be written into the folder.", true, false},
      {"a control character", R"({"files":[{"name":"a\u0007.pdf"}]})", {},
       "The name \u201ca\u0007.pdf\u201d is not one plain file name: it can't be written into the folder.", true, false},
      {"a name planned twice", R"({"files":[{"name":"a.pdf"},{"name":"a.pdf"}]})", {},
       "The name \u201ca.pdf\u201d is planned twice: one file would replace the other.", true, false},
  };
  for (const auto& c : cases) {
    // The place holds the target folder, the document's own file, its sheet count and the test for
    // an existing file. That test also compares the parent folder, so it must be asked with the
    // full path and not the bare name.
    SplitPlan::Place place{fs::path("/d/Plans"), fs::path("/d/Plans/Tower A.pdf"), 9,
                           [&](const fs::path& p) { return c.existing.contains(p.filename().string()) && p.parent_path() == "/d/Plans"; }};
    auto view = SplitPlan::readPlan(Json(c.answer), std::nullopt, place);
    EXPECT_EQ(view.summary, c.summary) << c.what;
    EXPECT_EQ(view.error, c.error) << c.what;
    EXPECT_EQ(view.splitEnabled, c.enabled) << c.what;
  }
}

TEST(SplitPlanRead, EngineErrorsAndAMissingFolderDisableSplit) {
  // The engine's own message is shown unchanged as the summary, and there is no plan to read
  // beside it.
  auto failed = SplitPlan::readPlan(std::nullopt, "“9-” goes past the last sheet (8).", {fs::path("/d"), std::nullopt, 8, {}});
  EXPECT_TRUE(failed.error);
  EXPECT_TRUE(failed.files.empty());
  EXPECT_EQ(failed.summary, "“9-” goes past the last sheet (8).");
  // A folder that is not chosen yet disables Split without marking an error, since the plan itself
  // is in order.
  auto noFolder = SplitPlan::readPlan(Json(R"({"files":[{"name":"a.pdf"}]})"), std::nullopt, {std::nullopt, std::nullopt, 3, {}});
  EXPECT_FALSE(noFolder.splitEnabled);
  EXPECT_FALSE(noFolder.error);
  auto refused = SplitPlan::readPlan(Json(R"({"files":[{"name":"a.pdf"},{"name":"../b.pdf"},{"name":"a.pdf"}]})"), std::nullopt,
                                     {fs::path("/d"), std::nullopt, 3, {}});
  // These are positions in the list of files. The first a.pdf at 0 stays acceptable, and the
  // repeat at 2 is the one refused.
  EXPECT_EQ(refused.refused, (std::vector<size_t>{1, 2}));
}

// One label stands by itself, and several are shortened to the first, the last and their number.
TEST(SplitPlanCells, SheetsReadAsOneLabelOrFirstToLast) {
  // The entry without labels has an empty first and last, which leaves just the joining word and a
  // count of 0.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"labels":["A1.01"]})", "A1.01"},
      {R"({"labels":["A1.01","A1.02","A1.03","A1.04","A1.05","A1.06","A1.07","A1.08","A1.09"]})", "A1.01 to A1.09 (9)"},
      {R"({})", " to  (0)"},
  };
  for (auto [entry, text] : cases) EXPECT_EQ(SplitPlan::sheetsText(Json::parse(entry)), text) << entry;
  EXPECT_EQ(SplitPlan::folderText(std::nullopt, "/home/a"), "Choose a folder");
  // A path below the home folder is shortened to start with a tilde.
  EXPECT_EQ(SplitPlan::folderText(fs::path("/home/a/Out"), "/home/a"), "~/Out");
}

// The names are checked for the whole run before the first address is asked for, so a run is
// either prepared completely or not at all.
TEST(SplitPlanRun, EntriesGetTheirTargetsAndRefusedNamesStopTheRun) {
  std::vector<fs::path> asked;
  // The address carries the number of the request, which ties each entry to the moment it was
  // asked for.
  auto address = [&](const fs::path& p) {
    asked.push_back(p);
    return "quova-doc://doc/" + std::to_string(asked.size());
  };
  // The "to" of the first entry is stale and must be overwritten. The second has no name.
  const std::vector<Json> files{Json::parse(R"({"name":"a.pdf","pages":[0],"to":"old"})"), Json::parse(R"({"pages":[1]})")};
  auto entries = SplitPlan::runEntries(files, "/out", address);
  ASSERT_TRUE(entries);
  EXPECT_EQ((*entries)[0], Json::parse(R"({"name":"a.pdf","pages":[0],"to":"quova-doc://doc/1"})"));
  EXPECT_EQ((*entries)[1]["to"], "quova-doc://doc/2");
  EXPECT_EQ(asked, (std::vector<fs::path>{"/out/a.pdf", "/out/Part.pdf"})) << "an entry without a name is written as Part.pdf";
  EXPECT_EQ(SplitPlan::written(files, "/out"), (std::vector<fs::path>{"/out/a.pdf"})) << "and is not shown";
  // Empties the record of the first run, so that the last check speaks for the refused run alone.
  asked.clear();
  // The good name comes first on purpose: if names were checked one by one along with the
  // requests, ok.pdf would already have been asked for.
  EXPECT_FALSE(SplitPlan::runEntries({Json::parse(R"({"name":"ok.pdf"})"), Json::parse(R"({"name":"../x.pdf"})")}, "/out", address));
  EXPECT_TRUE(asked.empty()) << "no file of a run with a refused name is registered";
}

// The line for the log and the texts of the alert are made from the same answer but treat missing
// numbers differently.
TEST(SplitPlanResult, LineAndAlertTakeTheAnswerAsItComes) {
  // Sizes are counted in decimal units, so 2,500,000 bytes read as 2.5 MB.
  auto full = SplitPlan::result(Json::parse(R"({"files":3,"pages":6,"bytes":2500000})"), 3, "/d/Out");
  EXPECT_EQ(full.line, "[splitdoc] wrote 3 files to /d/Out\n");
  EXPECT_EQ(full.message, "Split into 3 files");
  EXPECT_EQ(full.detail, "6 sheets, 2.5 MB, in \u201cOut\u201d.");
  // Without a count in the answer the line reports 0, while the alert falls back on the planned
  // number, 4. The line keeps the path as given, and the alert shows the folder's name without the
  // slash at its end.
  auto bare = SplitPlan::result(Json::object(), 4, "/d/Out/");
  EXPECT_EQ(bare.line, "[splitdoc] wrote 0 files to /d/Out/\n");
  EXPECT_EQ(bare.message, "Split into 4 files");
  EXPECT_EQ(bare.detail, "0 sheets, Zero KB, in \u201cOut\u201d.");
}

}  // namespace
}  // namespace quova
