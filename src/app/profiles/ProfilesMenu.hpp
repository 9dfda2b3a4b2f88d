#pragma once
// File ▸ Profiles: the library's profiles, the active one checked, each switching to its profile after
// a confirmation. GIO menus are not told when they open, so the submenu is filled when the bar is
// built, whenever the active profile changes and whenever the library folder changes.
//
// Main thread.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shell/MainMenu.hpp"

namespace quova {

class Doc;
class ListAlert;

namespace ProfilesMenu {

// The role of the submenu the bar fills later.
inline constexpr std::string_view kRole = "profiles";
// The seam's fill: the submenu, empty until `install` fills it.
void add(MenuNode& file);
// Watches the library folder and the active profile and fills the submenu now; `fill` hands items to
// the bar (a guarded call: nothing once the bar has gone); `focused` names the focused document.
void install(Gtk::Application& app, std::function<void(const std::vector<MenuNode>&)> fill,
             std::function<std::shared_ptr<Doc>()> focused);
// The items of the submenu that this build cannot run yet, each with the reason its tooltip gives.
std::vector<std::pair<std::string, std::string>> unavailableReasons();
// Fills the submenu again from the library and the settings.
void refresh();
// Asks to switch to the profile stored in `file` on `window` (none: the focused document's window,
// else the active window, else a window of its own) and, when confirmed, backs up the current setup
// and applies the whole profile. An unreadable file shows "Couldn't read the profile".
// Adds the stored profile columns to the focused document (those whose names it lacks), or says it
// has every one of them already.
void addColumnsToDocument();
void setActive(const std::filesystem::path& file, Gtk::Window* window = nullptr);
// Shows what the profile holds, one row per group (a box ticked when the profile has the group, and
// for four groups a Replace/Merge switch); "Import" keeps the current setup as "Previous Settings",
// applies the ticked groups, stores the profile in the library and reports what changed.
void confirmImport(const Json& profile);
// Asks for the name, the firm and what to include, captures this computer's setup and writes it to
// the file the user chooses, in one step.
void exportProfile();
// Asks for a profile file (or a Revu profile) and imports it.
void importProfile();
// The focused document's column definitions; none without a focused document.
std::vector<Json> focusedColumns();
// The alert shown now by this menu, if any (for tests).
ListAlert* shownAlert();

}  // namespace ProfilesMenu
}  // namespace quova
