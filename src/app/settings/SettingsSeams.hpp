#pragma once
// Rows of the settings window that belong to features still to come: the firm standard's author rule,
// settings profiles, the standards readout and the keyboard shortcuts. Each row is shown disabled, its
// tooltip saying what it will do, until its feature takes the row over.
#include <vector>

#include "app/foundation/FormGrid.hpp"
#include "core/foundation/Json.hpp"

namespace quova::SettingsSeams {

// "Author shown as:" (the firm standard's author rule).
void addAuthorRow(FormGrid& grid);
// The firm standard's lock on the default scale: nothing while no standard is installed.
void lockScale(Gtk::Widget& scalePopup);
// "Profile:" and "Firm profile:", then the "Standards:" readout.
void addProfileRows(FormGrid& grid);
// "Keyboard:".
void addShortcutRow(FormGrid& grid);
// The scale presets of the settings profile in use (objects only).
std::vector<Json> profileScalePresets();

}  // namespace quova::SettingsSeams
