/*
 * Gives a menu key its readable text by way of ShortcutText; an empty key gives an empty text.
 */
#include "app/palette/PaletteKeys.hpp"

#include "app/foundation/ShortcutText.hpp"

namespace quova {

std::string paletteKeyLabel(const MenuKey& key) {
  if (key.key.empty()) return "";
  auto binding = ShortcutText::fromAccelerator(accelerator(key));
  return binding ? ShortcutText::label(*binding) : key.key;
}

}  // namespace quova
