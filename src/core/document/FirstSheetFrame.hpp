#pragma once
// Where the engine puts a document's first sheet when it opens it: fitted whole in the stage less what
// the floating panels cover, a gap all round, at the top of the column of sheets and centred across the
// stage. The window paints the sheet natively at this place while the engine starts, so that the
// engine's own drawing takes over with no jump. The numbers follow the engine's viewer (its fit and its
// style sheet); a change there is a change here.
#include <optional>

#include "core/foundation/Json.hpp"

namespace quova::firstsheet {

// The gap around the sheets, in stage pixels.
inline constexpr double sheetGap = 16;
// The engine's stage background (RGB).
inline constexpr unsigned stageBackground = 0xE9EBEF;

struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

struct Frame {
  double zoom = 1;  // 1 is 100 %: a point of the sheet is a stage pixel
  int x = 0, y = 0, width = 0, height = 0;
};

// The first sheet's frame in a stage of `stageWidth` × `stageHeight` pixels, for a sheet of `sheetWidth` ×
// `sheetHeight` points as shown (its rotation applied); none for a stage or a sheet without area.
std::optional<Frame> frameOf(double stageWidth, double stageHeight, double sheetWidth, double sheetHeight,
                             Insets insets = {});

// Whether the engine's renderer smooths a picture it draws with this transform, from the picture's pixels
// to device pixels (`scale` of them to a stage pixel), when the file does not ask for its picture to be
// interpolated: only while none of its pixels comes out larger than 4/3 of a stage pixel either way; a
// picture enlarged more is drawn with its pixels as they are. The native painting draws pictures the same
// way, so that a low-resolution underlay looks the same before and after the engine takes over.
bool smoothsPicture(double xx, double yx, double xy, double yy, int scale = 1);

// What a window's stage leaves of the window, as it was when a launch's window last painted its first
// sheet: the next launch renders its first sheet ahead of its window for the stage it will have, so that its first frame
// shows the sheet as it stays rather than a picture of the whole window's size shrunk into the stage.
struct StageChrome {
  int width = 0, height = 0;  // the window's size less the stage's
  Insets insets;              // what the floating panels covered of the stage
  int scale = 1;              // device pixels per stage pixel
  bool operator==(const StageChrome&) const = default;
};

// The setting that keeps it.
inline constexpr const char* stageChromeKey = "firstSheetStage";

// What the stage of a launch's window leaves of it in the default layout (the menu, tool and status bars,
// the sheet strip and the properties panel, in the standard theme): a first launch, with nothing
// remembered yet, renders for the stage it will most likely have rather than for the whole window,
// whose picture shrunk into the stage showed another sheet until it was rendered again. A window laid
// out otherwise renders once more for its stage, as before, and is remembered from then on.
inline constexpr StageChrome firstLaunchChrome{301, 278, {}, 1};

// A stage to render for ahead of a window of `windowWidth` × `windowHeight`: the window less what its
// stage left of it last time (firstLaunchChrome when nothing was remembered); the whole window when the
// rest would be empty.
struct AheadStage {
  int width = 0, height = 0;
  Insets insets;
  int scale = 1;
};
AheadStage aheadStage(int windowWidth, int windowHeight, const std::optional<StageChrome>& chrome);

Json toJson(const StageChrome& chrome);
// None for a value that is not a chrome this program wrote (sizes below zero or beyond any screen).
std::optional<StageChrome> stageChromeFrom(const std::optional<Json>& value);

}  // namespace quova::firstsheet
