/*
 * Turns print choices into plain control values and back, and derives enabled states, notes and
 * status text from them, keeping no state between calls. `load` fills the controls and ends in
 * `fillPapers`; both may change the choices they are given, so that choices and controls agree
 * afterwards. `read` goes the other way and starts from the previous choices. `enable` and the
 * status functions then work from choices, not from controls. Set mode enters through `loadSet`,
 * which runs `load` on an empty document and overrides part of the outcome, and it has its own
 * `enableSet`.
 */
#include "core/print/PrintSheetForm.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/print/PrintJob.hpp"

namespace quova::PrintSheetForm {

namespace {

// Whole values print without decimals, others with one: 50 gives "50", 33.3 gives "33.3". The 1e15
// bound keeps the cast to long long in range, since converting a larger double could be undefined.
std::string printSheetNumberText(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// The field's number: none for an empty or unreadable text.
std::optional<double> printSheetFieldNumber(const std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  auto last = text.find_last_not_of(" \t");
  std::string t = text.substr(first, last - first + 1);
  // One percent sign at the end is accepted, so "50%" reads as 50; a lone "%" leaves an empty
  // text, which is refused below.
  if (!t.empty() && t.back() == '%') t.pop_back();
  double value = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must use up the whole text, so "50x" is refused rather than read as 50. from_chars
  // accepts "inf" and "nan", hence the finite test.
  if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

Controls load(PrintChoices& choices, const Document& document, const std::string& printer,
              const PrinterPapers* printerPapers) {
  Controls c;
  // pageIndex is 0-based, the number shown is 1-based. A page label that isn't empty replaces the
  // number, and an index outside the page records keeps it.
  std::string current = std::to_string(document.pageIndex + 1);
  if (document.pageIndex >= 0 && document.pageIndex < static_cast<long long>(document.pages.size()))
    if (auto label = json::str(document.pages[static_cast<std::size_t>(document.pageIndex)], "label"); label && !label->empty())
      current = *label;
  c.currentTitle = "This sheet (" + current + ")";
  c.allTitle = document.pageCount == 1 ? "The 1 sheet" : "All " + std::to_string(document.pageCount) + " sheets";
  const auto n = static_cast<long long>(document.selected.size());
  c.selectedTitle = "Selected in the sidebar";
  if (n >= 2) c.selectedTitle += " (" + std::to_string(n) + ")";
  c.selectedEnabled = n >= 2;
  if (!c.selectedEnabled) c.selectedTooltip = "Select two or more sheets in the Sheets sidebar to print just those.";
  using Sheets = PrintChoices::Sheets;
  // At most one of these two adjustments applies, as their tests on `n` exclude each other. Both
  // must come before `c.sheets` is copied, or the control would show a choice that `choices` no
  // longer holds.
  if (n < 2 && choices.sheets == Sheets::selected) choices.sheets = Sheets::current;
  if (n >= 2 && choices.sheets != Sheets::range) choices.sheets = Sheets::selected;
  c.sheets = choices.sheets;
  c.range = choices.range;
  c.markups = choices.markups;
  c.summary = choices.summary;
  c.formsEnabled = document.formFieldCount > 0;
  // Without form fields the box shows off, but `choices.forms` is left as it was. `read` allows
  // for this by taking a disabled box as on, so opening such a document doesn't turn the option
  // off for later ones.
  c.forms = choices.forms && c.formsEnabled;
  if (!c.formsEnabled) c.formsTooltip = "This document has no form fields.";
  // The enum's value serves as the list index, here and for colour, and `read` casts it back. The
  // order of the list items and of the enum must therefore stay the same.
  c.scale = static_cast<int>(choices.scale);
  c.percent = printSheetNumberText(choices.percent);
  c.tile = choices.tile;
  c.autoRotate = choices.autoRotate;
  c.colour = static_cast<int>(choices.colour);
  c.raster = choices.raster;
  // Index 0 is 150 dpi and index 2 is 600; any other stored value falls on the middle item. `read`
  // turns the index back into a resolution through `rasterDpis`, whose order has to match.
  c.rasterDpi = choices.rasterDpi == 150 ? 0 : choices.rasterDpi == 600 ? 2 : 1;
  c.copies = std::clamp(choices.copies, 1, 999);
  fillPapers(c, choices, printer, printerPapers);
  return c;
}

// Rebuilds the list from scratch, so it can be called again when the printer changes. Sizes the
// printer doesn't list stay in the list, disabled and with a tooltip, which keeps each size at the
// same index for every printer.
void fillPapers(Controls& controls, PrintChoices& choices, const std::string& printer, const PrinterPapers* printerPapers) {
  controls.papers.clear();
  controls.papers.push_back({std::string(chooseInDialog), std::nullopt, true, ""});
  // Index 0 is the item without a key, and doubles as the mark for "no match found" tested after
  // the loop.
  controls.paper = 0;
  for (const auto& size : PrintPaper::all()) {
    PaperItem item{size.title, size.key, true, ""};
    // Without printer papers nothing can be ruled out, so every size stays enabled.
    if (printerPapers && !PrintPaper::supportedName(size, printerPapers)) {
      item.enabled = false;
      item.tooltip = printer + " doesn't list this size; choose the paper in the print dialog";
    }
    // The list's length before the push is the index this item is about to get: letter, pushed
    // after the first item, gets 1. The test also has to come before the item is moved from.
    if (item.enabled && size.key == choices.paper) controls.paper = static_cast<int>(controls.papers.size());
    controls.papers.push_back(std::move(item));
  }
  // Reached for an unknown key as well as for a disabled size. The former key is overwritten, so
  // filling the list again from the same choices for a printer that does list the size won't
  // select it.
  if (controls.paper == 0) choices.paper = "system";
}

PrintChoices read(const PrintChoices& previous, const Controls& controls) {
  // Starting from a copy keeps the previous value wherever a control gives no usable one, as with
  // the percentage.
  PrintChoices c = previous;
  c.sheets = controls.sheets;
  c.range = controls.range;
  c.markups = controls.markups;
  c.summary = controls.summary;
  c.forms = controls.forms || !controls.formsEnabled;
  c.scale = static_cast<PrintChoices::Scale>(std::clamp(controls.scale, 0, 2));
  // The percentage is rounded to one decimal, the precision `load` shows it with: 33.36 becomes
  // 333.6, rounds to 334 and is kept as 33.4.
  if (auto percent = printSheetFieldNumber(controls.percent); percent && *percent > 0)
    c.percent = std::min(std::round(*percent * 10) / 10, 1000.0);
  c.tile = controls.tile;
  c.autoRotate = controls.autoRotate;
  // A negative index, such as a list with no selection may give, counts as item 0. An index past
  // the end, or an item without a key, gives "system".
  const auto paper = static_cast<std::size_t>(std::max(controls.paper, 0));
  c.paper = paper < controls.papers.size() && controls.papers[paper].key ? *controls.papers[paper].key : "system";
  c.colour = static_cast<PrintChoices::Colour>(std::clamp(controls.colour, 0, 2));
  c.raster = controls.raster;
  // The clamp keeps the array lookup within 0 to 2 whatever index the control holds.
  c.rasterDpi = PrintChoices::rasterDpis[static_cast<std::size_t>(std::clamp(controls.rasterDpi, 0, 2))];
  c.copies = std::clamp(controls.copies, 1, 999);
  return c;
}

std::optional<std::string> rasterNote(const PrintChoices& choices) {
  if (!choices.raster) return std::nullopt;
  std::string note = "Each page is sent as one picture at " + std::to_string(choices.rasterDpi) +
                     " dpi (JPEG; CCITT G4 for black-and-white pages in grayscale).";
  // At 600 dpi Arch E is 21600 × 28800, about 622 megapixels, while Arch D is 14400 × 21600, about
  // 311, and stays under the limit. At 300 dpi Arch E comes to about 156.
  if (choices.rasterDpi > 300) note += " A page over 400 megapixels (Arch E at 600 dpi) prints at 300 dpi.";
  return note;
}

Enabling enable(const PrintChoices& choices, const std::optional<std::vector<long long>>& sheets, bool composing,
                bool document) {
  using Scale = PrintChoices::Scale;
  Enabling e;
  e.range = choices.sheets == PrintChoices::Sheets::range;
  if (!e.range) e.rangeTooltip = "Choose Range to type sheet numbers or names.";
  e.percent = choices.scale == Scale::custom;
  if (!e.percent) e.percentTooltip = "Choose Custom in Scale to type a percentage.";
  e.percentDark = e.percent;
  e.tile = choices.scale != Scale::fit;
  if (!e.tile) e.tileTooltip = "Tiling prints at Actual size or a Custom %.";
  e.rasterDpi = choices.raster;
  if (!e.rasterDpi) e.rasterDpiTooltip = "Turn on Print as image to choose its resolution.";
  // Three things must hold: the window still has its document, the choices gave a list of sheets,
  // and that list isn't empty.
  const bool something = document && sheets && !sheets->empty();
  e.print = something && !composing;
  // While composing, the button is off for another reason than missing sheets, so it gets no
  // tooltip. The PDF button likewise keeps its help text then.
  if (!e.print && !composing) e.printTooltip = std::string(nothingToPrint);
  e.pdf = e.print;
  e.pdfTooltip = std::string(e.pdf || composing ? pdfHelp : nothingToPrint);

  std::vector<std::string> notes;
  if (choices.sheets == PrintChoices::Sheets::range && (!document || !sheets))
    notes.emplace_back("The range names no sheet: use sheet numbers (1-3, 7) or sheet names (A-101).");
  if (choices.colour != PrintChoices::Colour::color)
    notes.emplace_back("Grayscale drawings are printed as images at up to 300 dpi; the composing takes a moment for large sets.");
  if (auto raster = rasterNote(choices)) notes.push_back(*raster);
  // `choices.tile` can remain set while the scale is Fit, where the tile box is disabled, so both
  // are tested before tiling is mentioned.
  if (choices.tile && choices.scale != Scale::fit)
    notes.emplace_back("Each sheet is cut onto pages of the paper with a \u00BD in overlap; trim at the crop marks and line up the ticks.");
  for (std::size_t i = 0; i < notes.size(); ++i) e.note += (i ? "\n" : "") + notes[i];
  return e;
}

// There are 72 points to the inch: 792 gives "11" and 612 gives "8.5". A length of 2591.99999 is
// within the tolerance of 36 inches and gives "36", not "36.0".
std::string inch(double points) {
  const double inches = points / 72;
  // A size that went through a scale may miss its whole number by a rounding error.
  if (std::abs(inches - std::round(inches)) < 1e-6) return std::to_string(std::llround(inches));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", inches);
  return buffer;
}

double fitScale(double paperWidth, double paperHeight, double margin, double pageWidth, double pageHeight) {
  // Written as a negated comparison so that a NaN size also ends here, and the division below
  // never sees zero.
  if (!(pageWidth > 0) || !(pageHeight > 0)) return 1;
  // The margin is taken off both sides, and the smaller ratio is the one at which both dimensions
  // fit. A 2592 × 1728 page on 792 × 612 paper with a margin of 18 gives 756/2592 = 0.292 and
  // 576/1728 = 0.333, so 0.292. The paper is used as it lies; turning it is left to
  // `previewPaper`.
  return std::min((paperWidth - 2 * margin) / pageWidth, (paperHeight - 2 * margin) / pageHeight);
}

std::pair<double, double> previewPaper(const PrintChoices& choices, double paperWidth, double paperHeight,
                                       double pageWidth, double pageHeight) {
  const bool turns = choices.autoRotate || (choices.tile && choices.scale != PrintChoices::Scale::fit);
  // Compares orientations only: 612 × 792 paper under a 2592 × 1728 page becomes 792 × 612. A
  // square counts as portrait, so landscape paper is turned upright for a square page.
  if (turns && (paperWidth > paperHeight) != (pageWidth > pageHeight)) return {paperHeight, paperWidth};
  return {paperWidth, paperHeight};
}

std::string sheetName(const std::vector<Json>& pages, long long index) {
  if (index >= 0 && index < static_cast<long long>(pages.size()))
    if (auto label = json::str(pages[static_cast<std::size_t>(index)], "label"); label && !label->empty()) return *label;
  return "Sheet " + std::to_string(index + 1);
}

std::string paperName(const PrintChoices& choices, const std::optional<std::string>& printerPaperName) {
  // A size chosen in the form wins over the printer's own name. "Arch D (24 × 36 in)" is cut to
  // "Arch D", and a title without " (" would be kept whole. "system" is no key of the table, so it
  // falls through to the lines below.
  if (const auto* size = PrintPaper::find(choices.paper)) return size->title.substr(0, size->title.find(" ("));
  if (printerPaperName && !printerPaperName->empty()) return *printerPaperName;
  return "the printer's paper";
}

std::string status(const PrintChoices& choices, const Preview& preview) {
  using Scale = PrintChoices::Scale;
  const std::string label = sheetName(preview.pages, preview.index);
  const std::string paper = paperName(choices, preview.printerPaperName);
  std::string first;
  if (choices.tile && choices.scale != Scale::fit) {
    first = label + " \u2192 " + std::to_string(preview.copyPages) + " " + paper + " page" +
            (preview.copyPages == 1 ? "" : "s") + " (first shown)";
  } else {
    double width = preview.pageWidth;
    double height = preview.pageHeight;
    // Custom scaling is undone to state the sheet's full size: a copy 1296 points wide at 50%
    // counts as 2592 points, 36 in. The test for a positive percentage prevents a division by
    // zero.
    if (choices.scale == Scale::custom && choices.percent > 0) {
      width *= 100 / choices.percent;
      height *= 100 / choices.percent;
    }
    // `fitScale` is a fraction and the custom value already a percentage, so only the first is
    // multiplied: 0.292 shows as 29%.
    const double percent = choices.scale == Scale::fit ? preview.fitScale * 100 : choices.scale == Scale::actual ? 100 : choices.percent;
    first = label + " \u00B7 " + inch(width) + " \u00D7 " + inch(height) + " in on " + paper + " \u00B7 " +
            std::to_string(std::llround(percent)) + "%";
  }
  std::string second = std::to_string(preview.sheetCount) + " sheet" + (preview.sheetCount == 1 ? "" : "s");
  if (choices.summary) second += " + markups summary";
  if (choices.copies >= 2) second += " \u00B7 " + std::to_string(choices.copies) + " copies";
  return first + "\n" + second;
}

std::string composingStatus(long long sheets) {
  return "Composing " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets") + "\u2026";
}

std::optional<std::string> progressStatus(const std::string& report) {
  auto value = json::parse(report);
  if (!value || !value->is_object()) return std::nullopt;
  const std::string phase = json::str(*value, "phase").value_or("");
  // The report counts from 0, so one is added to name the sheet in hand: done 2 of total 9 reads
  // "sheet 3 of 9". A report without the count reads as the first sheet.
  const std::string done = std::to_string(json::integer(*value, "done").value_or(0) + 1);
  const std::string total = std::to_string(json::integer(*value, "total").value_or(0));
  if (phase == "grayscale") return "Rendering sheet " + done + " of " + total + " in grayscale\u2026";
  if (phase == "summary") return std::string("Adding the markups summary\u2026");
  if (phase == "raster") return "Rendering page " + done + " of " + total + " as an image\u2026";
  return std::nullopt;
}

SetControls loadSet(PrintChoices& choices, Controls& controls, const SetDocument& set, const std::string& printer,
                    const PrinterPapers* printerPapers) {
  // The empty document makes `load` see no selection and no form fields, so it leaves the sheets
  // off "selected" and the forms box disabled. The lines below must follow it to replace those
  // results.
  controls = load(choices, Document{}, printer, printerPapers);
  choices.sheets = PrintChoices::Sheets::all;
  choices.summary = false;
  controls.sheets = choices.sheets;
  controls.summary = false;
  controls.formsEnabled = true;
  // `load` masked the control but not the choice, so the remembered setting can be taken from
  // `choices` here.
  controls.forms = choices.forms;
  controls.formsTooltip.clear();
  SetControls s;
  const long long n = set.selectedCount;
  s.allTitle = set.fileCount == 1 ? "The 1 file" : "All " + std::to_string(set.fileCount) + " files";
  s.selectedTitle = "Selected in the Set list";
  if (n > 0) s.selectedTitle += " (" + std::to_string(n) + ")";
  s.selectedEnabled = n > 0;
  if (!s.selectedEnabled) s.selectedTooltip = "Select files in the Set list to print just those.";
  // One selected file enables the option without choosing it; it takes two to choose it.
  s.selected = n >= 2;
  s.cover = set.hasIndex;
  return s;
}

std::optional<std::vector<long long>> perFileSheets(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const auto trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  std::string lower(trimmed);
  // Going through unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can hold for non-ASCII text.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (lower == "all") return std::nullopt;
  // An empty list means the text gave no usable sheets, and must stay distinct from nullopt, which
  // means every sheet. `enableSet` blocks printing for the first and allows it for the second.
  return PrintJob::parseSheetRange(trimmed, 9999, {}).value_or(std::vector<long long>{});
}

// Seven files with "1-2", a cover and three copies give "7 files, sheets 1-2 of each + cover · 3
// copies".
std::string setCount(long long files, const std::optional<std::string>& eachText, bool cover, int copies) {
  std::string line = std::to_string(files) + (files == 1 ? " file, " : " files, ") +
                     (eachText ? "sheets " + *eachText : std::string("every sheet")) + " of each";
  if (cover) line += " + cover";
  if (copies >= 2) line += " \u00B7 " + std::to_string(copies) + " copies";
  return line;
}

Enabling enableSet(const PrintChoices& choices, std::size_t files, const std::optional<std::vector<long long>>& perFile,
                   bool each, bool cover, bool composing) {
  using Scale = PrintChoices::Scale;
  Enabling e;
  e.percent = choices.scale == Scale::custom;
  if (!e.percent) e.percentTooltip = "Choose Custom in Scale to type a percentage.";
  e.percentDark = e.percent;
  e.tile = choices.scale != Scale::fit;
  if (!e.tile) e.tileTooltip = "Tiling prints at Actual size or a Custom %.";
  e.rasterDpi = choices.raster;
  if (!e.rasterDpi) e.rasterDpiTooltip = "Turn on Print as image to choose its resolution.";
  // A missing `perFile` is no obstacle, as it stands for every sheet; only a list that is present
  // and empty stops printing.
  e.print = files > 0 && (!perFile || !perFile->empty()) && !composing;
  if (!e.print && !composing) e.printTooltip = std::string(nothingInSet);
  e.pdf = e.print;
  e.pdfTooltip = std::string(e.pdf || composing ? pdfHelp : nothingInSet);
  // The cover depends only on `each`: separate jobs leave no common job for it to lead.
  e.cover = !each;
  e.coverTooltip = e.cover ? "A first page listing every sheet printed (file, sheet number, title, revision), against the "
                             "set's drawing index when it has one"
                           : "With One job per file each file prints on its own, so there is no cover for the set.";
  std::vector<std::string> notes;
  if (perFile && perFile->empty())
    notes.emplace_back("Sheets of each file: use sheet numbers (1, 1-3); leave empty for every sheet.");
  if (each)
    notes.emplace_back("Each file is composed and sent as its own job with these settings (no print dialog after the first choices).");
  else
    notes.push_back(std::string("The files are composed one by one into one job, with a bookmark per file") +
                    (cover ? " and the transmittal first." : "."));
  if (choices.colour != PrintChoices::Colour::color)
    notes.emplace_back("Grayscale drawings are printed as images at up to 300 dpi; a large set takes a while (Cancel stops after the file in hand).");
  if (auto raster = rasterNote(choices)) notes.push_back(*raster);
  for (std::size_t i = 0; i < notes.size(); ++i) e.note += (i ? "\n" : "") + notes[i];
  return e;
}

}  // namespace quova::PrintSheetForm
