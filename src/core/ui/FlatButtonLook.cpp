/*
 * Works out the shapes and colours of flat buttons and colour swatches from their state, without
 * drawing. Shapes are appended back to front, so the order of the push_back calls is the painting
 * order. A button's state shape comes first and the hover or press wash lies over it.
 */
#include "core/ui/FlatButtonLook.hpp"

#include <algorithm>

#include "core/foundation/Theme.hpp"

namespace quova {

FlatButtonLook FlatButtonLook::of(const Input& in) {
  FlatButtonLook look;
  const double r = Theme::Radius::md;
  const Rect base = in.bounds.inset(1, 2);
  // The mixed state is drawn like off.
  const bool on = in.state == ControlState::on;
  auto& bg = look.background;

  bool skipHover = false;
  if (on) {
    if (in.tintsWhenOn) {
      // The ring is centred half a unit outside base and is 1 wide, so it ends at base's edge. The
      // fill starts one unit further in, leaving a thin gap between them; the radii change by the
      // same steps to keep the corners parallel.
      bg.push_back(PaintOp::stroke("on", in.bounds.inset(0.5, 1.5), r + 0.5, Theme::accent().withAlpha(0.3), 1));
      bg.push_back(PaintOp::fill("on", in.bounds.inset(2, 3), r - 1, Theme::accent()));
      // A button filled with the accent shows neither hover nor press wash.
      skipHover = true;
    } else if (in.segmented && in.onBandWell) {
      bg.push_back(PaintOp::fill("on", base, r, Theme::barForeground().withAlpha(0.92)));
    } else if (in.segmented) {
      bg.push_back(PaintOp::fill("on", base, r, Theme::surface()));
      // Inset half its width from base, so the border stays inside the fill.
      bg.push_back(PaintOp::stroke("on", in.bounds.inset(1.5, 2.5), r - 0.5, Theme::border(), 1));
    } else {
      bg.push_back(PaintOp::fill("on", base, r, Theme::accentTint()));
    }
  }

  if (!skipHover) {
    if (in.onBandWell) {
      // Pressed wins over hover, so the two washes never add up. Hover scales with hoverAmount:
      // 0.5 in a band well gives alpha 0.1 × 0.5 = 0.05.
      if (in.highlighted) {
        bg.push_back(PaintOp::fill("press", base, r, Theme::barForeground().withAlpha(bandPressed)));
      } else if (in.hoverAmount > 0 && in.enabled) {
        bg.push_back(PaintOp::fill("hover", base, r, Theme::barForeground().withAlpha(bandHover * in.hoverAmount)));
      }
    } else {
      Colour c = in.onBand ? Theme::barForeground().withAlpha(0.18) : Theme::border();
      if (in.highlighted) {
        bg.push_back(PaintOp::fill("press", base, r, c));
      } else if (in.hoverAmount > 0 && in.enabled) {
        double a = in.onBand ? 0.18 * in.hoverAmount : 0.75 * in.hoverAmount;
        bg.push_back(PaintOp::fill("hover", base, r, c.withAlpha(a)));
      }
    }
  }

  if (on) {
    if (in.tintsWhenOn) {
      look.glyph = Theme::accentForeground();
    } else if (in.onBandWell && in.segmented) {
      // The well's "on" fill is nearly solid barForeground, so the glyph takes the bar's colour to
      // stand out. This branch must mirror the background chosen above.
      look.glyph = Theme::bar();
    } else {
      look.glyph = Theme::accent();
    }
  } else if (in.onBand) {
    look.glyph = Theme::barForeground().withAlpha(in.enabled ? 1.0 : 0.45);
  } else {
    look.glyph = in.enabled ? Theme::text() : Theme::textFaint();
  }

  if (in.focused) {
    look.focusRing.push_back(
        PaintOp::stroke("focus", base, r, in.onBand ? Theme::barForeground() : Theme::accent(), 2));
  }
  return look;
}

SwatchLook SwatchLook::of(const Input& in) {
  SwatchLook look;
  // Half the shorter side turns a rectangle into an oval: a 20 × 20 swatch has a 13 × 13 dot with
  // radius 6.5.
  auto oval = [](Rect r) { return std::min(r.width, r.height) / 2; };
  if (in.selected) {
    Rect ring = in.bounds.inset(0.75, 0.75);
    look.ops.push_back(PaintOp::stroke("selected", ring, oval(ring), Theme::accent(), 1.5));
  }
  Rect dotRect = in.bounds.inset(3.5, 3.5);
  Colour dot = Colour::fromHexOrBlack(in.hex);
  look.ops.push_back(PaintOp::fill("dot", dotRect, oval(dotRect), dot));
  // A dark dot would vanish on a dark theme, so it gets a stronger, white outline.
  if (dot.brightness() < 0.35 && Theme::isDark()) {
    look.ops.push_back(PaintOp::stroke("outline", dotRect, oval(dotRect), Colour{1, 1, 1, 0.55}, 1));
  } else {
    look.ops.push_back(PaintOp::stroke("outline", dotRect, oval(dotRect),
                                       Theme::borderStrong().withAlpha(0.5),
                                       0.5));
  }
  if (in.focused) {
    look.ops.push_back(PaintOp::stroke("focus", in.bounds.inset(1, 1), Theme::Radius::sm, Theme::accent(), 2));
  }
  return look;
}

}  // namespace quova
