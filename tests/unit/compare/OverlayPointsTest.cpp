// Picking matching points without a window: the page-to-picture transform and its inverse, the
// markers' size at every magnification, which marker a press reaches and what it does, fitting and
// zooming, the "Use Points" rule and the hints, the engine's picture answer and the window's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "core/compare/OverlayPoints.hpp"

namespace quova {
namespace {

namespace PickMath = OverlayPoints;
using PickMath::Point;
using PickMath::Press;

// A pdf.js viewport transform of a 1224 × 792 pt sheet drawn 2400 pixels wide: y turns downwards.
constexpr double kPickScale = 2400.0 / 1224.0;
// Six numbers a, b, c, d, e, f, read as x' = a·x + c·y + e and y' = b·x + d·y + f. The last one
// brings the flipped y back into the picture: page y 792 lands on 0, page y 0 on about 1553.
const PickMath::Transform kPickViewport{kPickScale, 0, 0, -kPickScale, 0, 792 * kPickScale};

// An error shared by both directions would cancel out on the way back, so the corner checks after
// the loop pin toPicture alone to known places.
TEST(PickCanvas, PagePointsComeBackEqualThroughTheTransformAndItsInverse) {
  const std::vector<PickMath::Transform> transforms{
      kPickViewport, PickMath::identity, {0, 2, -2, 0, 1600, 0} /* turned a quarter */, {1.5, 0.2, 0.3, 1.1, -40, 12}};
  for (const auto& t : transforms)
    for (Point p : {Point{0, 0}, Point{108, 64.8}, Point{1188.5, 712.25}, Point{-3, 5000}}) {
      const Point back = PickMath::toPage(t, PickMath::toPicture(t, p));
      EXPECT_NEAR(back.first, p.first, 1e-9) << t[0] << " " << t[1];
      EXPECT_NEAR(back.second, p.second, 1e-9) << t[0] << " " << t[1];
    }
  // The sheet's top left corner is the picture's origin, its bottom right the picture's far corner.
  EXPECT_EQ(PickMath::toPicture(kPickViewport, {0, 792}), (Point{0, 0}));
  const Point far = PickMath::toPicture(kPickViewport, {1224, 0});
  EXPECT_NEAR(far.first, 2400, 1e-9);
  EXPECT_NEAR(far.second, 792 * kPickScale, 1e-9);
}

TEST(PickCanvas, ATransformWithoutInverseHandsPicturePointsBackUnchanged) {
  // Both determinants a·d − b·c are 0, the second as 1·4 − 2·2. No division by them can give a
  // page point, so toPage returns its input; the last pane of the handBack test counts on this.
  for (const PickMath::Transform& t : {PickMath::Transform{0, 0, 0, 0, 5, 5}, PickMath::Transform{1, 2, 2, 4, 10, 10}})
    EXPECT_EQ(PickMath::toPage(t, {321.5, 17}), (Point{321.5, 17}));
}

// Sizes are in picture units, which the view scales by m, so each is a fixed screen size divided
// by m: the arm of 22 is 440 units long at 0.05 and 2.75 at 8.
TEST(PickCanvas, MarkersHaveTheSameSizeOnScreenAtEveryMagnification) {
  for (double m : {0.05, 0.49, 1.0, 8.0}) {
    const Point at{100, 200};
    const auto g = PickMath::markerGeometry(at, m);
    EXPECT_NEAR(g.arm * m, 22, 1e-9) << m;
    EXPECT_NEAR(g.ringDiameter * m, 9, 1e-9) << m;
    EXPECT_NEAR(g.badgeDiameter * m, 20, 1e-9) << m;
    EXPECT_NEAR((g.badge.first - at.first) * m, 16, 1e-9) << "right of the point at " << m;
    EXPECT_NEAR((g.badge.second - at.second) * m, -16, 1e-9) << "above the point at " << m;
    EXPECT_NEAR(g.line * m, 1.5, 1e-9) << m;
    EXPECT_NEAR(g.digits * m, 12, 1e-9) << m;
  }
}

struct PickHitCase {
  const char* what;
  std::vector<Point> markers;
  Point at;
  double m;
  std::optional<std::size_t> want;
};

TEST(PickCanvas, APressReachesAMarkerOrItsBadgeWithinFourteenScreenPointsTheFirstWinning) {
  const std::vector<PickHitCase> cases{
      {"13 points left grabs", {{100, 100}}, {87, 100}, 1, 0},
      {"14 points left does not (strictly less)", {{100, 100}}, {86, 100}, 1, std::nullopt},
      {"13 screen points at 0.5 are 26 picture points", {{100, 100}}, {74, 100}, 0.5, 0},
      {"14 screen points at 4", {{100, 100}}, {96.5, 100}, 4, std::nullopt},
      {"on the badge", {{100, 100}}, {116 + 12, 84}, 1, 0},
      {"beyond the badge", {{100, 100}}, {116 + 14, 84}, 1, std::nullopt},
      {"two within reach: the first placed", {{100, 100}, {105, 100}}, {104, 100}, 1, 0},
      {"only the second within reach", {{100, 100}, {130, 100}}, {128, 100}, 1, 1},
      {"no markers", {}, {0, 0}, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PickMath::hitMarker(c.markers, c.at, c.m), c.want) << c.what;
}

struct PickPressCase {
  const char* what;
  std::vector<Point> markers;
  Point at;
  bool alt;
  Press want;
  std::vector<Point> after;
};

// press only decides and apply changes the list. An add carries the index the new point will get,
// which is the old count; a beep carries 0. The limit of three holds for adding alone, so a full
// list still lets markers be grabbed or removed. A grab doesn't pull the marker to the pointer:
// (200, 10) stays put when pressed at (201, 11).
TEST(PickCanvas, PressesAddGrabRemoveOrBeep) {
  const std::vector<Point> three{{10, 10}, {200, 10}, {10, 200}};
  const std::vector<PickPressCase> cases{
      {"clear of markers adds", {{10, 10}}, {300, 300}, false, {Press::Kind::add, 1}, {{10, 10}, {300, 300}}},
      {"Alt clear of markers adds too", {}, {300, 300}, true, {Press::Kind::add, 0}, {{300, 300}}},
      {"on a marker grabs", three, {201, 11}, false, {Press::Kind::grab, 1}, three},
      {"Alt on a marker removes it", three, {201, 11}, true, {Press::Kind::remove, 1}, {{10, 10}, {10, 200}}},
      {"a fourth beeps and changes nothing", three, {400, 400}, false, {Press::Kind::beep, 0}, three},
      {"with three, a marker is still grabbed", three, {10, 199}, false, {Press::Kind::grab, 2}, three},
  };
  for (const auto& c : cases) {
    auto markers = c.markers;
    const Press p = PickMath::press(markers, c.at, 1, c.alt);
    EXPECT_EQ(p, c.want) << c.what;
    PickMath::apply(markers, p, c.at);
    EXPECT_EQ(markers, c.after) << c.what;
  }
}

TEST(PickCanvas, ADragHeldBeyondThePictureStaysOnItsEdge) {
  EXPECT_EQ(PickMath::clampToPicture({-40, 50}, 800, 600), (Point{0, 50}));
  EXPECT_EQ(PickMath::clampToPicture({900, 700}, 800, 600), (Point{800, 600}));
  EXPECT_EQ(PickMath::clampToPicture({12, -1}, 800, 600), (Point{12, 0}));
  EXPECT_EQ(PickMath::clampToPicture({400, 300}, 800, 600), (Point{400, 300}));
}

TEST(PickCanvas, FitTakesTheSmallerRatioBelowTheViewAndNeverLessThanTheLeast) {
  EXPECT_NEAR(*PickMath::fit(1000, 600, 2000, 1000), 0.49, 1e-12);
  EXPECT_NEAR(*PickMath::fit(600, 1000, 2000, 1000), 0.98 * 0.3, 1e-12);
  EXPECT_NEAR(*PickMath::fit(10, 10, 2400, 2400), 0.05, 1e-12) << "a tiny view stops at the least magnification";
  EXPECT_EQ(PickMath::fit(1000, 600, 0, 0), std::nullopt) << "no picture yet";
  EXPECT_EQ(PickMath::clampMagnification(0.01), 0.05);
  EXPECT_EQ(PickMath::clampMagnification(8 * 1.6), 8);
}

TEST(PickCanvas, ZoomKeepsTheVisibleCentre) {
  // 500 points of view scrolled to 1000 at 1: the centre is picture point 1250.
  const double to = 1.6;
  // The centre lies at 1250 · 1.6 = 2000 after the zoom; less half the view, the offset is 1750.
  const double offset = PickMath::keepCentre(1000, 500, 1, to);
  EXPECT_NEAR((offset + 250) / to, 1250, 1e-9);
  // Zooming out here would give 250 / 1.6 − 250 = −93.75, which is held at 0.
  EXPECT_NEAR(PickMath::keepCentre(0, 500, 1, 1 / 1.6), 0, 1e-9) << "never before the start";
}

struct PickHintCase {
  std::vector<std::size_t> counts;
  bool usable;
  std::string hint;
};

// There is one count per pane. Equal counts alone aren't enough: 1 and 1 are refused with the same
// hint as 2 and 1. The opening hint shows while no pane has a point, and also when there is no
// pane.
TEST(PickWindow, UsePointsNeedsTheSameCountOfTwoOrMoreOnEveryPaneAndTheHintSaysWhat) {
  const std::string first =
      "Click a point you can find on every sheet (a grid intersection, a column corner), then the same point on the "
      "others. Three points far apart are best.";
  const std::vector<PickHintCase> cases{
      {{0, 0}, false, first},
      {{}, false, first},
      {{2, 1}, false, "Pick the same number of points, in the same order, on each sheet (2 \u00B7 1)."},
      {{1, 1}, false, "Pick the same number of points, in the same order, on each sheet (1 \u00B7 1)."},
      {{0, 3, 3}, false, "Pick the same number of points, in the same order, on each sheet (0 \u00B7 3 \u00B7 3)."},
      {{2, 2, 2}, true,
       "2 points on each sheet: the sheets will be moved, turned and scaled to match. A third point also corrects skew."},
      {{3, 3}, true, "3 points on each sheet. Drag a marker to adjust it, Alt-click to remove it."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PickMath::usable(c.counts), c.usable) << c.hint;
    EXPECT_EQ(PickMath::hint(c.counts), c.hint);
  }
  EXPECT_EQ(PickMath::countLabel(2), "2 of 3");
}

TEST(PickWindow, PointsAreHandedBackOnEachPageOnlyWhenUsable) {
  const PickMath::Transform shifted{1, 0, 0, 1, 100, 50};
  // The first pane's shift is taken off, so (110, 60) becomes (10, 10). The second pane's
  // transform has no inverse and its points come through as they are.
  const auto back = PickMath::handBack({{{110, 60}, {200, 250}}, {{1, 2}, {3, 4}}}, {shifted, {0, 0, 0, 0, 0, 0}});
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (OverlayPages::Points{{{10, 10}, {100, 200}}, {{1, 2}, {3, 4}}}));
  EXPECT_EQ(PickMath::handBack({{{1, 1}, {2, 2}}, {{1, 1}}}, {PickMath::identity, PickMath::identity}), std::nullopt);
}

struct PickAnswerCase {
  const char* what;
  std::optional<Json> value;
  std::optional<std::string> error;
  bool picture;
  std::string failure;
};

// The value is a JSON string that itself holds JSON text, so it has to be a string first and then
// parse: Json(3) fails the first condition, "{" the second. The picture is the base64 part after
// the comma. A given error is shown word for word; the other failures share one text.
TEST(PickWindow, TheEnginesPictureAnswerGivesThePictureOrTheTextShownInstead) {
  const std::string png = "data:image/png;base64,iVBORw0KGgo=";
  const std::vector<PickAnswerCase> cases{
      {"a picture", Json(R"({"png":")" + png + R"(","w":2400,"h":1553,"transform":[2,0,0,-2,0,1553],"name":"A-101"})"),
       std::nullopt, true, ""},
      {"the engine's error", std::nullopt, "This document has no sheet 9.", false, "This document has no sheet 9."},
      {"no png", Json(R"({"w":10})"), std::nullopt, false, "Couldn\u2019t draw the sheet"},
      {"png without a comma", Json(R"({"png":"iVBORw0KGgo="})"), std::nullopt, false, "Couldn\u2019t draw the sheet"},
      {"png not base64", Json(R"({"png":"data:,@@@"})"), std::nullopt, false, "Couldn\u2019t draw the sheet"},
      {"not JSON text", Json("{"), std::nullopt, false, "Couldn\u2019t draw the sheet"},
      {"not text", Json(3), std::nullopt, false, "Couldn\u2019t draw the sheet"},
  };
  for (const auto& c : cases) {
    const auto a = PickMath::sourceImage(c.value, c.error);
    EXPECT_EQ(a.png.has_value(), c.picture) << c.what;
    EXPECT_EQ(a.failure, c.failure) << c.what;
  }
  const auto full = PickMath::sourceImage(cases[0].value, std::nullopt);
  EXPECT_EQ(full.w, 2400);
  EXPECT_EQ(full.h, 1553);
  EXPECT_EQ(full.transform, (PickMath::Transform{2, 0, 0, -2, 0, 1553}));
  EXPECT_EQ(full.name, "A-101");
  // Size and transform missing or malformed: 1 × 1, and the pane keeps its transform.
  const auto bare = PickMath::sourceImage(Json(R"({"png":")" + png + R"(","w":"wide","transform":[1,0,0,1]})"), std::nullopt);
  // A width that isn't a number and a missing height both become 1, and four numbers instead of
  // six give no transform. None of this holds back the picture.
  ASSERT_TRUE(bare.png);
  EXPECT_EQ(bare.w, 1);
  EXPECT_EQ(bare.h, 1);
  EXPECT_EQ(bare.transform, std::nullopt);
  EXPECT_EQ(bare.name, "");
}

// y counts upwards from the bottom edge. The first window's centre is y 500, so the frame starts
// at 140, above the edge at 50. In the second the centred y would be 450 − 360 = 90, below the
// edge at 200, and is raised to 200. x has no such limit and becomes −60.
TEST(PickWindow, TheWindowStandsCentredOnTheDocumentWindowButNeverBelowItsBottomEdge) {
  // A tall window: centred both ways.
  EXPECT_EQ(PickMath::windowFrame({100, 50, 1500, 900}), (WindowFrame{850 - 560, 500 - 360, 1120, 720}));
  // A low window: the picking window's bottom edge is the document window's.
  EXPECT_EQ(PickMath::windowFrame({0, 200, 1000, 500}), (WindowFrame{500 - 560, 200, 1120, 720}));
}

}  // namespace
}  // namespace quova
