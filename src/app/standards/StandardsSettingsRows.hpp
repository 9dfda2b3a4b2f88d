#pragma once
// The firm standard in the Settings window: the "Author shown as:" pop-up (how the user's name is
// written into new markups and replies), the lock on the default-scale pop-up, and the "Standards:"
// readout that names the standard in use. All three follow "QuovaStandardsChanged" while the window
// lives, without reopening it. Main thread only.
#include <gtkmm.h>

#include "app/foundation/FormGrid.hpp"

namespace quova::StandardsSettingsRows {

inline constexpr const char* kRuleTip = "How your name is written into new markups and replies";

// Adds "Author shown as:" with "Full name" and "Initials".
void addAuthorRow(FormGrid& grid);
// Keeps the default-scale pop-up disabled while the standard locks the scale.
void lockScale(Gtk::Widget& scalePopup);
// Adds the "Standards:" readout.
void addReadout(FormGrid& grid);
// Shows the installed standard's state in the rows that exist.
void refresh();

// The controls, for the window tests; none before the rows are made or after they are gone.
Gtk::DropDown* rulePopup();
Gtk::Label* readout();

}  // namespace quova::StandardsSettingsRows
