/*
 * Prints the shortcut catalog, or tries a map of shortcuts on the real menus and reports the
 * outcome, for a launch with one of two options. run() picks the option and notes that it ran,
 * which ran() then tells the rest of the launch. dryRun() reads the menus before and after
 * applying the map, since default keys can only be compared before and the keys in effect only be
 * read after. It leaves the scratch table and the changed menus in place.
 */
#include "app/keyboard/ShortcutSelfChecks.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/palette/PaletteKeys.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/Tool.hpp"
#include "core/keyboard/ShortcutChecks.hpp"
#include "core/layout/RowWells.hpp"

namespace quova::ShortcutSelfChecks {

namespace {

// Set by run() before any output and not reset, so it holds for the rest of the process.
bool selfChecksRan = false;

// Ctrl maps to KeySpec::command and Super to KeySpec::control, the same crossing that the key
// recorder uses. A tool's Ctrl+Shift thus becomes command | shift.
unsigned selfChecksSpecMods(KeyModifiers m) {
  unsigned out = 0;
  if (has(m, KeyModifiers::Shift)) out |= KeySpec::shift;
  if (has(m, KeyModifiers::Alt)) out |= KeySpec::option;
  if (has(m, KeyModifiers::Ctrl)) out |= KeySpec::command;
  if (has(m, KeyModifiers::Super)) out |= KeySpec::control;
  return out;
}

std::string selfChecksLabel(const KeySpec& key) { return Shortcuts::label(key); }

// The map text: a file's contents when the argument names one, else the argument itself.
std::string selfChecksMapText(const std::string& argument) {
  // The error code keeps the test from throwing when the argument is JSON text that makes no
  // usable path; it then counts as the map itself. A file that cannot be opened or read gives the
  // empty map "{}".
  std::error_code ec;
  if (!std::filesystem::is_regular_file(argument, ec)) return argument;
  std::ifstream in(argument, std::ios::binary);
  if (!in) return "{}";
  std::stringstream text;
  text << in.rdbuf();
  return in.bad() ? std::string("{}") : text.str();
}

}  // namespace

bool ran() { return selfChecksRan; }

// The order matters: built is read before apply() changes the menus, and after is read once it
// has. The lines follow a fixed order, each with the same tag.
std::vector<std::string> dryRun(MainMenuBar& bar, const std::string& mapText, bool confirm) {
  namespace C = ShortcutChecks;
  const ShortcutCatalog& catalog = Shortcuts::catalog();
  const auto built = Shortcuts::menuItems(bar.tree());
  const auto builtMatched = catalog.matched(built);
  // Gives the key a command has by default. For a tool it comes from the tool table, where an
  // empty base key means none; an id not found there falls back to the menu item, if there is one.
  const auto mismatched = C::mismatches(catalog, built, [](const ShortcutCommand& c, const ShortcutMenuItem* item) {
    if (c.tool) {
      const auto& tools = Tool::all();
      for (const auto& t : tools)
        if (t.id == *c.tool) {
          if (t.baseKey.empty()) return std::optional<KeySpec>();
          return std::optional<KeySpec>(KeySpec(t.baseKey, selfChecksSpecMods(t.baseModifiers)));
        }
    }
    return item ? item->key : std::nullopt;
  });
  auto assigned = C::assignAll(catalog, mapText, confirm, built, selfChecksLabel);

  // The scratch table replaces the overrides for the rest of the process; the settings stay as they are.
  Shortcuts::overrides().setDryRun(ShortcutTable{});
  // Only the assignments kept in the scratch table go into effect; the refused and asked ones are
  // reported separately below.
  Shortcuts::overrides().setTable(assigned.scratch);
  const ShortcutTable inEffect = Shortcuts::overrides().table();
  const auto conflictsInEffect = C::conflictLines(catalog, inEffect, selfChecksLabel);
  // Checked on the raw map as well, so clashes that assignAll() kept out of the scratch table can
  // still be seen.
  const auto conflictsGiven = C::conflictLines(catalog, C::parseMap(mapText), selfChecksLabel);

  Shortcuts::apply(bar);
  const auto after = Shortcuts::menuItems(bar.tree());
  const auto afterMatched = catalog.matched(after);
  const auto checks = C::keySpecChecks(selfChecksLabel);

  std::vector<std::string> lines;
  const std::string tag = "[shortcuts] ";
  lines.push_back(tag + "keyspec checks: " + (checks.empty() ? std::string("ok") : C::joinedOrNone(checks)));
  size_t tools = 0;
  std::vector<std::string> missing;
  for (const auto& c : catalog.commands()) {
    if (c.isTool()) ++tools;
    if (!builtMatched.contains(c.id)) missing.push_back(c.id);
  }
  lines.push_back(tag + "catalog " + std::to_string(catalog.commands().size()) + " commands, " +
                  std::to_string(builtMatched.size()) + " in the menus, " + std::to_string(tools) + " tools");
  lines.push_back(tag + "not in the menus: " + C::joinedOrNone(missing, ", "));
  std::vector<std::string> uncatalogued;
  // Items without a key are passed over, as they cannot clash with a shortcut.
  for (const auto& item : catalog.uncatalogued(after))
    if (item.key) uncatalogued.push_back(item.path + " " + selfChecksLabel(*item.key));
  lines.push_back(tag + "uncatalogued with keys: " + C::joinedOrNone(uncatalogued));
  lines.push_back(tag + "default mismatches: " + C::joinedOrNone(mismatched));
  lines.push_back(tag + "refused: " + C::joinedOrNone(assigned.refused));
  lines.push_back(tag + "asked: " + C::joinedOrNone(assigned.asked));
  lines.push_back(tag + "conflicts in the map as given: " + C::joinedOrNone(conflictsGiven));
  lines.push_back(tag + "conflicts: " + C::joinedOrNone(conflictsInEffect));

  std::vector<std::string> titles;
  // Reads each key back from the tool or the rebuilt menu rather than from the table, so the line
  // shows what really arrived. "?" means that the tool or menu item was not found, "-" that it has
  // no key.
  for (const auto& [id, text] : inEffect) {
    const ShortcutCommand* c = catalog.command(id);
    if (!c) continue;
    titles.push_back(c->displayTitle());
    std::string shown;
    if (c->tool) {
      auto tool = Tool::by(*c->tool);
      if (!tool) shown = "?";
      else if (tool->key().empty()) shown = "-";
      else shown = selfChecksLabel(KeySpec(tool->key(), selfChecksSpecMods(tool->modifiers())));
    } else if (auto it = afterMatched.find(id); it == afterMatched.end()) {
      shown = "?";
    } else {
      // The match holds a position in after, so that list must stay unchanged until here.
      const auto& key = after[it->second].key;
      shown = key ? selfChecksLabel(*key) : "-";
    }
    lines.push_back(tag + id + " " + c->menu + " \u25B8 " + c->displayTitle() + ": " + shown);
  }
  std::string listed;
  for (const auto& group : ShortcutCatalog::all(&bar.tree(), paletteKeyLabel))
    for (const auto& row : group.items)
      if (std::find(titles.begin(), titles.end(), row.title) != titles.end())
        listed += (listed.empty() ? "" : " | ") + row.title + " " + row.keys;
  lines.push_back(tag + "shortcut list: " + listed);
  lines.push_back(tag + "tip: " + Shortcuts::retip("Undo (Ctrl+Z)") + " | " +
                  Shortcuts::retip(RowWells::fitTip("Ctrl+0", "Ctrl+1", "Ctrl+2")));
  return lines;
}

bool run(MainMenuBar& bar, const LaunchArgs& args) {
  // Tested first, so with both options given only the catalog is written and no map is applied.
  if (args.has("--shortcuts-catalog")) {
    selfChecksRan = true;
    std::cout << ShortcutChecks::catalogDump(Shortcuts::menuItems(bar.tree())) << '\n' << std::flush;
    return true;
  }
  if (!args.has("--shortcuts-dry")) return false;
  selfChecksRan = true;
  const auto& all = args.all();
  std::string argument = "{}";
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == "--shortcuts-dry") {
      // The word right after the option is the map or its file. If the option comes last, "{}"
      // stays and the run reports on an empty map.
      if (i + 1 < all.size()) argument = all[i + 1];
      break;
    }
  for (const auto& line : dryRun(bar, selfChecksMapText(argument), args.has("--confirm")))
    std::cout << line << '\n';
  std::cout << std::flush;
  return true;
}

}  // namespace quova::ShortcutSelfChecks
