#pragma once
// What the revisions' window tests share: running a menu command on a window, typing with the X
// server's keyboard, and where captures go.
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"

namespace quova::test {

// Runs a menu command on the window, as its menu item does.
inline void revisionsCommand(Doc& doc, const Command& command) {
  WindowCommands window(doc);
  CommandContext context{.window = &window};
  command.perform(context);
}

// Types letters and spaces with the X server's keyboard, one key at a time, capitals with Shift.
inline void revisionsType(const std::string& text) {
  const XTest& keys = XTest::get();
  for (char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    const unsigned long keysym = c == ' ' ? XK_space : static_cast<unsigned long>(capital ? c - 'A' + 'a' : c);
    if (capital) keys.key(XK_Shift_L, true);
    keys.key(keysym, true);
    keys.key(keysym, false);
    if (capital) keys.key(XK_Shift_L, false);
    keys.flush();
    pump(0.03);
  }
}

// Where the revisions' pictures go for checking by eye: QUOVA_REVISIONS_CAPTURES, else the build's folder.
inline std::filesystem::path revisionsCaptures() {
  const char* named = std::getenv("QUOVA_REVISIONS_CAPTURES");
  std::filesystem::path out = named ? std::filesystem::path(named) : std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(out);
  return out;
}

}  // namespace quova::test
