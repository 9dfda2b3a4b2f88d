// Crop Pages' decisions: lengths shown and read in each unit, a unit change that converts, the crop
// sent to the engine for each mode, fields that leave nothing of the sheet, and how the dialog opens
// from the menu, after a drawn rectangle and after Escape in the crop tool.
#include <gtest/gtest.h>

#include "core/pagetools/CropChoices.hpp"

namespace quova {
namespace {

using CropPages::Fields;

TEST(CropChoices, LengthsShowAndReadInEachUnit) {
  // An inch is 72 points or 25.4 mm, so 36 points show as 0.50 in or 12.70 mm. Whole lengths lose
  // their decimals, other inches and millimetres keep two, and points show none: 100.5 reads
  // "100". Showing a length can therefore lose part of it.
  const struct {
    double points;
    const char* unit;
    const char* shown;
  } shows[] = {{36, "in", "0.50"}, {36, "mm", "12.70"}, {36, "pt", "36"}, {72, "in", "1"}, {0, "mm", "0"}, {100.5, "pt", "100"}, {-18, "in", "-0.25"}};
  for (const auto& c : shows) EXPECT_EQ(CropPages::show(c.points, CropPages::unitIndex(c.unit)), c.shown) << c.points << " " << c.unit;

  // A comma works as the decimal sign, and spaces around the number and a leading sign are
  // accepted. The whole text must be a plain number: "1x" isn't read as 1, and neither an exponent
  // nor "nan" is taken; each gives 0.
  const struct {
    const char* text;
    const char* unit;
    double points;
  } reads[] = {{"0,5", "in", 36}, {"0.5", "in", 36}, {"12.7", "mm", 36}, {" 36 ", "pt", 36}, {"abc", "in", 0}, {"1x", "in", 0},
               {"", "mm", 0},     {"-1", "in", -72}, {"+2", "pt", 2},     {"1e3", "pt", 0}, {"nan", "pt", 0}};
  // The tolerance absorbs the floating-point error of converting through millimetres.
  for (const auto& c : reads) EXPECT_NEAR(CropPages::read(c.text, CropPages::unitIndex(c.unit)), c.points, 1e-9) << "\"" << c.text << "\"";
  EXPECT_EQ(CropPages::unitIndex("cm"), 0) << "an unknown unit is inches";
}

TEST(CropChoices, AUnitChangeConvertsTheFields) {
  // The order is top, bottom, left, right, width, height, as in Fields. The two numbers passed to
  // convert are the old and the new unit: 0 is inches, 1 millimetres, 2 points.
  std::array<std::string, 6> t{"0,5", "letters", "1", "0", "11", "8.5"};
  t = CropPages::convert(t, 0, 1);
  EXPECT_EQ(t, (std::array<std::string, 6>{"12.70", "0", "25.40", "0", "279.40", "215.90"}));
  // The way back starts from the texts, not from the first lengths, so "letters" stays "0" and
  // "8.5" returns as "8.50".
  t = CropPages::convert(t, 1, 0);
  EXPECT_EQ(t, (std::array<std::string, 6>{"0.50", "0", "1", "0", "11", "8.50"}));
  t = CropPages::convert(t, 0, 2);
  EXPECT_EQ(t, (std::array<std::string, 6>{"36", "0", "72", "0", "792", "612"}));
}

TEST(CropChoices, FieldsStillShowingTheirLengthKeepItExactlyAndTypedFieldsReadTheirText) {
  const int in = CropPages::unitIndex("in"), mm = CropPages::unitIndex("mm"), pt = CropPages::unitIndex("pt");
  // FieldLengths keeps the exact points beside the texts it shows. A field whose text is still the
  // shown one uses the kept length; any other text is read afresh.
  CropPages::FieldLengths lengths(Fields{9, 18, 0.5, 72, 612, 792}, in);
  auto t = lengths.shown();
  EXPECT_EQ(t[0], CropPages::show(9, in));
  t[3] = "2";  // typed: 2 in
  // Converting from the text would drift: 9 points are 0.125 in, and two decimals can't hold that.
  // From the kept length they are 3.175 mm before rounding. The typed "2" no longer matches its
  // shown text, so it is read as 144 points, which is 50.80 mm.
  t = lengths.convert(t, mm);
  EXPECT_EQ(t[0], CropPages::show(9, mm)) << "9 pt in mm, not the rounded inches";
  EXPECT_EQ(t[2], CropPages::show(0.5, mm));
  EXPECT_EQ(t[3], "50.80");
  // The typed 144 is now a kept length like the others, so the next conversion starts from it.
  // That is why each change of unit has to go through convert with the current texts.
  EXPECT_EQ(lengths.read(t), (Fields{9, 18, 0.5, 144, 612, 792}));
  t = lengths.convert(t, pt);
  EXPECT_EQ(t, (std::array<std::string, 6>{"9", "18", CropPages::show(0.5, pt), "144", "612", "792"}));
  t[1] = "letters";
  EXPECT_EQ(lengths.read(t).bottom, 0) << "text that is no number counts as nothing";
}

TEST(CropChoices, EachModeSendsItsCropAndRemembersTheMargins) {
  const Fields f{36, 18, 9, 72, 396, 306};
  // Mode 0 sends the four margins, 1 the size and 2 a reset; the fields a mode doesn't use are
  // left out.
  const std::pair<int, const char*> cases[] = {
      {0, R"({"margins":{"bottom":18.0,"left":9.0,"right":72.0,"top":36.0}})"},
      {1, R"({"size":[396.0,306.0]})"},
      {2, R"({"reset":true})"},
  };
  for (const auto& [mode, want] : cases) EXPECT_EQ(CropPages::spec(mode, f), Json::parse(want)) << mode;
  // The remembered options store the mode and unit by name and leave out the width and height,
  // which is why the dialog takes a size from the current sheet when it opens from the menu. Json
  // compares 36 and 36.0 as equal.
  EXPECT_EQ(CropPages::options(1, 1, "all", f),
            Json::parse(R"({"how":"size","units":"mm","scope":"all","margins":{"top":36,"bottom":18,"left":9,"right":72}})"));
}

TEST(CropChoices, CropIsNotOfferedWhileTheFieldsLeaveNothing) {
  const PageTools::Frame wide{792, 612, 0};
  const PageTools::Frame turned{612, 792, 90};
  const struct {
    int mode;
    Fields fields;
    PageTools::Frame frame;
    bool nothing;
  } cases[] = {
      {0, {36, 18, 9, 72, 0, 0}, wide, false},
      {0, {300, 312, 0, 0, 0, 0}, wide, true},
      {0, {0, 0, 400, 392, 0, 0}, wide, true},
      // A quarter-turned sheet reads 792 wide.
      {0, {0, 0, 400, 380, 0, 0}, turned, false},
      {1, {0, 0, 0, 0, 396, 0}, wide, true},
      {1, {0, 0, 0, 0, -5, 300}, wide, true},
      {1, {0, 0, 0, 0, 396, 306}, wide, false},
      {2, {900, 900, 900, 900, 0, 0}, wide, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CropPages::leavesNothing(c.mode, c.fields, c.frame), c.nothing) << c.mode << " " << c.fields.top;
}

TEST(CropChoices, TheDialogOpensFromTheMenuAfterADrawnRectangleAndAfterEscape) {
  // The left margin is deliberately no number and has to open as 0, while the top margin beside it
  // is still used.
  const Json remembered = Json::parse(R"({"how":"size","units":"pt","scope":"all","margins":{"top":10,"left":"x"}})");
  // In order: unit, scope, sheet, mode, then the fields. Its sheet 4, mode 0 and margins differ
  // from what the cases below pass in, so the results show which source won.
  const CropPages::DrawChoices drawnFrom{"mm", "selected", 4, 0, {36, 18, 9, 72, 500, 400}};
  const std::vector<PageTools::Frame> frames{{792, 612, 0}, {1728, 2592, 0}};
  const struct {
    const char* what;
    CropPages::OpenInput in;
    CropPages::Opening want;
  } cases[] = {
      {"from the menu: the remembered options, the size of the current sheet",
       {remembered, std::nullopt, std::nullopt, std::nullopt, false, frames, 1},
       {false, 1, 2, {10, 0, 0, 0, 1728, 2592}, "all", std::nullopt, std::nullopt}},
      {"from the menu with saved choices: they are used up, not read",
       {remembered, CropPages::drawJson(drawnFrom), std::nullopt, std::nullopt, false, frames, 0},
       {false, 1, 2, {10, 0, 0, 0, 792, 612}, "all", std::nullopt, std::nullopt}},
      {"a rectangle after Draw on Sheet: trim, the saved units and scope, the drawn margins",
       {remembered, CropPages::drawJson(drawnFrom), Json::parse(R"({"top":5,"bottom":6,"left":7,"right":8})"), 3, false, frames, 0},
       {false, 0, 1, {5, 6, 7, 8, 792, 612}, std::nullopt, "selected", 3}},
      {"a rectangle from Draw Crop Box: the remembered units, the scope's default",
       {remembered, std::nullopt, Json::object(), 1, false, frames, 0},
       {false, 0, 2, {0, 0, 0, 0, 792, 612}, std::nullopt, std::nullopt, 1}},
      {"Escape after Draw on Sheet: everything as it was, the saved sheet",
       {remembered, CropPages::drawJson({"mm", "this", 4, 1, {36, 18, 9, 72, 500, 400}}), std::nullopt, std::nullopt, true, frames, 0},
       {true, 1, 1, {36, 18, 9, 72, 500, 400}, std::nullopt, "this", 4}},
      {"a restore with nothing saved opens as the menu does",
       {remembered, std::nullopt, std::nullopt, std::nullopt, true, frames, 5},
       {false, 1, 2, {10, 0, 0, 0, 0, 0}, "all", std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(CropPages::opening(c.in), c.want) << c.what;
  // A saved size that is not a list of numbers leaves the current sheet's size.
  const auto odd = CropPages::opening({Json::object(), Json::parse(R"({"how":2,"size":[],"margins":3})"), std::nullopt, std::nullopt, true, frames, 0});
  // Margins that are no object open as zeros, yet the saved mode 2 is still used: each bad part
  // falls back by itself.
  EXPECT_EQ(odd.fields, (Fields{0, 0, 0, 0, 792, 612}));
  EXPECT_EQ(odd.mode, 2);
}

TEST(CropChoices, SavedDrawChoicesAreTakenOnceAndForgotten) {
  // The saved choices outlive a single call, so the test first clears what may be left from
  // earlier in the same process.
  CropPages::forgetDraw();
  EXPECT_FALSE(CropPages::drawPending());
  CropPages::saveDraw({"mm", "all", 2, 1, {36, 18, 9, 72, 100, 200}});
  EXPECT_TRUE(CropPages::drawPending());
  // Taking the choices also clears them, so a second take gives nothing and an old drawing can't
  // reach a later opening of the dialog.
  const auto taken = CropPages::takeDraw();
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, Json::parse(R"({"units":"mm","scope":"all","page":2,"how":1,"margins":{"top":36,"bottom":18,"left":9,"right":72},"size":[100,200]})"));
  EXPECT_FALSE(CropPages::drawPending());
  EXPECT_FALSE(CropPages::takeDraw());
  CropPages::saveDraw({});
  CropPages::forgetDraw();
  EXPECT_FALSE(CropPages::drawPending());

  // No frames are given, so the size can only come from the saved choices. The line prints the
  // margins as the dialog shows them, in millimetres: 18 points are 6.35, and 9 points, 3.175 mm,
  // appear as 3.17.
  const auto back = CropPages::opening({Json::object(), *taken, std::nullopt, std::nullopt, true, {}, 0});
  EXPECT_EQ(CropPages::backLine(back, "all"), R"([pagetools] crop sheet back: how 1 units mm scope all margins ["12.70", "6.35", "3.17", "25.40"])");
}

}  // namespace
}  // namespace quova
