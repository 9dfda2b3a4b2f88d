#pragma once
// The View menu's layout choices at work: "Sheets at Left"/"Sheets at Bottom" move the sheets in every
// window, "Panels Overlay the Drawing" stores when the left panel floats, forgets the pin choices and
// lays every window out again. Their radio marks follow the two settings. Main thread only.
#include <string>
#include <vector>

#include "core/shell/CommandTarget.hpp"

namespace quova {

class AppDelegate;
class AppServices;
class LayoutController;
class MainMenuBar;

namespace LayoutMenu {

// Carries a choice out for every open window (also with none open: the setting is stored).
void perform(AppDelegate& app, LayoutChoice choice, const std::string& value);
// Sets the menu's marks from the settings.
void refresh(MainMenuBar& bar);
// The layouts of the application's open windows, in the order they were made.
std::vector<LayoutController*> openWindows(AppServices& app);

}  // namespace LayoutMenu
}  // namespace quova
