#pragma once
// Where the engine puts a document's first sheet when it opens it: fitted whole in the stage less what
// the floating panels cover, a gap all round, at the top of the column of sheets and centred across the
// stage. The window paints the sheet natively at this place while the engine starts, so that the
// engine's own drawing takes over with no jump. The numbers follow the engine's viewer (its fit and its
// style sheet); a change there is a change here.
#include <optional>

namespace quova::firstsheet {

// The gap around the sheets, in stage pixels.
inline constexpr double sheetGap = 16;
// The engine's stage background (RGB).
inline constexpr unsigned stageBackground = 0xE9EBEF;

struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct Frame {
  double zoom = 1;  // 1 is 100 %: a point of the sheet is a stage pixel
  int x = 0, y = 0, width = 0, height = 0;
};

// The first sheet's frame in a stage of `stageWidth` × `stageHeight` pixels, for a sheet of `sheetWidth` ×
// `sheetHeight` points as shown (its rotation applied); none for a stage or a sheet without area.
std::optional<Frame> frameOf(double stageWidth, double stageHeight, double sheetWidth, double sheetHeight,
                             Insets insets = {});

}  // namespace quova::firstsheet
