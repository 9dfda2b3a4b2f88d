#pragma once
// The grid every sheet and panel lays out its fields on: right-aligned labels of a fixed width in the
// first column, the controls in the second; labelled rows, rows without a label, tall rows, inline rows
// of small labelled controls (lined up in columns across rows when asked), captions, spanning rows and
// section breaks, spaced by a FormStyle. Each row label names its control for assistive technologies.
#include <gtkmm.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/FormKit.hpp"

namespace quova {

class FormGrid {
 public:
  // One row of the grid.
  class Row {
   public:
    int index() const { return index_; }
    // Extra space above the row, added to the grid's row spacing (may be negative).
    double topPadding() const { return topPadding_; }
    // The gap above the row as laid out: row spacing plus top padding (0 for the first row).
    double gapAbove() const;
    const std::vector<Gtk::Widget*>& cells() const { return cells_; }
    Gtk::Align verticalPlacement() const { return placement_; }

   private:
    friend class FormGrid;
    void apply();
    int index_ = 0;
    double topPadding_ = 0;
    double rowSpacing_ = 0;
    Gtk::Align placement_ = Gtk::Align::BASELINE;
    std::vector<Gtk::Widget*> cells_;
    std::vector<int> extraTop_;  // per cell, on top of the gap (tall rows' labels)
  };

  explicit FormGrid(FormStyle style, int columns = 2);

  const FormStyle& style() const { return style_; }
  Gtk::Grid& view() { return *grid_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  Row& rowAt(int index) { return rows_[static_cast<size_t>(index)]; }

  // A labelled row; returns the label (none for an empty text) and the row.
  std::pair<Gtk::Label*, Row*> row(const std::string& label, Gtk::Widget& control,
                                   FormWidth width = FormWidth::natural());
  Row& value(Gtk::Widget& control, FormWidth width = FormWidth::natural());
  // A row for a tall control, its label's first baseline `firstLine` below the control's top.
  std::pair<Gtk::Label*, Row*> tallRow(const std::string& label, Gtk::Widget& control, double firstLine);
  // The line of an inline row, not yet added to the grid.
  Gtk::Box* inlineLine(const std::vector<FormPair>& pairs, const std::optional<std::string>& group = std::nullopt,
                       bool columns = false);
  struct InlineRow {
    Gtk::Label* label;
    Row* row;
    Gtk::Box* line;
  };
  InlineRow inlineRow(const std::string& label, const std::vector<FormPair>& pairs,
                      const std::optional<std::string>& group = std::nullopt, bool columns = false);
  Row& caption(const std::string& text, bool span = false);
  Row& span(Gtk::Widget& view, bool fill = false);
  // The next row begins a new section.
  void section() { sectionNext_ = true; }
  bool sectionNext() const { return sectionNext_; }
  bool captionNext() const { return captionNext_; }
  // Sizes the grid view to its natural size and returns it.
  Gtk::Grid& sized();
  // Ties together the widths that inline lines asked for.
  void activatePending();
  size_t pendingCount() const { return pending_.size(); }

  // Whether a control sits in the middle of its row rather than on the label's baseline.
  static bool centres(const Gtk::Widget& view);
  // The element a row label names.
  static Gtk::Widget* accessibilityTarget(Gtk::Widget& view);

 private:
  struct Slot {
    std::vector<Gtk::Widget*> subs;
    std::vector<Gtk::Widget*> boxes;
    Glib::RefPtr<Gtk::SizeGroup> subGroup;
    Glib::RefPtr<Gtk::SizeGroup> boxGroup;
  };
  struct Pending {
    Glib::RefPtr<Gtk::SizeGroup> group;
    Gtk::Widget* first;
    Gtk::Widget* widget;
  };
  Row& add(std::vector<Gtk::Widget*> cells, int span);
  void place(Row& row);
  Gtk::Widget* emptyLabelCell();

  FormStyle style_;
  int columns_;
  Gtk::Grid* grid_;
  std::deque<Row> rows_;
  bool sectionNext_ = false;
  bool captionNext_ = false;
  std::map<std::string, std::map<int, Slot>> slots_;
  std::vector<Pending> pending_;
  std::vector<Gtk::Widget*> popups_;
  Glib::RefPtr<Gtk::SizeGroup> popupGroup_;
};

// The tables inside forms: their style, text cells and cells that hold any view.
class FormTableCellView : public Gtk::Widget {
 public:
  FormTableCellView();
  ~FormTableCellView() override;
  void setView(Gtk::Widget* view, Gtk::Label* textField);
  Gtk::Label* textField() const { return textField_; }
  // The row's selection look: emphasized (selected in a focused table) shows the text in the selected
  // text colour; any other style restores the resting colour.
  void setBackgroundStyle(bool emphasized);
  bool hasRestingColour() const { return rest_.has_value(); }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  friend struct FormTable;
  Gtk::Widget* view_ = nullptr;
  Gtk::Label* textField_ = nullptr;
  std::optional<std::vector<Glib::ustring>> rest_;
  bool centred_ = false;
  double inset_ = 1;
};

struct FormTable {
  // Row height tableRowHeight, no space between cells.
  static void style(Gtk::ColumnView& table, const FormStyle& style);
  static Gtk::Label* text(const std::string& text, const FormStyle& style = FormStyle::sheet(), bool muted = false);
  static FormTableCellView* cell(Gtk::Widget& view, const FormStyle& style, bool centred = false);
};

}  // namespace quova
