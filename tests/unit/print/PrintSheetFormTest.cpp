/*
 * Checks the logic of the print form without any window: load turns choices and a document into
 * the state of the controls, read turns the controls back into choices, and enable works out which
 * controls are usable, their tooltips and the notes. Load can also change the choices it is given,
 * when the document or printer can't honour them, so form and choices agree from the start.
 * Further tests cover the status lines, the preview paper and the variant for printing a whole set
 * of files, which builds on the same choices and controls.
 */
#include "core/print/PrintSheetForm.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quova {
namespace {

using PrintFormSheets = PrintChoices::Sheets;
using PrintFormScale = PrintChoices::Scale;
using PrintFormColour = PrintChoices::Colour;
namespace Form = PrintSheetForm;

// A printer that lists the papers of its table.
struct PrintSheetFormPrinter : PrinterPapers {
  std::map<std::string, PrinterPaper, std::less<>> listed;
  std::optional<PrinterPaper> paper(std::string_view name) const override {
    auto it = listed.find(name);
    return it == listed.end() ? std::nullopt : std::optional<PrinterPaper>(it->second);
  }
};

// Makes a document of unlabelled pages. The current index and the selection count from zero, and
// there are no form fields unless a test sets a count.
Form::Document printSheetFormDocument(long long count, long long index, std::vector<long long> selected = {}) {
  Form::Document d;
  d.pageCount = count;
  d.pageIndex = index;
  for (long long i = 0; i < count; ++i) d.pages.push_back(Json::object());
  d.selected = std::move(selected);
  return d;
}

TEST(PrintSheetForm, SheetTitlesNameTheCurrentSheetAndTheCount) {
  auto three = printSheetFormDocument(3, 2);
  PrintChoices c;
  auto controls = Form::load(c, three, "", nullptr);
  // Index 2 is shown as 3, because an unlabelled sheet goes by its number counted from one. A
  // label, once there is one, takes its place.
  EXPECT_EQ(controls.currentTitle, "This sheet (3)");
  EXPECT_EQ(controls.allTitle, "All 3 sheets");

  three.pages[2] = Json{{"label", "A-103"}};
  EXPECT_EQ(Form::load(c, three, "", nullptr).currentTitle, "This sheet (A-103)");
  auto one = printSheetFormDocument(1, 0);
  EXPECT_EQ(Form::load(c, one, "", nullptr).allTitle, "The 1 sheet");
}

TEST(PrintSheetForm, TheSidebarSelectionDecidesTheChoiceOfSheets) {
  struct Case {
    PrintFormSheets remembered;
    std::vector<long long> selected;
    PrintFormSheets opens;
    bool enabled;
    std::string title;
  };
  // The selection counts only from two sheets up. Below that the option is disabled, and a
  // remembered "selected" opens as the current sheet. From two up it is preselected in place of
  // all or current, but a remembered range stays, since that was typed on purpose.
  const Case cases[] = {
      {PrintFormSheets::selected, {1}, PrintFormSheets::current, false, "Selected in the sidebar"},
      {PrintFormSheets::selected, {}, PrintFormSheets::current, false, "Selected in the sidebar"},
      {PrintFormSheets::all, {1}, PrintFormSheets::all, false, "Selected in the sidebar"},
      {PrintFormSheets::all, {0, 1, 2}, PrintFormSheets::selected, true, "Selected in the sidebar (3)"},
      {PrintFormSheets::current, {0, 2}, PrintFormSheets::selected, true, "Selected in the sidebar (2)"},
      {PrintFormSheets::range, {0, 1, 2}, PrintFormSheets::range, true, "Selected in the sidebar (3)"},
  };
  for (const auto& k : cases) {
    PrintChoices c;
    c.sheets = k.remembered;
    auto controls = Form::load(c, printSheetFormDocument(4, 0, k.selected), "", nullptr);
    SCOPED_TRACE(k.title + " with " + std::to_string(k.selected.size()) + " selected");
    EXPECT_EQ(controls.sheets, k.opens);
    // Load wrote its decision back. Otherwise the form would show one choice while the caller
    // still held another.
    EXPECT_EQ(c.sheets, k.opens) << "the choices follow the form";
    EXPECT_EQ(controls.selectedEnabled, k.enabled);
    EXPECT_EQ(controls.selectedTitle, k.title);
    EXPECT_EQ(controls.selectedTooltip,
              k.enabled ? "" : "Select two or more sheets in the Sheets sidebar to print just those.");
  }
}

TEST(PrintSheetForm, APaperThePrinterDoesNotListFallsBackToThePrintDialog) {
  PrintSheetFormPrinter plotter;
  plotter.listed["Letter"] = {612, 792, 18, 18, 594, 774};
  // The printer's spelling differs from the key archD, yet the size must still be recognised as
  // listed.
  plotter.listed["ARCHD"] = {1728, 2592, 18, 18, 1710, 2574};

  PrintChoices c;
  c.paper = "tabloid";
  auto controls = Form::load(c, printSheetFormDocument(2, 0), "Plotter", &plotter);
  // Five paper sizes plus the leading entry that leaves the paper to the print dialog. That entry
  // has no key, and it is the fallback when the wanted size isn't listed.
  ASSERT_EQ(controls.papers.size(), 6u);
  EXPECT_EQ(controls.papers[0].title, "Choose in the print dialog");
  EXPECT_EQ(controls.papers[0].key, std::nullopt);
  EXPECT_EQ(controls.paper, 0);
  // The choice falls back along with the control, so tabloid isn't sent to a printer that doesn't
  // list it.
  EXPECT_EQ(c.paper, "system");
  const std::map<std::string, bool> enabled{{"letter", true}, {"tabloid", false}, {"archC", false}, {"archD", true}, {"archE", false}};
  // Starts at 1 because the first entry has no key to look up.
  for (std::size_t i = 1; i < controls.papers.size(); ++i) {
    const auto& item = controls.papers[i];
    EXPECT_EQ(item.enabled, enabled.at(*item.key)) << *item.key;
    EXPECT_EQ(item.tooltip, item.enabled ? "" : "Plotter doesn't list this size; choose the paper in the print dialog");
  }

  c.paper = "archD";
  controls = Form::load(c, printSheetFormDocument(2, 0), "Plotter", &plotter);
  EXPECT_EQ(controls.papers[static_cast<std::size_t>(controls.paper)].key, "archD");
  EXPECT_EQ(c.paper, "archD");

  c.paper = "archE";
  controls = Form::load(c, printSheetFormDocument(2, 0), "", nullptr);
  EXPECT_EQ(controls.papers[static_cast<std::size_t>(controls.paper)].key, "archE") << "without a printer every size is offered";
  EXPECT_TRUE(std::ranges::all_of(controls.papers, &Form::PaperItem::enabled));
}

TEST(PrintSheetForm, ReadingClampsWhatWasTyped) {
  struct Case {
    std::string percent;
    int copies;
    double percentRead;
    int copiesRead;
  };
  // Text that gives no positive number keeps the previous 40: empty, "0", "-5" and "abc" alike.
  // That differs from stored choices, where a 0 is raised to 1. Too large a number is cut to 1000,
  // spaces around it are ignored, and copies are held between 1 and 999.
  const Case cases[] = {
      {"75", 1, 75, 1},      {"", 0, 40, 1},          {"0", 1000, 40, 999}, {"-5", 3, 40, 3},
      {"2500", 2, 1000, 2},  {"12.5", 999, 12.5, 999}, {"abc", 5, 40, 5},   {" 80 ", 1, 80, 1},
  };
  for (const auto& k : cases) {
    PrintChoices previous;
    previous.percent = 40;
    auto controls = Form::load(previous, printSheetFormDocument(2, 0), "", nullptr);
    // The controls are changed after loading, as a user would, so only read can bring the values
    // into range.
    controls.percent = k.percent;
    controls.copies = k.copies;
    const auto read = Form::read(previous, controls);
    EXPECT_EQ(read.percent, k.percentRead) << '"' << k.percent << '"';
    EXPECT_EQ(read.copies, k.copiesRead) << k.copies;
  }
}

TEST(PrintSheetForm, LoadingAndReadingGiveTheChoicesBack) {
  PrintSheetFormPrinter printer;
  printer.listed["Tabloid"] = {792, 1224, 18, 18, 774, 1206};
  // Nearly every field is moved off its default, so one that load or read forgets shows up in the
  // comparison at the end.
  PrintChoices c;
  c.sheets = PrintFormSheets::range;
  c.range = "A-101, 3";
  c.markups = false;
  c.summary = true;
  c.scale = PrintFormScale::custom;
  c.percent = 62.5;
  c.tile = true;
  c.autoRotate = false;
  c.paper = "tabloid";
  c.colour = PrintFormColour::grayDrawing;
  c.raster = true;
  c.rasterDpi = 600;
  c.copies = 4;
  auto document = printSheetFormDocument(5, 0);
  // With no form fields the forms box would be loaded unticked and disabled; two fields keep it in
  // play for the round trip.
  document.formFieldCount = 2;
  // Load takes the choices by reference and may alter them, so it works on a copy and the original
  // stays for comparison.
  PrintChoices loaded = c;
  const auto controls = Form::load(loaded, document, "Office", &printer);
  EXPECT_EQ(loaded, c);
  EXPECT_EQ(controls.percent, "62.5");
  // The popups hold positions, not values: 2 stands for custom, for gray drawing and for 600 dpi
  // in these three lines.
  EXPECT_EQ(controls.scale, 2);
  EXPECT_EQ(controls.colour, 2);
  EXPECT_EQ(controls.rasterDpi, 2);
  // Reading starts from default choices, so whatever matches c beyond the defaults must have come
  // through the controls.
  EXPECT_EQ(Form::read(PrintChoices(), controls), c);
}

TEST(PrintSheetForm, ResolutionsAndFormFields) {
  // A resolution outside the list selects position 1, which is 300 dpi. Reading looks the value up
  // by position, so a 200 comes back as 300.
  const std::pair<int, int> dpis[] = {{150, 0}, {300, 1}, {600, 2}, {200, 1}, {0, 1}};
  for (const auto& [dpi, index] : dpis) {
    PrintChoices c;
    c.rasterDpi = dpi;
    const auto controls = Form::load(c, printSheetFormDocument(1, 0), "", nullptr);
    EXPECT_EQ(controls.rasterDpi, index) << dpi;
    EXPECT_EQ(Form::read(c, controls).rasterDpi, PrintChoices::rasterDpis[static_cast<std::size_t>(index)]);
  }

  PrintChoices c;
  c.forms = true;
  const auto withoutFields = Form::load(c, printSheetFormDocument(1, 0), "", nullptr);
  EXPECT_FALSE(withoutFields.forms);
  EXPECT_FALSE(withoutFields.formsEnabled);
  EXPECT_EQ(withoutFields.formsTooltip, "This document has no form fields.");
  // The box shows unticked only because the document has nothing to fill in. Read therefore takes
  // the value from the previous choices when the control is disabled, and from the box when it is
  // enabled.
  EXPECT_TRUE(Form::read(c, withoutFields).forms) << "the option stays on for the next document";

  auto document = printSheetFormDocument(1, 0);
  document.formFieldCount = 3;
  auto withFields = Form::load(c, document, "", nullptr);
  EXPECT_TRUE(withFields.forms);
  EXPECT_TRUE(withFields.formsEnabled);
  withFields.forms = false;
  EXPECT_FALSE(Form::read(c, withFields).forms);
}

TEST(PrintSheetForm, EnablingFollowsScaleRangeAndPictures) {
  PrintChoices fit;
  // The arguments are the choices, the sheets they select, whether composing is under way and, as
  // an optional fourth, whether the window is still there.
  auto e = Form::enable(fit, std::vector<long long>{0}, false);
  EXPECT_FALSE(e.percent);
  // A disabled control explains in its tooltip how to make it usable; once enabled, that
  // explanation goes away.
  EXPECT_EQ(e.percentTooltip, "Choose Custom in Scale to type a percentage.");
  EXPECT_FALSE(e.percentDark);
  EXPECT_FALSE(e.tile);
  EXPECT_EQ(e.tileTooltip, "Tiling prints at Actual size or a Custom %.");
  EXPECT_FALSE(e.range);
  EXPECT_EQ(e.rangeTooltip, "Choose Range to type sheet numbers or names.");
  EXPECT_FALSE(e.rasterDpi);
  EXPECT_EQ(e.rasterDpiTooltip, "Turn on Print as image to choose its resolution.");
  EXPECT_TRUE(e.print);
  EXPECT_TRUE(e.pdf);
  EXPECT_EQ(e.printTooltip, "");
  EXPECT_EQ(e.pdfTooltip, Form::pdfHelp);
  EXPECT_EQ(e.note, "");

  PrintChoices custom;
  custom.scale = PrintFormScale::custom;
  e = Form::enable(custom, std::vector<long long>{0}, false);
  EXPECT_TRUE(e.percent);
  EXPECT_TRUE(e.percentDark);
  EXPECT_TRUE(e.tile);
  EXPECT_EQ(e.percentTooltip, "");

  PrintChoices range;
  range.sheets = PrintFormSheets::range;
  range.range = "A-999";
  // No value stands for a range that names no sheet. That holds back both buttons and is explained
  // in the note as well as in their tooltips.
  e = Form::enable(range, std::nullopt, false);
  EXPECT_TRUE(e.range);
  EXPECT_FALSE(e.print);
  EXPECT_FALSE(e.pdf);
  EXPECT_EQ(e.printTooltip, Form::nothingToPrint);
  EXPECT_EQ(e.pdfTooltip, Form::nothingToPrint);
  EXPECT_EQ(e.note, "The range names no sheet: use sheet numbers (1-3, 7) or sheet names (A-101).");

  // Composing disables the buttons for a moment only, so the tooltips don't claim there is nothing
  // to print.
  e = Form::enable(fit, std::vector<long long>{0}, true);
  EXPECT_FALSE(e.print) << "composing holds both buttons";
  EXPECT_FALSE(e.pdf);
  EXPECT_EQ(e.printTooltip, "");
  EXPECT_EQ(e.pdfTooltip, Form::pdfHelp);
  EXPECT_FALSE(Form::enable(fit, std::vector<long long>{0}, false, false).print) << "the window has gone";
}

TEST(PrintSheetForm, NotesComeInTheirOrder) {
  PrintChoices c;
  c.sheets = PrintFormSheets::range;
  c.colour = PrintFormColour::gray;
  c.raster = true;
  c.rasterDpi = 600;
  c.scale = PrintFormScale::actual;
  c.tile = true;
  // The notes follow a fixed order, one per line: range, grayscale, picture, tiling. The order in
  // which the choices were set has no effect.
  EXPECT_EQ(Form::enable(c, std::nullopt, false).note,
            "The range names no sheet: use sheet numbers (1-3, 7) or sheet names (A-101).\n"
            "Grayscale drawings are printed as images at up to 300 dpi; the composing takes a moment for large sets.\n"
            "Each page is sent as one picture at 600 dpi (JPEG; CCITT G4 for black-and-white pages in grayscale). "
            "A page over 400 megapixels (Arch E at 600 dpi) prints at 300 dpi.\n"
            "Each sheet is cut onto pages of the paper with a \u00BD in overlap; trim at the crop marks and line up the ticks.");
  // The sentence about pages over 400 megapixels goes with 600 dpi only, because at 300 there is
  // no lower resolution to announce.
  c.rasterDpi = 300;
  EXPECT_EQ(Form::rasterNote(c),
            "Each page is sent as one picture at 300 dpi (JPEG; CCITT G4 for black-and-white pages in grayscale).");
  c.raster = false;
  EXPECT_EQ(Form::rasterNote(c), std::nullopt);
}

TEST(PrintSheetForm, Inches) {
  // Points are divided by 72 and rounded to one decimal, and a zero decimal is dropped: 1000 / 72
  // = 13.89 gives "13.9", while 2591.99999999 gives "36" and not "36.0".
  const std::pair<double, std::string> cases[] = {
      {792, "11"}, {612, "8.5"}, {1000, "13.9"}, {700, "9.7"}, {2592, "36"}, {1728, "24"}, {0, "0"}, {2591.99999999, "36"},
  };
  for (const auto& [points, text] : cases) EXPECT_EQ(Form::inch(points), text) << points;
}

TEST(PrintSheetForm, StatusLines) {
  const std::vector<Json> pages{Json{{"label", "A-101"}}, Json::object(), Json::object()};
  // Builds the status for a 36 by 24 inch page on Letter. The paper is turned to 792 by 612 first,
  // and the fit is the smaller of 756 / 2592 and 576 / 1728, which is 0.2917 and shows as 29%.
  auto archD = [&](PrintChoices c, long long sheets = 1) {
    Form::Preview p;
    p.pages = pages;
    p.pageWidth = 2592;
    p.pageHeight = 1728;
    const auto [w, h] = Form::previewPaper(c, 612, 792, p.pageWidth, p.pageHeight);
    p.fitScale = Form::fitScale(w, h, 18, p.pageWidth, p.pageHeight);
    p.sheetCount = sheets;
    return Form::status(c, p);
  };
  PrintChoices letter;
  letter.paper = "letter";
  EXPECT_EQ(archD(letter), "A-101 \u00B7 36 \u00D7 24 in on Letter \u00B7 29%\n1 sheet");
  PrintChoices custom = letter;
  custom.scale = PrintFormScale::custom;
  custom.percent = 50;
  {
    Form::Preview p;
    p.pages = pages;
    // At a custom scale the copy is already scaled, so the status has to divide by it: 1296 / 0.5
    // = 2592 points, the 36 inches of the original sheet.
    p.pageWidth = 1296;  // the copy's page at 50 %
    p.pageHeight = 864;
    p.sheetCount = 1;
    EXPECT_EQ(Form::status(custom, p), "A-101 \u00B7 36 \u00D7 24 in on Letter \u00B7 50%\n1 sheet");
  }
  PrintChoices actual = letter;
  actual.scale = PrintFormScale::actual;
  // Only the first line is compared here; the second, with the counts, isn't what this case is
  // about.
  EXPECT_EQ(archD(actual).substr(0, archD(actual).find('\n')), "A-101 \u00B7 36 \u00D7 24 in on Letter \u00B7 100%");

  PrintChoices summary = letter;
  summary.summary = true;
  summary.copies = 3;
  // The second line mentions copies only when there is more than one.
  EXPECT_EQ(archD(summary, 4).substr(archD(summary, 4).find('\n') + 1), "4 sheets + markups summary \u00B7 3 copies");

  Form::Preview tiles;
  tiles.pages = pages;
  // With tiling, the first line gives the number of pages in the copy instead of size and
  // percentage, so no page size is set here.
  tiles.copyPages = 12;
  tiles.sheetCount = 1;
  PrintChoices tiled = actual;
  tiled.tile = true;
  EXPECT_EQ(Form::status(tiled, tiles), "A-101 \u2192 12 Letter pages (first shown)\n1 sheet");
  tiles.copyPages = 1;
  EXPECT_EQ(Form::status(tiled, tiles), "A-101 \u2192 1 Letter page (first shown)\n1 sheet");

  Form::Preview third;
  third.pages = pages;
  third.index = 2;
  third.pageWidth = 1000;
  third.pageHeight = 700;
  // Automatic rotation is off, so the paper stays upright and width decides: (612 - 36) / 1000 =
  // 0.576, shown as 58%.
  third.fitScale = Form::fitScale(612, 792, 18, 1000, 700);
  third.sheetCount = 2;
  PrintChoices system;
  system.autoRotate = false;
  EXPECT_EQ(Form::status(system, third), "Sheet 3 \u00B7 13.9 \u00D7 9.7 in on the printer's paper \u00B7 58%\n2 sheets");
  // The printer's name for its paper is used only when the choice is "system"; a chosen size keeps
  // its own title.
  third.printerPaperName = "A4";
  EXPECT_EQ(Form::paperName(system, third.printerPaperName), "A4");
  PrintChoices archDPaper;
  archDPaper.paper = "archD";
  EXPECT_EQ(Form::paperName(archDPaper, third.printerPaperName), "Arch D");
}

TEST(PrintSheetForm, ThePreviewPaperTurnsWithTheCopy) {
  struct Case {
    bool autoRotate;
    bool tile;
    PrintFormScale scale;
    std::pair<double, double> paper;
  };
  // For a wide page the paper turns when automatic rotation is on, or when tiling at a real scale.
  // Tiling at fit has no effect, so it doesn't turn the paper. The rule matches
  // PrintJob::landscape, which keeps the preview in line with the job.
  const Case cases[] = {
      {true, false, PrintFormScale::fit, {792, 612}},     {false, false, PrintFormScale::fit, {612, 792}},
      {false, true, PrintFormScale::fit, {612, 792}},     {false, true, PrintFormScale::actual, {792, 612}},
      {true, false, PrintFormScale::custom, {792, 612}},
  };
  for (const auto& k : cases) {
    PrintChoices c;
    c.autoRotate = k.autoRotate;
    c.tile = k.tile;
    c.scale = k.scale;
    EXPECT_EQ(Form::previewPaper(c, 612, 792, 2592, 1728), k.paper) << k.autoRotate << k.tile;
  }
  PrintChoices c;
  EXPECT_EQ(Form::previewPaper(c, 612, 792, 612, 792), (std::pair<double, double>{612, 792})) << "already upright";
  EXPECT_DOUBLE_EQ(Form::fitScale(792, 612, 18, 2592, 1728), (792.0 - 36) / 2592);
  // A page without a size would mean dividing by zero; the scale is 1 instead.
  EXPECT_EQ(Form::fitScale(792, 612, 18, 0, 0), 1);
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST(PrintSheetFormComposing, TheStatusFollowsTheEnginesProgressAndKeepsItsTextOtherwise) {
  EXPECT_EQ(PrintSheetForm::composingStatus(1), "Composing 1 sheet\u2026");
  EXPECT_EQ(PrintSheetForm::composingStatus(12), "Composing 12 sheets\u2026");
  // The engine reports how many are done, and the text names the one in hand, so 2 done of 9 reads
  // as sheet 3. No value means there is nothing new to show, and covers other phases as well as
  // text that isn't a JSON object.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {R"({"phase":"grayscale","done":2,"total":9})", "Rendering sheet 3 of 9 in grayscale\u2026"},
      {R"({"phase":"summary","done":0,"total":1})", "Adding the markups summary\u2026"},
      {R"({"phase":"raster","done":2,"total":9})", "Rendering page 3 of 9 as an image\u2026"},
      {R"({"phase":"sheets","done":1,"total":3})", std::nullopt},
      {R"({"done":1})", std::nullopt},
      {"[1]", std::nullopt},
      {"not JSON", std::nullopt},
  };
  for (const auto& [report, want] : cases) EXPECT_EQ(PrintSheetForm::progressStatus(report), want) << report;
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

namespace SetForm = PrintSheetForm;

TEST(PrintSheetFormSet, FileChoicesFollowTheSetListSelection) {
  struct Case {
    long long files;
    long long selected;
    std::string all;
    std::string selectedTitle;
    bool selectedEnabled;
    bool selectedChosen;
  };
  // One selected file already enables the option, but it takes two for the form to open with it
  // chosen. The sidebar rule for sheets differs: there a single sheet leaves the option disabled.
  const Case cases[] = {
      {1, 0, "The 1 file", "Selected in the Set list", false, false},
      {3, 1, "All 3 files", "Selected in the Set list (1)", true, false},
      {3, 2, "All 3 files", "Selected in the Set list (2)", true, true},
  };
  for (const auto& c : cases) {
    PrintChoices choices;
    // Range and summary are set beforehand to show that loading a set resets both; neither is
    // offered for a set in this form.
    choices.sheets = PrintFormSheets::range;
    choices.summary = true;
    SetForm::Controls controls;
    const auto set = SetForm::loadSet(choices, controls, {c.files, c.selected, false}, "", nullptr);
    EXPECT_EQ(set.allTitle, c.all);
    EXPECT_EQ(set.selectedTitle, c.selectedTitle);
    EXPECT_EQ(set.selectedEnabled, c.selectedEnabled);
    EXPECT_EQ(set.selectedTooltip.empty(), c.selectedEnabled);
    EXPECT_EQ(set.selected, c.selectedChosen) << c.selected;
    EXPECT_EQ(choices.sheets, PrintFormSheets::all);
    EXPECT_FALSE(choices.summary);
    // Forms stay available here although no field count is given, unlike when a single document
    // without fields is loaded.
    EXPECT_TRUE(controls.formsEnabled);
  }
}

TEST(PrintSheetFormSet, TheCoverStartsOnWithAStoredIndex) {
  for (bool index : {false, true}) {
    PrintChoices choices;
    SetForm::Controls controls;
    const auto set = SetForm::loadSet(choices, controls, {3, 0, index}, "", nullptr);
    EXPECT_EQ(set.cover, index);
    EXPECT_FALSE(set.each);
    // No value for the sheets of each file means all of them, so only the cover differs between
    // the two rounds.
    const auto e = SetForm::enableSet(choices, 3, std::nullopt, set.each, set.cover, false);
    EXPECT_EQ(e.note, index ? "The files are composed one by one into one job, with a bookmark per file and the transmittal first."
                            : "The files are composed one by one into one job, with a bookmark per file.");
  }
}

TEST(PrintSheetFormSet, SheetsOfEachFile) {
  // No value means every sheet, as for empty text or "all" in any case. An empty list means the
  // text wasn't understood, and that blocks printing. Names such as A-101 end up there too, since
  // one label can't serve for every file. The sheets keep their typed order.
  const std::pair<std::string, std::optional<std::vector<long long>>> cases[] = {
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"all", std::nullopt},
      {" ALL ", std::nullopt},
      {"aLl", std::nullopt},
      {"1", std::vector<long long>{0}},
      {" 3,1 ", std::vector<long long>{2, 0}},
      {"2-3", std::vector<long long>{1, 2}},
      {"A-101", std::vector<long long>{}},
      {"x", std::vector<long long>{}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(SetForm::perFileSheets(text), want) << "\"" << text << "\"";
}

TEST(PrintSheetFormSet, PrintingNeedsFilesAndSheetsOfEachFile) {
  PrintChoices choices;
  struct Case {
    std::size_t files;
    std::optional<std::vector<long long>> perFile;
    bool composing;
    bool print;
  };
  // Printing needs at least one file, a usable sheet entry and no composing under way. The fourth
  // case has files but an empty sheet list, so it is refused just like having no files.
  const Case cases[] = {
      {3, std::nullopt, false, true},
      {3, std::vector<long long>{0}, false, true},
      {0, std::nullopt, false, false},
      {3, std::vector<long long>{}, false, false},
      {3, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    const auto e = SetForm::enableSet(choices, c.files, c.perFile, false, false, c.composing);
    EXPECT_EQ(e.print, c.print);
    EXPECT_EQ(e.pdf, c.print);
    // While composing, the buttons are off but keep their normal tooltips; the "nothing" text is
    // kept for cases the user can change.
    EXPECT_EQ(e.printTooltip, c.print || c.composing ? "" : std::string(SetForm::nothingInSet));
    EXPECT_EQ(e.pdfTooltip, c.print || c.composing ? std::string(SetForm::pdfHelp) : std::string(SetForm::nothingInSet));
  }
  const auto none = SetForm::enableSet(choices, 3, std::vector<long long>{}, false, false, false);
  // Only the first line of the note is compared, because the general note about composing may
  // follow it.
  EXPECT_EQ(none.note.substr(0, none.note.find('\n')),
            "Sheets of each file: use sheet numbers (1, 1-3); leave empty for every sheet.");
}

TEST(PrintSheetFormSet, OneJobPerFileTakesTheCoverAway) {
  PrintChoices choices;
  choices.colour = PrintFormColour::gray;
  const auto one = SetForm::enableSet(choices, 3, std::nullopt, false, true, false);
  EXPECT_TRUE(one.cover);
  // rfind with position 0 looks only at the very start, which makes this a prefix check.
  EXPECT_EQ(one.coverTooltip.rfind("A first page listing every sheet printed", 0), 0u);
  // The cover is still wanted here, yet the control must be disabled: separate jobs have no common
  // first page to put it on. The note then leaves the transmittal out as well.
  const auto each = SetForm::enableSet(choices, 3, std::nullopt, true, true, false);
  EXPECT_FALSE(each.cover);
  EXPECT_EQ(each.coverTooltip, "With One job per file each file prints on its own, so there is no cover for the set.");
  EXPECT_EQ(each.note,
            "Each file is composed and sent as its own job with these settings (no print dialog after the first choices).\n"
            "Grayscale drawings are printed as images at up to 300 dpi; a large set takes a while (Cancel stops after the file in hand).");
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST(PrintSheetFormSet, TheSecondStatusLineCountsFilesAndTheSheetsOfEach) {
  struct Case {
    long long files;
    std::optional<std::string> each;
    bool cover;
    int copies;
    std::string line;
  };
  // The sheet text is repeated as typed and left out when every sheet prints. The cover comes
  // before the copies, and a single copy isn't mentioned.
  const Case cases[] = {
      {7, "1-2", true, 1, "7 files, sheets 1-2 of each + cover"},
      {7, "1-2", false, 1, "7 files, sheets 1-2 of each"},
      {1, std::nullopt, false, 1, "1 file, every sheet of each"},
      {3, std::nullopt, true, 2, "3 files, every sheet of each + cover \u00B7 2 copies"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintSheetForm::setCount(c.files, c.each, c.cover, c.copies), c.line);
}

}  // namespace
}  // namespace quova
