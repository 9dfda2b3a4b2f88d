#pragma once

#include <glibmm/ustring.h>

#include <string>

namespace quova {

// A menu label that shows a user's text as it is: "_" would otherwise mark a mnemonic.
inline Glib::ustring menuText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

}  // namespace quova
