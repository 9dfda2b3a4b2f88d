// Overlay Pages without a window: the sheets a dialog opens with, the sheet titles, the source rows'
// rules, the request handed to the engine, the alignment controls, the preview's answer and the save name.
#include <gtest/gtest.h>

#include "core/compare/OverlayMenu.hpp"
#include "core/compare/OverlayPages.hpp"

namespace quova {
namespace {

namespace OP = OverlayPages;
using OP::OverlaySource;
using OverlayPath = std::optional<std::filesystem::path>;

const std::filesystem::path kOverlayDocFile = "/plans/A-101.pdf";
const std::filesystem::path kOverlayOther = "/plans/rev1.pdf";

// An empty file stands for this document, and pages count from 0, in the expected pairs as in the
// sources.
struct OverlayPresetCase {
  const char* what;
  std::vector<long long> selected;
  long long pageIndex;
  long long pageCount;
  OverlayPath lastFile;
  std::vector<std::pair<OverlayPath, long long>> want;
};

// Selected sheets are used only when there are exactly two, in the order given: 3, then 1.
// Otherwise the first source is the current sheet and the second the next one, held at the last
// sheet, so page 4 of 5 comes twice. A file chosen last gives the second source its sheet 0. If
// that file is the document's own, the source becomes this document, still at sheet 0 and not at
// the next sheet.
TEST(OverlayPresets, OpenWithTheSelectedSheetsOrTheCurrentAndTheNext) {
  const std::vector<OverlayPresetCase> cases{
      {"two selected sheets", {3, 1}, 0, 5, kOverlayOther, {{std::nullopt, 3}, {std::nullopt, 1}}},
      {"one selected: current and next", {2}, 2, 5, std::nullopt, {{std::nullopt, 2}, {std::nullopt, 3}}},
      {"three selected, on the last sheet: it twice", {0, 1, 4}, 4, 5, std::nullopt, {{std::nullopt, 4}, {std::nullopt, 4}}},
      {"a file chosen last: its first sheet", {}, 1, 5, kOverlayOther, {{std::nullopt, 1}, {kOverlayOther, 0}}},
      {"the file chosen last is this document's own", {}, 1, 5, kOverlayDocFile, {{std::nullopt, 1}, {std::nullopt, 0}}},
  };
  for (const auto& c : cases) {
    auto got = OP::presetSources(c.selected, c.pageIndex, c.pageCount, c.lastFile, kOverlayDocFile);
    ASSERT_EQ(got.size(), 2u) << c.what;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(got[i].file, c.want[i].first) << c.what;
      EXPECT_EQ(got[i].page, c.want[i].second) << c.what;
    }
    EXPECT_EQ(got[0].color, "#1F4FD8") << c.what << ": the first is blue";
    EXPECT_EQ(got[1].color, "#D8231F") << c.what << ": the second is red";
  }
}

TEST(OverlayTitles, OtherFilesShowTheirOwnLabelsOrPageNumbers) {
  // Labels that are just the page numbers get the word Page, and an empty label takes its
  // position, counted from 1.
  EXPECT_EQ(OP::fileTitles({"1", "2", "3"}), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  EXPECT_EQ(OP::fileTitles({"A-101", "", "A-103"}), (std::vector<std::string>{"A-101", "Page 2", "A-103"}));
}

// The count of 5 decides the length, not the three entries, so sheets without an entry still get a
// title. A missing label becomes "Sheet" with the position, and without a title there is no dash.
TEST(OverlayTitles, DocumentSheetsJoinLabelAndTitleAndCoverEverySheet) {
  const std::vector<Json> pages{Json{{"label", "A-101"}, {"title", "Floor Plan"}}, Json::object(),
                                Json{{"title", "Roof"}}};
  EXPECT_EQ(OP::docTitles(5, pages), (std::vector<std::string>{"A-101 \u2014 Floor Plan", "Sheet 2", "Sheet 3 \u2014 Roof",
                                                               "Sheet 4", "Sheet 5"}));
  EXPECT_TRUE(OP::docTitles(0, {}).empty());
}

// A failed read gives an empty list and is not kept, so the second call reads again and succeeds.
// The third is answered from memory although the file now has other labels: three calls, two
// reads.
TEST(OverlayTitles, AFileIsReadOnceAndAnUnreadableOneIsTriedAgain) {
  int reads = 0;
  std::vector<std::string> onDisk{"1", "2"};
  bool readable = false;
  OP::TitleCache cache([&](const std::filesystem::path&) -> std::optional<std::vector<std::string>> {
    ++reads;
    if (!readable) return std::nullopt;
    return onDisk;
  });
  EXPECT_TRUE(cache.titles(kOverlayOther).empty());
  readable = true;
  EXPECT_EQ(cache.titles(kOverlayOther), (std::vector<std::string>{"Page 1", "Page 2"}));
  onDisk = {"X-1"};
  EXPECT_EQ(cache.titles(kOverlayOther), (std::vector<std::string>{"Page 1", "Page 2"})) << "the file changed on disk";
  EXPECT_EQ(reads, 2);
}

// Sheet counts: this document 5, the other file 10, a 30-sheet file.
long long overlayCount(const OverlayPath& f) {
  // An empty path is this document. A path other than kOverlayOther counts as 30 sheets, which
  // makes /plans/big.pdf the large file in the tests below.
  if (!f) return 5;
  return *f == kOverlayOther ? 10 : 30;
}

// The new row takes its file and sheet from the last row but its colour from its own position, so
// the empty colour in last is not copied. The sheet stops at the end of the file: after page 4 of
// 5 comes 4 again.
TEST(OverlayRows, AddingTakesTheNextSheetOfTheLastFileInThePositionsColour) {
  struct Case {
    const char* what;
    OverlaySource last;
    OverlaySource want;
  };
  const std::vector<Case> cases{
      {"next sheet", {std::nullopt, 1, ""}, {std::nullopt, 2, "#1E9E3A"}},
      {"the last sheet again", {std::nullopt, 4, ""}, {std::nullopt, 4, "#1E9E3A"}},
      {"the other file's", {kOverlayOther, 3, ""}, {kOverlayOther, 4, "#1E9E3A"}},
  };
  for (const auto& c : cases) {
    std::vector<OverlaySource> sources{{std::nullopt, 0, "#1F4FD8"}, c.last};
    ASSERT_TRUE(OP::addSource(sources, overlayCount)) << c.what;
    EXPECT_EQ(sources.back(), c.want) << c.what;
  }
}

TEST(OverlayRows, TwoToFourRowsAndTheColoursStayWithTheirRows) {
  std::vector<OverlaySource> sources{{std::nullopt, 0, "#1F4FD8"}, {std::nullopt, 1, "#D8231F"}};
  EXPECT_FALSE(OP::removeSource(sources, 0)) << "two rows stay";
  ASSERT_TRUE(OP::addSource(sources, overlayCount));
  EXPECT_FALSE(OP::removeSource(sources, 7)) << "a row that isn't there";
  // With the red row gone, the green one moves up to index 1 and keeps its colour. The row added
  // next is third again and takes the third position's green, so two rows can share a colour.
  ASSERT_TRUE(OP::removeSource(sources, 1));
  ASSERT_TRUE(OP::addSource(sources, overlayCount));
  EXPECT_EQ(sources[1].color, "#1E9E3A");
  EXPECT_EQ(sources[2].color, "#1E9E3A") << "the new third row takes the third position's colour";
  ASSERT_TRUE(OP::addSource(sources, overlayCount));
  EXPECT_EQ(sources[3].color, "#C8199B");
  EXPECT_FALSE(OP::addSource(sources, overlayCount)) << "four at most";
}

// The page is held to the last sheet of the new file: 24 in a file of 10 becomes 9, and 8 in this
// document of 5 becomes 4. Otherwise the row would point past the end.
TEST(OverlayRows, ChangingTheFileKeepsTheSheetWhereTheFileHasIt) {
  struct Case {
    const char* what;
    long long page;
    OverlayPath to;
    long long want;
  };
  const std::vector<Case> cases{
      {"30 sheets to 10: the last", 24, kOverlayOther, 9},
      {"to a file with more sheets: kept", 7, std::filesystem::path("/plans/big.pdf"), 7},
      {"back to this document", 8, std::nullopt, 4},
  };
  for (const auto& c : cases) {
    std::vector<OverlaySource> sources{{std::nullopt, 0, "#1F4FD8"}, {std::filesystem::path("/plans/big.pdf"), c.page, "#D8231F"}};
    ASSERT_TRUE(OP::setFile(sources, 1, c.to, overlayCount)) << c.what;
    EXPECT_EQ(sources[1].page, c.want) << c.what;
    EXPECT_EQ(sources[1].file, c.to) << c.what;
  }
}

TEST(OverlayRows, ChosenFilesAreListedOnceLastChosenLastAndTheDocumentsOwnFileIsThisDocument) {
  std::vector<std::filesystem::path> files{kOverlayOther, "/plans/b.pdf"};
  std::vector<OverlaySource> sources{{std::nullopt, 2, "#1F4FD8"}, {std::nullopt, 3, "#D8231F"}};
  // Choosing a file that is already listed moves it to the end instead of listing it twice. The
  // row goes to the file's first sheet, unlike setFile, which keeps the page where it can, and its
  // colour stays.
  ASSERT_TRUE(OP::chooseSourceFile(sources, files, 1, kOverlayOther, kOverlayDocFile));
  EXPECT_EQ(files, (std::vector<std::filesystem::path>{"/plans/b.pdf", kOverlayOther}));
  EXPECT_EQ(sources[1], (OverlaySource{kOverlayOther, 0, "#D8231F"}));
  ASSERT_TRUE(OP::chooseSourceFile(sources, files, 1, kOverlayDocFile, kOverlayDocFile));
  EXPECT_EQ(sources[1].file, std::nullopt);
  EXPECT_EQ(files.size(), 2u) << "the document's own file is not listed";

  // A list entry equal to the document's file (chosen in another window) is left out of the pop-up.
  files.push_back(kOverlayDocFile);
  // Item 0 stands for this document, so the document's own path is dropped and the files start at
  // item 1. selected counts pop-up items: rev1.pdf is at 1 in files but at 2 here.
  const auto menu = OP::fileMenu(files, kOverlayDocFile, kOverlayOther);
  std::vector<std::string> titles;
  for (const auto& item : menu.items) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"This Document", "b.pdf", "rev1.pdf"}));
  EXPECT_EQ(menu.selected, 2u);
  EXPECT_EQ(menu.items[0].tooltip, "A-101.pdf");
  EXPECT_EQ(OP::fileMenu(files, kOverlayDocFile, std::nullopt).selected, 0u);
}

TEST(OverlaySpec, SourcesOfOtherFilesCarryTheirURLAndAlignmentFollowsThePoints) {
  std::vector<OverlaySource> sources{{std::nullopt, 0, "#1F4FD8"}, {kOverlayOther, 2, "#D8231F"}};
  std::vector<std::filesystem::path> asked;
  auto urlOf = [&](const std::filesystem::path& f) {
    asked.push_back(f);
    return std::string("quova-doc://doc/7");
  };
  const OP::Points two{{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  struct Case {
    const char* what;
    std::string key;
    std::optional<OP::Points> points;
    Json align;
  };
  // Point lists are passed on only when the key is "points" and they exist. The key without points
  // becomes "none", and points left under another key are ignored. In the JSON the outer list has
  // one entry for each source.
  const std::vector<Case> cases{
      {"automatic", "auto", std::nullopt, "auto"},
      {"none", "none", two, "none"},
      {"points not picked", "points", std::nullopt, "none"},
      {"points", "points", two, Json::parse(R"({"points":[[[1,2],[3,4]],[[5,6],[7,8]]]})")},
  };
  for (const auto& c : cases) {
    const Json got = OP::spec(sources, c.key, c.points, urlOf);
    EXPECT_EQ(got["align"], c.align) << c.what;
    EXPECT_EQ(got["sources"], Json::parse(R"([{"page":0,"color":"#1F4FD8"},
      {"page":2,"color":"#D8231F","url":"quova-doc://doc/7","file":"rev1.pdf"}])"))
        << c.what;
  }
  // The second source asks once per case, four times in all. Asking for this document's sheet as
  // well would make eight.
  EXPECT_EQ(asked.size(), cases.size()) << "this document's sheet needs no URL";
}

TEST(OverlaySpec, ARenderInsertsOrWritesToItsFile) {
  const Json base{{"sources", Json::array()}, {"align", "auto"}};
  const Json insert = OP::renderSpec(base, std::nullopt);
  EXPECT_EQ(insert["insert"], true);
  EXPECT_FALSE(insert.contains("out"));
  const Json save = OP::renderSpec(base, "quova-doc://doc/3");
  EXPECT_EQ(save["insert"], false);
  EXPECT_EQ(save["out"], "quova-doc://doc/3");
}

// The values in want are whether points are in use, the button's label, the hint, and whether the
// overlay may run. Points count as picked only with one list per source, so two lists for three
// sheets read as none. A sheet with a single point still gives "Edit Points" but blocks the run,
// while two on each are enough. Automatic alignment may run whatever the points.
TEST(OverlayAlignControls, PointsDecideTheLabelAndWhetherOverlayMayRun) {
  struct Case {
    const char* what;
    std::string key;
    std::optional<OP::Points> points;
    std::size_t sources;
    OP::AlignControls want;
  };
  const OP::Points two{{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}};
  const OP::Points three{{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}};
  const OP::Points short_{{{0, 0}}, {{0, 0}, {1, 1}}};
  const std::vector<Case> cases{
      {"automatic", "auto", two, 2, {false, "Pick Points\u2026", "", true}},
      {"two points", "points", two, 2, {true, "Edit Points\u2026", "2 points on each sheet (move, turn, scale)", true}},
      {"three points", "points", three, 2, {true, "Edit Points\u2026", "3 points on each sheet", true}},
      {"one point on a sheet", "points", short_, 2, {true, "Edit Points\u2026", "1 points on each sheet", false}},
      {"points for two of three sheets", "points", two, 3, {true, "Pick Points\u2026", "Click the same points on each sheet", false}},
      {"no points", "points", std::nullopt, 2, {true, "Pick Points\u2026", "Click the same points on each sheet", false}},
  };
  for (const auto& c : cases) EXPECT_EQ(OP::alignControls(c.key, c.points, c.sources), c.want) << c.what;
}

TEST(OverlayPreview, TheEnginesAnswerGivesAPictureAFailureOrNothing) {
  // A 1 × 1 PNG's first bytes are enough: the answer is only decoded, not drawn.
  const std::string png = R"({"png":"data:image/png;base64,iVBORw0KGgo=","label":"Overlay of A-101 and A-102"})";
  auto shown = OP::previewAnswer(Json(png), std::nullopt);
  EXPECT_EQ(shown.kind, OP::PreviewAnswer::Kind::shown);
  ASSERT_TRUE(shown.png);
  // The base64 text has 12 characters, the last one padding, so it decodes to 12 / 4 × 3 − 1 = 8
  // bytes.
  EXPECT_EQ(shown.png->size(), 8u);
  EXPECT_EQ(shown.label, "Overlay of A-101 and A-102");

  // An error other than "cancelled" is a failure, with its text as the label. An answer that is
  // not the JSON text of a dictionary is ignored, not reported. The picture is what follows the
  // comma in the data URL; without a comma the answer still counts as shown, but has no picture.
  struct Case {
    const char* what;
    std::optional<Json> value;
    std::optional<std::string> error;
    OP::PreviewAnswer::Kind kind;
    bool picture;
  };
  const std::vector<Case> cases{
      {"cancelled", std::nullopt, "cancelled", OP::PreviewAnswer::Kind::ignore, false},
      {"an error", std::nullopt, "The sheet could not be drawn.", OP::PreviewAnswer::Kind::failed, false},
      {"not text", Json(3), std::nullopt, OP::PreviewAnswer::Kind::ignore, false},
      {"not JSON", Json("{png"), std::nullopt, OP::PreviewAnswer::Kind::ignore, false},
      {"a list", Json("[]"), std::nullopt, OP::PreviewAnswer::Kind::ignore, false},
      {"no comma", Json(R"({"png":"iVBORw0KGgo="})"), std::nullopt, OP::PreviewAnswer::Kind::shown, false},
  };
  for (const auto& c : cases) {
    auto got = OP::previewAnswer(c.value, c.error);
    EXPECT_EQ(got.kind, c.kind) << c.what;
    EXPECT_EQ(got.png.has_value(), c.picture) << c.what;
  }
  EXPECT_EQ(OP::previewAnswer(std::nullopt, "The sheet could not be drawn.").label, "The sheet could not be drawn.");
}

// A slash or colon becomes a hyphen, and the extension is added after the cut, so the longest name
// has 124 characters.
TEST(OverlaySaveName, TheLabelMadeAFileName) {
  const std::string long200(200, 'x');
  // The accented letter takes two bytes in UTF-8, so 120 characters end at byte 121. Cutting at
  // 120 bytes would split the first of the two letters in half.
  const std::string accented = std::string(119, 'a') + "\u00E9\u00E9";
  struct Case {
    const char* what;
    std::string label;
    std::string want;
  };
  const std::vector<Case> cases{
      {"slashes and colons", "Overlay of A/101: B", "Overlay of A-101- B.pdf"},
      {"empty", "", "Overlay.pdf"},
      {"cut at 120", long200, std::string(120, 'x') + ".pdf"},
      {"cut between characters", accented, std::string(119, 'a') + "\u00E9.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(OP::saveName(c.label), c.want) << c.what;
}

// The refused cases each differ from the first, enabled one in a single value, so any one
// condition is enough to refuse, and a failing case names the condition that broke.
TEST(OverlayMenuItem, OverlayPagesWantsADocumentWithAFileAndSheetsAndNoOverlayUnderWay) {
  struct Case {
    const char* what;
    bool doc, hasFile;
    long long pages;
    bool running, shown, enabled;
  };
  const std::vector<Case> cases{
      {"a drawing with sheets", true, true, 3, false, false, true},
      {"no focused document", false, true, 3, false, false, false},
      {"opened from no file", true, false, 3, false, false, false},
      {"no sheets", true, true, 0, false, false, false},
      {"its overlay renders", true, true, 3, true, false, false},
      {"a sheet is shown in some window", true, true, 3, false, true, false},
  };
  for (const auto& c : cases) {
    MenuState state;
    // Without a document the snapshot is not attached, so the file and page count in that case
    // never reach validate.
    if (c.doc) {
      DocSnapshot d;
      d.hasFile = c.hasFile;
      d.pageCount = c.pages;
      d.overlayRunning = c.running;
      d.overlayShown = c.shown;
      state.doc = d;
    }
    EXPECT_EQ(OverlayMenu::overlayPages.validate(state).enabled, c.enabled) << c.what;
  }
  MenuNode view = MenuNode::submenu("View", {});
  // add puts the item into the menu it is given; this one starts empty, so the item is its single
  // child.
  OverlayMenu::add(view);
  ASSERT_EQ(view.children.size(), 1u);
  EXPECT_EQ(view.children[0].title, "Overlay Pages\u2026");
}

}  // namespace
}  // namespace quova
