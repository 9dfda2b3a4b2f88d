/*
 * Works out what a print job covers and how it lies on paper, as plain functions without shared
 * state. labels() feeds parseSheetRange(), which sheets() calls for a typed range; the resulting
 * indices go into pageOptions() for the engine. info() builds the job's settings from the shared
 * ones, and margin() reads their imageable area for the tiles. landscape() and place() then deal
 * with the finished copy's pages.
 */
#include "core/print/PrintJob.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include "core/foundation/UnicodeText.hpp"

namespace quova::PrintJob {

namespace {

std::string_view printJobTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits, optionally after a plus sign.
std::optional<long long> printJobNumber(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || !std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  long long n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // Too many digits still count as a number, a huge one: as the end of a range it is cut to the
  // last sheet, while alone it exceeds the count and is refused.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::vector<std::string_view> printJobSplit(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The end of the text closes the last piece, so an empty text gives one empty piece, and "3-"
    // gives "3" and an empty one.
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string printJobFolded(std::string_view s) { return unicode::loweredCanonical(s); }

}  // namespace

std::map<long long, std::string> labels(const std::vector<Json>& pages) {
  std::map<long long, std::string> out;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (auto label = json::str(pages[i], "label"); label && !label->empty()) out[static_cast<long long>(i)] = *label;
  return out;
}

// One bad piece makes the whole text invalid, while empty pieces are skipped. With 5 sheets, "3,
// 1-2; 2" gives 2, 0, 1.
std::optional<std::vector<long long>> parseSheetRange(std::string_view text, long long count,
                                                      const std::map<long long, std::string>& labels) {
  std::vector<long long> out;
  std::set<long long> seen;
  auto take = [&](long long index) {
    if (seen.insert(index).second) out.push_back(index);
  };
  bool anyPiece = false;
  for (std::string_view raw : printJobSplit(text, ",;")) {
    std::string_view piece = printJobTrim(raw);
    if (piece.empty()) continue;
    anyPiece = true;
    const std::string folded = printJobFolded(piece);
    // Only the labels of sheets the document has.
    auto label = std::ranges::find_if(labels, [&](const auto& entry) {
      return entry.first >= 0 && entry.first < count && printJobFolded(entry.second) == folded;
    });
    if (label != labels.end()) {
      take(label->first);
      continue;
    }
    auto parts = printJobSplit(piece, "-");
    for (auto& part : parts) part = printJobTrim(part);
    if (parts.size() == 1) {
      auto n = printJobNumber(parts[0]);
      if (!n || *n < 1 || *n > count) return std::nullopt;
      take(*n - 1);
    } else if (parts.size() == 2) {
      // An empty side is an open end: "-3" starts at sheet 1, "3-" runs to the last one, and "-"
      // alone means all of them.
      auto start = parts[0].empty() ? std::optional<long long>(1) : printJobNumber(parts[0]);
      auto end = parts[1].empty() ? std::optional<long long>(count) : printJobNumber(parts[1]);
      // Only the start must lie in the document. With 5 sheets, "3-99" gives sheets 3 to 5, but
      // "7-9" and "4-2" are invalid.
      if (!start || !end || *start < 1 || *end < *start || *start > count) return std::nullopt;
      for (long long i = *start; i <= std::min(*end, count); ++i) take(i - 1);
    } else {
      return std::nullopt;
    }
  }
  // Text made up only of separators and blanks names no sheet, which counts as invalid and not as
  // an empty selection.
  if (!anyPiece || out.empty()) return std::nullopt;
  return out;
}

std::optional<std::vector<long long>> sheets(const PrintChoices& choices, long long pageCount, long long pageIndex,
                                             const std::map<long long, std::string>& labels,
                                             const std::vector<long long>& selected) {
  switch (choices.sheets) {
    case PrintChoices::Sheets::all: {
      std::vector<long long> all;
      for (long long i = 0; i < pageCount; ++i) all.push_back(i);
      return all;
    }
    case PrintChoices::Sheets::range: return parseSheetRange(choices.range, pageCount, labels);
    case PrintChoices::Sheets::selected:
      // The selection is passed on in the order given; an empty one falls through to the current
      // sheet.
      if (!selected.empty()) return selected;
      [[fallthrough]];
    case PrintChoices::Sheets::current: return std::vector<long long>{pageIndex};
  }
  return std::nullopt;
}

Json pageOptions(const PrintChoices& choices, const std::vector<long long>& sheets, bool preview, const PrintInfo& info) {
  Json o{{"pages", sheets}, {"markups", choices.markups}, {"forms", choices.forms},
         {"summary", choices.summary && !preview}};
  if (choices.colour == PrintChoices::Colour::gray) o["grayscale"] = true;
  if (choices.colour == PrintChoices::Colour::grayDrawing) o["grayscaleDrawing"] = true;
  if (preview) o["dpi"] = 60;
  if (choices.raster) o["raster"] = Json{{"dpi", preview ? 60 : choices.rasterDpi}};
  const bool custom = choices.scale == PrintChoices::Scale::custom;
  const double factor = custom ? choices.percent / 100.0 : 1.0;
  // Without tiles the engine gets the custom scale directly, 50 percent as 0.5. With tiles the
  // factor goes into the tile entry instead.
  if (custom && !choices.tile) {
    o["scale"] = factor;
    return o;
  }
  // Tiles are dropped at fit, where a page already goes on one sheet of paper. Actual size without
  // tiles needs no scale entry.
  if (!choices.tile || choices.scale == PrintChoices::Scale::fit) return o;
  std::array<double, 2> paper{info.paper.width, info.paper.height};
  if (const auto* size = PrintPaper::find(choices.paper)) paper = {size->width, size->height};
  o["tile"] = Json{{"paper", paper}, {"scale", factor}, {"margin", margin(info)}};
  return o;
}

PrintInfo info(const PrintInfo& base, std::string_view printer, bool printerKnown, const PrintChoices& choices,
               const PrinterPapers* printerPapers) {
  PrintInfo job = base;
  // A name that is not known leaves the base's printer, and the paper is then looked up without a
  // printer's list.
  const bool named = !printer.empty() && printerKnown;
  if (named) job.printer = std::string(printer);
  job.landscape = false;
  if (const auto* size = PrintPaper::find(choices.paper)) {
    const PrinterPapers* on = named ? printerPapers : nullptr;
    // When the paper is not supported, the base's paper and its name stay as they are.
    if (auto name = PrintPaper::supportedName(*size, on)) {
      // The printer's own imageable area for the paper where it lists one; else the shared settings'
      // insets around the new size.
      std::optional<PrinterPaper> listed = !name->empty() && on ? on->paper(*name) : std::nullopt;
      // Kept because the right and top insets below need the old width and height after job.paper
      // has been given the new ones. From 612 x 792 with right 594 and top 774, a 500 x 700 paper
      // gets right 482 and top 682, again 18 from each edge.
      const PrinterPaper was = job.paper;
      if (listed && listed->width > 0 && listed->height > 0) {
        job.paper = *listed;
      } else {
        job.paper.width = size->width;
        job.paper.height = size->height;
        job.paper.left = was.left;
        job.paper.bottom = was.bottom;
        job.paper.right = size->width - (was.width - was.right);
        job.paper.top = size->height - (was.height - was.top);
      }
      // The chosen size also replaces the listed one, so a printer's entry contributes its
      // imageable area but not its rounding of the size.
      job.paper.width = size->width;
      job.paper.height = size->height;
      job.paperName = name->empty() ? std::nullopt : std::optional<std::string>(*name);
    }
  }
  job.copies = choices.copies;
  return job;
}

double margin(const PrintInfo& info) {
  const PrinterPaper& p = info.paper;
  // Without a usable area the insets mean nothing, so the lower limit is returned.
  if (p.right - p.left <= 0 || p.top - p.bottom <= 0) return 18;
  // Right and top are positions, not insets, so they are first taken from the paper's size. A
  // largest inset of 40 gives 40, one of 90 gives 72.
  const double widest = std::max({p.left, p.bottom, p.width - p.right, p.height - p.top});
  return std::min(std::max(widest, 18.0), 72.0);
}

bool autoRotates(const PrintChoices& choices) {
  return choices.autoRotate || (choices.tile && choices.scale != PrintChoices::Scale::fit);
}

std::optional<bool> landscape(const PrintChoices& choices, const std::optional<PrintPageBox>& firstPage) {
  if (!firstPage || !autoRotates(choices)) return std::nullopt;
  double w = firstPage->width, h = firstPage->height;
  // The remainder of a negative rotation is negative, hence the added 180: -90 and 270 both come
  // to 90 and swap the sides, while 180 comes to 0.
  if (((firstPage->rotation % 180) + 180) % 180 != 0) std::swap(w, h);
  // A square page counts as portrait.
  return w > h;
}

PrintPlacement place(double width, double height, double areaWidth, double areaHeight, bool fit) {
  PrintPlacement at;
  // An empty page or area keeps the scale at 1, which avoids dividing by zero.
  if (fit && width > 0 && height > 0 && areaWidth > 0 && areaHeight > 0)
    at.scale = std::min(areaWidth / width, areaHeight / height);
  // A 200 x 100 page fitted into 400 x 300 gets scale 2, x 0 and y 50. At 1:1 a page larger than
  // the area gets negative offsets and hangs over equally on both sides.
  at.x = (areaWidth - width * at.scale) / 2;
  at.y = (areaHeight - height * at.scale) / 2;
  return at;
}

}  // namespace quova::PrintJob
