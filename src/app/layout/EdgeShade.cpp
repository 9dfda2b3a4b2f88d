/*
 * Draws a horizontal gradient in the theme's shade colour over the widget's whole size, and
 * declines pointer targeting and focus so that input reaches what lies beneath.
 */
#include "app/layout/EdgeShade.hpp"

#include "core/foundation/Theme.hpp"

namespace quova {

EdgeShade::EdgeShade(bool dark) : Glib::ObjectBase("QuovaEdgeShade"), darkAtMinX(dark) {
  set_can_target(false);
  set_can_focus(false);
}

void EdgeShade::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const float w = static_cast<float>(get_width());
  const float h = static_cast<float>(get_height());
  if (w <= 0 || h <= 0) return;
  const Colour shade = Theme::shade();
  auto stop = [&](float offset, double alpha) {
    return GskColorStop{offset, GdkRGBA{static_cast<float>(shade.red), static_cast<float>(shade.green),
                                        static_cast<float>(shade.blue), static_cast<float>(alpha)}};
  };
  // Alpha falls to a third at 37.5 percent of the width: with width 16 and alpha 0.3 it is 0.1 at
  // pixel 6 and 0 at pixel 16.
  const GskColorStop stops[] = {stop(0, shade.alpha), stop(0.375f, shade.alpha / 3), stop(1, 0)};
  graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
  graphene_point_t dark = GRAPHENE_POINT_INIT(darkAtMinX ? 0 : w, 0);
  graphene_point_t clear = GRAPHENE_POINT_INIT(darkAtMinX ? w : 0, 0);
  gtk_snapshot_append_linear_gradient(snapshot->gobj(), &bounds, &dark, &clear, stops, 3);
}

}  // namespace quova
