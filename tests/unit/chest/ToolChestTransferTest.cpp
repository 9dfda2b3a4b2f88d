// Bringing tools into the Tool Chest window from Tool Chest files and Revu tool sets: which file goes
// where, the merge that leaves out what is there already, and the report.
#include <gtest/gtest.h>

#include "core/chest/ToolChestTransfer.hpp"
#include "core/foundation/SettingsValue.hpp"

using namespace quova;

namespace {

// Two entries shared by the tests: one in a named set and one without a set, which the model files
// under "My Tools".
const Json kRed = {{"name", "Red"}, {"type", "rect"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}, {"width", 2}}}};
const Json kLoose = {{"name", "Loose"}, {"type", "pen"}};

TEST(ToolChestTransfer, EntriesAlreadyThereAreLeftOutAndTheOthersJoinTheirTrimmedSet) {
  // The first argument says whether the chest persists; the two functions read and write the
  // store. A chest that doesn't persist can be given empty ones.
  ToolChestModel model(false, {}, {});
  model.load({kLoose, kRed});
  // The same entry with its keys in another order, and the chest's own export, are already there.
  Json reordered = Json::parse(R"({"style":{"width":2,"stroke":"#FF0000"},"set":"Walls","type":"rect","name":"Red"})");
  Json padded = {{"name", "Blue"}, {"type", "rect"}, {"set", " \tWalls "}};
  Json otherSet = kRed;
  otherSet["set"] = "Doors";
  Json noSet = {{"name", "Pen 2"}, {"type", "pen"}};
  // The reordered entry and kLoose are found in the chest, the other four are new. Both copies of
  // noSet count as fresh: entries are compared with what the chest held before the merge, not with
  // each other.
  auto merged = model.merge({reordered, padded, otherSet, noSet, noSet, kLoose});
  EXPECT_EQ(merged.fresh, 4u);
  EXPECT_EQ(merged.already, 2u);
  ASSERT_EQ(model.sets().size(), 3u);
  EXPECT_EQ(model.sets()[2]->name, "Doors");
  std::vector<std::string> rows;
  for (const auto& set : model.sets()) {
    // A row's text is the set's name and its number of tools. The flat list checks in one
    // comparison that new tools go to the end of their set and a new set to the end of the chest.
    rows.push_back(ToolChestModel::rowText(*set));
    for (const auto& tool : set->tools) rows.push_back("  " + ToolChestModel::title(*tool));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"My Tools  \u00B7  3", "  Loose", "  Pen 2", "  Pen 2", "Walls  \u00B7  2", "  Red",
                                            "  Blue", "Doors  \u00B7  1", "  Red"}));
  // The padded entry keeps its own "set" until the chest is stored.
  EXPECT_EQ(model.sets()[1]->tools[1]->entry, padded);
}

TEST(ToolChestTransfer, ImportingTheChestsOwnExportAddsNothing) {
  ToolChestModel model(false, {}, {});
  model.load({kLoose, kRed});
  // flattened gives the entries in the form an export has, so merging them back is the round trip
  // through a file.
  auto merged = model.merge(model.flattened());
  EXPECT_EQ(merged.fresh, 0u);
  EXPECT_EQ(merged.already, 2u);
  auto r = ToolChestTransfer::report(merged, {});
  EXPECT_EQ(r.title, "Nothing new to import");
  EXPECT_EQ(r.detail, "2 were already in the Tool Chest.");
}

// The store drops nulls and the chest names each entry's set trimmed: a file imported again after the
// chest was stored and read back finds its entries already there.
TEST(ToolChestTransfer, ReimportingAfterAReloadFindsEntriesWithNullsAndPaddedSetsAlreadyThere) {
  std::vector<Json> stored;
  // Both functions capture stored by reference, so it is declared before the model and outlives
  // it. Writing passes the entries through plistSafe, which removes the nulls as the real store
  // does.
  ToolChestModel model(true, [&] { return stored; }, [&](const std::vector<Json>& entries) {
    stored = *SettingsValue::plistSafe(Json(entries));
  });
  // The nulls sit at three depths: inside the style, at the top of an entry and within an array.
  // The sets are plain, padded and empty.
  const std::vector<Json> file{
      {{"name", "Red"}, {"type", "rect"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}, {"fill", nullptr}}}},
      {{"name", "Note"}, {"type", "text"}, {"set", " Walls\t"}, {"subject", nullptr}},
      {{"name", "Pen"}, {"type", "pen"}, {"set", ""}, {"dash", Json::array({4, nullptr, 2})}},
  };
  auto first = model.merge(file);
  EXPECT_EQ(first.fresh, 3u);
  ASSERT_TRUE(model.store());
  // Makes sure the test means something: if the stored entries equalled those in memory, the
  // second merge would not have to match entries with nulls to entries without them.
  ASSERT_NE(stored, model.flattened()) << "the store kept no nulls";
  model.load(stored);
  auto again = model.merge(file);
  EXPECT_EQ(again.fresh, 0u);
  EXPECT_EQ(again.already, 3u);
  EXPECT_EQ(model.flattened().size(), 3u) << "no duplicates";
  // A null is not a value: an entry that differs from a stored one in a real value is new.
  Json other = file[0];
  // In the file this fill is null and in the store it is gone. With a real colour the entry no
  // longer matches, so it is added.
  other["style"]["fill"] = "#00FF00";
  EXPECT_EQ(model.merge({other}).fresh, 1u);
}

// The same steps run with and without persistence. Loading alone writes nothing, since exactly two
// writes are expected for the two calls of store.
TEST(ToolChestTransfer, APersistingChestIsStoredAfterAMergeEvenOfNothingNewAndADemoChestNever) {
  for (bool persist : {true, false}) {
    std::vector<std::vector<Json>> writes;
    ToolChestModel model(persist, [] { return std::vector<Json>{}; },
                         [&](const std::vector<Json>& entries) { writes.push_back(entries); });
    model.load({kRed});
    model.merge({kRed});
    // store tells whether it wrote. The merge before it added nothing, yet a persisting chest is
    // written all the same.
    EXPECT_EQ(model.store(), persist);
    model.merge({kLoose});
    model.store();
    if (persist) {
      // kLoose was merged last but comes first, because the unnamed set stands ahead of the named
      // ones.
      EXPECT_EQ(writes, (std::vector<std::vector<Json>>{{kRed}, {kLoose, kRed}}));
    } else {
      EXPECT_TRUE(writes.empty());
      EXPECT_EQ(model.flattened(), (std::vector<Json>{kLoose, kRed}));
    }
  }
}

// The pairs are the fresh and the already present tools. With {3, 2} the detail is the note about
// the 2, but once there are failures their lines, joined by line breaks, take its place.
TEST(ToolChestTransfer, ReportsCountFreshToolsAndFailuresReplaceTheNote) {
  struct Case {
    ToolChestModel::Merged merged;
    std::vector<std::string> failures;
    std::string title, detail;
  } cases[] = {
      {{1, 0}, {}, "Imported 1 tool", ""},
      {{3, 2}, {}, "Imported 3 tools", "2 were already in the Tool Chest."},
      {{3, 2}, {"a.json isn't a Quova PDF Tool Chest file.", "b.btx: bad"}, "Imported 3 tools",
       "a.json isn't a Quova PDF Tool Chest file.\nb.btx: bad"},
      {{0, 0}, {}, "Nothing new to import", ""},
  };
  for (const auto& c : cases) {
    auto r = ToolChestTransfer::report(c.merged, c.failures);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.detail, c.detail);
  }
}

TEST(ToolChestTransfer, ChosenFilesSplitByExtensionInTheirOrder) {
  // The last extension decides, whatever its case: Tools.JSON is a chest file and f.json.btx a
  // tool set. The names that don't end in .json here go to the tool sets, .zip included.
  auto split = ToolChestTransfer::split({"a/Tools.JSON", "b.btx", "c.json", "d.zip", "e.bpx", "f.json.btx"});
  EXPECT_EQ(split.chestFiles, (std::vector<std::filesystem::path>{"a/Tools.JSON", "c.json"}));
  EXPECT_EQ(split.toolSetFiles, (std::vector<std::filesystem::path>{"b.btx", "d.zip", "e.bpx", "f.json.btx"}));
}

TEST(ToolChestTransfer, AConversionAddsItsToolsNotesAndSixOfItsSkippedTools) {
  ToolSetImportResult result;
  result.sets = {{"A", {kRed}}, {"B", {kLoose}}};
  result.notes = {"gone.btx: the page couldn't parse it"};
  for (int i = 1; i <= 8; ++i) result.skipped.push_back({"S" + std::to_string(i), "why"});
  std::vector<Json> incoming = {kLoose};
  std::vector<std::string> failures = {"x.json: unreadable"};
  // Appends to both lists and keeps what they hold. kLoose ends up in incoming twice, as leaving
  // out duplicates is left to the merge.
  ToolChestTransfer::takeConverted(incoming, failures, result);
  EXPECT_EQ(incoming, (std::vector<Json>{kLoose, kRed, kLoose}));
  // The count covers all 8 skipped tools although six are named. This summary is a single line
  // after the notes.
  EXPECT_EQ(failures, (std::vector<std::string>{"x.json: unreadable", "gone.btx: the page couldn't parse it",
                                                "Not imported (8): S1 (why), S2 (why), S3 (why), S4 (why), S5 (why), S6 (why)"}));
  std::vector<std::string> none;
  // A result without skipped tools must not add a "Not imported (0)" line.
  ToolChestTransfer::takeConverted(incoming, none, ToolSetImportResult{});
  EXPECT_TRUE(none.empty());
}

TEST(ToolChestTransfer, TheExportMessageWarnsOfSignaturePictures) {
  const Json picture = {{"type", "snapshot"}, {"preset", {{"image", "data:image/png;base64,AAAA"}}}};
  EXPECT_EQ(ToolChestTransfer::exportMessage({kRed}), "The whole Tool Chest, for another Quova PDF user or another computer.");
  // The warning goes on a line of its own after the usual message, and counts the pictures rather
  // than the entries: 1 of 2 here.
  EXPECT_EQ(ToolChestTransfer::exportMessage({kRed, picture}),
            "The whole Tool Chest, for another Quova PDF user or another computer.\nThis set contains 1 signature picture, "
            "which will be readable by anyone who has the file.");
}

}  // namespace
