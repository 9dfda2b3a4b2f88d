// Renaming a set's drawings from their first sheets: names, the plan, the move with side files on
// temporary folders, the set's own files re-keyed, the log and its one undo, and the texts.
#include "core/sets/RenameFiles.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::readFile;
using quova::test::TempFolder;
using quova::test::writeFile;

namespace {

// Creates the parent folders first, as the tests write straight into hidden folders that do not
// exist yet.
void renameTestWrite(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  writeFile(file, text);
}

// A missing file reads as a marker text, so a comparison fails with a readable message instead of
// an exception.
std::string renameTestRead(const fs::path& file) { return readFile(file).value_or("<missing>"); }

// The plan of sources in /Set with a listing of these names.
std::vector<RenameRow> renameTestPlan(const std::vector<RenameSource>& sources, const std::vector<std::string>& names,
                                      std::string_view pattern = RenameFiles::defaultPattern) {
  // The listing function returns the same names for whatever folder it is asked about, so the plan
  // can be tested without files on disk.
  return RenameFiles::plan(sources, pattern, [names](const fs::path&) { return names; });
}

// Puts each row into one line, "status name (reason)", so that a whole plan compares as a list of
// strings.
std::vector<std::string> renameTestStatuses(const std::vector<RenameRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows)
    out.push_back(std::string(RenameFiles::statusName(row.status)) + " " + row.to.filename().string() +
                  (row.reason.empty() ? "" : " (" + row.reason + ")"));
  return out;
}

// Makes a row that is ready to move without going through the plan, so the apply tests can also
// use rows whose source does not exist.
RenameRow renameTestRow(const fs::path& from, const fs::path& to) {
  return RenameRow{from, to, RenameStatus::rename, "", "", "", ""};
}

}  // namespace

TEST(RenameFiles, CleaningMakesALegalName) {
  struct Case {
    std::string in, want;
  };
  // Runs of blanks, tabs and line breaks become one space, forbidden characters and the zero-width
  // space become hyphens, and the bell character is dropped. Blanks, dots, hyphens and underscores
  // are then trimmed at both ends, so "///" ends up empty. Names that Windows reserves for devices
  // get an underscore: con and com3 do, but COM0, COM10 and CONSOLE are ordinary names.
  for (const auto& c : std::vector<Case>{
           {"Floor plan / level 2", "Floor plan - level 2"},
           {"A:B", "A-B"},
           {"  Plan\tof\n\nlevel  2 ", "Plan of level 2"},
           {"a*b?c\"d<e>f|g\\h", "a-b-c-d-e-f-g-h"},
           {"zero\u200Bwidth", "zero-width"},
           {"bell\x07", "bell"},
           {"///", ""},
           {"..", ""},
           {"CON", "CON_"},
           {"con", "con_"},
           {"com3", "com3_"},
           {"COM0", "COM0"},
           {"COM10", "COM10"},
           {"CONSOLE", "CONSOLE"},
           {"_-. Plan ._-", "Plan"},
       })
    EXPECT_EQ(RenameFiles::clean(c.in), c.want) << c.in;

  // 200 characters cut to at most 180, ending in none of blank, dot, hyphen and underscore.
  const std::string cut = RenameFiles::clean(std::string(178, 'x') + " -" + std::string(20, 'y'));
  // The cut at 180 keeps the 178 x and the " -" behind them, so the ends have to be trimmed after
  // the cut to arrive at 178.
  EXPECT_EQ(cut, std::string(178, 'x'));
  // An accented letter written as two code points counts as one character and is never split.
  std::string accented;
  // Each round adds one byte for the e and two for the combining accent.
  for (int i = 0; i < 200; ++i) accented += "e\u0301";
  // 180 characters of three bytes make 540 bytes. A limit counted in bytes or code points would
  // give a smaller size.
  EXPECT_EQ(RenameFiles::clean(accented).size(), 180u * 3);
}

TEST(RenameFiles, PatternsFillTheirTokensWithoutRegardToCase) {
  struct Case {
    std::string pattern, want;
  };
  // An opening brace without its closing one stays as plain text, and a token may be used more
  // than once. {file} stands for the old name.
  for (const auto& c : std::vector<Case>{
           {"{number} - {title}", "A-101 - Plan"},
           {"{NUMBER} {Title}", "A-101 Plan"},
           {"{Number", "{Number"},
           {"{number}_{rev} ({file})", "A-101_C (old name)"},
           {"{number}{number}", "A-101A-101"},
       })
    EXPECT_EQ(RenameFiles::expand(c.pattern, "A-101", "Plan", "C", "old name"), c.want) << c.pattern;
  // A value holding a later token has it filled too.
  EXPECT_EQ(RenameFiles::expand("{number}", "{title}", "Plan", "", "f"), "Plan");
}

TEST(RenameFiles, ALongNameLeavesRoomForTheLongestSideFileIn255Bytes) {
  // Three bytes per character: 180 characters are 540 bytes, far over the file system's 255.
  std::string title;
  // Gives 120 characters in 360 bytes. With "A-1 - " in front that is 126 characters, below the
  // limit of 180, so it is the limit in bytes that has to shorten this name.
  for (int i = 0; i < 120; ++i) title += "\u5e73";
  auto rows = renameTestPlan({{"/Set/a.pdf", "A-1", title, ""}}, {"a.pdf"});
  ASSERT_EQ(rows[0].status, RenameStatus::rename);
  const std::string name = rows[0].to.filename().string();
  // The drawing's name must leave room for its side files, which add a suffix to the full name. A
  // name that just fitted by itself would make their move fail.
  EXPECT_LE(name.size() + RenameFiles::longestSideSuffix.size(), RenameFiles::maxNameBytes);
  // One more character of three bytes would go over the limit, so no room is given away.
  EXPECT_GT(name.size() + RenameFiles::longestSideSuffix.size() + 3, RenameFiles::maxNameBytes) << "cut no shorter";
  EXPECT_TRUE(name.ends_with("\u5e73.pdf")) << "cut between characters";
}

// Each row gives the drawings, the folder's entries and a pattern, and expects one line per
// drawing in the order of the sources. Rows that stay are listed too, with the reason where there
// is one.
TEST(RenameFiles, ThePlanSaysWhatHappensToEachFileAndWhy) {
  struct Case {
    const char* what;
    std::vector<RenameSource> sources;
    std::vector<std::string> names;  // the folder's entries
    std::string pattern;
    std::vector<std::string> want;
  };
  const std::string p{RenameFiles::defaultPattern};
  const std::string outside = "A file with this name is already in the folder";
  // Names are compared without letter case, so x.PDF blocks X.pdf, though a drawing never blocks
  // its own change of case. A name that another drawing gives up is free, which allows chains and
  // swaps. The check has to repeat: with A to B, B to C and a foreign C.pdf, the first pass stops
  // B, and then B.pdf stays and blocks A as well.
  for (const auto& c : std::vector<Case>{
           {"renamed, already named, no number",
            {{"/Set/a.pdf", "A-1", "Plan", ""}, {"/Set/A-2 - Roof.pdf", "A-2", "Roof", ""}, {"/Set/c.pdf", "", "X", ""}},
            {"a.pdf", "A-2 - Roof.pdf", "c.pdf"},
            p,
            {"rename A-1 - Plan.pdf", "same A-2 - Roof.pdf", "nonumber c.pdf (No sheet number)"}},
           {"a pattern that cleans to nothing keeps the name",
            {{"/Set/a.pdf", "A-1", "Plan", ""}},
            {"a.pdf"},
            "///",
            {"same a.pdf"}},
           {"extension kept as it is, none stays none",
            {{"/Set/plan.PDF", "A-1", "", ""}, {"/Set/noext", "A-2", "", ""}},
            {"plan.PDF", "noext"},
            "{number}",
            {"rename A-1.PDF", "rename A-2"}},
           {"a change of letter case only",
            {{"/Set/a-101.pdf", "A-101", "", ""}},
            {"a-101.pdf"},
            "{number}",
            {"rename A-101.pdf"}},
           {"two names differing only in case",
            {{"/Set/a.pdf", "A-101", "Plan", ""}, {"/Set/b.pdf", "a-101", "plan", ""}},
            {"a.pdf", "b.pdf"},
            p,
            {"conflict A-101 - Plan.pdf (Two files would get this name)",
             "conflict a-101 - plan.pdf (Two files would get this name)"}},
           {"a file outside the set, and a set file that stays",
            {{"/Set/a.pdf", "X", "", ""}, {"/Set/b.pdf", "", "", ""}, {"/Set/c.pdf", "b", "", ""}},
            {"a.pdf", "b.pdf", "c.pdf", "x.PDF"},
            "{number}",
            {"conflict X.pdf (" + outside + ")", "nonumber b.pdf (No sheet number)", "conflict b.pdf (" + outside + ")"}},
           {"a chain blocked by an outside file conflicts in two passes",
            {{"/Set/A.pdf", "B", "", ""}, {"/Set/B.pdf", "C", "", ""}},
            {"A.pdf", "B.pdf", "C.pdf"},
            "{number}",
            {"conflict B.pdf (" + outside + ")", "conflict C.pdf (" + outside + ")"}},
           {"a chain and a swap plan without conflict",
            {{"/Set/A.pdf", "B", "", ""}, {"/Set/B.pdf", "C", "", ""}, {"/Set/X.pdf", "Y", "", ""}, {"/Set/Y.pdf", "X", "", ""}},
            {"A.pdf", "B.pdf", "X.pdf", "Y.pdf"},
            "{number}",
            {"rename B.pdf", "rename C.pdf", "rename Y.pdf", "rename X.pdf"}},
       })
    EXPECT_EQ(renameTestStatuses(renameTestPlan(c.sources, c.names, c.pattern)), c.want) << c.what;

  // The path is normalised before use, so "/Set/./sub/../c.pdf" becomes "/Set/c.pdf". A row that
  // stays has the same path on both sides.
  auto rows = renameTestPlan({{"/Set/./sub/../c.pdf", "", "T", "R"}}, {"c.pdf"});
  EXPECT_EQ(rows[0].from, fs::path("/Set/c.pdf"));
  EXPECT_EQ(rows[0].to, rows[0].from);
  EXPECT_EQ(RenameFiles::statusText(rows[0]), "No sheet number, stays");
}

TEST(RenameFiles, ASwapMovesBothDrawingsWithTheirSideFiles) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  renameTestWrite(set / "A.pdf", "drawing A");
  renameTestWrite(set / "B.pdf", "drawing B");
  // Side files carry the drawing's full name with more behind it and lie in the hidden folder or
  // its text-index folder. The sync queue is a folder and moves as one item.
  renameTestWrite(set / ".quova/A.pdf.log.jsonl", "log A");
  renameTestWrite(set / ".quova/A.pdf.sync-queue/1.json", "queue A");
  renameTestWrite(set / ".quova/text-index/A.pdf.json", "index A");
  renameTestWrite(set / ".quova/B.pdf.bak", "backup B");
  // Begins with "A.pdf" but not with "A.pdf.", so it belongs to another drawing. Matching by the
  // bare name would take it along.
  renameTestWrite(set / ".quova/A.pdfx.log.jsonl", "not A's");

  // Each target is the other's source, so neither can move directly. Everything goes to temporary
  // names first, and from there to the new ones.
  auto out = RenameFiles::apply(set, {renameTestRow(set / "A.pdf", set / "B.pdf"), renameTestRow(set / "B.pdf", set / "A.pdf")},
                                "{number}");
  // The message is evaluated on failure only, so front() is not called on an empty list.
  EXPECT_TRUE(out.errors.empty()) << out.errors.front();
  EXPECT_EQ(out.files.size(), 2u);
  // Three items of A and one of B; the queue folder counts once, whatever it holds.
  EXPECT_EQ(out.sidecars.size(), 4u);
  EXPECT_EQ(renameTestRead(set / "B.pdf"), "drawing A");
  EXPECT_EQ(renameTestRead(set / "A.pdf"), "drawing B");
  EXPECT_EQ(renameTestRead(set / ".quova/B.pdf.log.jsonl"), "log A");
  EXPECT_EQ(renameTestRead(set / ".quova/B.pdf.sync-queue/1.json"), "queue A");
  EXPECT_EQ(renameTestRead(set / ".quova/text-index/B.pdf.json"), "index A");
  EXPECT_EQ(renameTestRead(set / ".quova/A.pdf.bak"), "backup B");
  EXPECT_EQ(renameTestRead(set / ".quova/A.pdfx.log.jsonl"), "not A's");
  // The temporary names contain this text. The walk includes the hidden folders, where the side
  // files pass through the same step.
  for (const auto& entry : fs::recursive_directory_iterator(set))
    EXPECT_EQ(entry.path().filename().string().find(".quova-rename-"), std::string::npos) << entry.path();

  // The log holds the drawings only, by their paths in the set.
  EXPECT_EQ(RenameFiles::readLog(set),
            (std::vector<std::pair<std::string, std::string>>{{"A.pdf", "B.pdf"}, {"B.pdf", "A.pdf"}}));
  const Json log = Json::parse(renameTestRead(RenameFiles::logURL(set)));
  EXPECT_EQ(log["version"], 1);
  EXPECT_EQ(log["pattern"], "{number}");
  // The time is in UTC with milliseconds. Its value changes with each run, so the form alone is
  // checked.
  EXPECT_TRUE(std::regex_match(log["at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

TEST(RenameFiles, AFailureOnTheThirdTemporaryMovePutsEverythingBackAndLogsNothing) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  renameTestWrite(set / "A.pdf", "A");
  renameTestWrite(set / ".quova/A.pdf.log.jsonl", "log A");
  // An earlier log is put in place to show that a failed rename does not overwrite it, and with it
  // the undo of the rename before.
  renameTestWrite(RenameFiles::logURL(set), R"({"renames":[{"from":"old.pdf","to":"new.pdf"}]})");
  // Items: A.pdf, its log, then gone.pdf, which can't be moved.
  auto out = RenameFiles::apply(
      set, {renameTestRow(set / "A.pdf", set / "X.pdf"), renameTestRow(set / "gone.pdf", set / "Y.pdf")}, "{number}");
  // Two items had already reached their temporary names, but the outcome lists what has moved in
  // the end, which is nothing.
  EXPECT_TRUE(out.files.empty());
  EXPECT_TRUE(out.sidecars.empty());
  // The failure is reported once, under the drawing that could not be moved, and not for those
  // that were put back.
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_TRUE(out.errors[0].starts_with("gone.pdf: ")) << out.errors[0];
  EXPECT_EQ(renameTestRead(set / "A.pdf"), "A");
  EXPECT_EQ(renameTestRead(set / ".quova/A.pdf.log.jsonl"), "log A");
  EXPECT_EQ(RenameFiles::readLog(set), (std::vector<std::pair<std::string, std::string>>{{"old.pdf", "new.pdf"}}))
      << "the earlier log stays";
}

TEST(RenameFiles, AnotherFileAtTheNewNameIsNeverReplaced) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  // Two names that differ only in case: the case-only rename of one would land on the other.
  renameTestWrite(set / "a-101.pdf", "set drawing");
  // Needs a file system that tells letter case apart; elsewhere this write would replace the file
  // above.
  renameTestWrite(set / "A-101.pdf", "other drawing");
  renameTestWrite(set / ".quova/a-101.pdf.log.jsonl", "its log");
  renameTestWrite(set / "b.pdf", "b");
  // Calls move directly, without a plan that would have found the conflict first. The name is
  // therefore checked again at the time of the move.
  auto out = RenameFiles::move({{set / "a-101.pdf", set / "A-101.pdf"}, {set / "b.pdf", set / "B.pdf"}});
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0], "a-101.pdf: a file with this name is already in the folder");
  // A name already taken stops that one drawing, and b.pdf still moves. This differs from a
  // failure on the way to the temporary names, which puts everything back.
  EXPECT_EQ(out.files, (std::vector<RenamePair>{{set / "b.pdf", set / "B.pdf"}}));
  EXPECT_EQ(renameTestRead(set / "a-101.pdf"), "set drawing");
  EXPECT_EQ(renameTestRead(set / "A-101.pdf"), "other drawing");
  // Left at the new name, the log would be attached to the other drawing.
  EXPECT_EQ(renameTestRead(set / ".quova/a-101.pdf.log.jsonl"), "its log") << "the side file went back with it";
}

TEST(RenameFiles, ASideFileInTheWayIsKeptAsideAndNamed) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  renameTestWrite(set / "a.pdf", "a");
  renameTestWrite(set / ".quova/a.pdf.log.jsonl", "new log");
  // A side file left at the new name without a drawing of its own. It must neither stop the rename
  // nor be lost.
  renameTestWrite(set / ".quova/A-1.pdf.log.jsonl", "older drawing's log");
  auto out = RenameFiles::move({{set / "a.pdf", set / "A-1.pdf"}});
  EXPECT_TRUE(out.errors.empty());
  EXPECT_EQ(renameTestRead(set / ".quova/A-1.pdf.log.jsonl"), "new log");
  ASSERT_EQ(out.keptAside.size(), 1u);
  // The old file stays in the folder with a suffix added to its name, and the outcome records its
  // path.
  EXPECT_TRUE(out.keptAside[0].filename().string().starts_with("A-1.pdf.log.jsonl.replaced-"));
  EXPECT_EQ(renameTestRead(out.keptAside[0]), "older drawing's log");
  const auto report = RenameFiles::report(out, false);
  // The report has to name the file, as nothing else tells the user that it was set aside.
  EXPECT_NE(report.body.find("\u201c" + out.keptAside[0].filename().string() + "\u201d"), std::string::npos) << report.body;
}

TEST(RenameFiles, TheSetsOrderAndIndexFollowTheDrawingsThatMoved) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  SetOps::updateSetJSON(set, Json{{"order", {"sub/old.pdf", "b.pdf"}}, {"keep", "me"}});
  // The first entry has a name and a markup count, the second just a path, to show which members
  // are touched.
  renameTestWrite(SetOps::indexPath(set),
                  Json{{"files", {{{"path", "sub/old.pdf"}, {"name", "old.pdf"}, {"markups", 3}}, {{"path", "b.pdf"}}}},
                       {"version", 1}}
                      .dump());
  // Changes the set's own records only: no drawing exists in this test, and none is needed.
  RenameFiles::rekey(set, {{set / "sub/old.pdf", set / "sub/new.pdf"}});
  const Json setJson = SetOps::readSetJSON(set);
  // The new path takes the place of the old one, so the order the user chose is kept.
  EXPECT_EQ(setJson["order"], (Json{"sub/new.pdf", "b.pdf"}));
  EXPECT_EQ(setJson["keep"], "me");
  const Json index = Json::parse(renameTestRead(SetOps::indexPath(set)));
  // Both path and name follow the move, while the markup count stays. The entry below has no name
  // and gains none.
  EXPECT_EQ(index["files"][0], (Json{{"path", "sub/new.pdf"}, {"name", "new.pdf"}, {"markups", 3}}));
  EXPECT_EQ(index["files"][1], (Json{{"path", "b.pdf"}}));
}

TEST(RenameFiles, UndoPutsTheNamesBackOnceAndSkipsWhatIsGone) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  renameTestWrite(set / "sub/old.pdf", "drawing");
  // Side files lie in a hidden folder beside their drawing, here in the subfolder and not at the
  // top of the set.
  renameTestWrite(set / "sub/.quova/old.pdf.log.jsonl", "log");
  renameTestWrite(set / "c.pdf", "c");
  auto out = RenameFiles::apply(set, {renameTestRow(set / "sub/old.pdf", set / "sub/new.pdf"),
                                      renameTestRow(set / "c.pdf", set / "C-1.pdf")},
                                "{number}");
  ASSERT_EQ(out.files.size(), 2u);
  EXPECT_EQ(RenameFiles::readLog(set),
            (std::vector<std::pair<std::string, std::string>>{{"sub/old.pdf", "sub/new.pdf"}, {"c.pdf", "C-1.pdf"}}));
  EXPECT_TRUE(RenameFiles::canUndo(set));
  // Takes one renamed drawing away before the undo. It is then passed over without an error, and
  // the other one still goes back.
  fs::remove(set / "C-1.pdf");

  auto back = RenameFiles::undo(set);
  EXPECT_TRUE(back.errors.empty());
  // The pairs run in the direction of this move, from the new name to the old.
  EXPECT_EQ(back.files, (std::vector<RenamePair>{{set / "sub/new.pdf", set / "sub/old.pdf"}}));
  EXPECT_EQ(back.sidecars.size(), 1u);
  EXPECT_EQ(renameTestRead(set / "sub/old.pdf"), "drawing");
  EXPECT_EQ(renameTestRead(set / "sub/.quova/old.pdf.log.jsonl"), "log");
  // The undo removes the log, which is what makes it work just once and turns canUndo to false.
  EXPECT_FALSE(fs::exists(RenameFiles::logURL(set)));
  EXPECT_FALSE(RenameFiles::canUndo(set));
  // Without an open set there is nothing to undo.
  EXPECT_FALSE(RenameFiles::canUndo(std::nullopt));
  EXPECT_EQ(RenameFiles::report(back, true).body,
            "1 file named as before, with 1 sidecar file (markup logs, backups, search indexes, sync links).");
}

TEST(RenameFiles, UndoMovesNothingOutsideTheSetFolder) {
  TempFolder dir;
  const fs::path set = dir / "Set";
  renameTestWrite(dir / "x.pdf", "outside");
  renameTestWrite(set / "a.pdf", "inside");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", set / "link");
  // An undo moves "to" back to "from", so either side could lead out of the set. The entries try a
  // source above the folder, a target above it, an absolute target, a target with a "." part, and
  // one that leaves through a link. The last looks harmless as text and shows only on disk.
  renameTestWrite(RenameFiles::logURL(set), R"({"renames":[
      {"from":"a-in.pdf","to":"../x.pdf"},
      {"from":"../y.pdf","to":"a.pdf"},
      {"from":"/tmp/z.pdf","to":"a.pdf"},
      {"from":"./a2.pdf","to":"a.pdf"},
      {"from":"link/a.pdf","to":"a.pdf"}]})");
  auto out = RenameFiles::undo(set);
  EXPECT_TRUE(out.files.empty());
  // Each entry is refused with its own error, and one refusal does not end the loop.
  EXPECT_EQ(out.errors.size(), 5u);
  EXPECT_EQ(out.errors[0], "../x.pdf: the rename log names a place outside the set folder; left alone");
  EXPECT_EQ(renameTestRead(dir / "x.pdf"), "outside");
  EXPECT_EQ(renameTestRead(set / "a.pdf"), "inside");
  EXPECT_FALSE(fs::exists(dir / "elsewhere/a.pdf"));
  // The log goes even though nothing was moved, so the same entries are not offered for undo
  // again.
  EXPECT_FALSE(fs::exists(RenameFiles::logURL(set)));
}

TEST(RenameFiles, TheLogIsReadOnlyWhenItHoldsObjectsWithBothPaths) {
  TempFolder dir;
  struct Case {
    const char* text;
    std::size_t entries;
  };
  // An entry that is no object voids the whole list, so the third row gives 0 despite its good
  // first entry. An object with an empty or missing path is dropped by itself, which leaves one of
  // three in the last row.
  for (const auto& c : std::vector<Case>{
           {"not json", 0},
           {R"({"renames":{"from":"a","to":"b"}})", 0},
           {R"({"renames":[{"from":"a","to":"b"},3]})", 0},
           {R"({"renames":[{"from":"a","to":""},{"from":"a"},{"from":"c","to":"d"}]})", 1},
       }) {
    renameTestWrite(RenameFiles::logURL(dir.path()), c.text);
    EXPECT_EQ(RenameFiles::readLog(dir.path()).size(), c.entries) << c.text;
  }
}

TEST(RenameFiles, TheSummaryAndReportTexts) {
  // The summary counts rows by status, so the paths can be the same for all of them.
  auto row = [](RenameStatus s) { return RenameRow{"/a", "/b", s, "", "", "", ""}; };
  using S = RenameStatus;
  EXPECT_EQ(RenameFiles::summary({row(S::rename), row(S::rename), row(S::rename), row(S::conflict), row(S::nonumber)}),
            "3 files of 5 to rename. 1 file in red would collide and stay as it is. 1 file without a sheet number "
            "stays as it is.");
  // The file that already has its name counts towards the 6 but gets no sentence of its own.
  EXPECT_EQ(RenameFiles::summary({row(S::rename), row(S::same), row(S::conflict), row(S::conflict), row(S::nonumber),
                                  row(S::nonumber)}),
            "1 file of 6 to rename. 2 files in red would collide and stay as they are. 2 files without a sheet "
            "number stay as they are.");
  // Sentences about collisions and missing numbers are left out when their count is zero.
  EXPECT_EQ(RenameFiles::summary({}), "0 files of 0 to rename.");

  RenameOutcome two;
  two.files = {{"/a", "/b"}, {"/c", "/d"}};
  // Empty paths will do, as the text gives just the number of side files.
  two.sidecars.resize(5);
  auto renamed = RenameFiles::report(two, false);
  EXPECT_EQ(renamed.title, "Files renamed");
  EXPECT_EQ(renamed.body,
            "2 files renamed from their sheets, with 5 sidecar files (markup logs, backups, search indexes, sync "
            "links). File \u25b8 Set \u25b8 Undo Rename puts the names back.");
  // The same outcome worded for an undo, without the hint about Undo Rename, since the log is used
  // up by then.
  auto undone = RenameFiles::report(two, true);
  EXPECT_EQ(undone.title, "Rename undone");
  EXPECT_EQ(undone.body,
            "2 files named as before, with 5 sidecar files (markup logs, backups, search indexes, sync links).");

  RenameOutcome failed;
  // Seven errors are more than the report lists: it names the first five and ends in an ellipsis.
  for (int i = 1; i <= 7; ++i) failed.errors.push_back("f" + std::to_string(i) + ".pdf: no");
  EXPECT_EQ(RenameFiles::report(failed, false).body,
            "0 files renamed from their sheets.\n\nCouldn't rename: f1.pdf: no; f2.pdf: no; f3.pdf: no; f4.pdf: no; "
            "f5.pdf: no \u2026");
  // Without side files that part of the sentence is left out, and zero takes the plural.
  EXPECT_EQ(RenameFiles::report(RenameOutcome{}, true).body, "0 files named as before.");
}

TEST(RenameFiles, SourcesTakeTheFirstSheetTrimmedAndTheFilesRevisionWithoutTheSheets) {
  SetFileRows a;
  a.path = "/Set/a.pdf";
  // The second sheet's label must be ignored, and the blanks and tabs around the first one
  // removed.
  a.labels = {{0, " \tA-101\t"}, {1, "A-102"}};
  a.titles = {{0, " Plan "}};
  a.revision = "B";
  SetFileRows b;
  b.path = "/Set/b.pdf";
  b.labels = {{0, "   "}};
  // The first sheet's own revision C comes before the file's B. The drawing above has none on its
  // sheet, so there the file's revision is used.
  b.revs = {{0, "C"}};
  b.revision = "B";
  // The third drawing has no rows. It still gets a source with empty fields, so that the result
  // lines up with the list of files.
  auto got = RenameFiles::sources({"/Set/a.pdf", "/Set/b.pdf", "/Set/unloaded.pdf"},
                                  {{a.path, a}, {b.path, b}});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{got[0].number, got[0].title, got[0].rev}),
            (std::vector<std::string>{"A-101", "Plan", "B"}));
  EXPECT_EQ((std::vector<std::string>{got[1].number, got[1].title, got[1].rev}),
            (std::vector<std::string>{"", "", "C"}));
  EXPECT_EQ((std::vector<std::string>{got[2].number, got[2].title, got[2].rev}),
            (std::vector<std::string>{"", "", ""}));
  // Carries the sources on into the plan: a label of blanks and a drawing without rows both end as
  // files without a sheet number.
  EXPECT_EQ(renameTestStatuses(renameTestPlan(got, {"a.pdf", "b.pdf", "unloaded.pdf"})),
            (std::vector<std::string>{"rename A-101 - Plan.pdf", "nonumber b.pdf (No sheet number)",
                                      "nonumber unloaded.pdf (No sheet number)"}));
}
