/*
 * Pins the measurements of the two form layouts, the text that describes them, the equality of
 * form widths, and the split of a pane into material and edge line. FormStyle's presets supply the
 * numbers and turn a FormWidth into points where it has a number. The PaneGeometry test stands
 * apart and works on a 200 by 300 pane.
 */
#include <gtest/gtest.h>

#include "core/foundation/FormStyle.hpp"
#include "core/ui/PaneGeometry.hpp"

namespace quova {
namespace {

// The pitch is the field height plus the row spacing: 24 + 8 = 32 for the sheet and 22 + 4 = 26
// for the pane.
TEST(FormStyle, TheTwoPresets) {
  struct Case {
    FormStyle style;
    std::string name;
    // The cases fill these by position and all are doubles, so a member moved or inserted here
    // shifts the numbers without a compile error unless both cases change with it.
    double font, label, field, check, button, row, section, caption, sub, pair, number, shortW, wide, buttons,
        table, pitch, header;
    EdgeInsets margins;
    ControlSize size;
    // Empty means that the preset sets no label color of its own, as the sheet does.
    std::optional<Theme::Token> labelColor;
  };
  const Case cases[] = {
      {FormStyle::sheet(), "sheet", 13, 112, 24, 16, 24, 8, 16, 6, 6, 12, 64, 140, 240, 12, 24, 32, 6,
       {20, 20, 20, 20}, ControlSize::regular, std::nullopt},
      {FormStyle::pane(), "pane", 11, 68, 22, 14, 20, 4, 12, 4, 4, 8, 56, 96, 164, 4, 22, 26, 4, {7, 10, 10, 10},
       ControlSize::small, Theme::Token::textMuted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& s = c.style;
    EXPECT_EQ(c.name, s.name);
    EXPECT_EQ(c.font, s.fontSize);
    EXPECT_EQ(c.size, s.controlSize);
    EXPECT_EQ(c.label, s.labelWidth);
    // The gutter and the cell inset further down are the same in both presets, so they are
    // compared with literals and have no column in the table.
    EXPECT_EQ(8, s.gutter);
    EXPECT_EQ(c.field, s.fieldHeight);
    EXPECT_EQ(c.check, s.checkHeight);
    EXPECT_EQ(c.button, s.buttonHeight);
    EXPECT_EQ(c.row, s.rowSpacing);
    EXPECT_EQ(c.section, s.sectionSpacing);
    EXPECT_EQ(c.caption, s.captionSpacing);
    EXPECT_EQ(c.sub, s.subGap);
    EXPECT_EQ(c.pair, s.pairGap);
    EXPECT_EQ(c.margins, s.margins);
    EXPECT_EQ(c.buttons, s.buttonSpacing);
    EXPECT_EQ(c.table, s.tableRowHeight);
    EXPECT_EQ(1, s.cellInset);
    EXPECT_EQ(c.labelColor, s.labelColor);
    EXPECT_EQ(c.pitch, s.rowPitch());
    EXPECT_EQ(c.header, s.headerSpacing());
    EXPECT_EQ(c.number, s.width(FormWidth::number()));
    EXPECT_EQ(c.shortW, s.width(FormWidth::shortWidth()));
    EXPECT_EQ(c.wide, s.width(FormWidth::wide()));
    EXPECT_EQ(33, s.width(FormWidth::fixed(33)));
    // Natural and full widths have no number to give, so a caller has to handle the empty result
    // and tell the two apart by the FormWidth itself.
    EXPECT_EQ(std::nullopt, s.width(FormWidth::natural()));
    EXPECT_EQ(std::nullopt, s.width(FormWidth::full()));
  }
}

// A caller may adjust the preset it got; the next call to sheet() still gives 112.
TEST(FormStyle, APresetIsACopy) {
  auto style = FormStyle::sheet();
  style.labelWidth = 200;
  EXPECT_EQ(112, FormStyle::sheet().labelWidth);
}

// Whole numbers are written without a decimal point, and fractions only as long as needed, as in
// 0.5 and 10.25.
TEST(FormStyle, QaDescription) {
  EXPECT_EQ("[qa-grid] sheet font=13 label=112 gutter=8 field=24 check=16 button=24 row=8 pitch=32 section=16 "
            "caption=6 sub=6 pair=12 number=64 short=140 wide=240 margins=20,20,20,20 buttons=12 table=24 inset=1",
            FormStyle::sheet().qaDescription());
  auto custom = FormStyle::pane();
  custom.name = "odd";
  custom.gutter = 0.5;
  // Left is the second of the four margins in the text, after the 7.
  custom.margins.left = 10.25;
  auto text = custom.qaDescription();
  // The spaces on both sides make the whole entry match, so "0.50" would fail.
  EXPECT_NE(std::string::npos, text.find(" gutter=0.5 "));
  EXPECT_NE(std::string::npos, text.find(" margins=7,10.25,10,10 "));
  EXPECT_EQ(0u, text.find("[qa-grid] odd font=11 label=68"));
}

TEST(FormWidth, FixedWidthsAreEqualWhenTheirNumbersAre) {
  EXPECT_EQ(FormWidth::fixed(50), FormWidth::fixed(50));
  EXPECT_NE(FormWidth::fixed(50), FormWidth::fixed(51));
  EXPECT_EQ(FormWidth::full(), FormWidth::full());
  EXPECT_NE(FormWidth::natural(), FormWidth::full());
}

// Material and line together fill the pane without overlapping. With the edge on the right, the
// material covers x from 0 to 199 and the line the last point, from 199 to 200. Without an edge
// the material takes the full 200 by 300 and there is no line.
TEST(PaneGeometry, MaterialStopsOnePointShortOfTheEdgeWhereTheLineIs) {
  struct Case {
    std::optional<PaneEdge> edge;
    Rect material;
    std::optional<Rect> line;
  };
  const Case cases[] = {
      {PaneEdge::left, {1, 0, 199, 300}, Rect{0, 0, 1, 300}},
      {PaneEdge::right, {0, 0, 199, 300}, Rect{199, 0, 1, 300}},
      {PaneEdge::top, {0, 1, 200, 299}, Rect{0, 0, 200, 1}},
      {PaneEdge::bottom, {0, 0, 200, 299}, Rect{0, 299, 200, 1}},
      {std::nullopt, {0, 0, 200, 300}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The trace shows -1 for the case without an edge.
    SCOPED_TRACE(c.edge ? static_cast<int>(*c.edge) : -1);
    EXPECT_EQ(c.material, PaneGeometry::materialFrame(c.edge, 200, 300));
    EXPECT_EQ(c.line, PaneGeometry::edgeLine(c.edge, 200, 300));
  }
}

}  // namespace
}  // namespace quova
