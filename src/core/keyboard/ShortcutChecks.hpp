#pragma once
// The shortcut system's developer checks: the key-spec self-checks, the menu bar dumped as catalogue
// records, and the dry run, which pushes a whole map of overrides through the assignment rules into a
// scratch table and reports what the catalogue, the menus and the rules make of it. Pure: the labels
// of keys, the menu items and what the application shows are handed in.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova::ShortcutChecks {

using KeyLabel = std::function<std::string(const KeySpec&)>;

// The twelve fixed key-spec checks; the failure texts, empty when all pass. The glyph check expects
// the label of Ctrl+Alt+Down.
std::vector<std::string> keySpecChecks(const KeyLabel& label);

// "Export CSV…" → "exportCsv": "…" removed, split at every character that is not a letter or digit,
// the first piece lower-cased, the others capitalised.
std::string camelWord(std::string_view text);
// The record id of a menu item that is not a tool: the path's words and the title's joined by ".".
std::string dumpId(std::string_view path, std::string_view title);
// The bar's items as catalogue records, pretty printed with sorted keys.
std::string catalogDump(const std::vector<ShortcutMenuItem>& items);

// The keys of a map text in the order they are written (a key written twice comes twice); only keys
// of the parsed map count, and a text that is not a JSON object of texts has none.
std::vector<std::string> mapKeyOrder(std::string_view text);
// The map a text holds; empty unless it is a JSON object whose values are all texts.
ShortcutTable parseMap(std::string_view text);

struct DryAssignment {
  ShortcutTable scratch;
  std::vector<std::string> refused;
  std::vector<std::string> asked;
};
// Assigns every key of the map text, in text order, into an empty scratch table.
DryAssignment assignAll(const ShortcutCatalog& catalog, std::string_view mapText, bool confirm,
                        const std::vector<ShortcutMenuItem>& menu, const KeyLabel& label);

// The pairs of commands sharing a key under a table: "<key> <first> = <later>".
std::vector<std::string> conflictLines(const ShortcutCatalog& catalog, const ShortcutTable& table,
                                       const KeyLabel& label);

// The commands whose built key differs from the catalogue's: "<id> built <key|-> catalog <mac|->".
// `builtKey` gives a matched command's key as the application built it.
std::vector<std::string> mismatches(
    const ShortcutCatalog& catalog, const std::vector<ShortcutMenuItem>& builtMenu,
    const std::function<std::optional<KeySpec>(const ShortcutCommand&, const ShortcutMenuItem*)>& builtKey);

// Parts of a text list joined by `sep`, or "none".
std::string joinedOrNone(const std::vector<std::string>& parts, std::string_view sep = " | ");

}  // namespace quova::ShortcutChecks
