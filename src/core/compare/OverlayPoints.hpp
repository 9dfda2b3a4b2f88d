#pragma once
// Picking matching points on the sheets of an overlay, as logic: the page-to-picture transform of a
// sheet's picture and its inverse, the markers' geometry at a magnification, which marker a press
// reaches and what the press does, fitting the picture into its pane, zooming about the visible
// centre, when "Use Points" holds and the hint under the panes, the engine's picture answer and where
// the picking window stands. No GTK: the window and its panes in src/app/compare use these.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compare/OverlayPages.hpp"
#include "core/foundation/Json.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova::OverlayPoints {

using Point = std::pair<double, double>;
// [a, b, c, d, e, f]: x' = a·x + c·y + e, y' = b·x + d·y + f, from page to picture coordinates.
using Transform = std::array<double, 6>;
inline constexpr Transform identity{1, 0, 0, 1, 0, 0};

// A point of the sheet's page on its picture, and a point of the picture back on the page (unchanged
// when the transform has no inverse, its determinant exactly 0).
Point toPicture(const Transform& t, Point page);
Point toPage(const Transform& t, Point picture);

// The mouse places three markers on a pane at most; a press reaches 14 screen points (strictly less).
inline constexpr std::size_t maxMarkers = 3;
inline constexpr double reach = 14;
inline constexpr double minMagnification = 0.05;
inline constexpr double maxMagnification = 8;
inline constexpr double zoomStep = 1.6;
inline constexpr double fitFactor = 0.98;
// The longest side of the sheet pictures the engine draws.
inline constexpr int pictureSide = 2400;

// A marker drawn at magnification m, in picture coordinates: the same size on screen at every m.
struct MarkerGeometry {
  double arm = 0;          // crosshair arm each way (22 on screen)
  double ringDiameter = 0; // ring around the point (9)
  Point badge;             // centre of the number's disc (16 right of and 16 above the point)
  double badgeDiameter = 0;// the disc (20)
  double line = 0;         // line width (1.5)
  double digits = 0;       // font size of the number (12)
};
MarkerGeometry markerGeometry(Point marker, double magnification);

// The first marker whose point or badge centre lies less than 14 screen points from `at`.
std::optional<std::size_t> hitMarker(const std::vector<Point>& markers, Point at, double magnification);

// A point held on a w × h picture.
Point clampToPicture(Point p, double w, double h);

// What a press on the picture does: Alt on a marker removes it; a marker grabbed is dragged; a press
// clear of the markers adds one (and drags it) while there are fewer than three, else beeps.
struct Press {
  enum class Kind { remove, grab, add, beep } kind = Kind::beep;
  std::size_t index = 0;  // the marker removed, grabbed or added
  bool operator==(const Press&) const = default;
};
Press press(const std::vector<Point>& markers, Point at, double magnification, bool alt);
// Applies a press to the markers (`at` already held on the picture); answers whether they changed.
bool apply(std::vector<Point>& markers, const Press& p, Point at);

// The magnification that fits a w × h picture into a cw × ch view; none without a picture.
std::optional<double> fit(double cw, double ch, double w, double h);
double clampMagnification(double m);
// A scroll position that keeps the visible centre in place when the magnification goes from `from` to
// `to`: `offset` is the scroll position and `view` the visible length on one axis, in screen points.
double keepCentre(double offset, double view, double from, double to);

// "Use Points" holds when every pane has the same number of markers, two at least.
bool usable(const std::vector<std::size_t>& counts);
// The footer's hint for the panes' marker counts.
std::string hint(const std::vector<std::size_t>& counts);
// "<n> of 3".
std::string countLabel(std::size_t n);
// The points handed back: each pane's markers mapped back to its page, when usable.
std::optional<OverlayPages::Points> handBack(const std::vector<std::vector<Point>>& markers,
                                             const std::vector<Transform>& transforms);

// The engine's picture of a sheet: its PNG bytes, its size in picture coordinates, its transform and
// the sheet's name; or the text shown instead ("Couldn't draw the sheet" without one of the engine's).
struct SourceImage {
  std::optional<std::vector<std::uint8_t>> png;
  double w = 1;
  double h = 1;
  std::optional<Transform> transform;
  std::string name;
  std::string failure;
};
inline constexpr std::string_view drawFailure = "Couldn\u2019t draw the sheet";
SourceImage sourceImage(const std::optional<Json>& value, const std::optional<std::string>& error);
// The engine body, of the named argument "source" (JSON text of the source).
std::string_view sourceImageBody();

// The picking window's frame (bottom-left origin): 1120 × 720 centred on the document window, its
// bottom edge never below the document window's.
inline constexpr double windowWidth = 1120;
inline constexpr double windowHeight = 720;
WindowFrame windowFrame(const WindowFrame& docFrame);

}  // namespace quova::OverlayPoints
