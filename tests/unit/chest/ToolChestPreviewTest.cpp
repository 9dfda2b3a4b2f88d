// The preview of a saved tool: fitting, line widths, the shapes of each type and the labels' boxes,
// checked on the drawing steps rather than on pixels.
#include <gtest/gtest.h>

#include "core/chest/ToolChestPreview.hpp"

using namespace quova;

namespace {

namespace Preview = ToolChestPreview;
using PStep = ToolChestPreview::Step;
using PFigure = ToolChestPreview::Figure;

// Builds a minimal chest entry and plans it for a 160 × 96 preview, the size behind the numbers
// expected below. A null preset leaves the key out altogether, so plan gets an entry without a
// preset rather than one set to null.
Preview::Plan previewOf(const std::string& type, Json style = Json::object(), Json preset = nullptr) {
  Json entry{{"type", type}, {"style", std::move(style)}};
  if (!preset.is_null()) entry["preset"] = std::move(preset);
  return Preview::plan(entry, 160, 96);
}

// Picks the steps of one kind as copies, in drawing order. An empty result means that nothing of
// that kind is drawn; a caller that takes .at(0) then gets an exception, which fails the test,
// instead of reading past the end.
std::vector<PStep> stepsOf(const Preview::Plan& plan, PStep::Kind kind) {
  std::vector<PStep> out;
  for (const auto& s : plan.steps)
    if (s.kind == kind) out.push_back(s);
  return out;
}

// The tolerance is needed because the values come from products with scales such as 1.32, which a
// double can't hold exactly. The text names the case, since a failure is reported at these lines
// and not at the call.
void expectRect(const Preview::Rect& r, double x, double y, double w, double h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 1e-9) << what;
  EXPECT_NEAR(r.y, y, 1e-9) << what;
  EXPECT_NEAR(r.width, w, 1e-9) << what;
  EXPECT_NEAR(r.height, h, 1e-9) << what;
}

TEST(ToolChestPreview, FittingAndLineWidths) {
  struct Case {
    const char* what;
    std::string type;
    Json style;
    double scale;
    double width;  // 0: not stroked
  } cases[] = {
      {"rectangle, no width", "rect", {{"stroke", "#E00000"}}, 1.32, 1.98},
      {"rectangle, width 2", "rect", {{"stroke", "#E00000"}, {"width", 2}}, 1.32, 2.64},
      {"wide line is capped", "rect", {{"stroke", "#E00000"}, {"width", 9}}, 1.32, 4},
      {"thin line has a floor", "rect", {{"stroke", "#E00000"}, {"width", 0.1}}, 1.32, 0.75},
      {"count: flat points", "measureCount", {{"stroke", "#E00000"}}, 1.65, 2.25},
      {"width 0 hides the outline", "rect", {{"stroke", "#E00000"}, {"width", 0}}, 1.32, 0},
      {"width 0 still strokes a pen", "pen", {{"stroke", "#E00000"}, {"width", 0}}, 132.0 / 100, 0.75},
      {"no stroke colour", "rect", Json::object(), 1.32, 0},
  };
  for (const auto& c : cases) {
    auto plan = previewOf(c.type, c.style);
    EXPECT_NEAR(plan.scale, c.scale, 1e-9) << c.what;
    auto strokes = stepsOf(plan, PStep::Kind::stroke);
    // A 0 in this table stands for no stroke step at all. It isn't the style's width 0: the pen
    // row has that one and still expects a line of 0.75.
    if (c.width == 0) {
      EXPECT_TRUE(strokes.empty()) << c.what;
      continue;
    }
    // ASSERT leaves the test function on a mismatch, so strokes[0] below isn't read from an empty
    // vector.
    ASSERT_EQ(strokes.size(), 1u) << c.what;
    EXPECT_NEAR(strokes[0].width, c.width, 1e-9) << c.what;
  }
  // The figure is copied out of a temporary vector; a reference to it would dangle after this
  // statement.
  auto rect = stepsOf(previewOf("rect", {{"stroke", "#E00000"}}), PStep::Kind::stroke).at(0).figures.at(0);
  EXPECT_EQ(rect.kind, PFigure::Kind::rect);
  // The shape is centred: 50 × 1.32 = 66 high, so x is (160 - 132) / 2 = 14 and y is (96 - 66) / 2
  // = 15.
  expectRect(rect.rect, 14, 15, 132, 66, "rect from (14,15) to (146,81)");
}

TEST(ToolChestPreview, ShapesOfTypes) {
  // The three marks of a count share one stroke step, so they are looked for among its figures and
  // not among the steps.
  auto count = stepsOf(previewOf("measureCount", {{"stroke", "#000000"}}), PStep::Kind::stroke).at(0).figures;
  ASSERT_EQ(count.size(), 3u);
  for (const auto& f : count) {
    EXPECT_EQ(f.kind, PFigure::Kind::oval);
    EXPECT_DOUBLE_EQ(f.rect.width, 8);
  }
  // A cloud is previewed as a closed figure of four points, not as arcs.
  auto polygon = stepsOf(previewOf("cloud", {{"stroke", "#000000"}}), PStep::Kind::stroke).at(0).figures.at(0);
  EXPECT_EQ(polygon.kind, PFigure::Kind::closed);
  EXPECT_EQ(polygon.points.size(), 4u);
  auto arrow = stepsOf(previewOf("arrow", {{"stroke", "#000000"}}), PStep::Kind::stroke).at(0).figures.at(0);
  EXPECT_EQ(arrow.kind, PFigure::Kind::open);
  EXPECT_EQ(arrow.points.size(), 2u);

  // A note: the 20 × 20 square at scale 3.6, filled with the stroke colour or yellow.
  auto note = previewOf("note");
  // The height decides here: 72 / 20 = 3.6, where the width would allow 132 / 20 = 6.6. The square
  // is then 72 wide and starts at (160 - 72) / 2 = 44.
  EXPECT_NEAR(note.scale, 3.6, 1e-9);
  auto noteFill = stepsOf(note, PStep::Kind::fill).at(0);
  expectRect(noteFill.figures.at(0).rect, 44, 12, 72, 72, "note square");
  EXPECT_EQ(noteFill.colour, Preview::noteYellow());
  EXPECT_TRUE(stepsOf(note, PStep::Kind::label).empty());
  EXPECT_EQ(stepsOf(previewOf("note", {{"stroke", "#2563C9"}}), PStep::Kind::fill).at(0).colour,
            *Colour::fromHex("#2563C9"));

  // A highlight without a fill: the theme's colour at half alpha, nothing stroked.
  auto highlight = previewOf("highlight");
  // The band's rectangle is also the yardstick for the underline and the strikeout below, which
  // holds as long as the three types share one sample box.
  auto band = stepsOf(highlight, PStep::Kind::fill).at(0);
  EXPECT_EQ(band.colour, Preview::highlightFill().withAlpha(0.5));
  EXPECT_TRUE(stepsOf(highlight, PStep::Kind::stroke).empty());
  // Underline without a stroke draws nothing; with one, a line 1 above the band's bottom.
  EXPECT_TRUE(previewOf("underline").steps.empty());
  auto under = stepsOf(previewOf("underline", {{"stroke", "#000000"}}), PStep::Kind::stroke).at(0).figures.at(0);
  // The y axis points up, so rect.y is the band's lower edge and adding 1 moves into the band.
  EXPECT_DOUBLE_EQ(under.points.at(0).y, band.figures.at(0).rect.y + 1);
  auto strike = stepsOf(previewOf("strikeout", {{"stroke", "#000000"}}), PStep::Kind::stroke).at(0).figures.at(0);
  EXPECT_DOUBLE_EQ(strike.points.at(0).y, band.figures.at(0).rect.y + band.figures.at(0).rect.height / 2);
}

// Opacity is limited to 1, and a fill that can't be read as a colour is dropped rather than
// replaced by a default. Dash lengths grow with the shape: 4 and 2 become 5.28 and 2.64 at scale
// 1.32.
TEST(ToolChestPreview, FillsDashesAndOpacity) {
  struct Case {
    const char* what;
    Json style;
    double alpha;  // of the fill; negative: no fill
    std::vector<double> dash;
  } cases[] = {
      {"opacity above 1 fills fully", {{"fill", "#00B8D4"}, {"opacity", 2}}, 1, {}},
      {"opacity", {{"fill", "#00B8D4"}, {"opacity", 0.25}}, 0.25, {}},
      {"unreadable fill", {{"fill", "blue"}}, -1, {}},
      {"two-number dash is scaled", {{"stroke", "#000000"}, {"dash", {4, 2}}}, -1, {4 * 1.32, 2 * 1.32}},
      {"three-number dash is solid", {{"stroke", "#000000"}, {"dash", {4, 2, 1}}}, -1, {}},
  };
  for (const auto& c : cases) {
    auto plan = previewOf("rect", c.style);
    auto fills = stepsOf(plan, PStep::Kind::fill);
    if (c.alpha < 0) {
      EXPECT_TRUE(fills.empty()) << c.what;
    } else {
      EXPECT_DOUBLE_EQ(fills.at(0).colour.alpha, c.alpha) << c.what;
    }
    auto strokes = stepsOf(plan, PStep::Kind::stroke);
    // The rows with a fill alone give no stroke colour and so make no stroke step; dashes are
    // compared where there is one.
    if (!strokes.empty()) {
      // The sizes have to agree first, because the loop indexes the step's dashes by the length of
      // the expected ones.
      ASSERT_EQ(strokes[0].dash.size(), c.dash.size()) << c.what;
      for (std::size_t i = 0; i < c.dash.size(); ++i) EXPECT_NEAR(strokes[0].dash[i], c.dash[i], 1e-9) << c.what;
    }
  }
}

// Horizontal alignment becomes a number, 0 for left, 0.5 for centre and 1 for right, while the
// vertical one stays a word. Those numbers are exact in a double, so plain equality will do. Empty
// contents count as missing and give "Text".
TEST(ToolChestPreview, Labels) {
  struct Case {
    const char* what;
    std::string type;
    Json style;
    Json preset;
    std::string text;
    bool bold;
    double align;
    std::string valign;
  } cases[] = {
      {"stamp without a stamp", "stamp", Json::object(), nullptr, "STAMP", true, 0.5, "middle"},
      {"stamp with a title", "stamp", Json::object(), {{"stamp", {{"title", "APPROVED"}}}}, "APPROVED", true, 0.5, "middle"},
      {"text without contents", "text", Json::object(), {{"contents", ""}}, "Text", false, 0, "top"},
      {"text at the bottom right", "text", {{"align", "right"}, {"valign", "bottom"}}, {{"contents", "Hi"}}, "Hi", false, 1,
       "bottom"},
      {"callout centred", "callout", {{"align", "center"}, {"valign", "middle"}}, nullptr, "Text", false, 0.5, "middle"},
  };
  for (const auto& c : cases) {
    auto labels = stepsOf(previewOf(c.type, c.style, c.preset), PStep::Kind::label);
    ASSERT_EQ(labels.size(), 1u) << c.what;
    EXPECT_EQ(labels[0].text, c.text) << c.what;
    EXPECT_EQ(labels[0].bold, c.bold) << c.what;
    EXPECT_EQ(labels[0].align, c.align) << c.what;
    EXPECT_EQ(labels[0].valign, c.valign) << c.what;
  }
  // A stamp's box: the rect 0,0,100,50 at 1.32, inset 3 and 2; the font at most 14 points.
  auto stamp = stepsOf(previewOf("stamp"), PStep::Kind::label).at(0);
  // From the fitted rect 14,15,132,66: x is 14 + 3, y is 15 + 2, the width 132 - 6 and the height
  // 66 - 4.
  expectRect(stamp.textRect, 17, 17, 126, 62, "stamp text box");
  EXPECT_DOUBLE_EQ(stamp.fontSize, 14);
  // Its rounded outline shows only with a stroke colour, and after the label.
  EXPECT_TRUE(stepsOf(previewOf("stamp"), PStep::Kind::stroke).empty());
  auto stroked = previewOf("stamp", {{"stroke", "#E00000"}});
  ASSERT_EQ(stroked.steps.size(), 2u);
  EXPECT_EQ(stroked.steps[1].figures.at(0).kind, PFigure::Kind::rounded);
  // A callout's leader is its own 1-wide stroke in black without a stroke colour; its label is
  // 0.45 of the box's height.
  auto callout = previewOf("callout");
  auto leader = stepsOf(callout, PStep::Kind::stroke).at(0);
  EXPECT_EQ(leader.width, 1);
  EXPECT_EQ(leader.colour, Colour{});
  EXPECT_EQ(leader.figures.at(0).points.size(), 3u);
  auto label = stepsOf(callout, PStep::Kind::label).at(0);
  // 30 × 0.45 is 13.5, so the size is 13.5 × scale between the limits: above a scale of about 1.04
  // it stays at 14, below about 0.44 at 6.
  EXPECT_NEAR(label.fontSize, std::clamp(30 * callout.scale * 0.45, 6.0, 14.0), 1e-9);
}

TEST(ToolChestPreview, PartsPicturesAndEmptyPreviews) {
  // A placed group draws its parts in their own styles, fitted together.
  Json place{{"type", "place"},
             {"style", {{"stroke", "#E00000"}}},
             {"preset",
              {{"parts",
                {{{"type", "rect"}, {"geometry", {{"rect", {0, 0, 10, 10}}}}, {"style", {{"stroke", "#2563C9"}}}},
                 {{"type", "line"}, {"geometry", {{"points", {{90, 40}, {100, 50}}}}}, {"style", {{"stroke", "#16181D"}}}}}}}}};
  // Together the parts span (0,0) to (100,50), which gives the scale 1.32 again; fitted alone, the
  // first part would be far larger. The entry's own #E00000 must not reach the parts.
  auto plan = Preview::plan(place, 160, 96);
  auto strokes = stepsOf(plan, PStep::Kind::stroke);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].colour, *Colour::fromHex("#2563C9"));
  EXPECT_NEAR(plan.scale, 1.32, 1e-9);
  expectRect(strokes[0].figures.at(0).rect, 14, 15, 13.2, 13.2, "first part's corner");

  // A picture part, with strict Base64 only.
  auto picture = [](const std::string& url) {
    // Wraps the URL in a placed group with a single snapshot part. An empty result means that the
    // picture was refused.
    Json entry{{"type", "place"},
               {"preset", {{"parts", {{{"type", "snapshot"}, {"geometry", {{"rect", {0, 0, 50, 20}}}}, {"image", url}}}}}}};
    return stepsOf(Preview::plan(entry, 160, 96), PStep::Kind::picture);
  };
  auto good = picture("data:image/png;base64,iVBORw0KGgo=");
  ASSERT_EQ(good.size(), 1u);
  // Twelve Base64 characters with one "=" of padding hold 12 / 4 × 3 - 1 = 8 bytes.
  EXPECT_EQ(good[0].picture.size(), 8u);
  EXPECT_TRUE(picture("data:image/png;base64,iVBO Rw0KGgo=").empty());
  EXPECT_TRUE(picture("no comma").empty());

  // White box alone: no type, a snapshot without parts, a part list whose points do not count.
  EXPECT_TRUE(Preview::plan(Json{{"name", "x"}}, 160, 96).steps.empty());
  EXPECT_TRUE(previewOf("snapshot").steps.empty());
  Json loose{{"type", "place"},
             {"preset", {{"parts", {{{"type", "polyline"}, {"geometry", {{"points", {{1}, {1, 2, 3}}}}}}}}}}};
  // Neither one number nor three make a point, so nothing is left to fit and the scale stays 0.
  EXPECT_EQ(Preview::plan(loose, 160, 96).scale, 0);
  // From -1e308 to 1e308 is 2e308, beyond the largest double of about 1.8e308, so the width
  // between these corners overflows to infinity. Such a plan has to stay empty, even without the
  // text's label.
  const Json far = Json::parse(
      R"({"type": "place", "preset": {"parts": [{"type": "text", "geometry": {"rect": [-1e308, 0, 1e308, 10]}}]}})");
  EXPECT_TRUE(Preview::plan(far, 160, 96).steps.empty());
}

}  // namespace
