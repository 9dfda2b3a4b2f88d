#pragma once
// The Position rows of the Properties form: four pill fields for the left edge, top edge, width and
// height of the selected markups, and one muted line with the same box as lengths in the sheet's scale.
// The engine measures and moves the markups; the panel asks it for the selection's geometry, shows the
// numbers, and sends what the user types back as text. The rules live in PositionPanelState.
//
// Main thread only. Owned by its Properties form, which places `rows()` into its grid and calls `show`
// with every non-empty selection. It reaches the document only through its Host; answers of the engine
// hold this object's Lifetime and do nothing once it has gone.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/inspector/PositionPanelState.hpp"

namespace quova {

class FormGrid;
class PillField;

class PositionPanel {
 public:
  struct Host {
    // Evaluates a script in the document's web view; its answer when that is text, else none.
    std::function<void(const std::string& js, std::function<void(std::optional<std::string>)> done)> evaluateText;
    std::function<void()> beep;
  };
  struct Row {
    std::string key;
    std::string label;
    Gtk::Widget* view;
    FormWidth width;
  };

  PositionPanel();
  PositionPanel(const PositionPanel&) = delete;
  PositionPanel& operator=(const PositionPanel&) = delete;

  // Without an evaluateText the panel has no document and asks nothing.
  void setHost(Host host) { host_ = std::move(host); }
  // The rows, made once on the form's grid: "position" (X and Y), "positionSize" (W and H, no label)
  // and "positionScaled" (the scale line, no label).
  std::vector<Row> rows(FormGrid& grid);
  // The grid cells of the scale line's row, hidden with the line.
  void setScaledRow(std::vector<Gtk::Widget*> cells) { scaledRow_ = std::move(cells); }

  void show(const std::vector<std::string>& ids);
  // A field's editing ended (Return, or the focus going elsewhere).
  void commit(const std::string& key);

  PillField& field(const std::string& key) const { return *fields_.at(key); }
  Gtk::Label& scaled() const { return *scaled_; }
  const inspector::PositionPanelState& state() const { return state_; }

 private:
  void ask(const inspector::PositionPanelState::Ask& request);
  void fill(const inspector::PositionPanelState::Fill& fill);
  bool hasDocument() const { return static_cast<bool>(host_.evaluateText); }

  Host host_;
  inspector::PositionPanelState state_;
  std::map<std::string, PillField*> fields_;
  Gtk::Label* scaled_ = nullptr;
  std::vector<Gtk::Widget*> scaledRow_;
  // A field is being edited while it has the focus and the user has typed into it since it was shown
  // or committed; a committed field takes the engine's values again.
  std::set<std::string> typed_;
  bool filling_ = false;
  // Last, so that it ends first.
  Lifetime lifetime_;
};

}  // namespace quova
