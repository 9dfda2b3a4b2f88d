#pragma once
// The Print sheet's form without its widgets: the controls' titles, states and lists as they are filled
// from the print choices (`load`, `fillPapers`), read back into choices (`read`), enabled with their
// tooltips and notes (`enable`), and the two status lines under the preview with the scale at which a
// sheet fits the paper. The sheet (src/app/print) copies these values into its widgets and back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/print/PrintChoices.hpp"
#include "core/print/PrintPaper.hpp"

namespace quova {

namespace PrintSheetForm {

// What the form needs of the document.
struct Document {
  long long pageCount = 0;
  long long pageIndex = 0;
  std::vector<Json> pages;           // the engine's page records ("label")
  std::vector<long long> selected;   // the sheets selected in the Sheets sidebar
  long long formFieldCount = 0;
};

// One item of the paper list: "Choose in the print dialog" has no key.
struct PaperItem {
  std::string title;
  std::optional<std::string> key;
  bool enabled = true;
  std::string tooltip;
};

// What the controls show.
struct Controls {
  std::string currentTitle = "This sheet";
  std::string allTitle = "All sheets";
  std::string selectedTitle = "Selected in the sidebar";
  bool selectedEnabled = false;
  std::string selectedTooltip;
  PrintChoices::Sheets sheets = PrintChoices::Sheets::current;
  std::string range;
  bool markups = true;
  bool summary = false;
  bool forms = false;
  bool formsEnabled = false;
  std::string formsTooltip;
  int scale = 0;                // index of the scale list
  std::string percent = "50";   // the percent field's text
  bool tile = false;
  bool autoRotate = true;
  std::vector<PaperItem> papers;
  int paper = 0;                // index of the paper list
  int colour = 0;               // index of the colour list
  bool raster = false;
  int rasterDpi = 1;            // index of the resolution list
  int copies = 1;
};

// Enabled states, tooltips (empty: none) and the note.
struct Enabling {
  bool range = false;
  std::string rangeTooltip;
  bool percent = false;
  std::string percentTooltip;
  bool percentDark = false;  // the "%" in the text colour rather than faint
  bool tile = false;
  std::string tileTooltip;
  bool rasterDpi = false;
  std::string rasterDpiTooltip;
  bool print = false;
  std::string printTooltip;
  bool pdf = false;
  std::string pdfTooltip;
  std::string note;
  // Set mode: the transmittal cover box.
  bool cover = false;
  std::string coverTooltip;
};

inline constexpr std::string_view chooseInDialog = "Choose in the print dialog";
inline constexpr std::string_view pdfHelp =
    "Write the composed copy (these sheets, markups, colour, scale and tiles) to a PDF file instead of printing";
inline constexpr std::string_view nothingToPrint = "Nothing to print: choose sheets or fix the range.";
// The Printer list's tooltip while the print system lists no printer (the list is then disabled).
inline constexpr std::string_view noPrinterTooltip =
    "No printer is installed: add one in the system's printer settings, or save as PDF in the print dialog.";

// Fills the controls from the choices, which it adjusts: a remembered "selected" becomes "current" with
// fewer than two sheets selected, two or more select "selected" unless the choice is "range", and a
// paper the printer does not list becomes "system". `printerPapers` is the chosen printer's (none when
// no printer is chosen or known).
Controls load(PrintChoices& choices, const Document& document, const std::string& printer,
              const PrinterPapers* printerPapers);
// The paper list for the printer, and its selection (which may set `choices.paper` to "system").
void fillPapers(Controls& controls, PrintChoices& choices, const std::string& printer, const PrinterPapers* printerPapers);
// The choices the controls give, from the previous choices: an empty or non-positive percentage keeps
// the previous one, more than 1000 reads as 1000; copies are kept to 1…999; a disabled "Form fields"
// box keeps the option on.
PrintChoices read(const PrintChoices& previous, const Controls& controls);
// What is enabled and what the note says, for the sheets the choices select (none: the range names
// none); `document` false when the window has gone.
Enabling enable(const PrintChoices& choices, const std::optional<std::vector<long long>>& sheets, bool composing,
                bool document = true);
std::optional<std::string> rasterNote(const PrintChoices& choices);

// A length in points as inches: whole numbers without decimals, else one decimal.
std::string inch(double points);
// The scale at which a page fits the paper inside the margin (1 for an empty page).
double fitScale(double paperWidth, double paperHeight, double margin, double pageWidth, double pageHeight);

// The paper the preview shows: the job's paper, turned to the page's orientation where the copy is
// turned (auto-rotate, or tiles at a scale other than fit).
std::pair<double, double> previewPaper(const PrintChoices& choices, double paperWidth, double paperHeight,
                                       double pageWidth, double pageHeight);

// What the status lines tell of one preview.
struct Preview {
  std::vector<Json> pages;          // the document's page records
  long long index = 0;              // the previewed sheet
  double pageWidth = 0;             // the preview copy's first page as shown, in points
  double pageHeight = 0;
  long long copyPages = 1;          // pages of the preview copy
  double fitScale = 1;
  std::optional<std::string> printerPaperName;  // the job's paper as the print system names it
  long long sheetCount = 0;         // sheets the choices select
};
// The sheet's name in the status: its label, else "Sheet " and its number.
std::string sheetName(const std::vector<Json>& pages, long long index);
// The paper's name: the size's title before " (", the printer's name, else "the printer's paper".
std::string paperName(const PrintChoices& choices, const std::optional<std::string>& printerPaperName);
// The two lines under the preview, joined by a line break.
std::string status(const PrintChoices& choices, const Preview& preview);

// While the print copy is composed: "Composing 1 sheet…", "Composing 12 sheets…".
std::string composingStatus(long long sheets);
// The status the engine's progress report (the JSON text of printProgress()) gives: "Rendering sheet 3 of
// 9 in grayscale…", "Adding the markups summary…", "Rendering page 3 of 9 as an image…"; none for
// another phase or a report that can't be read (the status stays as it is).
std::optional<std::string> progressStatus(const std::string& report);
inline constexpr std::string_view composeFailedStatus = "Couldn't compose the print copy";
inline constexpr std::string_view composeFailedTitle = "Couldn't prepare the print copy";

// Set mode: the sheet prints the files of the window's set instead of sheets of the document.
struct SetDocument {
  long long fileCount = 0;      // files of the set
  long long selectedCount = 0;  // set files selected in the Set list
  bool hasIndex = false;        // the set folder has a stored drawing index
};
struct SetControls {
  std::string allTitle;
  std::string selectedTitle;
  bool selectedEnabled = false;
  std::string selectedTooltip;
  bool selected = false;  // "Selected in the Set list" chosen rather than all files
  bool cover = false;
  bool each = false;
};
inline constexpr std::string_view nothingInSet = "Nothing to print: pick files, or fix the sheets of each file.";
// Fills the set-mode controls (the shared ones through `load`, whose sheets and summary it overrides:
// every sheet, no summary, "Form fields" enabled); one selected file leaves all files chosen.
SetControls loadSet(PrintChoices& choices, Controls& controls, const SetDocument& set, const std::string& printer,
                    const PrinterPapers* printerPapers);
// The sheets printed from each file: none for an empty text or "all" (every sheet), else the sheet
// numbers and number ranges the text names, 0-based (empty when it names none).
std::optional<std::vector<long long>> perFileSheets(std::string_view text);
// The second status line in set mode: "7 files, sheets 1-2 of each + cover", "1 file, every sheet of each";
// `eachText` is the sheets-of-each-file text when it names sheets.
std::string setCount(long long files, const std::optional<std::string>& eachText, bool cover, int copies);
// Set mode's enabled states, tooltips and notes for `files` set files to print.
Enabling enableSet(const PrintChoices& choices, std::size_t files, const std::optional<std::vector<long long>>& perFile,
                   bool each, bool cover, bool composing);

}  // namespace PrintSheetForm

}  // namespace quova
