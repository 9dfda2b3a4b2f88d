#pragma once
// The View menu's layout choices at work: "Sheets at Left"/"Sheets at Bottom" move the sheets in every
// window, "Panels Overlay the Drawing" stores when the left panel floats, forgets the pin choices and
// lays every window out again. Their radio marks follow the two settings. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

class AppDelegate;
class LayoutController;
class MainMenuBar;

namespace LayoutMenu {

// Whether the command is one of the layout choices.
bool handles(std::string_view command);
// Carries a choice out for every open window (also with none open: the setting is stored).
void perform(AppDelegate& app, std::string_view command, const std::optional<std::string>& value);
// Sets the menu's marks from the settings.
void refresh(MainMenuBar& bar);
// The layouts of the application's open windows, in the order they were made.
std::vector<LayoutController*> openWindows(AppDelegate& app);

}  // namespace LayoutMenu
}  // namespace quova
