#pragma once
// The built-in drawing tools: the engine's identifier of each, its title, its icon (a symbol name kept as
// data, and the glyph drawn in its place) and its default single-key shortcut.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/KeyModifiers.hpp"

namespace quova {

struct Tool {
  std::string id;        // what the engine's setTool takes and a tool entry's "type" holds
  std::string title;     // shown to the user
  std::string symbol;    // the name of the tool's symbol image
  std::string fallback;  // the glyph drawn as the icon when there is no image of that name
  std::string baseKey;   // the default shortcut key, one lower-case character, or empty
  KeyModifiers baseModifiers = KeyModifiers::None;  // none, Shift, or Alt with Shift

  Tool(std::string id, std::string title, std::string key, KeyModifiers modifiers, std::string symbol,
       std::string fallback);

  // The tools offered everywhere, in menu order.
  static const std::vector<Tool>& all();
  // Tools that can be chosen but stay out of menus and toolbars.
  static const std::vector<Tool>& offMenu();
  // The identifiers of the markup tools and of the measuring tools, in order.
  static const std::vector<std::string>& markupGroup();
  static const std::vector<std::string>& measureGroup();

  // The tool with exactly this identifier, looked for in all() and then offMenu(); none otherwise.
  static std::optional<Tool> by(std::string_view id);

  // The effective shortcut: the shortcut catalogue's binding for the tool when it has one (its key may
  // be empty: the user took the shortcut away), else the defaults.
  std::string key() const;
  KeyModifiers modifiers() const;

  // The tool that a single key press chooses: `characters` is the typed text without modifiers; it must
  // be one character once lower-cased. Ctrl or Super held chooses nothing; Shift and Alt must equal the
  // tool's modifiers exactly. The first match in all() wins.
  static std::optional<Tool> forKeyPress(std::string_view characters, KeyModifiers held);
};

}  // namespace quova
