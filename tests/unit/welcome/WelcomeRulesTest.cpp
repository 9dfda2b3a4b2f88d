/*
 * Checks the welcome window's rules and the sample files without opening a window. The rules are
 * called with plain values and compared with exact texts, positions and plans; where they ask
 * about the disk, a map or a temporary folder answers. The sample tests write a small bundle, copy
 * from it and read the result back, so the order of writing, copying and checking matters there. A
 * last test, in a namespace of its own, compares the boxes inside the beta card with an overlap
 * check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/welcome/SampleSet.hpp"
#include "core/welcome/WelcomeRules.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {
namespace {

namespace fs = std::filesystem;
namespace R = WelcomeRules;

// Reads the raw bytes, with no change to line ends or blanks. A file that cannot be opened gives
// an empty string, so a comparison with the expected text then fails.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WelcomeRules, Texts) {
  // The build number is shown in brackets unless it is empty or the same as the version.
  EXPECT_EQ(R::versionLine("1.1", "214"), "Version 1.1 (214)");
  EXPECT_EQ(R::versionLine("1.1", "1.1"), "Version 1.1");
  EXPECT_EQ(R::versionLine("1.1", ""), "Version 1.1");
  EXPECT_EQ(R::versionLine("", ""), "Version ");
  // Two spaces stand on either side of the dot. The separator goes when the profile is missing,
  // and with both parts missing there is no line at all, rather than an empty one.
  EXPECT_EQ(R::profileLine("Office", "Standards: 3 locked"), "Profile: Office  \u00B7  Standards: 3 locked");
  EXPECT_EQ(R::profileLine(std::nullopt, "Standards: 3 locked"), "Standards: 3 locked");
  EXPECT_EQ(R::profileLine(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(R::profileTip("Profile: Office", "/srv/firm.quovaprofile"),
            "Profile: Office\nFirm profile: /srv/firm.quovaprofile");
  EXPECT_EQ(R::profileTip("Profile: Office", std::nullopt), "Profile: Office");
  EXPECT_EQ(R::betaWelcome("0.1.0"), "Thanks for testing Quova PDF 0.1.0");
  EXPECT_EQ(R::countText(0), "");
  EXPECT_EQ(R::countText(12), "12");
}

TEST(WelcomeRules, RecentsAreaMovesDownBelowTheCards) {
  struct Case {
    bool beta, sample;
    double shift, height, sampleTop;
  };
  // The shifts add up: 84 for the beta card and 64 for the sample card make 148. The grid loses
  // the same amount in height, 367 - 148 = 219, so its lower edge stays put. The sample card
  // itself moves by the beta card alone, from 12 to 96.
  const Case cases[] = {
      {false, false, 0, 367, 12}, {true, false, 84, 283, 96}, {false, true, 64, 303, 12}, {true, true, 148, 219, 96}};
  for (const auto& c : cases) {
    const double shift = R::cardsShift(c.beta, c.sample);
    EXPECT_EQ(shift, c.shift);
    EXPECT_EQ(R::gridHeight(shift), c.height);
    EXPECT_EQ(R::gridTop(shift), shift + 40);
    EXPECT_EQ(R::sampleCardTop(c.beta), c.sampleTop);
  }
  EXPECT_EQ(SampleSet::shift(true), 64);
  EXPECT_EQ(SampleSet::shift(false), 0);
}

TEST(WelcomeRules, FadesFollowTheScroll) {
  // The fade grows with the distance scrolled and is held between 0 and 1: 8 points give one half,
  // 40 the whole, and a pull beyond the top (-3) gives none.
  EXPECT_EQ(R::topFade(0), 0);
  EXPECT_EQ(R::topFade(8), 0.5);
  EXPECT_EQ(R::topFade(40), 1);
  EXPECT_EQ(R::topFade(-3), 0);
  // Two rows (338 points) under both cards (219 visible): at the top the bottom fade is whole.
  EXPECT_EQ(R::bottomFade(338, 219, 0), 1);
  // What counts is the part still hidden below: 338 - 219 - 111 = 8 points, so one half, as at the
  // top.
  EXPECT_EQ(R::bottomFade(338, 219, 111), 0.5);
  EXPECT_EQ(R::bottomFade(367, 367, 0), 0);
  // Content shorter than the view leaves 338 - 367 = -29 points, which must not become a negative
  // fade.
  EXPECT_EQ(R::bottomFade(338, 367, 0), 0);
}

TEST(WelcomeRules, OpeningTakesFoldersFirstThenThePdfsTogether) {
  // Stands in for the disk: true is a folder, false a file, and no value means nothing is there.
  // at() throws for a path outside the map, so a rule that asked about some other path would fail
  // the test.
  const std::map<std::string, std::optional<bool>> disk = {
      {"/a/A.PDF", false}, {"/a/Set", true}, {"/a/b.pdf", false}, {"/a/notes.txt", false}, {"/a/gone.pdf", std::nullopt}};
  auto isFolder = [&](const std::string& p) { return disk.at(p); };
  // The folder leaves the mixed list for its own, the text file is dropped, and the PDFs keep
  // their order whatever the case of their extension.
  EXPECT_EQ(R::planOpen({"/a/A.PDF", "/a/notes.txt", "/a/Set", "/a/b.pdf"}, isFolder),
            (R::OpenPlan{{"/a/Set"}, {"/a/A.PDF", "/a/b.pdf"}}));
  // A PDF that is gone stays in the plan; it is not filtered out at this stage.
  EXPECT_EQ(R::planOpen({"/a/gone.pdf"}, isFolder), (R::OpenPlan{{}, {"/a/gone.pdf"}}));
  EXPECT_EQ(R::planOpen({"/a/notes.txt"}, isFolder), R::OpenPlan{});
}

TEST(WelcomeRules, ASetHasAPdfAtMostOneLevelDown) {
  TempFolder t("quova-welcome-sets");
  // The search looks in the folder and in its direct subfolders, with the extension in either
  // case. A hidden PDF does not count at the top but does count in a subfolder.
  struct Case {
    std::vector<std::string> files;
    bool set;
  };
  const Case cases[] = {
      {{"A-101.pdf"}, true},
      {{"sub/A-101.PDF"}, true},
      {{"sub/deeper/A-101.pdf"}, false},
      {{".hidden.pdf"}, false},
      {{"sub/.hidden.pdf"}, true},
      {{"notes.txt", "sub/readme.md"}, false},
      {{}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path folder = t / ("case" + std::to_string(n++));
    // Made even when the case has no files, so that the empty case tests an existing folder; the
    // missing one is checked after the loop.
    fs::create_directories(folder);
    // The rebuilt name is relative to the temporary folder, such as "case1/sub/A-101.PDF".
    for (const auto& f : c.files) t.write((folder / f).lexically_relative(t.path()).string(), "%PDF");
    EXPECT_EQ(R::containsPDF(folder), c.set) << (c.files.empty() ? "(empty)" : c.files[0]);
  }
  EXPECT_FALSE(R::containsPDF(t / "no-such-folder"));
}

TEST(WelcomeRules, DeveloperModes) {
  using V = std::vector<std::string>;
  // A screenshot takes over for the modes "bottom" and "hover", but not for the numbers; without
  // the flag, "hover" does nothing. "--welcome" takes over by itself, and a screenshot flag with
  // no path after it yields no output.
  struct Case {
    V args;
    const char* mode;
    bool takeOver;
    std::optional<std::string> output;
  };
  const Case cases[] = {
      {{"--screenshot", "/t/w.png"}, "bottom", true, "/t/w.png"},
      {{"--screenshot", "/t/w.png"}, "hover", true, "/t/w.png"},
      {{"--screenshot", "/t/w.png"}, "2", false, "/t/w.png"},
      {{"--screenshot"}, "1", false, std::nullopt},
      {{}, "hover", false, std::nullopt},
      {{"--welcome", "--screenshot"}, nullptr, true, std::nullopt},
      {{"--welcome", "--screenshot", "/t/w.png"}, nullptr, true, "/t/w.png"},
      {{"plan.pdf"}, nullptr, false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto d = R::devLaunch(c.args, c.mode, nullptr, nullptr);
    // A null mode must not be streamed as a C string, hence the text in its place.
    EXPECT_EQ(d.takeOver, c.takeOver) << (c.mode ? c.mode : "(unset)") << " " << c.args.size();
    EXPECT_EQ(d.output, c.output);
  }
  EXPECT_EQ(R::devLaunch({}, nullptr, "dark", nullptr).dark, true);
  // The comparison minds the case: "Dark" gives false. With nothing set there is no value, which
  // differs from false.
  EXPECT_EQ(R::devLaunch({}, nullptr, "Dark", nullptr).dark, false);
  EXPECT_EQ(R::devLaunch({}, nullptr, nullptr, nullptr).dark, std::nullopt);
  EXPECT_EQ(R::devLaunch({}, nullptr, nullptr, "/t/a.pdf").open, "/t/a.pdf");
}

TEST(WelcomeRules, ReportLines) {
  // A document without a name still counts and shows as a quoted dash; a missing set shows as a
  // dash without quotes.
  EXPECT_EQ(R::stateLine(false, {"a.pdf", std::nullopt}, "Sample Set"),
            "[welcome] visible false docs 2 open [\"a.pdf\", \"-\"] set Sample Set");
  EXPECT_EQ(R::stateLine(true, {}, std::nullopt), "[welcome] visible true docs 0 open [] set -");
  EXPECT_EQ(R::betaLine({"Beta guide", "Report a Bug\u2026", "What\u2019s new", "Don\u2019t show again"}),
            "[welcome] beta card Beta guide | Report a Bug\u2026 | What\u2019s new | Don\u2019t show again");
  EXPECT_EQ(R::betaLine({}), "[welcome] beta card none");
  EXPECT_EQ(R::sampleLine(true), "[welcome] sample card shown");
  EXPECT_EQ(R::screenshotLine("/t/w.png", 760, 480, 7, 0), "[screenshot] /t/w.png 760x480 welcome: 7 recents");
  // The retries are mentioned when there were some; with 0, as above, the bracket is left out.
  EXPECT_EQ(R::screenshotLine("/t/w.png", 760, 480, 0, 2), "[screenshot] /t/w.png 760x480 welcome: 0 recents (after 2 retries)");
}

TEST(SampleSet, ListsThePdfsInCodePointOrder) {
  TempFolder t("quova-sample-list");
  // Plain character order, not the order a reader might expect: "A-10" comes before "A-2" because
  // '1' is below '2', and "B" before "a" because capitals come first.
  for (const char* name : {"B.pdf", "a.pdf", "A-2.pdf", "A-10.PDF", "notes.txt", ".hidden.pdf"}) t.write(name, "%PDF");
  std::vector<std::string> names;
  for (const auto& p : SampleSet::bundledPDFs(t.path())) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"A-10.PDF", "A-2.pdf", "B.pdf", "a.pdf"}));
  EXPECT_TRUE(SampleSet::bundledPDFs(t / "missing").empty());
}

TEST(SampleSet, DestinationIsTheOverrideAsGivenElseInDocuments) {
  EXPECT_EQ(SampleSet::destination("/tmp/F", "/home/u/Documents"), fs::path("/tmp/F"));
  // An empty override counts as none. A real one is used as it stands, with no "Quova Samples"
  // added.
  EXPECT_EQ(SampleSet::destination("", "/home/u/Documents"), fs::path("/home/u/Documents/Quova Samples"));
  EXPECT_EQ(SampleSet::destination(nullptr, "/home/u/Documents"), fs::path("/home/u/Documents/Quova Samples"));
}

TEST(SampleSet, CopiesNeverReplaceNorFollowALinkAtTheTarget) {
  TempFolder t("quova-sample-copy");
  const auto source = t.write("bundle/plan.pdf", "%PDF bundled");
  // A fresh target is copied, its folders made.
  auto copied = SampleSet::copyIfMissing(source, t / "dest/deep/plan.pdf");
  EXPECT_EQ(copied.result, SampleSet::Copy::Result::copied);
  EXPECT_EQ(readAll(t / "dest/deep/plan.pdf"), "%PDF bundled");
  // An edited copy is kept.
  t.write("dest/deep/plan.pdf", "%PDF edited");
  // The texts differ by now, so it is the presence of the target that decides, not its content.
  EXPECT_EQ(SampleSet::copyIfMissing(source, t / "dest/deep/plan.pdf").result, SampleSet::Copy::Result::exists);
  EXPECT_EQ(readAll(t / "dest/deep/plan.pdf"), "%PDF edited");
  // A dangling link at the target counts as something there: nothing is written through it.
  fs::create_directories(t / "dest2");
  // fs::exists() follows links and would report nothing here, so the copy has to notice the link
  // itself.
  ASSERT_EQ(::symlink((t / "elsewhere.pdf").c_str(), (t / "dest2/plan.pdf").c_str()), 0);
  EXPECT_EQ(SampleSet::copyIfMissing(source, t / "dest2/plan.pdf").result, SampleSet::Copy::Result::exists);
  EXPECT_FALSE(fs::exists(t / "elsewhere.pdf"));
  // A source that is missing fails with a reason and leaves nothing behind.
  auto failed = SampleSet::copyIfMissing(t / "bundle/none.pdf", t / "dest3/none.pdf");
  EXPECT_EQ(failed.result, SampleSet::Copy::Result::failed);
  EXPECT_FALSE(failed.reason.empty());
  // The target's folder has been made by then, but it must hold no partial file.
  EXPECT_TRUE(fs::is_empty(t / "dest3"));
}

TEST(SampleSet, InstallingReportsWhatFailed) {
  TempFolder t("quova-sample-install");
  t.write("res/Samples/A-101 First Floor Plan.pdf", "%PDF plan");
  t.write("res/Samples/set/A-101.pdf", "%PDF 1");
  t.write("res/Samples/set/A-102.pdf", "%PDF 2");
  auto root = SampleSet::bundledRoot(t / "res");
  ASSERT_TRUE(root);
  EXPECT_FALSE(SampleSet::bundledRoot(t / "nothing"));

  auto drawing = SampleSet::installDrawing(*root, t / "dest");
  EXPECT_EQ(drawing.path, t / "dest/A-101 First Floor Plan.pdf");
  EXPECT_FALSE(drawing.failure);
  auto set = SampleSet::installSet(*root, t / "dest");
  // The bundle's folder "set" is installed under the name "Sample Set"; the files in it keep their
  // names.
  EXPECT_EQ(set.path, t / "dest/Sample Set");
  EXPECT_FALSE(set.failure);
  EXPECT_TRUE(fs::exists(t / "dest/Sample Set/A-102.pdf"));

  // A destination that is a file cannot take the samples: the reason comes back.
  t.write("blocked", "a file");
  // No folder can be made below a regular file, so both installs must fail with a reason.
  auto blocked = SampleSet::installSet(*root, t / "blocked");
  ASSERT_TRUE(blocked.failure);
  EXPECT_FALSE(blocked.failure->empty());
  auto blockedDrawing = SampleSet::installDrawing(*root, t / "blocked");
  EXPECT_TRUE(blockedDrawing.failure);
}

TEST(SampleSet, DryRunBeforeAndAfterInstalling) {
  TempFolder t("quova-sample-dry");
  t.write("res/Samples/A-101 First Floor Plan.pdf", "%PDF plan");
  t.write("res/Samples/set/B.pdf", "%PDF");
  t.write("res/Samples/set/A.pdf", "%PDF");
  auto root = SampleSet::bundledRoot(t / "res");
  const fs::path dest = t / "dest";
  auto before = SampleSet::dryRun(root, dest, true);
  // The lines have fixed places, which the checks below rely on: 4 is the sample copy, 5 the set
  // copy and 6 the card. B.pdf was written first but is listed after A.pdf.
  EXPECT_EQ(before, (std::vector<std::string>{
                        "bundled " + (t / "res/Samples").string(), "sample bundled true", "set bundled 2 pdfs A.pdf | B.pdf",
                        "destination " + dest.string(), "copy sample yes", "copy set yes 2 of 2", "card shown"}));
  SampleSet::installDrawing(*root, dest);
  SampleSet::installSet(*root, dest);
  auto after = SampleSet::dryRun(root, dest, false);
  EXPECT_EQ(after[4], "copy sample no (exists)");
  EXPECT_EQ(after[5], "copy set no (exists)");
  EXPECT_EQ(after[6], "card hidden");
  // Without a bundle the report still has its first three lines, each saying that there is
  // nothing.
  auto none = SampleSet::dryRun(std::nullopt, dest, false);
  EXPECT_EQ(none[0], "bundled none");
  EXPECT_EQ(none[1], "sample bundled false");
  EXPECT_EQ(none[2], "set bundled none");
}

TEST(SampleSet, CardShowsWhileCarriedAndUnused) {
  EXPECT_TRUE(SampleSet::showsCard(true, false));
  EXPECT_FALSE(SampleSet::showsCard(true, true));
  EXPECT_FALSE(SampleSet::showsCard(false, false));
  InMemorySettingsStore store;
  // A setting that was never stored counts as not hidden.
  EXPECT_FALSE(SampleSet::hidden(store));
  store.set("sampleCardHidden", true);
  EXPECT_TRUE(SampleSet::hidden(store));
}

}  // namespace
}  // namespace quova::test

namespace quova {
namespace {

// The parts' boxes in the card: none runs into another.
bool overlap(double l1, double t1, double w1, double h1, double l2, double t2, double w2, double h2) {
  // Boxes that merely touch do not overlap: one from 0 to 10 and one starting at 10 fail the test
  // 10 < 10.
  return l1 < l2 + w2 && l2 < l1 + w1 && t1 < t2 + h2 && t2 < t1 + h1;
}

TEST(WelcomeRules, TheBetaCardsDontShowAgainBoxGoesWhereItRunsIntoNothing) {
  namespace R = WelcomeRules;
  // The first case needs 80 + 100 + 90 + 110 = 380 points before gaps and fits in the row. The
  // second needs 422, which leaves 22 of the 444 for gaps and margins, too few. The third doubles
  // the second.
  struct Case {
    const char* what;
    std::vector<double> links;
    double hide;
    bool onLinksRow;
  };
  // The card is 444 points wide; the badge 40.
  for (const auto& c : std::vector<Case>{
           {"short links leave room in their row", {80, 100, 90}, 110, true},
           {"the links as the window draws them reach the box", {88, 116, 100}, 118, false},
           {"links twice as wide", {176, 232, 200}, 236, false},
       }) {
    const auto p = R::betaCardPlaces(444, 40, c.links, c.hide);
    // The box is 24 high and a link 28, so 2 points down centres it in the links' row.
    EXPECT_EQ(p.hideTop == R::betaLinkTop + 2, c.onLinksRow) << c.what;
    EXPECT_LE(p.hideLeft + c.hide, 444 - 10) << c.what;
    for (std::size_t k = 0; k < c.links.size(); ++k)
      EXPECT_FALSE(overlap(p.linkLefts[k], R::betaLinkTop, c.links[k], 28, p.hideLeft, p.hideTop, c.hide, 24)) << c.what << " link " << k;
    EXPECT_FALSE(overlap(R::cardPadding + 48, R::betaTitleTop, p.titleWidth, 18, p.hideLeft, p.hideTop, c.hide, 24)) << c.what;
    // A box on a row of its own makes the card taller, and the cards below move down by as much.
    EXPECT_LE(p.hideTop + 24, p.height) << c.what;
    EXPECT_EQ(p.height, c.onLinksRow ? R::betaCardHeight : R::betaCardHeight + R::betaHideRow) << c.what;
    // The sample card follows the height the beta card really got, so the extra row moves it down
    // too.
    EXPECT_EQ(R::sampleCardTop(true, p.height), R::betaCardTop + p.height + 4) << c.what;
  }
}

}  // namespace
}  // namespace quova
