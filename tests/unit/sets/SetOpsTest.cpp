// The set's shared texts and names, its progress line, the file models built from the engine's
// answers, and the set's index file: freshness, what it holds, and reading it back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include "core/sets/SetIndex.hpp"
#include "core/sets/SetModels.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/SetProgressState.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;

TEST(SetOpsTest, RelativeNamesCompareTheFolderWithATrailingSlash) {
  // The folder is given without a slash here and with one on the next line; both must cut cleanly,
  // leaving no slash at the front.
  EXPECT_EQ(SetOps::relative("/a/set/sub/x.pdf", "/a/set"), "sub/x.pdf");
  EXPECT_EQ(SetOps::relative("/a/set/x.pdf", "/a/set/"), "x.pdf");
  // The text /a/setb begins with /a/set but is another folder. With the slash added the prefix no
  // longer matches, and the result falls back to the bare file name.
  EXPECT_EQ(SetOps::relative("/a/setb/x.pdf", "/a/set"), "x.pdf");
  // Dot segments are resolved before the comparison, so sub/../y.pdf comes out as y.pdf.
  EXPECT_EQ(SetOps::relative("/a/set/./sub/../y.pdf", "/a/set"), "y.pdf");
  EXPECT_EQ(SetOps::relativeName("/a/set/sub/x.pdf", std::nullopt), "x.pdf");
  EXPECT_EQ(SetOps::plural(1, "file"), "1 file");
  EXPECT_EQ(SetOps::plural(0, "file"), "0 files");
  EXPECT_EQ(SetOps::plural(3, "file"), "3 files");
}

TEST(SetOpsTest, FailuresListTheFirstFiveFailedFilesAndLeaveOutCancelledOnes) {
  auto failed = [](const std::string& name) { return Json{{"name", name}, {"ok", false}, {"error", "bad " + name}}; };
  struct Case {
    std::vector<Json> results;
    std::string want;
  };
  // Six failures are one more than the message lists: the count still says 6, the names stop at
  // A-105.pdf and an ellipsis marks the rest.
  std::vector<Json> six;
  for (int i = 1; i <= 6; ++i) six.push_back(failed("A-10" + std::to_string(i) + ".pdf"));
  // A failed result without a name or an error is still counted, shown as a question mark and the
  // word error. A cancelled one is left out even though its ok is false, so a run that was only
  // cancelled gives no text at all.
  const Case cases[] = {
      {{Json{{"name", "A.pdf"}, {"ok", true}}}, ""},
      {{failed("A-101.pdf")}, "\n\nCouldn't process 1 file: A-101.pdf (bad A-101.pdf)"},
      {{failed("A-101.pdf"), failed("A-102.pdf")},
       "\n\nCouldn't process 2 files: A-101.pdf (bad A-101.pdf); A-102.pdf (bad A-102.pdf)"},
      {{Json{{"ok", false}}}, "\n\nCouldn't process 1 file: ? (error)"},
      {{Json{{"name", "C.pdf"}, {"ok", false}, {"cancelled", true}}}, ""},
      {six,
       "\n\nCouldn't process 6 files: A-101.pdf (bad A-101.pdf); A-102.pdf (bad A-102.pdf); A-103.pdf (bad "
       "A-103.pdf); A-104.pdf (bad A-104.pdf); A-105.pdf (bad A-105.pdf) …"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetOps::failures(c.results), c.want);
  EXPECT_TRUE(SetOps::cancelled({Json{{"ok", true}}, Json{{"cancelled", true}}}));
  // The flag has to be the boolean; the string "true" does not count as cancelled.
  EXPECT_FALSE(SetOps::cancelled({Json{{"cancelled", "true"}}}));
  EXPECT_EQ(SetOps::saveFailed("/set/A-101.pdf"), "couldn't save \u201cA-101.pdf\u201d first; nothing was done");
}

TEST(SetOpsTest, OnlyAnArrayOfObjectsIsAResultList) {
  EXPECT_EQ(SetOps::parseArray(R"([{"key":"a"},{"key":"b"}])").size(), 2u);
  // One element that is not an object empties the whole list; the good ones are not kept.
  EXPECT_TRUE(SetOps::parseArray(R"([{"key":"a"}, 3])").empty());
  // An object that wraps its list under results is not unwrapped here.
  EXPECT_TRUE(SetOps::parseArray(R"({"results":[]})").empty());
  EXPECT_TRUE(SetOps::parseArray("not json").empty());
  EXPECT_EQ(SetOps::isoMillis(1741064767.89), "2025-03-04T05:06:07.890Z");
  // 999.6 ms rounds to 1000, which has to carry into the seconds and not appear as a fourth digit.
  EXPECT_EQ(SetOps::isoMillis(0.9996), "1970-01-01T00:00:01.000Z");
}

TEST(SetOpsTest, StampsCarryTheFileSystemsNanoseconds) {
  quova::test::TempFolder dir;
  auto file = dir.write("A.pdf", "12345");
  // The first entry is the access time, left alone by UTIME_OMIT; the second sets the modification
  // time, the one a stamp reports.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  auto stamp = SetOps::stamp(file);
  // Near 1.7 billion a double moves in steps of about 0.24 microseconds, so the nanoseconds cannot
  // be compared exactly; whole seconds would still fail this tolerance.
  EXPECT_NEAR(stamp.mtime, 1700000000.123456789, 1e-6);
  EXPECT_EQ(stamp.size, 5);
  // A missing file yields a zero stamp instead of an error.
  auto none = SetOps::stamp(dir / "missing.pdf");
  EXPECT_EQ(none.mtime, 0);
  EXPECT_EQ(none.size, 0);
}

TEST(SetOpsTest, TheProgressLineFollowsCountsPlacesAndCancel) {
  struct Case {
    std::vector<Json> messages;
    std::string want;
    long long barMax;
    long long barValue;
  };
  const Json counts15 = {{"op", "flatten"}, {"done", 1}, {"total", 5}};
  // The done value counts finished files, so 2 of 12 reads as file 3, and done equal to total
  // reads as finishing. The op of a counts message can change the wording, as sheets and clouds
  // show; without one the verb given to the constructor is used. In a step message the op picks
  // the unit, markup or sheet. Before any counts the bar stands at 0 of 1, so its maximum is not
  // zero.
  const Case cases[] = {
      {{}, "Flattening the set…", 1, 0},
      {{Json{{"done", 12}, {"total", 12}}}, "Finishing…", 12, 12},
      {{Json{{"done", 0}, {"total", 1}}}, "Flattening file 1 of 1…", 1, 0},
      {{Json{{"op", "sheets"}, {"done", 0}, {"total", 1}}}, "Reading sheet numbers: file 1 of 1…", 1, 0},
      {{Json{{"op", "clouds"}, {"done", 2}, {"total", 12}}}, "Clouding file 3 of 12…", 12, 2},
      {{counts15, Json{{"op", "flatten"}, {"step", 3}, {"steps", 8}, {"file", "A-101.pdf"}}},
       "Flattening file 2 of 5: A-101.pdf, markup 3 of 8…", 5, 1},
      {{counts15, Json{{"op", "compare"}, {"step", 3}, {"steps", 8}, {"file", "A-101.pdf"}}},
       "Flattening file 2 of 5: A-101.pdf, sheet 3 of 8…", 5, 1},
      // A place within a file before any counts is ignored.
      {{Json{{"op", "x"}, {"step", 3}, {"steps", 8}, {"file", "A-101.pdf"}}}, "Flattening the set…", 1, 0},
  };
  for (const auto& c : cases) {
    // A state remembers earlier messages, which is why the step cases send counts first and each
    // case gets a new object.
    SetProgressState state("Flattening the set", "Flattening", 0);
    for (const auto& m : c.messages) state.update(m);
    EXPECT_EQ(state.label(), c.want);
    EXPECT_EQ(state.barMaximum(), c.barMax) << c.want;
    EXPECT_EQ(state.barValue(), c.barValue) << c.want;
  }
  // A total passed to the constructor sizes the bar before the first message arrives.
  SetProgressState state("Flattening the set", "Flattening", 12);
  EXPECT_EQ(state.barMaximum(), 12);
  state.stop();
  // Counts that still arrive after stop must not replace the stopping text.
  state.update(Json{{"done", 3}, {"total", 12}});
  EXPECT_EQ(state.label(), "Stopping after this file…");
}

TEST(SetOpsTest, AFileModelKeepsListedMarkupsLabelsTitlesAndRevisions) {
  // The third page has no index: it counts as a sheet but cannot be given a label. The second
  // markup has an unknown type and a blank subject and is dropped; the third is also unknown but
  // has a subject, so it stays.
  Json entry = {{"result",
                 {{"pages",
                   {{{"index", 0}, {"label", ""}, {"title", ""}, {"rev", "B"}},
                    {{"index", 1}, {"label", "A-102"}, {"title", "Plan"}},
                    {{"label", "no index"}}}},
                  {"markups",
                   {{{"id", "a"}, {"type", "square"}},
                    {{"id", "b"}, {"type", "unknown"}, {"subject", "  "}},
                    {{"id", "c"}, {"type", "unknown"}, {"subject", "Stamp"}}}},
                  {"columns", {{{"key", "col0"}, {"name", "Cost"}}}},
                  {"revision", "3"}}}};
  auto rows = SetModels::fromResult("/set/A-101.pdf", entry, std::nullopt, {10.5, 99});
  EXPECT_EQ(rows.name, "A-101.pdf");
  EXPECT_EQ(rows.sheets, 3);
  // An empty label is kept as an entry, while the empty title of the same page is left out of
  // titles below.
  EXPECT_EQ(rows.labels, (std::map<std::int64_t, std::string>{{0, ""}, {1, "A-102"}}));
  EXPECT_EQ(rows.titles, (std::map<std::int64_t, std::string>{{1, "Plan"}}));
  EXPECT_EQ(rows.revs, (std::map<std::int64_t, std::string>{{0, "B"}}));
  ASSERT_EQ(rows.markups.size(), 2u);
  EXPECT_EQ(rows.markups[1]["id"], "c");
  EXPECT_EQ(rows.columns.size(), 1u);
  EXPECT_EQ(rows.revision, "3");
  EXPECT_FALSE(rows.error);

  // A result without pages is an empty model, not a failure.
  auto bare = SetModels::fromResult("/set/B.pdf", Json{{"result", Json::object()}}, std::nullopt, {});
  EXPECT_EQ(bare.sheets, 0);
  EXPECT_TRUE(bare.labels.empty());
  auto failed = SetModels::fromResult("/set/C.pdf", Json::object(), std::string("engine gone"), {});
  EXPECT_EQ(failed.error, "engine gone");
}

TEST(SetOpsTest, AModelIsStaleWhenMissingFailedOrItsStampMovedPastHalfAMillisecond) {
  // The model's stamp equals the one compared with, so each check below changes a single thing.
  SetFileRows model;
  model.mtime = 100.0;
  model.size = 10;
  EXPECT_TRUE(SetModels::stale(nullptr, {100.0, 10}));
  EXPECT_FALSE(SetModels::stale(&model, {100.0004, 10}));
  // 0.9 ms is past the limit, while the 0.4 ms above still passes.
  EXPECT_TRUE(SetModels::stale(&model, {100.0009, 10}));
  EXPECT_TRUE(SetModels::stale(&model, {100.0, 11}));
  model.error = "unreadable";
  // The stamp matches again here, so only the error makes the model stale; a failed file is not
  // taken as up to date.
  EXPECT_TRUE(SetModels::stale(&model, {100.0, 10}));
}

TEST(SetOpsTest, AnIndexEntryIsFreshWithinAMillisecondWithItsSizeAndAnIntegerCount) {
  struct Case {
    Json entry;
    std::optional<long long> want;
  };
  // The limit is wider than for a model: 0.9 ms passes here and 2 ms does not. A missing size, a
  // count given as text or as 4.5, and an entry with an error and no count all give nothing.
  const Case cases[] = {
      {{{"markups", 4}, {"mtime", 100.0009}, {"size", 10}}, 4},
      {{{"markups", 4}, {"mtime", 100.002}, {"size", 10}}, std::nullopt},
      {{{"markups", 4}, {"mtime", 100.0}, {"size", 11}}, std::nullopt},
      {{{"markups", 4}, {"mtime", 100.0}}, std::nullopt},
      {{{"markups", "4"}, {"mtime", 100.0}, {"size", 10}}, std::nullopt},
      {{{"markups", 4.5}, {"mtime", 100.0}, {"size", 10}}, std::nullopt},
      {{{"error", "unreadable"}, {"mtime", 100.0}, {"size", 10}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SetIndex::freshCount(c.entry, {100.0, 10}), c.want) << c.entry.dump();
}

TEST(SetOpsTest, TheIndexHoldsEachFilesCountsAndIsReadBackByPath) {
  quova::test::TempFolder dir;
  const fs::path folder = dir.path() / "Tower";
  SetFileRows a;
  a.path = (folder / "sub" / "A.pdf").string();
  a.name = "A.pdf";
  // One markup has a status, one lacks the key and one has it empty; the last two are both counted
  // under None, giving 1 and 2.
  a.markups = {Json{{"id", "1"}, {"status", "Accepted"}}, Json{{"id", "2"}}, Json{{"id", "3"}, {"status", ""}}};
  a.sheets = 2;
  a.mtime = 1741064767.89;
  a.size = 1234;
  SetFileRows b;
  b.path = (folder / "B.pdf").string();
  b.name = "B.pdf";
  b.error = "unreadable";
  // Totals are matched to the files by position. There is one row for two files, so the second
  // file must end up with an empty array.
  std::vector<std::vector<Json>> totals = {{Json{{"kind", "length"}, {"n", 2}, {"text", "3 ft"}, {"unit", "ft"}}}};
  Json index = SetIndex::build(folder, {&a, &b}, totals, 1741064767.89);
  EXPECT_EQ(index["version"], 1);
  EXPECT_EQ(index["folder"], "Tower");
  EXPECT_EQ(index["markups"], 3);
  EXPECT_EQ(index["updated"], "2025-03-04T05:06:07.890Z");
  const Json& first = index["files"][0];
  EXPECT_EQ(first["path"], "sub/A.pdf");
  EXPECT_EQ(first["status"], (Json{{"Accepted", 1}, {"None", 2}}));
  // The unit is not carried into the index; the text already includes it.
  EXPECT_EQ(first["totals"], (Json::array({Json{{"kind", "length"}, {"n", 2}, {"text", "3 ft"}}})));
  EXPECT_EQ(first["modified"], "2025-03-04T05:06:07.890Z");
  EXPECT_EQ(first["markups"], 3);
  const Json& second = index["files"][1];
  // A failed file has an error in place of a count, so freshCount finds no count to reuse for it.
  EXPECT_FALSE(second.contains("markups"));
  EXPECT_EQ(second["error"], "unreadable");
  EXPECT_EQ(second["totals"], Json::array());

  // Nothing above created the Tower folder, so write has to make the folders it needs.
  ASSERT_TRUE(SetIndex::write(folder, index));
  auto read = SetIndex::read(folder);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read["sub/A.pdf"]["markups"], 3);
  // The modification time must survive the trip through the file closely enough to still count as
  // fresh.
  EXPECT_EQ(SetIndex::freshCount(read["sub/A.pdf"], {a.mtime, a.size}), 3);

  Json empty = SetIndex::build(folder, {}, {}, 0);
  EXPECT_EQ(empty["files"], Json::array());
  EXPECT_EQ(empty["markups"], 0);
  EXPECT_TRUE(SetIndex::parse("[1,2]").empty());
  EXPECT_TRUE(SetIndex::parse(R"({"files":{"path":"a"}})").empty());
  // An entry whose path is not a string is skipped, and of two entries with the same path the
  // later one wins, hence 2.
  EXPECT_EQ(SetIndex::parse(R"({"files":[{"path":"a","n":1},{"path":3},{"path":"a","n":2}]})").at("a")["n"], 2);
  EXPECT_TRUE(SetIndex::read(dir.path() / "nowhere").empty());
}
