// Changing a whole set at once: the questions and reports of set status, applied columns and flattened
// copies, which files each job concerns, and where the copies may go.
#include <gtest/gtest.h>

#include "core/sets/SetChange.hpp"
#include "core/sets/SetOps.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using namespace quova;

namespace {
// Builds a result for one file. A failed result keeps its result object and gains an error, so a
// test can check that its numbers stay out of the totals. The saved key is left out rather than
// set to false, since the column and status reports count by it.
Json setChangeResult(bool ok, Json result = Json::object(), bool saved = false) {
  Json r{{"name", "a.pdf"}, {"ok", ok}, {"result", std::move(result)}};
  if (saved) r["saved"] = true;
  if (!ok) r["error"] = "unreadable";
  return r;
}
}  // namespace

TEST(SetChangeTest, FlattenReportsCountCopiesAndMarkupsDrawnAndStaySilentAfterAnEngineFailure) {
  const Json info{{"ms", 2310}};
  // The first case adds 40, 1 and a result with no flattened key, which counts as 0: 3 copies, 41
  // markups. In the last case the failed file's 9 markups are not added, so the text says 1 copy
  // with 2 markups. The cancelled file turns the title into "stopped" but is not named among the
  // files that couldn't be processed.
  struct Case {
    std::vector<Json> results;
    std::string title;
    std::string message;
  } cases[] = {
      {{setChangeResult(true, {{"flattened", 40}}), setChangeResult(true, {{"flattened", 1}}), setChangeResult(true)},
       "Set flattened",
       "3 flattened copies with 41 markups drawn in, in \u201cFlat\u201d. The set's own files are unchanged. (2310 ms)"},
      {{setChangeResult(true, {{"flattened", 1}})}, "Set flattened",
       "1 flattened copy with 1 markup drawn in, in \u201cFlat\u201d. The set's own files are unchanged. (2310 ms)"},
      {{}, "Set flattened",
       "0 flattened copies with 0 markups drawn in, in \u201cFlat\u201d. The set's own files are unchanged. (2310 ms)"},
      {{setChangeResult(true, {{"flattened", 2}}), setChangeResult(false, {{"flattened", 9}}),
        Json{{"name", "c.pdf"}, {"ok", false}, {"cancelled", true}}},
       "Flatten Set stopped",
       "1 flattened copy with 2 markups drawn in, in \u201cFlat\u201d. The set's own files are unchanged. (2310 ms)"
       "\n\nCouldn't process 1 file: a.pdf (unreadable)"},
  };
  for (const auto& c : cases) {
    // The folder comes with a trailing slash, and filename() of such a path is empty, so the
    // report has to find the name "Flat" another way.
    auto report = SetChange::flattenReport(c.results, info, "/work/Flat/");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, c.title);
    EXPECT_EQ(report->detail, c.message);
  }
  // An error in info gives no report at all. That differs from the empty result list above, which
  // without an error still reports 0 copies.
  EXPECT_FALSE(SetChange::flattenReport({}, Json{{"ms", 3}, {"error", "engine gone"}}, "/work/Flat"));
  EXPECT_FALSE(SetChange::statusReport("Accepted", {}, Json{{"error", "engine gone"}}));
  EXPECT_FALSE(SetChange::columnsReport({}, Json{{"error", "engine gone"}}));
}

TEST(SetChangeTest, StatusAsksForTheSelectionSendsNoneAsNullAndReportsChangedMarkups) {
  // b.pdf is in the selection with no ids, so it adds neither a markup nor a file to the question.
  EXPECT_EQ(SetChange::statusQuestion({{"/s/a.pdf", {"m1"}}, {"/s/b.pdf", {}}}), "Set the status of 1 markup in 1 file?");
  EXPECT_EQ(SetChange::statusQuestion({{"/s/a.pdf", {"m1", "m2"}}, {"/s/b.pdf", {"m3"}}}),
            "Set the status of 3 markups in 2 files?");
  EXPECT_TRUE(SetChange::reduced({{"/s/a.pdf", {}}}).empty());
  // A row without _file belongs to the open file, and one with _file to the file it names. The
  // last row has no id, so it selects nothing.
  const Json rows[] = {Json{{"id", "m1"}}, Json{{"id", "m7"}, {"_file", "/s/b.pdf"}}, Json{{"id", "m2"}},
                       Json{{"_file", "/s/b.pdf"}}};
  const std::vector<const Json*> rowsSelected{&rows[0], &rows[1], &rows[2], &rows[3]};
  using Selection = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(SetChange::selectionByFile(rowsSelected, std::string("/s/a.pdf")),
            (Selection{{"/s/a.pdf", {"m1", "m2"}}, {"/s/b.pdf", {"m7"}}}));
  // With no open file, m1 and m2 have no file to go under and are dropped; m7 names its own and
  // stays.
  EXPECT_EQ(SetChange::selectionByFile(rowsSelected, std::nullopt), (Selection{{"/s/b.pdf", {"m7"}}}));
  // None is the word shown to the user. The engine gets an explicit null under the status key, not
  // a missing key and not the text.
  EXPECT_EQ(SetChange::statusArgs("None"), (Json{{"status", nullptr}}));
  EXPECT_EQ(SetChange::statusArgs("Accepted"), (Json{{"status", "Accepted"}}));

  const std::vector<fs::path> files{"/s/a.pdf", "/s/b.pdf", "/s/c.pdf"};
  const std::vector<fs::path> selected{"/s/a.pdf", "/s/c.pdf"};
  // A file is kept when it is in the set and has at least one id: b.pdf has none, and /gone.pdf is
  // not in the list.
  EXPECT_EQ(SetChange::selectedFiles(files, {{"/s/c.pdf", {"x"}}, {"/s/a.pdf", {"y"}}, {"/s/b.pdf", {}}, {"/gone.pdf", {"z"}}}),
            selected);

  // The file count follows saved, so the second result, with 0 changed, is not one of the 2 files.
  // The third is saved and counts as a file, but its "3" is text, not a number, and adds nothing:
  // 2 markups in 2 files.
  auto report = SetChange::statusReport(
      "None",
      {setChangeResult(true, {{"changed", 2}}, true), setChangeResult(true, {{"changed", 0}}),
       setChangeResult(true, {{"changed", "3"}}, true)},
      Json{{"ms", 812}});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->title, "Status set");
  EXPECT_EQ(report->detail, "None on 2 markups in 2 files, each saved. (812 ms)");
}

TEST(SetChangeTest, ColumnsAskWithTheNamesSendDefinitionsWithoutKeysAndReportFilesUpdated) {
  const std::vector<Json> two{{{"key", "c1"}, {"name", "Cost"}, {"type", "number"}}, {{"key", "c2"}, {"name", "Trade"}}};
  // The 3 is the size of the whole set including the source file, so the question speaks of the
  // other 2.
  auto asked = SetChange::columnsQuestion(two, 3, fs::path("/s/A-101.pdf"));
  EXPECT_EQ(asked.title, "Apply 2 columns to the other 2 files?");
  EXPECT_TRUE(asked.detail.starts_with("\u201cCost\u201d, \u201cTrade\u201d from A-101.pdf, with their types"));
  auto one = SetChange::columnsQuestion({two[0]}, 2, std::nullopt);
  EXPECT_EQ(one.title, "Apply 1 column to the other 1 file?");
  EXPECT_TRUE(one.detail.starts_with("\u201cCost\u201d from this file,"));
  // The key is taken out because columns are matched by name in the other files. Trade has no
  // type, and none is made up for it.
  EXPECT_EQ(SetChange::columnsArgs(two),
            (Json{{"columns", Json::array({Json{{"name", "Cost"}, {"type", "number"}}, Json{{"name", "Trade"}}})}}));

  // Saved files count as updated and the remaining successful ones as already having the columns.
  // When that second number is 0 its clause is left out, as the last case shows, where the
  // cancelled file counts as neither.
  struct Case {
    std::vector<Json> results;
    std::string title;
    std::string message;
  } cases[] = {
      {{setChangeResult(true, {}, true), setChangeResult(true, {}, true), setChangeResult(true)},
       "Columns applied",
       "2 files updated and saved, 1 already had these columns. Columns are matched by name; each file's own other "
       "columns stay after them. (850 ms)"},
      {{setChangeResult(true), setChangeResult(true)}, "Columns applied",
       "0 files updated and saved, 2 already had these columns. Columns are matched by name; each file's own other "
       "columns stay after them. (850 ms)"},
      {{setChangeResult(true, {}, true), Json{{"name", "b.pdf"}, {"ok", false}, {"cancelled", true}}},
       "Apply Columns stopped",
       "1 file updated and saved. Columns are matched by name; each file's own other columns stay after them. (850 ms)"},
  };
  for (const auto& c : cases) {
    auto report = SetChange::columnsReport(c.results, Json{{"ms", 850}});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, c.title);
    EXPECT_EQ(report->detail, c.message);
  }
}

TEST(SetChangeTest, ColumnsLeaveOutTheOpenFileUnderAnySpellingOfItsPath) {
  test::TempFolder dir("quova-setchange");
  const fs::path a = dir.write("Set/a.pdf", "%PDF");
  const fs::path b = dir.write("Set/b.pdf", "%PDF");
  fs::create_directory_symlink(dir / "Set", dir / "Link");
  const std::vector<fs::path> files{a, b};
  const std::vector<fs::path> others{b};
  // The folder sub is never created under Set, so the comparison has to cope with a path part that
  // doesn't exist, as well as with the symlinked folder.
  for (const fs::path& open : {a, dir / "Set/./sub/../a.pdf", dir / "Link/a.pdf"})
    EXPECT_EQ(SetChange::columnTargets(files, open), others) << open;
  EXPECT_EQ(SetChange::columnTargets(files, std::nullopt), files);
}

TEST(SetChangeTest, CopiesGoOutsideTheRealSetFolderIntoTheSetsSubFolders) {
  test::TempFolder dir("quova-setchange");
  const fs::path set = dir / "Set A";
  dir.write("Set A/a.pdf", "%PDF");
  dir.write("Set A/sub/b.pdf", "%PDF");
  // This name begins with the set folder's own name, so the check must compare whole path parts; a
  // plain text prefix would refuse it.
  fs::create_directories(dir / "Set A copy");
  fs::create_directory_symlink(set, dir / "To the set");
  // The chosen folder need not exist yet: "new folder" is refused and "Elsewhere" accepted without
  // either being on disk. A link into the set is refused because its target counts, not its
  // spelling.
  struct Case {
    fs::path chosen;
    bool refused;
  } cases[] = {
      {set, true},
      {dir / "Set A/", true},
      {dir / "Set A/sub", true},
      {dir / "Set A/new folder", true},
      {dir / "To the set", true},
      {dir / "To the set/sub", true},
      {dir / "Set A copy", false},
      {dir / "Elsewhere", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SetChange::insideSet(c.chosen, set), c.refused) << c.chosen;

  const fs::path flat = dir / "Set A copy";
  // Paths below the set keep their sub folder. outside.pdf has no place below the set, so just its
  // file name is used, at the top of the target.
  auto outputs = SetChange::flattenOutputs({set / "a.pdf", set / "sub/b.pdf", dir / "outside.pdf"}, set, flat);
  EXPECT_EQ(outputs, (std::vector<fs::path>{flat / "a.pdf", flat / "sub/b.pdf", flat / "outside.pdf"}));
  // The count looks at the disk at the time of the call, so the same list gives 0 before the old
  // copy is written and 1 after.
  EXPECT_EQ(SetChange::existing(outputs), 0u);
  dir.write("Set A copy/sub/b.pdf", "old");
  EXPECT_EQ(SetChange::existing(outputs), 1u);
  EXPECT_EQ(SetChange::replaceQuestion(1, flat).title, "Replace 1 existing file?");
  EXPECT_EQ(SetChange::replaceQuestion(3, flat).title, "Replace 3 existing files?");
}
