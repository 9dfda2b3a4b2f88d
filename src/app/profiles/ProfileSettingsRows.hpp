#pragma once
// The settings window's profile rows: "Profile:" (the active profile), "Firm profile:" (the followed
// file, "~" for the home folder) and the buttons "Choose…" and "Clear". Choosing a file follows it
// and applies it at once; Clear stops following it and leaves the settings as they are. The rows
// follow "QuovaProfileChanged" while they are shown.
//
// Main thread.
#include <gtkmm.h>

#include "app/foundation/FormGrid.hpp"

namespace quova {

class ListAlert;

namespace ProfileSettingsRows {

struct Views {
  Gtk::Label* active = nullptr;
  Gtk::Label* firm = nullptr;
  Gtk::Button* choose = nullptr;
  Gtk::Button* clear = nullptr;
};

inline constexpr const char* kChooseMessage =
    "Choose the firm's profile on the shared drive. It is applied now and again whenever it changes.";

// Adds the three rows to the form.
void addRows(FormGrid& grid);
// The rows shown now, if any.
const Views* shown();
// Brings the labels and "Clear" up to date.
void refresh();
// The buttons' actions.
void chooseFirm();
void clearFirm();
// The alert shown now ("Couldn't read the firm profile"), if any.
ListAlert* shownAlert();

}  // namespace ProfileSettingsRows
}  // namespace quova
