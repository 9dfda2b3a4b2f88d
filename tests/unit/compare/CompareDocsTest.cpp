// Compare Documents without a window: what the options dialog starts with and stores, the engine call
// it makes, how the answer reads in the result alert and where the window goes after it, the progress
// panels' labels and bars, the rule of Remove Compare Clouds, and the developer run's line.
#include <gtest/gtest.h>

#include <map>

#include "core/compare/CompareDocs.hpp"
#include "core/devtools/FirstPageHooks.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova {
namespace {

namespace CompareCore = CompareDocs;

Json compareJson(const char* text) { return Json::parse(text); }

const std::vector<HotColour>& compareBuiltIn() { return Theme::builtInHot(); }

// Order is checked as well as names, because a selection stores its colour as a row number in this
// list. Blue is row 6, and dropping or moving an entry before it would make 6 mean another colour.
TEST(CompareOptions, TheColourMenuLeavesYellowOut) {
  auto colours = CompareCore::cloudColours(compareBuiltIn());
  std::vector<std::string> names;
  for (const auto& c : colours) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Magenta", "Orange", "Lime", "Cyan", "Violet", "Red", "Blue", "Ink"}));
}

// The values in want are menu rows in the order sheets, newer, sensitivity, minSide and colour,
// with the cloud flag last. {0, 1, 2, 3, 6, false} reads: current sheet, other file newer, high,
// 12, Blue, no clouds.
struct CompareStartCase {
  const char* what;
  const char* remembered;
  long long pageCount;
  CompareCore::Selection want;
};

// The sheets row depends on the document: with no usable value it is row 0 for one sheet and row 1
// (all) for two or more. An unknown word is not the same as an absent one: "some" gives row 0 even
// with 4 sheets. The other menus fall back to fixed rows, such as row 1 for a minSide of 5.
TEST(CompareOptions, TheDialogStartsFromWhatWasRemembered) {
  // Built-in colours without Yellow: Magenta 0, Orange 1, … Red 5, Blue 6, Ink 7.
  const CompareStartCase cases[] = {
      {"nothing remembered, one sheet", "{}", 1, {0, 0, 1, 1, 0, true}},
      {"nothing remembered, two sheets", "{}", 2, {1, 0, 1, 1, 0, true}},
      {"a remembered side that is no row", R"({"minSide":5})", 3, {1, 0, 1, 1, 0, true}},
      {"remembered rows", R"({"sheets":"current","newer":"other","sensitivity":"high","minSide":12,"stroke":"#2563C9","cloud":false})",
       4, {0, 1, 2, 3, 6, false}},
      {"unknown keys fall to the first rows and Medium", R"({"sheets":"some","newer":"both","sensitivity":"max"})", 4,
       {0, 0, 1, 1, 0, true}},
      {"the yellow the menu leaves out", R"({"stroke":"#FFD426"})", 1, {0, 0, 1, 1, 0, true}},
      {"a colour is matched exactly, case and all", R"({"stroke":"#e00000"})", 1, {0, 0, 1, 1, 0, true}},
      {"values of another type count as absent", R"({"sheets":1,"minSide":"6","cloud":"no","stroke":7})", 2,
       {1, 0, 1, 1, 0, true}},
  };
  const auto colours = CompareCore::cloudColours(compareBuiltIn());
  for (const auto& c : cases) {
    auto got = CompareCore::starting(compareJson(c.remembered), c.pageCount, colours);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// Yellow is dropped although its value here, #FFFF00, differs from the built-in #FFD426, so
// matching the built-in value alone would not be enough. Green and Black remain, and the start is
// row 0, Green.
TEST(CompareOptions, AFirmStandardWithoutMagentaStartsOnItsFirstColour) {
  std::vector<HotColour> firm{{"Green", "#00FF00"}, {"Yellow", "#FFFF00"}, {"Black", "#000000"}};
  const auto colours = CompareCore::cloudColours(firm);
  ASSERT_EQ(colours.size(), 2u);
  auto s = CompareCore::starting(Json::object(), 1, colours);
  EXPECT_EQ(s.colour, 0u);
  EXPECT_EQ(CompareCore::optionsOf(s, colours)["stroke"], "#00FF00");
}

// Going through the dialog's rows replaces what its menus cannot show. minSide 5 lands on row 1
// and comes back as 3.0, the yellow lands on row 0 and comes back as #E5007D, and the absent
// sheets value becomes "all" because there are 3 sheets.
TEST(CompareOptions, ConfirmingStoresEveryKeyAndARememberedYellowBecomesTheFirstColour) {
  const auto colours = CompareCore::cloudColours(compareBuiltIn());
  auto s = CompareCore::starting(compareJson(R"({"stroke":"#FFD426","minSide":5})"), 3, colours);
  EXPECT_EQ(CompareCore::optionsOf(s, colours), compareJson(R"({"sheets":"all","newer":"open","sensitivity":"medium","minSide":3.0,"stroke":"#E5007D","cloud":true})"));
}

TEST(CompareOptions, RememberedOptionsAreReadAsADictionaryAndNeverWrittenInADeveloperRun) {
  std::map<std::string, Json> store;
  // The first callback reads and the second writes. Both hold the map by reference, so store has
  // to outlive defaults.
  DefaultsAccess defaults{[&store](std::string_view key) -> std::optional<Json> {
                            auto it = store.find(std::string(key));
                            if (it == store.end()) return std::nullopt;
                            return it->second;
                          },
                          [&store](std::string_view key, const Json& value) { store[std::string(key)] = value; }};
  EXPECT_EQ(CompareCore::lastOptions(defaults), Json::object());
  store["compareOptions"] = "not a dictionary";
  EXPECT_EQ(CompareCore::lastOptions(defaults), Json::object());
  const Json options = compareJson(R"({"sheets":"all","cloud":false})");
  // The last argument marks a developer run. The string planted above must still be there
  // afterwards, which proves that nothing was written.
  CompareCore::remember(defaults, options, true);
  EXPECT_EQ(store["compareOptions"], "not a dictionary") << "a developer run changes nothing";
  CompareCore::remember(defaults, options, false);
  EXPECT_EQ(CompareCore::lastOptions(defaults), options);
}

struct CompareRunCase {
  const char* what;
  const char* options;
  long long pageCount;
  long long expected;
  const char* arguments;
};

// The engine takes an area, so minSide is squared: 6 gives minArea 36.0 and the default 3 gives
// 9.0. For "all" the expected sheet count is at least 2 (1 sheet gives 2, 7 give 7), otherwise it
// is 1. An absent sheets value means the current sheet here whatever the page count, while the
// dialog would start a 7-sheet document on all.
TEST(CompareRun, TheEngineCallCarriesTheOptionsWithTheirDefaults) {
  const CompareRunCase cases[] = {
      {"all sheets of a one-sheet document expect two", R"({"sheets":"all","minSide":6,"sensitivity":"high","newer":"other","stroke":"#2563C9","cloud":false})", 1, 2,
       R"({"url":"u","map":"all","options":{"sensitivity":"high","minArea":36.0,"newer":"other","file":"REV1.pdf"},"cloud":false,"style":{"stroke":"#2563C9","width":1.5}})"},
      {"all sheets of a larger document expect them all", R"({"sheets":"all"})", 7, 7,
       R"({"url":"u","map":"all","options":{"sensitivity":"medium","minArea":9.0,"newer":"open","file":"REV1.pdf"},"cloud":true,"style":{"stroke":"#E5007D","width":1.5}})"},
      {"nothing given: this sheet, the defaults", "{}", 7, 1,
       R"({"url":"u","map":"current","options":{"sensitivity":"medium","minArea":9.0,"newer":"open","file":"REV1.pdf"},"cloud":true,"style":{"stroke":"#E5007D","width":1.5}})"},
      {"values of another type take the defaults", R"({"sheets":true,"minSide":"12","cloud":"yes","stroke":5})", 3, 1,
       R"({"url":"u","map":"current","options":{"sensitivity":"medium","minArea":9.0,"newer":"open","file":"REV1.pdf"},"cloud":true,"style":{"stroke":"#E5007D","width":1.5}})"},
  };
  for (const auto& c : cases) {
    auto run = CompareCore::run(compareJson(c.options), "u", "REV1.pdf", c.pageCount);
    EXPECT_EQ(run.expected, c.expected) << c.what;
    EXPECT_EQ(run.arguments, compareJson(c.arguments)) << c.what;
  }
  // The names url, map and options in this call are also keys of the arguments checked above, so a
  // rename has to be made on both sides.
  EXPECT_NE(CompareCore::runBody().find("await window.quova.compare.diff(url, map, options)"), std::string_view::npos);
}

// An answer has to arrive as a Json string whose text parses to a dictionary. A dictionary passed
// directly is refused too, because it is not text.
TEST(CompareRun, OnlyJsonTextOfADictionaryIsAnAnswer) {
  EXPECT_EQ(CompareCore::answerOf(Json(R"({"pairs":2})")), compareJson(R"({"pairs":2})"));
  for (const Json& value : {Json("[1,2]"), Json("not json"), Json(3), Json::object(), Json(nullptr)})
    EXPECT_EQ(CompareCore::answerOf(value), std::nullopt) << value.dump();
  EXPECT_EQ(CompareCore::answerOf(std::nullopt), std::nullopt);
}

// The whole message has to match, in lower case, with or without the Error: prefix. Looking for
// the word anywhere would also silence a real failure, such as the cancelled download below.
TEST(CompareRun, OnlyTheCancelledErrorEndsARunSilently) {
  EXPECT_TRUE(CompareCore::cancelledError("cancelled"));
  EXPECT_TRUE(CompareCore::cancelledError("Error: cancelled"));
  for (const char* other : {"The other file could not be read: cancelled download", "not cancelled", "Cancelled", ""})
    EXPECT_FALSE(CompareCore::cancelledError(other)) << other;
}

struct CompareAlertCase {
  const char* what;
  const char* result;
  bool clouded;
  CompareCore::Alert want;
};

// pairs is the number of sheets compared and report.pages the number with changes, so the second
// case has a change on 1 sheet but 2 sheets compared. A pairs of 0 gets its own alert even with a
// count of 4. Kinds that are zero or absent are left out of the detail, and without changes the
// clouds are not mentioned even when clouded is true.
TEST(CompareResult, TheAlertCountsWhatWasFound) {
  const std::string clouds = " The clouds are on layer Compare; Markups \u25B8 Remove Compare Clouds takes them off.";
  const CompareAlertCase cases[] = {
      {"changes clouded", R"({"pairs":1,"report":{"count":3,"pages":1,"added":2,"removed":0,"changed":1}})", true,
       {"3 changes on 1 sheet, clouded", "2 added \u00B7 1 changed. 1 sheet compared with \u201CREV1.pdf\u201D." + clouds}},
      {"one change, not clouded", R"({"pairs":2,"report":{"count":1,"pages":1,"removed":1}})", false,
       {"1 change on 1 sheet", "1 removed. 2 sheets compared with \u201CREV1.pdf\u201D."}},
      {"no changes", R"({"pairs":2,"report":{"count":0,"pages":0}})", true,
       {"No changes found", "2 sheets compared with \u201CREV1.pdf\u201D."}},
      {"no pairs, whatever the counts", R"({"pairs":0,"report":{"count":4,"pages":2}})", true,
       {"No sheets to compare", "None of the sheets in \u201CREV1.pdf\u201D matched this document's sheets by sheet number."}},
      {"changes on sheets without kinds", R"({"pairs":3,"report":{"count":2,"pages":2}})", false,
       {"2 changes on 2 sheets", "3 sheets compared with \u201CREV1.pdf\u201D."}},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareCore::resultAlert(compareJson(c.result), c.clouded, "REV1.pdf"), c.want) << c.what;
}

TEST(CompareResult, AFailedRunSaysWhyAndAnAnswerThatIsNoResultIsAFailure) {
  EXPECT_EQ(CompareCore::failureAlert(std::string("The other file could not be read.")),
            (CompareCore::Alert{"Couldn't compare the documents", "The other file could not be read."}));
  EXPECT_EQ(CompareCore::failureAlert(std::nullopt), (CompareCore::Alert{"Couldn't compare the documents", "The comparison gave no result."}));
  EXPECT_EQ(CompareCore::failureAlert(std::string("Error: The other file could not be read: Load failed.")).detail,
            "The other file could not be read: Load failed.") << "the kind of the error is no news to the user";
  EXPECT_EQ(CompareCore::failureAlert(std::string("TypeError: Load failed")).detail, "Load failed");
  // "Read Error" has a space in it, so it is kept as part of the message and not taken for an
  // error kind. Cutting at the first colon would leave just "disk".
  EXPECT_EQ(CompareCore::failureAlert(std::string("Read Error: disk")).detail, "Read Error: disk");
}

struct CompareMoveCase {
  const char* what;
  const char* result;
  long long current;
  std::optional<long long> want;
};

// A change on the sheet shown outweighs a smaller changed sheet: on 5 the window stays, though 2
// has changes too. The fourth case skips "1" (text) and 1.5 (not whole) and moves to 3. A count
// above zero without regions moves nowhere, as there is no page to choose.
TEST(CompareResult, TheWindowMovesToTheSmallestChangedSheetUnlessItShowsOne) {
  const CompareMoveCase cases[] = {
      {"regions on 5 and 2, sheet 7 shown", R"({"report":{"count":2},"regions":[{"page":5},{"page":2}]})", 7, 2},
      {"sheet 5 shown has a change", R"({"report":{"count":2},"regions":[{"page":5},{"page":2}]})", 5, std::nullopt},
      {"no change, no move", R"({"report":{"count":0},"regions":[{"page":5}]})", 7, std::nullopt},
      {"regions without a whole page are skipped", R"({"report":{"count":2},"regions":[{"page":"1"},{"page":1.5},{"page":3}]})", 0, 3},
      {"no regions", R"({"report":{"count":1}})", 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareCore::sheetToShow(compareJson(c.result), c.current), c.want) << c.what;
  // Two things are needed: at least one change and a run that drew clouds. The last of these
  // checks has the flag set with a count of 0.
  EXPECT_TRUE(CompareCore::showsClouds(compareJson(R"({"report":{"count":1}})"), true));
  EXPECT_FALSE(CompareCore::showsClouds(compareJson(R"({"report":{"count":1}})"), false));
  EXPECT_FALSE(CompareCore::showsClouds(compareJson(R"({"pairs":0,"report":{"count":0}})"), true));
}

TEST(CompareClouds, RemoveActsWhileAMarkupIsACloudOnTheCompareLayer) {
  auto markups = [](const char* text) {
    std::vector<Json> out;
    for (const auto& m : Json::parse(text)) out.push_back(m);
    return out;
  };
  EXPECT_TRUE(CompareCore::hasCompareClouds(markups(R"([{"type":"rect","layer":"Compare"},{"type":"cloud","layer":"Compare"}])")));
  // Type and layer are compared exactly, case included, and have to match on the same markup. The
  // four entries miss on layer, layer, type and type; a missing key is no match.
  EXPECT_FALSE(CompareCore::hasCompareClouds(markups(R"([{"type":"cloud","layer":"compare"},{"type":"cloud"},{"type":"Cloud","layer":"Compare"},{"layer":"Compare"}])")));
  EXPECT_FALSE(CompareCore::hasCompareClouds({}));
}

struct CompareProgressCase {
  const char* message;
  std::string label;
  std::optional<double> value;
  double maximum;
};

// The clouds flag alone does not enable Remove: the empty window has it set but no file, and both
// commands stay off. A run under way disables Compare Documents, so the menu cannot start a second
// one beside it.
TEST(CompareCommands, CompareDocumentsWaitsForItsRunAndRemoveForACloud) {
  const struct {
    const char* what;
    bool doc, hasFile, running, clouds;
    bool compare, remove;
  } cases[] = {
      {"no window", false, false, false, false, false, false},
      {"an empty window", true, false, false, true, false, false},
      {"a drawing", true, true, false, false, true, false},
      {"a drawing being compared", true, true, true, false, false, false},
      {"a drawing with compare clouds", true, true, false, true, true, true},
  };
  for (const auto& c : cases) {
    MenuState s;
    if (c.doc) {
      s.doc = DocSnapshot{};
      s.doc->hasFile = c.hasFile;
      s.doc->compareRunning = c.running;
      s.doc->compareClouds = c.clouds;
    }
    EXPECT_EQ(Commands::compareDocuments.validate(s).enabled, c.compare) << c.what;
    EXPECT_EQ(Commands::removeCompareClouds.validate(s).enabled, c.remove) << c.what;
  }
  EXPECT_TRUE(Commands::compareDocuments.perform && Commands::removeCompareClouds.perform);
}

// done counts finished sheets, while the label names the one in work: done 0 of 5 reads sheet 1,
// and done 5 stays at sheet 5 instead of going on to 6. The bar takes done itself. A total of 1,
// or none, gives a bar without a value and a label without counts.
TEST(CompareProgressPanel, MessagesCountTheSheetsAndTheChanges) {
  const CompareProgressCase cases[] = {
      {R"({"done":0,"total":5,"regions":1})", "Comparing sheet 1 of 5\u2026 1 change so far", 0, 5},
      {R"({"done":5,"total":5,"regions":12})", "Comparing sheet 5 of 5\u2026 12 changes so far", 5, 5},
      {R"({"done":1,"total":2})", "Comparing sheet 2 of 2\u2026 0 changes so far", 1, 2},
      {R"({"done":0,"total":1,"regions":3})", "Comparing\u2026", std::nullopt, 1},
      {R"({"regions":3})", "Comparing\u2026", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    auto v = CompareCore::compareProgress(compareJson(c.message));
    EXPECT_EQ(v.label, c.label) << c.message;
    EXPECT_EQ(v.value, c.value) << c.message;
    if (c.value) {
      EXPECT_EQ(v.maximum, c.maximum) << c.message;
    }
  }
  EXPECT_TRUE(CompareCore::indeterminateFor(1));
  EXPECT_FALSE(CompareCore::indeterminateFor(2));
}

// The phases share one bar from 0 to 1: drawing ends at 0.6, combining at 0.8, and saving shows
// 0.9. The drawing value fits half a sheet's credit for the one in work, (1 + 0.5) / 4 × 0.6 =
// 0.225, held at 0.6 once 4 of 4 are done. A message without a phase counts as done.
TEST(OverlayProgressPanel, PhasesFillTheBarInOrder) {
  const struct {
    const char* message;
    std::string label;
    double value;
  } cases[] = {
      {R"({"phase":"open"})", "Opening the sheets\u2026", 0},
      {R"({"phase":"render","done":1,"total":4})", "Drawing sheet 2 of 4\u2026", 0.225},
      {R"({"phase":"render","done":4,"total":4})", "Drawing sheet 4 of 4\u2026", 0.6},
      {R"({"phase":"align"})", "Lining the sheets up\u2026", 0.6},
      {R"({"phase":"compose","done":1,"total":1})", "Combining the colours\u2026", 0.8},
      {R"({"phase":"encode"})", "Writing the picture\u2026", 0.8},
      {R"({"phase":"write"})", "Saving\u2026", 0.9},
      {R"({"phase":"cancelled","done":3})", "Cancelled", 0.42},
      {R"({"phase":"finished"})", "Done", 1},
      {"{}", "Done", 1},
  };
  for (const auto& c : cases) {
    // 0.42 is where the bar stood before the message. The cancelled case returns it, so the bar
    // neither drops back nor fills up.
    auto v = CompareCore::overlayProgress(compareJson(c.message), 0.42);
    EXPECT_EQ(v.label, c.label) << c.message;
    EXPECT_NEAR(v.value, c.value, 1e-9) << c.message;
  }
}

TEST(CompareDevRun, TheLineCarriesTheAnswerWithItsStatisticsCut) {
  const Json answer = compareJson(
      R"({"pairs":2,"report":{"count":3},"stats":[{"page":0,"otherPage":0,"regions":0,"w":10,"h":20,"shift":[0,0],"render":5,"align":1,"diff":2,"total":9,"extra":"x"}]})");
  const std::string line = CompareCore::devLine(answer, std::nullopt);
  ASSERT_TRUE(line.starts_with("[compare] {"));
  // "[compare] " is 10 characters long, so the text from position 10 is the JSON alone. The ASSERT
  // before it ends the test if the prefix is wrong, before anything is parsed.
  auto printed = Json::parse(line.substr(10));
  // Eleven keys went in. The ten from page to total stay and extra is dropped, while report passes
  // through uncut.
  EXPECT_EQ(printed["stats"][0].size(), 10u);
  EXPECT_FALSE(printed["stats"][0].contains("extra"));
  EXPECT_EQ(printed["report"]["count"], 3);
  EXPECT_EQ(CompareCore::devStatus(line), 0);

  const std::string noStats = CompareCore::devLine(compareJson(R"({"pairs":1,"stats":[1,2]})"), std::nullopt);
  EXPECT_FALSE(Json::parse(noStats.substr(10)).contains("stats")) << "statistics that are not dictionaries go";

  // Without an answer the line still carries an empty dictionary ahead of the error. devStatus is
  // given nothing but the line, and turns this one into 1 and the answer above into 0.
  const std::string failed = CompareCore::devLine(std::nullopt, std::string("The other file could not be read."));
  EXPECT_EQ(failed, "[compare] {} error The other file could not be read.");
  EXPECT_EQ(CompareCore::devStatus(failed), 1);
  EXPECT_EQ(CompareCore::probeLine(Json(R"({"overlay":true})"), std::nullopt), R"([compare] {"overlay":true})");
  // probeLine prints the engine's text as it is. With no text nothing stands between prefix and
  // error, hence the two spaces, where devLine prints {}.
  EXPECT_EQ(CompareCore::probeLine(std::nullopt, std::string("boom")), "[compare]  error boom");
}

// The first argument is the sensitivity, medium when absent, and the second sets cloud. The
// remaining values are the ones the dialog starts with for a document of several sheets.
TEST(CompareDevRun, ComparesAllSheetsAndCloudsOnlyForASavedCopy) {
  EXPECT_EQ(CompareCore::devOptions(std::nullopt, false),
            compareJson(R"({"sheets":"all","newer":"open","sensitivity":"medium","minSide":3,"stroke":"#E5007D","cloud":false})"));
  EXPECT_EQ(CompareCore::devOptions(std::string("high"), true)["sensitivity"], "high");
  EXPECT_EQ(CompareCore::devOptions(std::string("high"), true)["cloud"], true);
}

// --compare and --out take the next argument as their value. --overlay does so only when --compare
// is absent: in the second case the REV2.pdf after it is still the file to open, while in the last
// case spec.json is its value and plan.pdf is opened.
TEST(CompareDevRun, OverlayStandsAloneAfterCompareAndTheOpenIssueStaysTheFileOpened) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> paths;
  } cases[] = {
      {{"REV2.pdf", "--compare", "REV1.pdf", "--overlay"}, {"REV2.pdf"}},
      {{"--compare", "REV1.pdf", "--overlay", "REV2.pdf"}, {"REV2.pdf"}},
      {{"REV2.pdf", "--compare", "REV1.pdf", "--out", "OUT.pdf"}, {"REV2.pdf"}},
      {{"--overlay", "spec.json", "plan.pdf"}, {"plan.pdf"}},
  };
  for (const auto& c : cases) {
    LaunchArgs args(c.args);
    EXPECT_EQ(args.paths(), c.paths) << testing::PrintToString(c.args);
  }
  auto pick = FirstPageHooks::pick(LaunchArgs({"REV2.pdf", "--compare", "REV1.pdf", "--overlay"}));
  ASSERT_TRUE(pick.has_value());
  EXPECT_EQ(pick->hook, FirstPageHooks::Hook::Compare);
  EXPECT_EQ(pick->argument, "REV1.pdf");
  EXPECT_EQ(LaunchArgs({"--overlay", "spec.json", "plan.pdf"}).overlaySpec(), "spec.json");
}

}  // namespace
}  // namespace quova
