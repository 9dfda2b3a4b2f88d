#pragma once
// The sheet strip's rows as the file itself tells them, before the engine has read it: the page count,
// the page labels and the pages' sizes that the native painting of the first sheet reads (poppler), made
// into the rows and proportions the engine's first model gives (core/document/ModelRecords), so that the
// window's first frame shows the strip's frames and the engine's rows replace them unseen when they agree.
// Stateless.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/document/ModelRecords.hpp"

namespace quova::filesheets {

// One page as read: its label (none when the reader has none) and its size in points as shown (its
// rotation applied).
struct Page {
  std::optional<std::string> label;
  double width = 0, height = 0;
};

// What was read of a file: its page count and its first pages (as many as were read, perhaps all).
struct Report {
  std::size_t count = 0;
  std::vector<Page> pages;
};

// How many pages are read before the first frame: more than a strip at its smallest thumbnails shows on
// the widest screen. The rest are read behind it.
inline constexpr std::size_t firstPagesRead = 64;

struct Rows {
  std::vector<SheetRow> rows;
  std::vector<double> aspects;
};

// The name of the sheet at `index` (from 0) whose file gives it `label`: the label, unless there is none, it
// is empty or it is the page's plain number; else "Sheet N", N its position from 1.
std::string sheetLabel(const std::optional<std::string>& label, std::size_t index);

// One row per page of the file, each named by sheetLabel. The proportions are the page's width over its height (1.5 for a page without
// area); a page not read yet takes the first page's, as the engine's first model does.
Rows rowsOf(const Report& report);

// Whether two sets of rows show the same strip: the same rows and the same proportions (to a part in a
// million: two readers of one file reckon a page's size alike, but not always to the last bit).
bool sameStrip(const std::vector<SheetRow>& rows, const std::vector<double>& aspects,
               const std::vector<SheetRow>& otherRows, const std::vector<double>& otherAspects);

}  // namespace quova::filesheets
