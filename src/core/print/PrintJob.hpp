#pragma once
// The document's side of a print job, without the print system: which sheets the choices select (with
// the sheet ranges users type), the options the engine composes the print copy from, the job's
// settings (printer, paper, orientation, copies) as a value of our own, the margin tiles keep clear,
// and where a page of the copy lands on the paper. The print operation turns these into GTK's settings.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/print/PrintChoices.hpp"
#include "core/print/PrintPaper.hpp"

namespace quova {

// A print job's settings. The paper's imageable area is in points from its lower left corner, as
// PrinterPaper has it.
struct PrintInfo {
  std::string printer;                   // empty: the print system's own choice
  std::optional<std::string> paperName;  // the name the printer lists the paper under
  PrinterPaper paper{612, 792, 18, 18, 594, 774};
  bool landscape = false;
  int copies = 1;
  bool operator==(const PrintInfo&) const = default;
};

// A page of the print copy as the print operation sees it: its crop box and rotation.
struct PrintPageBox {
  double width = 0;
  double height = 0;
  int rotation = 0;  // degrees, a multiple of 90
};

// Where a page goes in the paper's imageable area: drawn at `scale`, its lower left corner at (x, y)
// from the area's lower left.
struct PrintPlacement {
  double scale = 1;
  double x = 0;
  double y = 0;
};

namespace PrintJob {

// Sheet index to label, for the sheets of `pages` (the engine's page records) with a label.
std::map<long long, std::string> labels(const std::vector<Json>& pages);

// The 0-based indices a range text names in a document of `count` sheets: pieces cut at "," and ";",
// each a label (matched ignoring case, before numbers), a number, or a range "a-b" with either end
// open; in the order first named, repeats dropped. None when the text is invalid or names nothing.
std::optional<std::vector<long long>> parseSheetRange(std::string_view text, long long count,
                                                      const std::map<long long, std::string>& labels);

// The sheets the choices select; none when the typed range is invalid. `selected` are the sheets
// selected in the Sheets list (the current sheet when there are none).
std::optional<std::vector<long long>> sheets(const PrintChoices& choices, long long pageCount, long long pageIndex,
                                             const std::map<long long, std::string>& labels,
                                             const std::vector<long long>& selected);

// The options the engine composes the print copy from; `info` (the job's settings for the printer) gives
// the paper and margin of tiles.
Json pageOptions(const PrintChoices& choices, const std::vector<long long>& sheets, bool preview, const PrintInfo& info);

// The job's settings: `base` (the application's shared settings) with the printer when it is named and
// known, portrait, the choices' paper when the printer lists it (or when no printer is named), and the
// copies. `printerPapers` is the named printer's list (none when the name is empty or not known).
PrintInfo info(const PrintInfo& base, std::string_view printer, bool printerKnown, const PrintChoices& choices,
               const PrinterPapers* printerPapers);

// The margin tiles keep clear, in points: the largest inset of the imageable area, 18 to 72 (18 when
// the area is empty).
double margin(const PrintInfo& info);

// Whether the operation turns pages to the paper: auto-rotate, or tiles at a scale other than fit.
bool autoRotates(const PrintChoices& choices);
// The job's orientation from the copy's first page: landscape when it shows wider than high. None when
// the choices leave the orientation alone or there is no first page.
std::optional<bool> landscape(const PrintChoices& choices, const std::optional<PrintPageBox>& firstPage);

// A page of `width` × `height` (as shown) in an imageable area: scaled to fit it (never above what
// fits, also up) or at 1:1, centred either way.
PrintPlacement place(double width, double height, double areaWidth, double areaHeight, bool fit);

}  // namespace PrintJob

}  // namespace quova
