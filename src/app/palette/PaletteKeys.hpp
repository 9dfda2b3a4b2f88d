#pragma once
// The key texts of the command palette and the shortcut listing: GTK's accelerator label of a menu key
// ("Shift+Ctrl+K"), the one way keys are written for people.
#include <string>

#include "core/shell/MenuKey.hpp"

namespace quova {

// The label of a menu key; the key name itself when GTK cannot read it.
std::string paletteKeyLabel(const MenuKey& key);

}  // namespace quova
