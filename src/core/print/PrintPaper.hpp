#pragma once
// The five paper sizes a print copy can be composed for, with the names under which printers list
// each, and the question put to a printer: under which of those names does it list the size.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

// What a printer tells of one paper it lists: its size and the part of it the printer can mark, in
// points, the imageable area's origin at the paper's lower left.
struct PrinterPaper {
  double width = 0;
  double height = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;  // the imageable area's right edge
  double top = 0;    // its top edge
  bool operator==(const PrinterPaper&) const = default;
};

// A printer, as far as papers go (the print system's in the application, a table in tests).
class PrinterPapers {
 public:
  virtual ~PrinterPapers() = default;
  // The paper listed under `name`, or none when the printer does not list it.
  virtual std::optional<PrinterPaper> paper(std::string_view name) const = 0;
};

namespace PrintPaper {

struct Size {
  std::string key;
  std::string title;
  double width;   // points, portrait
  double height;
  std::vector<std::string> names;
};

const std::vector<Size>& all();
// The entry of that key (exactly, case included), or none.
const Size* find(std::string_view key);

// The paper name to give the job for `size` on `printer`: the empty text without a printer, the first
// of the size's names the printer lists with a positive width, or none when it lists none of them.
std::optional<std::string> supportedName(const Size& size, const PrinterPapers* printer);

}  // namespace PrintPaper

}  // namespace quova
