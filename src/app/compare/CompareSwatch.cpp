/*
 * Records one rounded rectangle in a GTK snapshot and freezes it into a paintable that images can
 * show.
 */
#include "app/compare/CompareSwatch.hpp"

#include "app/foundation/Painter.hpp"
#include "core/foundation/Colour.hpp"

namespace quova {

namespace {
// The system's pink, for text that is no colour.
constexpr Colour kCompareSwatchPink{1.0, 45 / 255.0, 85 / 255.0, 1};
constexpr double kCompareSwatchInset = 0.5;
constexpr double kCompareSwatchRadius = 2;
}  // namespace

Glib::RefPtr<Gdk::Paintable> compareSwatch(std::string_view hex) {
  auto snapshot = Gtk::Snapshot::create();
  // 12 − 2 × 0.5 leaves 11 points a side.
  const double side = kCompareSwatchSide - 2 * kCompareSwatchInset;
  Painter::fill(snapshot, Rect{kCompareSwatchInset, kCompareSwatchInset, side, side}, kCompareSwatchRadius,
                Colour::fromHex(hex).value_or(kCompareSwatchPink));
  const graphene_size_t size = GRAPHENE_SIZE_INIT(static_cast<float>(kCompareSwatchSide), static_cast<float>(kCompareSwatchSide));
  // The call consumes the reference it is given; the extra one leaves the C++ wrapper its own to
  // drop.
  return Glib::wrap(gtk_snapshot_free_to_paintable(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())), &size));
}

}  // namespace quova
