#pragma once
// The sizes of sheet thumbnails, global to every window: the strip under the drawing takes one of seven
// paper heights (derived from the stored pane height, which the grip may also set to any height between),
// the sheets list one of three wells. A size step moves to the neighbouring size and announces it with
// "QuovaSheetThumbnailSizeChanged"; every window then resizes and asks for new thumbnails.
// Main thread (the steps store settings and post the notification).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

namespace StripGeometry {
inline constexpr double chrome = 32;      // the pane's height that is not paper
inline constexpr double minPaper = 72;
inline constexpr double maxPaper = 320;
inline constexpr double leadingInset = 14;  // the first paper's x in the strip
inline constexpr double minPane = minPaper + chrome;
inline constexpr std::array<double, 7> paperSteps{72, 96, 128, 160, 208, 256, 320};

// The paper height for a stored pane height: pane − 32 within 72…320 to whole points, 72 when below or
// not a number.
double thumbHeight(double paneHeight);
// thumbHeight + 32.
double height(double paneHeight);
// The widest paper a tile shows (aspects are capped at 2.2): the width thumbnails are asked for.
int thumbnailWidth(double paneHeight);
}  // namespace StripGeometry

// The sheets list's thumbnail sizes: "small", "medium" (any other text) and "large".
struct ListThumbnailSize {
  std::string name;
  double wellWidth;
  double wellHeight;
  double rowHeight;
  static ListThumbnailSize of(std::string_view name);
};

namespace SheetThumbnailSize {
inline constexpr std::string_view didChange = "QuovaSheetThumbnailSizeChanged";

// The size a step in `direction` (1 or more: larger; else smaller) reaches from the given state: a new
// paper height when the sheets are at the bottom, else a new list size; none past either end.
struct Next {
  std::optional<double> paper;
  std::optional<std::string> list;
  explicit operator bool() const { return paper || list; }
};
Next next(int direction, bool sheetsAtBottom, double paneHeight, std::string_view listSize);

// From the stored settings.
bool canStep(int direction);
// Stores the next size and posts didChange; false (nothing stored or posted) past either end: the
// caller beeps.
bool step(int direction);
// Stores a pane height unchanged and posts didChange.
void setStripHeight(double paneHeight);

// The step a key asks for: exactly Ctrl held (Shift and Caps Lock do not matter), with "=" or "+"
// larger (1), "-" or "_" smaller (−1); none otherwise.
std::optional<int> keyStep(bool ctrl, bool alt, bool super, char32_t character);
}  // namespace SheetThumbnailSize

}  // namespace quova
