// The page tools' shared decisions: the engine's papers and frames, inches, sheet names, the "Apply
// to" scope and the remembered options.
#include <gtest/gtest.h>

#include <map>

#include "core/pagetools/PageTools.hpp"

namespace quova {
namespace {

using PageTools::Frame;
using PageTools::Paper;

// The answer is an array of two strings that each hold JSON text, the papers first and the frames
// second. Passing strings keeps that double encoding, so tests can also supply text that does not
// parse.
Json pageToolsAnswer(const std::string& papers, const std::string& frames) { return Json::array({papers, frames}); }

// Papers and frames are treated differently: a paper with a missing or misshapen part is left out,
// while a frame keeps its place and has the bad values replaced by 0.
TEST(PageToolsPrepare, PapersOfTheRightShapeAreKeptInOrderAndFramesReadWithDefaults) {
  std::vector<Paper> papers;
  auto frames = PageTools::readPrepared(
      pageToolsAnswer(R"([{"key":"a4","title":"ISO A4","size":[595.28,841.89]},
                          {"key":"x","title":"Three","size":[1,2,3]},
                          {"key":"y","size":[1,2]},
                          {"key":"archD","title":"ARCH D","size":[1728,2592]}])",
                      R"([{"w":612,"h":792,"rotate":90},{"h":100},{"w":"wide","h":5,"rotate":1.5}])"),
      papers);
  // The paper with three numbers in its size and the one without a title are gone.
  EXPECT_EQ(papers, (std::vector<Paper>{{"a4", "ISO A4", 595.28, 841.89}, {"archD", "ARCH D", 1728, 2592}}));
  // Three entries give three frames, so an index into the frames keeps its meaning. The text
  // "wide" and the fractional rotation 1.5 both read as 0.
  EXPECT_EQ(frames, (std::vector<Frame>{{612, 792, 90}, {0, 100, 0}, {0, 5, 0}}));
}

// The paper list belongs to the caller and is filled by the first answer that has papers. The
// frames are read anew from each answer.
TEST(PageToolsPrepare, PapersAreReadOnceAndUnreadableAnswersGiveNoFrames) {
  std::vector<Paper> papers;
  // The two halves are read independently: papers that do not parse do not cost the frame beside
  // them.
  EXPECT_TRUE(PageTools::readPrepared(pageToolsAnswer("not json", "[{\"w\":1}]"), papers).size() == 1);
  EXPECT_TRUE(papers.empty()) << "text that is not JSON leaves the list empty, for the next prepare to fill";
  PageTools::readPrepared(pageToolsAnswer(R"([{"key":"a","title":"A","size":[1,2]}])", "[]"), papers);
  ASSERT_EQ(papers.size(), 1u);
  PageTools::readPrepared(pageToolsAnswer(R"([{"key":"b","title":"B","size":[3,4]}])", "[]"), papers);
  EXPECT_EQ(papers[0].key, "a") << "once filled, the list stays";
  // In order: no answer, text instead of an array, an array with one half, frames that are an
  // object, and frames whose entries are not objects.
  const std::optional<Json> unreadable[] = {std::nullopt, Json("x"), Json::array({"[]"}), pageToolsAnswer("[]", "{}"),
                                            pageToolsAnswer("[]", "[1,2]")};
  for (const auto& answer : unreadable) EXPECT_TRUE(PageTools::readPrepared(answer, papers).empty()) << (answer ? answer->dump() : "none");
}

// These texts are shown in menus and alerts, so odd input has to give something readable instead
// of failing.
TEST(PageToolsText, InchesSizesNamesAndShortPaths) {
  // Points are divided by 72 and rounded to two decimals, with trailing zeros dropped: 595.28 / 72
  // = 8.268 gives 8.27, and 792 / 72 gives 11.
  const std::pair<double, const char*> inches[] = {{792, "11"}, {612, "8.5"}, {1224, "17"}, {595.28, "8.27"}, {0, "0"}, {600, "8.33"}};
  for (auto [points, text] : inches) EXPECT_EQ(PageTools::inches(points), text) << points;
  EXPECT_EQ(PageTools::sizeText({612, 792, 0}), "8.5 \u00d7 11 in");
  const Json pages = Json::parse(R"([{"label":"A-101"},{"label":""},{}])");
  // An empty label, a missing one and an index outside the list all fall back to the index plus
  // one, so 7 gives Sheet 8 and -1 gives Sheet 0.
  const std::pair<long long, const char*> labels[] = {{0, "A-101"}, {1, "Sheet 2"}, {2, "Sheet 3"}, {7, "Sheet 8"}, {-1, "Sheet 0"}};
  for (auto [index, text] : labels) EXPECT_EQ(PageTools::label(pages, index), text) << index;
  EXPECT_EQ(PageTools::shortPath("/home/ann/Drawings/x", "/home/ann"), "~/Drawings/x");
  // The home folder must match as a whole path component: /home/anna begins with the same letters
  // as /home/ann but is another folder.
  EXPECT_EQ(PageTools::shortPath("/home/anna/x", "/home/ann"), "/home/anna/x");
  // A slash at the end of the home folder makes no difference.
  EXPECT_EQ(PageTools::shortPath("/home/ann", "/home/ann/"), "~");
}

struct PageToolsScopeCase {
  const char* what;
  // Filled by position. The rows show the order: the page records, the sheet count, the current
  // sheet, the selection, whether "This sheet" is offered, whether to start on all sheets, the
  // remembered key, the key to keep and a page to use instead of the current sheet. Members left
  // out take their defaults, so a new member placed in the middle would shift the rows.
  PageTools::ScopeInput in;
  // 0 is this sheet, 1 the selected sheets and 2 all sheets.
  int tag;
  std::vector<long long> indexes;
  std::string key;
};

// A key to keep comes before a selection, and a selection of two or more before the remembered
// key. A key that cannot be met, such as "selected" with nothing selected, gives way to the usual
// starting choice.
TEST(PageToolsScope, StartingChoiceAndSheetsFollowTheRules) {
  // The rows hold a pointer to these records, which must outlive them. There are five records, but
  // "all" follows the count in the row: with a count of 3 it gives 0, 1 and 2.
  static const Json pages = Json::parse(R"([{"label":"A1"},{"label":"A2"},{"label":"A3"},{"label":""},{"label":"A5"}])");
  const PageToolsScopeCase cases[] = {
      {"two selected: the selection wins", {&pages, 3, 0, {1, 2}, true, false, "all"}, 1, {1, 2}, "selected"},
      {"one selected counts as none", {&pages, 3, 2, {2}}, 0, {2}, "this"},
      {"one selected, all asked", {&pages, 3, 2, {2}, true, true}, 2, {0, 1, 2}, "all"},
      {"remembered all", {&pages, 5, 0, {}, true, false, "all"}, 2, {0, 1, 2, 3, 4}, "all"},
      {"remembered selected without a selection", {&pages, 5, 1, {}, true, false, "selected"}, 0, {1}, "this"},
      {"no this-sheet item", {&pages, 2, 0, {}, false}, 2, {0, 1}, "all"},
      {"keep selected without a selection keeps the start", {&pages, 3, 1, {}, true, true, std::nullopt, "selected"}, 2, {0, 1, 2}, "all"},
      {"keep this over a selection", {&pages, 3, 1, {0, 2}, true, false, std::nullopt, "this"}, 0, {1}, "this"},
      {"page out of range names the current sheet", {&pages, 3, 1, {}, true, false, std::nullopt, std::nullopt, 9}, 0, {1}, "this"},
      {"negative page likewise", {&pages, 3, 2, {}, true, false, std::nullopt, std::nullopt, -1}, 0, {2}, "this"},
  };
  for (const auto& c : cases) {
    // The tag, the indexes and the key are checked together because they describe one choice and
    // must not drift apart.
    auto scope = PageTools::sheetScope(c.in);
    EXPECT_EQ(scope.tag, c.tag) << c.what;
    EXPECT_EQ(scope.indexes(), c.indexes) << c.what;
    EXPECT_EQ(scope.key(), c.key) << c.what;
  }
}

TEST(PageToolsScope, ItemsNameTheSheetAndCountTheSelection) {
  static const Json pages = Json::parse(R"([{"label":"A1"},{"label":"A2"},{"label":"A3"},{"label":""}])");
  auto three = PageTools::sheetScope({&pages, 3, 0, {1, 2}});
  EXPECT_EQ(three.items, (std::vector<PageTools::ScopeItem>{
                             {0, "This sheet (A1)", true}, {1, "Selected sheets (2)", true}, {2, "All sheets (3)", true}}));
  // A single selected sheet does not enable the selection item: it stays in the list, disabled,
  // with a hint in place of the count. The fourth record has an empty label, so the sheet is named
  // by its number, 3 + 1.
  auto unnamed = PageTools::sheetScope({&pages, 4, 3, {3}});
  EXPECT_EQ(unnamed.items[0].title, "This sheet (Sheet 4)");
  EXPECT_EQ(unnamed.items[1], (PageTools::ScopeItem{1, "Selected sheets (select them in Sheets)", false}));
}

TEST(PageToolsRemembered, StoredWholeAndNeverInADeveloperRun) {
  // Stands in for the stored settings. The transparent comparison lets `find` take a string_view
  // key without building a string.
  std::map<std::string, Json, std::less<>> store;
  // Both functions capture the map by reference, so a later read sees what was written, and the
  // map must outlive them.
  DefaultsAccess defaults{[&](std::string_view key) -> std::optional<Json> {
                            auto it = store.find(key);
                            return it == store.end() ? std::nullopt : std::optional<Json>(it->second);
                          },
                          [&](std::string_view key, const Json& value) { store[std::string(key)] = value; }};
  // A key that was not stored reads as an empty object, so callers need no separate check for a
  // first use.
  EXPECT_EQ(PageTools::remembered(defaults, "splitOptions"), Json::object());
  PageTools::remember(defaults, "splitOptions", Json{{"mode", "every"}, {"every", 2}}, false);
  // Leaves out "every" to show that the old object is not merged into the new one.
  PageTools::remember(defaults, "splitOptions", Json{{"mode", "ranges"}}, false);
  EXPECT_EQ(PageTools::remembered(defaults, "splitOptions"), (Json{{"mode", "ranges"}})) << "replaced whole";
  PageTools::remember(defaults, "splitOptions", Json{{"mode", "prefix"}}, true);
  EXPECT_EQ(PageTools::remembered(defaults, "splitOptions"), (Json{{"mode", "ranges"}})) << "a developer run writes nothing";
  // Written straight into the map to get past `remember`: a stored value that is not an object
  // also reads as empty.
  store["cropOptions"] = Json::array({1});
  EXPECT_EQ(PageTools::remembered(defaults, "cropOptions"), Json::object());
}

}  // namespace
}  // namespace quova
