#pragma once
// The edit operations of the Markups and Edit menus: stacking steps, group, align, distribute, match
// size, rotate, flip, select similar, copy and paste style, a tool's default style from a markup, and
// Move to Layer. Each command turns into one engine call on the focused window; this file holds the
// items, the rules that enable them, the scripts and the style merges, with no display.
//
// The style clipboard is process-wide and in memory: a Copy Style in one window can be pasted in any
// other. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::EditOps {

// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// Inserts the items into the Markups and Edit menus of the bar (the main menu's seam): the stacking
// steps beside "Bring to Front" and "Send to Back", the twelve items after "Lock / Unlock", and the two
// select items after "Deselect". A menu without its anchor gets the items at its end.
void addMenus(MenuNode& bar);
void addMenus(MenuNode& markups, MenuNode& edit);

// The script of a stacking step ("front", "forward", "backward", "back").
std::string arrangeScript(const std::string& step);
// The angle an item's argument names: a decimal integer with an optional sign; 90 when unreadable.
int rotation(const std::optional<std::string>& argument);

// The style last copied, if any.
std::optional<Json>& styleClipboard();

// A document's tool style with a new style merged in: the new value wins, nothing is removed, a null is
// kept as null.
Json mergedStyle(const Json& old, const Json& add);
// A stored tool default updated from a new style: a null removes the key, any other value replaces it.
Json updatedDefault(const Json& old, const Json& add);

// What the engine's toolStyleFrom() answered: the tool and its style, or none when unreadable.
struct ToolStyle {
  std::string tool;
  Json style;
};
std::optional<ToolStyle> toolStyle(const std::optional<std::string>& text);

// The layer names of markupLayers()' answer; empty when it is not a JSON array of strings.
std::vector<std::string> layerNames(const std::optional<std::string>& text);
// The layer Move to Layer starts with: the one layer of the records when there is exactly one, else "".
std::string startingLayer(const std::vector<const Json*>& records);
// A typed name without the blanks and tabs around it.
std::string trimmed(std::string_view text);

// What the enabling rules need of the focused document.
struct SelectionFacts {
  bool anyGroup = false;      // a selected record has a "group" string
  std::string firstType;      // the "type" of the first selected record in model order ("" when none)
};
SelectionFacts factsOf(const std::vector<Json>& markups, const std::vector<std::string>& selection);

}  // namespace quova::EditOps
