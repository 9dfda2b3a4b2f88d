/*
 * Checks the rules that turn print choices into a job: which sheets, which engine options, which
 * margin, orientation, printer and paper, and where a page lies on its sheet. Sheets are typed
 * counting from one and handled as indices counting from zero. No value from a range means the
 * text is not usable, which is different from an empty result. The tests feed plain values and a
 * stub printer, so no real printer takes part.
 */
#include "core/print/PrintJob.hpp"

#include <gtest/gtest.h>

namespace quova {
namespace {

using PrintJobIndices = std::optional<std::vector<long long>>;

// Sheets come out in the order typed and each only once: "3,1-3" gives 2, 0, 1. An open end runs
// to the first or last sheet. An end past the last is cut back, even one too large for an integer,
// but a start past the last, as in "11-12", voids the text. So does a single bad part: "2,x"
// yields nothing, not sheet 2. Commas and semicolons both separate; text with no parts at all is
// refused.
TEST(PrintJob, SheetRangesOfATenSheetDocument) {
  const std::pair<std::string, PrintJobIndices> cases[] = {
      {"1-3, 7", std::vector<long long>{0, 1, 2, 6}},
      {"3,1-3", std::vector<long long>{2, 0, 1}},
      {"1,1;2", std::vector<long long>{0, 1}},
      {"-3", std::vector<long long>{0, 1, 2}},
      {"8-", std::vector<long long>{7, 8, 9}},
      {"-", std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"5-100", std::vector<long long>{4, 5, 6, 7, 8, 9}},
      {"1 - 3", std::vector<long long>{0, 1, 2}},
      {"\t+2 ", std::vector<long long>{1}},
      {"10", std::vector<long long>{9}},
      {"11-12", std::nullopt},
      {"0-3", std::nullopt},
      {"3-1", std::nullopt},
      {"0", std::nullopt},
      {"11", std::nullopt},
      {"1.5", std::nullopt},
      {"1-2-3", std::nullopt},
      {"1 3", std::nullopt},
      {"", std::nullopt},
      {" , ,; ", std::nullopt},
      {"2,x", std::nullopt},
      {"1\n", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"2-99999999999999999999", std::vector<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(PrintJob::parseSheetRange(text, 10, {}), want) << '"' << text << '"';
}

TEST(PrintJob, LabelsAreTriedBeforeNumbersIgnoringCase) {
  // Only the first and last entries have a usable label. An empty label, a number as label and a
  // page without one are left out of the map, so those sheets can be named by number only.
  const std::vector<Json> pages{Json{{"label", "A-101"}}, Json::object(), Json{{"label", ""}}, Json{{"label", 3}},
                                Json{{"label", "10"}}};
  const auto labels = PrintJob::labels(pages);
  EXPECT_EQ(labels, (std::map<long long, std::string>{{0, "A-101"}, {4, "10"}}));
  // "10" shows the precedence: it is the label of index 4, so it selects that sheet and not the
  // tenth one, index 9.
  const std::pair<std::string, PrintJobIndices> cases[] = {
      {"a-101", std::vector<long long>{0}},
      {"10", std::vector<long long>{4}},
      {"A-101, 2", std::vector<long long>{0, 1}},
      {"1-2", std::vector<long long>{0, 1}},
      {"A-102", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(PrintJob::parseSheetRange(text, 10, labels), want) << text;
  // Label "10" points at index 4 and the number 10 is also past the end, so with three sheets
  // neither reading works.
  EXPECT_EQ(PrintJob::parseSheetRange("10", 3, labels), std::nullopt) << "a label of a sheet past the last is no sheet";
}

TEST(PrintJob, TheChoicesSelectTheirSheets) {
  PrintChoices c;
  // The arguments after the choices are the sheet count, the current index, the labels and the
  // sidebar selection.
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {}), (std::vector<long long>{0, 1, 2, 3}));
  c.sheets = PrintChoices::Sheets::current;
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {1, 3}), (std::vector<long long>{2}));
  c.sheets = PrintChoices::Sheets::selected;
  // The selection keeps the order in which it was given; it isn't sorted.
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {3, 1}), (std::vector<long long>{3, 1}));
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {}), (std::vector<long long>{2})) << "nothing selected: the current sheet";
  c.sheets = PrintChoices::Sheets::range;
  c.range = "4,1";
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {}), (std::vector<long long>{3, 0}));
  c.range = "5";
  EXPECT_EQ(PrintJob::sheets(c, 4, 2, {}, {}), std::nullopt);
}

TEST(PrintJob, EngineOptionsFollowTheChoices) {
  PrintInfo info;  // Letter, inset 18
  struct Case {
    std::string name;
    Json choices;
    bool preview;
    Json want;
  };
  // What the engine gets for plain choices. The page order {2, 0} must survive untouched.
  const Json base{{"pages", {2, 0}}, {"markups", true}, {"forms", true}, {"summary", false}};
  // Later keys replace those of the base, so each case states only what differs from it.
  auto with = [&](Json extra) {
    Json o = base;
    o.update(extra);
    return o;
  };
  // A preview drops the summary and uses 60 dpi whatever resolution was chosen. A custom scale
  // stands at the top level until tiling is on, then moves inside the tile entry. Actual size
  // needs no scale unless it is tiled, and tiling at fit is ignored. The tile paper comes from the
  // chosen size, as with Tabloid, and otherwise from the print info.
  const Case cases[] = {
      {"fit", Json::object(), false, base},
      {"preview of summary and raster",
       {{"summary", true}, {"raster", true}, {"rasterDpi", 600}},
       true,
       with({{"dpi", 60}, {"raster", {{"dpi", 60}}}})},
      {"summary and raster", {{"summary", true}, {"raster", true}, {"rasterDpi", 600}}, false,
       with({{"summary", true}, {"raster", {{"dpi", 600}}}})},
      {"gray", {{"colour", "gray"}, {"markups", false}, {"forms", false}}, false,
       with({{"grayscale", true}, {"markups", false}, {"forms", false}})},
      {"gray drawing", {{"colour", "grayDrawing"}}, false, with({{"grayscaleDrawing", true}})},
      {"custom", {{"scale", "custom"}, {"percent", 50}}, false, with({{"scale", 0.5}})},
      {"custom tiled", {{"scale", "custom"}, {"percent", 50}, {"tile", true}}, false,
       with({{"tile", {{"paper", {612, 792}}, {"scale", 0.5}, {"margin", 18}}}})},
      {"actual tiled on Tabloid", {{"scale", "actual"}, {"tile", true}, {"paper", "tabloid"}}, false,
       with({{"tile", {{"paper", {792, 1224}}, {"scale", 1}, {"margin", 18}}}})},
      {"actual", {{"scale", "actual"}}, false, base},
      {"fit tiled", {{"tile", true}}, false, base},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintJob::pageOptions(PrintChoices(c.choices), {2, 0}, c.preview, info), c.want) << c.name;
}

TEST(PrintJob, TheMarginIsTheWidestInsetWithinItsBounds) {
  // Takes insets from the four edges and stores them as the printable rectangle, so right and top
  // are subtracted from the 612 by 792 paper.
  auto inset = [](double l, double b, double r, double t) {
    PrintInfo i;
    i.paper = {612, 792, l, b, 612 - r, 792 - t};
    return i;
  };
  // The widest of the four insets wins, held between 18 and 72: 10 is raised to 18 and 100 is
  // lowered to 72. Insets of 400 on both sides exceed the 612 width, so they are disregarded and
  // 18 is used, not 72.
  const std::pair<PrintInfo, double> cases[] = {
      {inset(10, 10, 10, 10), 18},
      {inset(30, 10, 10, 100), 72},
      {inset(40, 20, 20, 20), 40},
      {inset(20, 20, 20, 55), 55},
      {inset(400, 10, 400, 10), 18},  // no width left
  };
  for (const auto& [info, want] : cases) EXPECT_EQ(PrintJob::margin(info), want);
}

TEST(PrintJob, TheOrientationFollowsTheFirstPageAsShown) {
  PrintChoices c;
  // The page's own rotation counts: 2592 by 1728 turned by 90 is shown as 1728 by 2592, which is
  // upright. A rotation of -270 is the same quarter turn.
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, 90}), false);
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, 0}), true);
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, -270}), false);
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{612, 792, 180}), false);
  // No value means the orientation is left alone, as opposed to false, which asks for upright.
  EXPECT_EQ(PrintJob::landscape(c, std::nullopt), std::nullopt);
  c.autoRotate = false;
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, 0}), std::nullopt);
  c.tile = true;
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, 0}), std::nullopt) << "tiles at fit stay put";
  // Tiling at a real scale turns the paper even though automatic rotation is switched off.
  c.scale = PrintChoices::Scale::actual;
  EXPECT_EQ(PrintJob::landscape(c, PrintPageBox{2592, 1728, 0}), true);
  EXPECT_TRUE(PrintJob::autoRotates(c));
}

// A printer listing Letter with its own quarter-inch margins.
struct PrintJobPrinter : PrinterPapers {
  std::optional<PrinterPaper> paper(std::string_view name) const override {
    if (name == "Letter") return PrinterPaper{612, 792, 12, 12, 600, 780};
    return std::nullopt;
  }
};

TEST(PrintJob, TheJobTakesThePrinterItsPaperAndTheCopies) {
  PrintInfo base;
  base.printer = "Default";
  base.paper = {595, 842, 20, 20, 575, 822};  // A4
  PrintJobPrinter printer;
  PrintChoices c(Json{{"paper", "letter"}, {"copies", 4}});

  // The flag after the name says whether that printer was found. If it is false, or the name is
  // empty, the job stays with the printer of the base info.
  PrintInfo named = PrintJob::info(base, "Plotter", true, c, &printer);
  EXPECT_EQ(named.printer, "Plotter");
  EXPECT_EQ(named.paperName, "Letter");
  EXPECT_EQ(named.paper, (PrinterPaper{612, 792, 12, 12, 600, 780}));
  EXPECT_EQ(named.copies, 4);
  EXPECT_FALSE(named.landscape);

  PrintInfo unnamed = PrintJob::info(base, "", true, c, &printer);
  EXPECT_EQ(unnamed.printer, "Default");
  EXPECT_EQ(unnamed.paperName, std::nullopt);
  // Without a printer to ask, the base insets of 20 are applied to the chosen size: 612 - 20 = 592
  // and 792 - 20 = 772.
  EXPECT_EQ(unnamed.paper, (PrinterPaper{612, 792, 20, 20, 592, 772})) << "the size, with the shared insets";

  PrintInfo unknown = PrintJob::info(base, "Gone", false, c, nullptr);
  EXPECT_EQ(unknown.printer, "Default");
  EXPECT_EQ(unknown.paper.width, 612);

  c.paper = "archE";
  PrintInfo unlisted = PrintJob::info(base, "Plotter", true, c, &printer);
  EXPECT_EQ(unlisted.paper, base.paper) << "a size the printer does not list leaves its paper";
  c.paper = "system";
  EXPECT_EQ(PrintJob::info(base, "Plotter", true, c, &printer).paper, base.paper);
}

TEST(PrintJob, PagesAreFittedOrCentredAtActualSize) {
  struct Case {
    double w, h, aw, ah;
    bool fit;
    PrintPlacement want;
  };
  // Fitting takes the smaller of the two ratios and centres the rest: 756 / 2592 makes a width of
  // 1728 into 504, leaving (576 - 504) / 2 = 36 on each side. It enlarges small pages as well. At
  // actual size an oversized page gets negative offsets, so its middle is what prints.
  const Case cases[] = {
      {1728, 2592, 576, 756, true, {756.0 / 2592, 36, 0}},
      {100, 100, 200, 400, true, {2, 0, 100}},
      {100, 100, 200, 400, false, {1, 50, 150}},
      {1728, 2592, 576, 756, false, {1, (576 - 1728) / 2.0, (756 - 2592) / 2.0}},
  };
  for (const auto& c : cases) {
    auto at = PrintJob::place(c.w, c.h, c.aw, c.ah, c.fit);
    EXPECT_NEAR(at.scale, c.want.scale, 1e-9);
    EXPECT_NEAR(at.x, c.want.x, 1e-9);
    EXPECT_NEAR(at.y, c.want.y, 1e-9);
  }
}

}  // namespace
}  // namespace quova
