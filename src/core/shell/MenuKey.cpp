/*
 * Puts the modifiers ahead of the key name in a fixed order; the CapsLock and Other bits add
 * nothing.
 */
#include "core/shell/MenuKey.hpp"

namespace quova {

std::string accelerator(const MenuKey& k) {
  std::string out;
  if (k.modifiers & KeyModifier::Ctrl) out += "<Control>";
  if (k.modifiers & KeyModifier::Shift) out += "<Shift>";
  if (k.modifiers & KeyModifier::Alt) out += "<Alt>";
  if (k.modifiers & KeyModifier::Super) out += "<Super>";
  return out + k.key;
}

}  // namespace quova
