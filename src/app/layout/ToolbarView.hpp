#pragma once
// The document window's toolbar band, and the row group of undo, zoom and pane cells that the status
// band carries. The full toolbar with its tool buttons and overflow comes with the window layout; this
// keeps the state the document drives and shows it.
#include <gtkmm.h>

#include <string>

namespace quova {

class RowGroupView : public Gtk::Box {
 public:
  RowGroupView();
  // The width the group needs with every cell shown.
  int fullWidth() const;
  // Compact shows only the zoom level and Fit.
  bool compact() const { return compact_; }
  void setCompact(bool compact);
  void setZoom(double zoom);

 private:
  bool compact_ = false;
  Gtk::Label zoomLabel_;
  Gtk::Label fitLabel_;
  Gtk::Label panesLabel_;
};

class ToolbarView : public Gtk::Box {
 public:
  static constexpr int height = 40;
  ToolbarView();
  void setTool(const std::string& tool);
  const std::string& tool() const { return tool_; }
  void setZoom(double zoom);
  void setPaletteMode(bool paletteOut);
  void setPanels(bool sidebar, bool list, bool inspector);
  RowGroupView& rowGroup() { return rowGroup_; }
  // Debug descriptions for the layout report.
  std::string detachedDescription() const { return "none"; }
  std::string cellsDescription() const;
  bool moreShown() const { return false; }
  int overflowItems() const { return 0; }

 private:
  std::string tool_ = "select";
  bool sidebar_ = true, list_ = true, inspector_ = true;
  Gtk::Label toolLabel_;
  RowGroupView rowGroup_;
};

}  // namespace quova
