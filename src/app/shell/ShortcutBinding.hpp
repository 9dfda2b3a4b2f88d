#pragma once
// The keys in effect made real: the catalogue's defaults under the user's overrides bound to the menu
// bar's items (found by path and command, by the tool or parameter, then by title), to the drawing
// tools' single keys, and written into the keys that toolbar tips show. Each binding posts
// "QuovaShortcutsChanged". Main thread only; the catalogue is read once per process.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/keyboard/ShortcutOverrides.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {

class FlatButton;
class MainMenuBar;

namespace Shortcuts {

// The catalogue: the file QUOVA_SHORTCUTS_CATALOG names, else resources/shortcuts.json; empty (with a
// warning line) when it cannot be read, and not tried again.
const ShortcutCatalog& catalog();
// The user's overrides over Settings::store().
ShortcutOverrides& overrides();

// The bar's items as the rules see them (each item's key read as a key spec).
std::vector<ShortcutMenuItem> menuItems(const MenuNode& bar);

// Binds the keys in effect to the bar and the tools, rewrites the tips, posts the change. Nothing
// happens with an empty catalogue.
void apply(MainMenuBar& bar);
// At launch, once the bar is built: "--shortcuts-md" puts every key back to the catalogue's (an empty
// dry-run table) and binds nothing; otherwise the keys are bound.
void install(MainMenuBar& bar, const LaunchArgs& args);

// A tip with the keys in effect written over the catalogue's: "Fit Width (Ctrl+1)" becomes
// "Fit Width (Ctrl+Alt+1)", and loses its parentheses when the key was removed.
std::string retip(std::string_view tip);
// Rewrites a button's tip from the one it first had (a tool button's from its tool).
void retip(FlatButton& button);
// Every flat button of every window of the application.
void refreshTips();

// The label of a key spec as GTK writes accelerators ("Shift+Ctrl+Z").
std::string label(const KeySpec& key);

}  // namespace Shortcuts
}  // namespace quova
