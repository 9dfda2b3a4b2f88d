#pragma once
// What the toolbar band holds and how its row gives way, with no widgets: the cells of the band in
// order with their visibility priorities, which cells a row of a given width keeps, the tools the More
// menu lists, the zoom pill's title and the zoom menu's presets, and where the wells go. The band's view
// (app/layout/ToolbarView) places these cells and draws the wells.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::ToolbarBand {

// A visibility priority of 1000 keeps a cell in the row, 0 keeps it out, and a value between lets the
// cell leave when the row is too narrow, the lowest first. Every value between is used once.
inline constexpr int keep = 1000;
inline constexpr int never = 0;

enum class Kind { tool, separator, more, moreSeparator, spacer };

struct Cell {
  Kind kind = Kind::tool;
  std::string id;        // the tool id of a tool cell, else empty
  int priority = keep;   // as built
  int well = -1;         // the well the cell is drawn on (0 navigation, 1 markup, 2 measure, 3 More); -1 none
  bool palette = false;  // leaves the row while the tool palette is out
};

// The band's cells in row order: select and pan, a separator, the markup tools (320 down to 305), a
// separator (321), the measuring tools (260 down to 250), a separator (261), the More button and its
// separator (both 0 until tools leave) and the spacer.
const std::vector<Cell>& cells();
// The priority of a tool's button: 320 − k for the markup tool at index k, 260 − k for the measuring tool
// at index k, 1000 for any other tool.
int priority(std::string_view toolId);

// Which cells a row keeps: `widths[i]` is cell i's width and `priorities[i]` its current priority; the
// row lays kept cells side by side with `spacing` between them inside `available` (the insets already
// taken off). Cells of priority 0 are never kept and cells of 1000 always; of the others, those of the
// highest priorities that fit are kept.
std::vector<bool> kept(const std::vector<double>& widths, const std::vector<int>& priorities, double available,
                       double spacing);

// The row for a width as the band settles it: the cells kept with the More button out; when a tool
// then has left, the More button and its separator come in (priority 1000) and take their width, which
// can push the next tool out. `moreIndex` and `moreSeparatorIndex` are those cells' indices.
struct Settled {
  std::vector<bool> kept;
  bool moreShown = false;
};
Settled settle(const std::vector<double>& widths, std::vector<int> priorities, double available, double spacing,
               std::size_t moreIndex, std::size_t moreSeparatorIndex);

// The tools the More menu lists: those of `detached` (identifiers of the cells out of the row) in
// catalogue order, markup tools first; empty while the palette is out.
std::vector<std::string> overflow(const std::vector<std::string>& detached, bool paletteOut);

// The zoom pill's title for the engine's zoom factor: "100%" for 1 and 0.995, "13%" for 0.125. None for
// a factor that is not a finite number above 0 or too large to show: the pill keeps its title.
std::optional<std::string> zoomTitle(double factor);
// The zoom menu's presets in per cent, and the engine call of one: "window.quova.zoomTo(1.5)".
const std::vector<int>& zoomPresets();
std::string zoomPresetCall(int percent);
// The zoom steps of the zoom out and zoom in buttons.
inline constexpr double zoomOutStep = 0.8;
inline constexpr double zoomInStep = 1.25;

// A well around the kept members of one group, from the union of their frames (band coordinates, y
// growing downwards): x − 1.5, width + 3, 32 high, centred on the union's middle (rounded).
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};
std::optional<Rect> wellRect(const std::vector<Rect>& memberFrames);

// "1.0" style decimals of the layout trace.
std::string decimal(double value);

}  // namespace quova::ToolbarBand
