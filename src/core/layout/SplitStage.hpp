#pragma once
// The geometry of the split view's stage: two panes separated by a one-point seam, a seven-point
// divider centred on the seam and a focus ring around the pane that has the user's focus. Everything
// follows from the stage's size, the orientation and the ratio (the first pane's share), which is
// clamped only when used so that neither pane is smaller than `minPane`.
namespace quova::SplitStage {

inline constexpr double minPane = 160;
inline constexpr double dividerThickness = 7;
// Where the divider's one-point line lies inside it: on the seam.
inline constexpr double dividerLine = 3;

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Frames {
  Rect first, second, divider, ring;
  bool operator==(const Frames&) const = default;
};

// The ratio as laid out for a stage extent (its width side by side, else its height): 0.5 when the
// extent is 320 or less, else limited to 160/extent … 1 − 160/extent.
double clampedRatio(double ratio, double extent);
// The frames, in the stage's coordinates with the origin at the top left.
Frames frames(double width, double height, bool vertical, double ratio, bool focusedSecond);
// The ratio a drag of the divider sets, from the pointer's position along the split axis; meaningless when
// the extent is 0 or less (the caller does not drag then).
double dragRatio(double position, double extent);

}  // namespace quova::SplitStage
