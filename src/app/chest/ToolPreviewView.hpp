#pragma once
// The picture of the markup a saved tool makes, drawn with cairo and Pango each time the view is drawn,
// from the tool's preview steps; y grows upwards through one flip of the whole picture. Main thread only.
#include <gtkmm.h>

#include <cairo.h>

#include "core/chest/ToolChestPreview.hpp"

namespace quova {

class ToolPreviewView : public Gtk::DrawingArea {
 public:
  // A view `width` × `height` with a white background, a 1-point border and rounded corners.
  ToolPreviewView(int width, int height);

  void setEntry(const Json& entry);
  const Json& entry() const { return entry_; }

  // Paints the steps into `cr` over the plan's whole rectangle, starting with the white background.
  static void paint(cairo_t* cr, const ToolChestPreview::Plan& plan);
  // The label's rectangle as painted (y up): the text box's left edge and width, the height of the laid
  // out text (at most the box's), its bottom by the vertical alignment.
  static ToolChestPreview::Rect labelRect(const ToolChestPreview::Step& label);

 private:
  Json entry_;
};

}  // namespace quova
