#include "app/layout/ToolbarView.hpp"

#include <cmath>

namespace quova {

RowGroupView::RowGroupView() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8) {
  zoomLabel_.set_text("100%");
  fitLabel_.set_text("Fit");
  panesLabel_.set_text("Panes");
  for (auto* l : {&zoomLabel_, &fitLabel_, &panesLabel_}) {
    l->add_css_class("caption");
    append(*l);
  }
}

int RowGroupView::fullWidth() const {
  int total = 0, min = 0, nat = 0, a = 0, b = 0;
  for (auto* l : {&zoomLabel_, &fitLabel_, &panesLabel_}) {
    l->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, a, b);
    total += nat;
  }
  return total + 2 * get_spacing();
}

void RowGroupView::setCompact(bool compact) {
  compact_ = compact;
  panesLabel_.set_visible(!compact);
}

void RowGroupView::setZoom(double zoom) {
  zoomLabel_.set_text(std::to_string(static_cast<int>(std::lround(zoom * 100))) + "%");
}

ToolbarView::ToolbarView() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8) {
  set_size_request(-1, height);
  add_css_class("quova-toolbar");
  toolLabel_.set_margin_start(12);
  append(toolLabel_);
  setTool("select");
}

void ToolbarView::setTool(const std::string& tool) {
  tool_ = tool;
  toolLabel_.set_text("Tool: " + tool);
}

void ToolbarView::setZoom(double zoom) { rowGroup_.setZoom(zoom); }

void ToolbarView::setPaletteMode(bool paletteOut) { toolLabel_.set_visible(!paletteOut); }

void ToolbarView::setPanels(bool sidebar, bool list, bool inspector) {
  sidebar_ = sidebar;
  list_ = list;
  inspector_ = inspector;
}

std::string ToolbarView::cellsDescription() const {
  return std::string("tool ") + tool_ + ", panes sidebar " + (sidebar_ ? "on" : "off") + " list " +
         (list_ ? "on" : "off") + " inspector " + (inspector_ ? "on" : "off");
}

}  // namespace quova
