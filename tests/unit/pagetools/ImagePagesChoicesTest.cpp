// Insert Image Pages' decisions: the sheet-size items from the engine's papers and what was remembered,
// the resolution as typed, the chosen files' line, where new sheets go (also for drops) and which
// sheets are chosen after, and the alerts' texts.
#include <gtest/gtest.h>

#include "core/pagetools/ImagePagesChoices.hpp"

namespace quova {
namespace {

using PageTools::Paper;

// The two papers and the item list built first are shared by the checks below, so the wanted
// indexes count the untitled entry too: picture 0, current 1, the empty one 2, a4 3, archD 4.
TEST(ImagePagesChoices, SheetSizesStartOnTheRememberedFitAndTheOrientationOnlyServesAPaper) {
  const std::vector<Paper> papers{{"a4", "ISO A4", 595.28, 841.89}, {"archD", "ARCH D", 1728, 2592}};
  // Frames are in points at 72 to the inch, so 1728 by 2592 must come out in the title as 24 by 36
  // in.
  const auto items = ImagePages::fitItems({{1728, 2592, 0}}, 0, papers);
  EXPECT_EQ(items, (std::vector<ImagePages::FitItem>{{"Picture size (at its resolution)", "picture"},
                                                     {"This sheet\u2019s size (24 \u00d7 36 in)", "current"},
                                                     {"", std::nullopt},
                                                     {"ISO A4", "a4"},
                                                     {"ARCH D", "archD"}}));
  // Sheet 3 has no entry in the empty frame list, so the title drops its size instead of reading
  // past the end.
  EXPECT_EQ(ImagePages::fitItems({}, 3, {})[1].title, "This sheet\u2019s size") << "no frame for the current sheet";
  // A key that is not among the items ("b0") and a value that is not text (3) both fall back to
  // item 0.
  const std::pair<const char*, std::size_t> fits[] = {
      {"{}", 0}, {R"({"fit":"archD"})", 4}, {R"({"fit":"current"})", 1}, {R"({"fit":"b0"})", 0}, {R"({"fit":3})", 0}};
  for (const auto& [remembered, want] : fits) EXPECT_EQ(ImagePages::fitIndex(items, Json::parse(remembered)), want) << remembered;
  for (const auto& [fit, used] : std::vector<std::pair<const char*, bool>>{{"picture", false}, {"current", false}, {"a4", true}})
    EXPECT_EQ(ImagePages::orientationUsed(fit), used) << fit;
  // Keys match by exact case, so "Portrait" counts as unknown and gives index 0, the choice that
  // is written as "auto" when nothing is selected.
  const std::pair<const char*, std::size_t> turns[] = {
      {R"({"orientation":"landscape"})", 2}, {R"({"orientation":"portrait"})", 1}, {R"({"orientation":"Portrait"})", 0}, {"{}", 0}};
  for (const auto& [remembered, want] : turns) EXPECT_EQ(ImagePages::orientationIndex(Json::parse(remembered)), want) << remembered;
  EXPECT_EQ(ImagePages::dpiText(Json::parse(R"({"dpi":300})")), "300");
  // A resolution remembered as text is not converted: it gives the default of 150, although the
  // text reads 300.
  EXPECT_EQ(ImagePages::dpiText(Json::parse(R"({"dpi":"300"})")), "150");
  EXPECT_EQ(ImagePages::positionTitles("A-101"), (std::vector<std::string>{"After \u201CA-101\u201D", "At the end"}));
  EXPECT_EQ(ImagePages::positionIndex(Json::parse(R"({"position":"end"})")), 1u);
  EXPECT_EQ(ImagePages::positionIndex(Json::parse(R"({"position":"after"})")), 0u);
}

// The text must read as a number from its first to its last character. Stray spaces, a decimal
// point, letters or no text give 150, while a number that reads but lies outside 10 to 4800 is
// moved to the nearer bound.
TEST(ImagePagesChoices, TheResolutionAsTypedIsAWholeNumberWithinItsBounds) {
  // The twenty nines do not fit a long long, yet they count as too large rather than unreadable
  // and so give 4800, not 150.
  const std::pair<const char*, long long> cases[] = {{"300", 300}, {"+300", 300}, {"0", 10},      {"-20", 10},   {"5", 10},
                                                     {"9000", 4800}, {"", 150},   {"abc", 150}, {"150 ", 150}, {" 72", 150},
                                                     {"7.5", 150},  {"99999999999999999999", 4800}};
  for (const auto& [typed, want] : cases) EXPECT_EQ(ImagePages::readDpi(typed), want) << '"' << typed << '"';
  // The options pass the typed text through the same reading, so "9000" is stored as 4800.
  EXPECT_EQ(ImagePages::options("archD", 2, "9000", true),
            Json::parse(R"({"fit":"archD","orientation":"landscape","dpi":4800,"position":"end"})"));
  // An empty key, no orientation and no text must still give a complete set of options.
  EXPECT_EQ(ImagePages::options("", std::nullopt, "", false),
            Json::parse(R"({"fit":"picture","orientation":"auto","dpi":150,"position":"after"})"));
  EXPECT_EQ(ImagePages::dropOptions(Json::parse(R"({"fit":"a4","position":"end","dpi":300})")),
            Json::parse(R"({"fit":"a4","dpi":300})"))
      << "a drop goes where it was dropped";
  // A remembered value that is not an object gives an empty object, so a drop can go on with no
  // options set.
  EXPECT_EQ(ImagePages::dropOptions(Json("nonsense")), Json::object());
}

// Up to three names are written out. Beyond that the line keeps two and counts the others, so five
// files give 5 - 2 = 3 more.
TEST(ImagePagesChoices, TheChosenFilesLineShortensPastThreeAndItsTooltipNamesThemAll) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(ImagePages::listText({}), "None chosen");
  EXPECT_EQ(ImagePages::listText(Names{"a.jpg"}), "a.jpg");
  EXPECT_EQ(ImagePages::listText(Names{"a.jpg", "b.png", "c.heic"}), "a.jpg, b.png, c.heic");
  const Names five{"a.jpg", "b.png", "c.heic", "d.tif", "e.gif"};
  EXPECT_EQ(ImagePages::listText(five), "a.jpg, b.png and 3 more");
  EXPECT_EQ(ImagePages::listTooltip(five), "a.jpg\nb.png\nc.heic\nd.tif\ne.gif");
  EXPECT_EQ(ImagePages::listTooltip({}), "");
}

// Five sheets take three new ones in each row. The place sent to the engine and the indexes chosen
// afterwards come from two separate functions, which must agree or the wrong sheets end up
// selected.
TEST(ImagePagesChoices, NewSheetsGoAfterTheSheetNamedOrAtTheEndAndAreChosenAfter) {
  // The records at indexes 1 and 3 have no "sheet", which forces the place to be given as a number
  // there.
  const Json pages = Json::parse(R"([{"sheet":"A-101"},{},{"sheet":"A-103"},{},{"sheet":"A-105"}])");
  struct Case {
    // This is a zero-based index: -1 means before the first sheet, and none or an index past the
    // last sheet means the end.
    std::optional<long long> after;
    // The place takes three shapes: the text "end", a plain index, or an object naming the sheet
    // to follow.
    Json at;
    std::vector<long long> chosen;
  };
  // With index 1 the record is unnamed, so the place is 1 + 1 = 2 and the new sheets are 2, 3 and
  // 4. Index 9 is beyond the five sheets and behaves like none: the new ones start at 5.
  const Case cases[] = {
      {std::nullopt, "end", {5, 6, 7}},
      {-1, 0, {0, 1, 2}},
      {0, Json{{"after", "A-101"}}, {1, 2, 3}},
      {1, 2, {2, 3, 4}},          // its record has no "sheet"
      {4, Json{{"after", "A-105"}}, {5, 6, 7}},
      {9, "end", {5, 6, 7}},
  };
  for (const auto& c : cases) {
    // The -99 is just a label in the failure message for a row without an index, distinct from the
    // row that uses -1.
    EXPECT_EQ(ImagePages::position(pages, 5, c.after), c.at) << (c.after ? *c.after : -99);
    EXPECT_EQ(ImagePages::newSheets(5, c.after, 3), c.chosen) << (c.after ? *c.after : -99);
  }
}

TEST(ImagePagesChoices, UnreadablePicturesAreNamedOnceOrCounted) {
  EXPECT_EQ(ImagePages::unreadableTitle(1), "Couldn't read a picture");
  EXPECT_EQ(ImagePages::unreadableTitle(2), "Couldn't read 2 pictures");
  // The second argument tells whether other pictures went in. It adds the closing sentence, which
  // must be absent when nothing was inserted.
  EXPECT_EQ(ImagePages::unreadableText({"scan.bmp"}, true), "Quova PDF can't read scan.bmp as a picture. The others are inserted.");
  EXPECT_EQ(ImagePages::unreadableText({"a.tif", "b.heic"}, false), "Quova PDF can't read a.tif, b.heic as a picture.");
}

}  // namespace
}  // namespace quova
