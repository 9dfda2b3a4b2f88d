/*
 * Works out the thumbnail sizes of the strip and the list and moves them one step at a time. The
 * stored settings are the only state: a step reads them afresh, finds the neighbouring size with
 * next, stores it and then posts the notification. The strip's setting holds the whole pane
 * height, so 32 comes off to get the paper and is added back before a step is stored.
 */
#include "core/navigation/ThumbnailSizes.hpp"

#include <cmath>

#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova {

namespace StripGeometry {
double thumbHeight(double paneHeight) {
  const double x = paneHeight - chrome;
  // The negated comparison also catches NaN, which fails every ordered comparison. A pane of 200
  // passes and gives 168.
  if (!(x >= minPaper)) return minPaper;
  return static_cast<double>(SheetThumbnail::whole(std::min(x, maxPaper)));
}
double height(double paneHeight) { return thumbHeight(paneHeight) + chrome; }
int thumbnailWidth(double paneHeight) { return static_cast<int>(std::ceil(thumbHeight(paneHeight) * 2.2)); }
}  // namespace StripGeometry

ListThumbnailSize ListThumbnailSize::of(std::string_view name) {
  if (name == "small") return {"small", 44, 32, 38};
  if (name == "large") return {"large", 108, 80, 86};
  return {"medium", 56, 44, 50};
}

namespace SheetThumbnailSize {

Next next(int direction, bool sheetsAtBottom, double paneHeight, std::string_view listSize) {
  Next n;
  if (sheetsAtBottom) {
    const double p = StripGeometry::thumbHeight(paneHeight);
    if (direction >= 1) {
      // The half point keeps the current size from counting as its own neighbour. A 132-point pane
      // has 100 of paper: larger finds 128, and smaller, searched from the top down, finds 96.
      for (double s : StripGeometry::paperSteps)
        if (s > p + 0.5) return n.paper = s, n;
    } else {
      for (auto it = StripGeometry::paperSteps.rbegin(); it != StripGeometry::paperSteps.rend(); ++it)
        if (*it < p - 0.5) return n.paper = *it, n;
    }
    return n;
  }
  static constexpr std::array<std::string_view, 3> sizes{"small", "medium", "large"};
  // Going through of turns unknown text into "medium" before an index is chosen.
  const std::string current = ListThumbnailSize::of(listSize).name;
  int i = current == "small" ? 0 : current == "large" ? 2 : 1;
  const int j = i + (direction >= 1 ? 1 : -1);
  if (j >= 0 && j <= 2) n.list = std::string(sizes[static_cast<std::size_t>(j)]);
  return n;
}

namespace {
Next fromSettings(int direction) {
  return next(direction, Settings::sheetsAtBottom(), Settings::filmstripHeight(), Settings::sheetsListThumbnails());
}
}  // namespace

bool canStep(int direction) { return static_cast<bool>(fromSettings(direction)); }

bool step(int direction) {
  const Next n = fromSettings(direction);
  if (n.paper) Settings::setFilmstripHeight(*n.paper + StripGeometry::chrome);
  else if (n.list) Settings::setSheetsListThumbnails(*n.list);
  else return false;
  // Posted after storing, so a listener that reads the settings finds the new size.
  NotificationCenter::defaultCenter().post(didChange);
  return true;
}

void setStripHeight(double paneHeight) {
  // A height outside the range is stored too; thumbHeight brings it within limits when it is read.
  Settings::setFilmstripHeight(paneHeight);
  NotificationCenter::defaultCenter().post(didChange);
}

std::optional<int> keyStep(bool ctrl, bool alt, bool super, char32_t character) {
  if (!ctrl || alt || super) return std::nullopt;
  if (character == U'=' || character == U'+') return 1;
  if (character == U'-' || character == U'_') return -1;
  return std::nullopt;
}

}  // namespace SheetThumbnailSize
}  // namespace quova
