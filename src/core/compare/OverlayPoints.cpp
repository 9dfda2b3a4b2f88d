/*
 * Holds the arithmetic and rules for picking matching points on pictures of the sheets.
 * sourceImage yields a picture with its page-to-picture transform; a click goes through press,
 * which decides what it means, and then apply, which changes the marker list. Markers stay in
 * picture coordinates until handBack converts them to page points for the overlay spec. The
 * functions keep no state, so the caller holds the markers, transforms and magnification.
 */
#include "core/compare/OverlayPoints.hpp"

#include <algorithm>
#include <cmath>

#include "core/navigation/SheetThumbnail.hpp"

namespace quova::OverlayPoints {

// The six numbers are an affine matrix stored column by column, with the shift last. With {2, 0,
// 0, -2, 0, 100}, page point (10, 20) becomes (20, 60).
Point toPicture(const Transform& t, Point page) {
  const auto [x, y] = page;
  return {t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]};
}

Point toPage(const Transform& t, Point picture) {
  const auto [a, b, c, d, e, f] = t;
  const double det = a * d - c * b;
  // A zero determinant means the transform flattens the plane and has no inverse; the point is
  // returned unchanged to avoid dividing by zero.
  if (det == 0) return picture;
  const auto [x, y] = picture;
  return {(d * (x - e) - c * (y - f)) / det, (a * (y - f) - b * (x - e)) / det};
}

MarkerGeometry markerGeometry(Point marker, double magnification) {
  // Sizes are divided by the magnification, so a marker looks equally large at each zoom: at 2, s
  // is 5 and the arm of 11 picture units covers 22 on screen. The magnification must not be 0.
  const double s = 10 / magnification;
  MarkerGeometry g;
  g.arm = 2.2 * s;
  g.ringDiameter = 0.9 * s;
  g.badge = {marker.first + 1.6 * s, marker.second - 1.6 * s};
  g.badgeDiameter = 2 * s;
  g.line = 1.5 / magnification;
  g.digits = 12 / magnification;
  return g;
}

std::optional<std::size_t> hitMarker(const std::vector<Point>& markers, Point at, double magnification) {
  const double r = reach / magnification;
  // This is the badge offset of markerGeometry, 1.6 * 10 / magnification; the two must change
  // together or clicks on a badge will miss it.
  const double badge = 16 / magnification;
  auto near = [&](double x, double y) { return std::hypot(at.first - x, at.second - y) < r; };
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const auto [x, y] = markers[i];
    // The cross and its badge both count as the marker. Where markers overlap, the one with the
    // lowest index wins.
    if (near(x, y) || near(x + badge, y - badge)) return i;
  }
  return std::nullopt;
}

Point clampToPicture(Point p, double w, double h) {
  // std::clamp requires a lower bound no greater than the upper, so a negative size is raised to 0
  // first.
  return {std::clamp(p.first, 0.0, std::max(0.0, w)), std::clamp(p.second, 0.0, std::max(0.0, h))};
}

Press press(const std::vector<Point>& markers, Point at, double magnification, bool alt) {
  // The hit test comes before the limit, so existing markers can still be grabbed or removed when
  // the list is full.
  if (auto hit = hitMarker(markers, at, magnification)) return {alt ? Press::Kind::remove : Press::Kind::grab, *hit};
  if (markers.size() >= maxMarkers) return {Press::Kind::beep, 0};
  return {Press::Kind::add, markers.size()};
}

bool apply(std::vector<Point>& markers, const Press& p, Point at) {
  switch (p.kind) {
    case Press::Kind::remove:
      if (p.index >= markers.size()) return false;
      markers.erase(markers.begin() + static_cast<std::ptrdiff_t>(p.index));
      return true;
    case Press::Kind::add:
      markers.push_back(at);
      return true;
    // A grab changes nothing in the list here, so it answers false just as a beep does.
    case Press::Kind::grab:
    case Press::Kind::beep:
      return false;
  }
  return false;
}

std::optional<double> fit(double cw, double ch, double w, double h) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  return std::max(minMagnification, fitFactor * std::min(cw / w, ch / h));
}

double clampMagnification(double m) { return std::clamp(m, minMagnification, maxMagnification); }

// Finds the unscaled point at the middle of the view and puts it back there at the new zoom. With
// offset 100, view 200 and zoom 1 to 2, the centre is 200 and the new offset is 400 - 100 = 300.
// Only the lower end is limited, to 0.
double keepCentre(double offset, double view, double from, double to) {
  const double centre = (offset + view / 2) / from;
  return std::max(0.0, centre * to - view / 2);
}

bool usable(const std::vector<std::size_t>& counts) {
  if (counts.empty() || counts.front() < 2) return false;
  return std::all_of(counts.begin(), counts.end(), [&](std::size_t n) { return n == counts.front(); });
}

std::string hint(const std::vector<std::size_t>& counts) {
  // An empty list passes this test too, so it gets the starting hint. Counts of 3 and 2 pass
  // neither this test nor usable and are listed as "3 · 2".
  if (std::all_of(counts.begin(), counts.end(), [](std::size_t n) { return n == 0; }))
    return "Click a point you can find on every sheet (a grid intersection, a column corner), then the same point "
           "on the others. Three points far apart are best.";
  if (usable(counts)) {
    const std::size_t n = counts.front();
    const std::string lead = std::to_string(n) + " points on each sheet";
    if (n == 2) return lead + ": the sheets will be moved, turned and scaled to match. A third point also corrects skew.";
    return lead + ". Drag a marker to adjust it, Alt-click to remove it.";
  }
  std::string list;
  for (std::size_t i = 0; i < counts.size(); ++i) list += (i ? " \u00B7 " : "") + std::to_string(counts[i]);
  return "Pick the same number of points, in the same order, on each sheet (" + list + ").";
}

std::string countLabel(std::size_t n) { return std::to_string(n) + " of 3"; }

// Gives none unless the sheets have equal counts of at least two. The order of sheets and points
// is kept, because points are matched by position; a sheet without a transform keeps its picture
// coordinates.
std::optional<OverlayPages::Points> handBack(const std::vector<std::vector<Point>>& markers,
                                             const std::vector<Transform>& transforms) {
  std::vector<std::size_t> counts;
  for (const auto& m : markers) counts.push_back(m.size());
  if (!usable(counts)) return std::nullopt;
  OverlayPages::Points out;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const Transform t = i < transforms.size() ? transforms[i] : identity;
    auto& sheet = out.emplace_back();
    for (const auto& p : markers[i]) sheet.push_back(toPage(t, p));
  }
  return out;
}

SourceImage sourceImage(const std::optional<Json>& value, const std::optional<std::string>& error) {
  SourceImage out;
  // The failure text is set first and cleared only once the picture has decoded to at least one
  // byte, so each early return carries a message.
  out.failure = error ? *error : std::string(drawFailure);
  if (!value || !value->is_string()) return out;
  const Json answer = Json::parse(value->get<std::string>(), nullptr, false);
  if (!answer.is_object()) return out;
  const auto png = json::str(answer, "png");
  auto bytes = png ? OverlayPages::dataUrlBytes(*png) : std::nullopt;
  if (!bytes || bytes->empty()) return out;
  out.png = std::move(bytes);
  out.failure.clear();
  out.w = json::num(answer, "w").value_or(1);
  out.h = json::num(answer, "h").value_or(1);
  if (auto it = answer.find("transform"); it != answer.end() && it->is_array() && it->size() == 6 &&
                                          std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
    Transform t{};
    for (std::size_t i = 0; i < 6; ++i) t[i] = (*it)[i].get<double>();
    // The transform is replaced as a whole or not at all: anything but six finite numbers leaves
    // the default in place.
    if (std::all_of(t.begin(), t.end(), [](double v) { return std::isfinite(v); })) out.transform = t;
  }
  out.name = json::str(answer, "name").value_or("");
  return out;
}

std::string_view sourceImageBody() { return "return await window.quova.overlayPages.sourceImage(source, 2400)"; }

WindowFrame windowFrame(const WindowFrame& docFrame) {
  const double centreX = docFrame.x + docFrame.width / 2;
  const double centreY = docFrame.y + docFrame.height / 2;
  // Centres the window on the document's frame, but never starts it above docFrame.y when that
  // frame is the shorter one. x has no such limit, so a wider window overhangs both sides equally.
  return {centreX - windowWidth / 2, std::max(docFrame.y, centreY - windowHeight / 2), windowWidth, windowHeight};
}

}  // namespace quova::OverlayPoints
