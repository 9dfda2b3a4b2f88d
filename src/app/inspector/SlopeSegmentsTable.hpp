#pragma once
// The per-segment slope table of a polyline measurement in the Properties pane: one row per segment
// with its plan length and, under it, its true 3D length, beside its slope (editable), a field whose slope "Apply to all"
// gives every segment, and the total under the table. The table changes nothing itself: every change
// goes out through `onCommit` with the slope texts of all segments, and comes back as a new showing.
//
// Main thread only; owned by the Properties pane, whose form holds its view.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/inspector/InspectorEdits.hpp"

namespace quova {

class SlopeSegmentsTable {
 public:
  SlopeSegmentsTable();
  SlopeSegmentsTable(const SlopeSegmentsTable&) = delete;
  SlopeSegmentsTable& operator=(const SlopeSegmentsTable&) = delete;

  Gtk::Widget& view() { return *view_; }
  // Gets the slope texts of every segment when one is committed.
  std::function<void(const std::vector<std::string>& texts)> onCommit;

  // Shows the single selected markup (none: no rows); `enabled` is false for a locked markup.
  void show(const Json* markup, bool enabled);
  // The slope texts to commit from: the stored ones, else the shown ones, one per row.
  std::vector<std::string> texts() const;
  // Gives every segment the slope of the "all" field.
  void applyAll();

  // For tests and the form.
  std::size_t rowCount() const { return rows_.size(); }
  Gtk::Entry* slopeField(std::size_t row) const { return row < fields_.size() ? fields_[row] : nullptr; }
  Gtk::Entry& allField() { return *all_; }
  Gtk::Button& applyButton() { return *apply_; }
  std::string totalText() const { return total_->get_text(); }

 private:
  void commitRow(std::size_t row);

  Gtk::Box* view_ = nullptr;
  Gtk::Grid* table_ = nullptr;
  Gtk::Entry* all_ = nullptr;
  Gtk::Button* apply_ = nullptr;
  Gtk::Label* total_ = nullptr;
  std::vector<inspector::SlopeSegment> rows_;
  std::optional<std::vector<std::string>> stored_;
  std::vector<Gtk::Entry*> fields_;
  bool enabled_ = true;
};

}  // namespace quova
