/*
 * Checks how shortcuts are put into spoken words and how a tooltip is split into its title and its
 * keys. Both tests walk a table of literal texts and trace the current one, so a failure names its
 * row.
 */
#include <gtest/gtest.h>

#include "core/foundation/KeyGlyphs.hpp"

namespace quova {
namespace {

TEST(KeyGlyphs, SpeaksShortcutsInWords) {
  struct Case {
    const char* shortcut;
    const char* spoken;
  };
  // In "Ctrl++" the first plus joins and the second is the key. The glyphs aren't read by their
  // own names: ⌃ is spoken as Super and ⌘ as Control, so "⌃⌘I" sounds the same as "Super+Ctrl+I".
  const Case cases[] = {
      {"Shift+Ctrl+I", "Shift-Control-I"},
      {"Super+Ctrl+I", "Super-Control-I"},
      {"Ctrl++", "Control-+"},
      {"Alt+←", "Alt-Left Arrow"},
      {"⌃⌘I", "Super-Control-I"},
      {"⌥⌘S", "Alt-Control-S"},
      {"⇧⌘Z / ⌘Y", "Shift-Control-Z or Control-Y"},
      {"⎋", "Escape"},
      {"fn F", "Function-F"},
      {"H", "H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortcut);
    EXPECT_EQ(c.spoken, KeyGlyphs::spoken(c.shortcut));
  }
}

TEST(KeyGlyphs, SplitsATooltipOnlyWhenItsParenthesesHoldAShortcut) {
  struct Case {
    const char* tip;
    const char* title;
    std::optional<std::string> keys;
  };
  // A tip that isn't split comes back whole, its parentheses included. A lone modifier such as
  // "Ctrl" is no shortcut. When it is split, the title loses blanks and an ellipsis at its end.
  const Case cases[] = {
      {"Zoom Out (Ctrl+−)", "Zoom Out", "Ctrl+−"},
      {"Invert Drawing (Super+Ctrl+I)", "Invert Drawing", "Super+Ctrl+I"},
      {"Zoom Out (⌘−)", "Zoom Out", "⌘−"},
      {"Pen  (P)", "Pen", "P"},  // a tool's tooltip: title, two blanks, key
      {"Save As… (Shift+Ctrl+S)", "Save As", "Shift+Ctrl+S"},
      {"Save a Compare Report (PDF)", "Save a Compare Report (PDF)", std::nullopt},
      {"Toolbar (detached)", "Toolbar (detached)", std::nullopt},
      {"Plain tip", "Plain tip", std::nullopt},
      {"Broken (Ctrl+I", "Broken (Ctrl+I", std::nullopt},
      {"Empty ()", "Empty ()", std::nullopt},
      {"Word (Ctrl)", "Word (Ctrl)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    auto [title, keys] = KeyGlyphs::splitTip(c.tip);
    EXPECT_EQ(c.title, title);
    EXPECT_EQ(c.keys, keys);
  }
}

}  // namespace
}  // namespace quova
