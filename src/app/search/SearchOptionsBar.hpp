#pragma once
// The find pane's options bar, in the sidebar's search-bar slot under the search field: what to search
// (Text, Markups, a boxed symbol), the text options as small two-state toggles ("Aa", "W", ".*" and
// markups), Replace…, and the scope (this file or the whole set, shown while a set is open); in visual
// mode, Pick Symbol…, the match threshold, Rotations, Size ±10 % and All Sheets, Place Counts and Mark for
// Redaction. It
// keeps no search state: each control tells the controller, and sync() puts the controller's state back.
// Main thread only.
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "core/search/SearchController.hpp"

namespace quova {

class SearchOptionsBar : public Gtk::Box {
 public:
  explicit SearchOptionsBar(SearchController& controller);
  ~SearchOptionsBar() override { thresholdRest_.disconnect(); }

  void sync(bool setOpen);
  // Mark for Redaction was clicked: the window marks the hits in its redaction style.
  std::function<void()> onMarkForRedaction;

  // For tests: the controls.
  Gtk::ToggleButton& matchCase() { return *toggles_[0]; }
  Gtk::ToggleButton& wholeWord() { return *toggles_[1]; }
  Gtk::ToggleButton& regex() { return *toggles_[2]; }
  Gtk::ToggleButton& markups() { return *toggles_[3]; }
  Gtk::ToggleButton& modeButton(SearchController::Mode mode) { return *modes_[static_cast<int>(mode)]; }
  Gtk::ToggleButton& scopeButton(SearchController::Scope scope) { return *scopes_[static_cast<int>(scope)]; }
  Gtk::Button& replaceButton() { return replace_; }
  Gtk::Box& scopeRow() { return scopeRow_; }
  Gtk::Button& pickButton() { return pick_; }
  Gtk::Scale& threshold() { return threshold_; }
  Gtk::Label& thresholdLabel() { return thresholdLabel_; }
  Gtk::CheckButton& rotations() { return rotations_; }
  Gtk::CheckButton& sizes() { return sizes_; }
  Gtk::CheckButton& allSheets() { return allSheets_; }
  Gtk::Button& placeCountsButton() { return placeCounts_; }
  Gtk::Button& markRedactionButton() { return markRedaction_; }
  const std::vector<Gtk::Box*>& visualRows() const { return visualRows_; }

 private:
  void toggled();
  void visualToggled();
  void showThreshold(double value);
  Gtk::ToggleButton* segment(Gtk::Box& box, const std::string& title, Gtk::ToggleButton* group);

  SearchController& controller_;
  Gtk::Box modeRow_{Gtk::Orientation::HORIZONTAL};
  Gtk::Box textRow_{Gtk::Orientation::HORIZONTAL, 2};
  Gtk::Box scopeRow_{Gtk::Orientation::HORIZONTAL};
  Gtk::Button replace_;
  std::vector<Gtk::ToggleButton*> modes_;
  std::vector<Gtk::ToggleButton*> toggles_;
  std::vector<Gtk::ToggleButton*> scopes_;
  Gtk::Button pick_{"Pick Symbol\u2026"};
  Gtk::Scale threshold_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label thresholdLabel_;
  Gtk::CheckButton rotations_{"Rotations"};
  Gtk::CheckButton sizes_{"Size \u00B110 %"};
  Gtk::CheckButton allSheets_{"All Sheets"};
  Gtk::Button placeCounts_{"Place Counts"};
  Gtk::Button markRedaction_{"Mark for Redaction"};
  std::vector<Gtk::Box*> visualRows_;
  bool syncing_ = false;
  sigc::connection thresholdRest_;
};

}  // namespace quova
