/*
 * Reads the shortcut catalogue from JSON and works out which key a command has once a table of
 * changes is laid over the defaults. In that table a missing id means the default and an empty
 * text means no key. An assignment passes refusal(), then conflict(), and only then changes the
 * table, which belongs to the caller; the catalogue itself is not altered after parsing. Tool keys
 * and menu keys are separate sets that may overlap. Menu items are paired with commands by path
 * and action, so that keys of items outside the catalogue can be refused too.
 */
#include "core/keyboard/ShortcutCatalog.hpp"

#include <unicode/uchar.h>

#include "core/foundation/Json.hpp"

namespace quova {

namespace {

constexpr std::string_view shortcutPathSeparator = " \u25B8 ";
constexpr std::string_view shortcutEllipsis = "\u2026";
constexpr std::string_view shortcutToolAction = "chooseTool:";

std::optional<std::string> textMember(const Json& j, std::string_view key) { return json::str(j, key); }

bool allDigits(std::string_view key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c < '0' || c > '9') return false;  // the digits of a tool key are one ASCII character
  return true;
}

}  // namespace

std::string ShortcutCommand::group() const {
  const size_t at = menu.find(shortcutPathSeparator);
  return at == std::string::npos ? menu : menu.substr(0, at);
}

std::string ShortcutCommand::displayTitle() const {
  if (title.ends_with(shortcutEllipsis)) return title.substr(0, title.size() - shortcutEllipsis.size());
  return title;
}

std::string ShortcutRefusal::message() const {
  switch (kind) {
    case Kind::reserved: return "Reserved by " + name;
    case Kind::fixed: return "Kept for " + name;
    case Kind::needsModifier: return "Menu commands need Ctrl or Super (or a function key)";
    case Kind::toolKey: return "Tool keys are a letter or digit, with Shift or Alt";
  }
  return {};
}

std::expected<ShortcutCatalog, std::string> ShortcutCatalog::parse(std::string_view text) {
  auto root = json::parseChecked(text);
  if (!root) return std::unexpected(root.error());
  if (!root->is_object()) return std::unexpected("The catalogue is not a JSON object.");
  ShortcutCatalog catalog;
  const Json* commands = json::array(*root, "commands");
  // A single entry that is not an object leaves the command list empty, yet the parse still
  // succeeds; an object without id, menu or title is skipped by itself.
  bool allObjects = commands != nullptr;
  if (commands)
    for (const auto& c : *commands) allObjects = allObjects && c.is_object();
  if (allObjects) {
    for (const auto& c : *commands) {
      auto id = textMember(c, "id"), menu = textMember(c, "menu"), title = textMember(c, "title");
      if (!id || !menu || !title) continue;
      ShortcutCommand cmd;
      cmd.id = *id;
      cmd.menu = *menu;
      cmd.title = *title;
      cmd.mac = textMember(c, "mac").value_or("");
      cmd.linuxKey = textMember(c, "linux");
      cmd.linuxWhy = textMember(c, "linuxWhy").value_or("");
      cmd.win = textMember(c, "win").value_or("");
      cmd.action = textMember(c, "macAction");
      cmd.tag = textMember(c, "macTag");
      cmd.tool = textMember(c, "tool");
      cmd.fixed = json::boolean(c, "fixed").value_or(false);
      catalog.commands_.push_back(std::move(cmd));
    }
  }
  if (const Json* reserved = json::object(*root, "reserved"))
    if (const Json* mine = json::array(*reserved, platform)) {
      for (const auto& r : *mine) {
        auto key = r.is_object() ? textMember(r, "key") : std::nullopt;
        auto spec = key ? KeySpec::parse(*key) : std::nullopt;
        // An entry whose key is absent or does not parse is passed over, so each reserved spec
        // holds a valid key.
        if (!spec) continue;
        catalog.reserved_.push_back({*spec, textMember(r, "owner").value_or("the desktop")});
      }
    }
  return catalog;
}

// The pointer leads into commands_, so it is good only as long as this catalogue lives unchanged.
// With a duplicate id the first entry wins.
const ShortcutCommand* ShortcutCatalog::command(std::string_view id) const {
  for (const auto& c : commands_)
    if (c.id == id) return &c;
  return nullptr;
}

const ShortcutCommand* ShortcutCatalog::forTool(std::string_view toolId) const {
  for (const auto& c : commands_)
    if (c.tool && *c.tool == toolId) return &c;
  return nullptr;
}

// Keeps only real departures from the defaults: unknown ids, fixed commands, texts that do not
// parse and keys equal to the default fall out.
ShortcutTable ShortcutCatalog::normalised(const ShortcutTable& table) const {
  ShortcutTable out;
  for (const auto& [id, text] : table) {
    const ShortcutCommand* c = command(id);
    if (!c || c->fixed) continue;
    const auto defaultKey = c->defaultKey();
    if (text.empty()) {
      // An empty text takes a default away, so it means nothing for a command that has none.
      if (!c->defaultText().empty()) out[id] = "";
      continue;
    }
    const auto spec = KeySpec::parse(text);
    if (!spec || (defaultKey && *defaultKey == *spec)) continue;
    // Printed afresh to give one spelling: "cmd+shift+k" is stored as "shift+cmd+k".
    out[id] = spec->spec();
  }
  return out;
}

std::string ShortcutCatalog::effectiveText(const ShortcutCommand& c, const ShortcutTable& table) const {
  if (c.fixed) return c.defaultText();
  if (auto it = table.find(c.id); it != table.end()) return it->second;
  return c.defaultText();
}

std::optional<KeySpec> ShortcutCatalog::effective(const ShortcutCommand& c, const ShortcutTable& table) const {
  // Empty text does not parse, so a command whose key was taken away yields none.
  return KeySpec::parse(effectiveText(c, table));
}

std::optional<ToolBinding> ShortcutCatalog::toolBinding(std::string_view toolId, const ShortcutTable& table) const {
  const ShortcutCommand* c = forTool(toolId);
  if (!c) return std::nullopt;
  const auto spec = effective(*c, table);
  // A default-built binding means the tool exists but has no key, as opposed to none for an
  // unknown tool.
  if (!spec) return ToolBinding{};
  KeyModifiers mods = KeyModifiers::None;
  if (spec->mods & KeySpec::shift) mods = mods | KeyModifiers::Shift;
  if (spec->mods & KeySpec::option) mods = mods | KeyModifiers::Alt;
  if (spec->mods & KeySpec::command) mods = mods | KeyModifiers::Ctrl;
  if (spec->mods & KeySpec::control) mods = mods | KeyModifiers::Super;
  return ToolBinding{spec->key, mods};
}

std::map<std::string, size_t, std::less<>> ShortcutCatalog::matched(const std::vector<ShortcutMenuItem>& items) const {
  std::map<std::string, std::vector<size_t>> index;
  for (size_t i = 0; i < items.size(); ++i) index[items[i].path + "|" + items[i].action].push_back(i);
  std::map<std::string, size_t, std::less<>> out;
  for (const auto& c : commands_) {
    const std::string action = c.tool ? std::string(shortcutToolAction) : c.action.value_or("");
    auto it = index.find(c.menu + "|" + action);
    if (it == index.end()) continue;
    std::vector<size_t> candidates;
    for (size_t i : it->second) {
      const auto& want = c.tool ? c.tool : c.tag;
      // A command without tool or tag accepts whatever value the item carries; one with either
      // needs an exact match.
      if (want && items[i].represented != want) continue;
      candidates.push_back(i);
    }
    // The title only breaks a tie, so a sole candidate matches even when its title differs. If
    // none of several has the title, the command stays unmatched.
    if (candidates.size() > 1) {
      std::vector<size_t> titled;
      for (size_t i : candidates)
        if (items[i].title == c.title) titled.push_back(i);
      candidates = std::move(titled);
    }
    if (!candidates.empty()) out[c.id] = candidates.front();
  }
  return out;
}

std::vector<ShortcutMenuItem> ShortcutCatalog::uncatalogued(const std::vector<ShortcutMenuItem>& items) const {
  std::vector<bool> claimed(items.size(), false);
  for (const auto& [id, i] : matched(items)) claimed[i] = true;
  std::vector<ShortcutMenuItem> out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (claimed[i]) continue;
    ShortcutMenuItem item = items[i];
    // The path now names the item itself, which refusal() reports as the holder of the key.
    item.path += std::string(shortcutPathSeparator) + item.title;
    out.push_back(std::move(item));
  }
  return out;
}

std::optional<ShortcutRefusal> ShortcutCatalog::refusal(const KeySpec& key, const ShortcutCommand& c,
                                                        const std::vector<ShortcutMenuItem>& menu) const {
  using K = ShortcutRefusal::Kind;
  if (c.isTool()) {
    // A digit may take Alt but not Shift: "alt+5" passes and "shift+5" is refused, while "shift+k"
    // passes.
    const bool digitWithShift = (key.mods & KeySpec::shift) && allDigits(key.key);
    if (!key.isAlphanumeric() || (key.mods & ~(KeySpec::shift | KeySpec::option)) || digitWithShift)
      return ShortcutRefusal{K::toolKey, {}};
    return std::nullopt;
  }
  for (const auto& r : reserved_)
    if (r.key == key) return ShortcutRefusal{K::reserved, r.owner};
  // Shift or Alt alone is not enough here; function keys and the two delete keys need no modifier.
  if (!(key.mods & (KeySpec::command | KeySpec::control)) && !key.isFunctionKey() && key.key != "delete" &&
      key.key != "forwarddelete")
    return ShortcutRefusal{K::needsModifier, {}};
  for (const auto& other : commands_) {
    if (!other.fixed || other.id == c.id) continue;
    if (auto k = other.defaultKey(); k && *k == key) return ShortcutRefusal{K::fixed, other.displayTitle()};
  }
  for (const auto& item : uncatalogued(menu))
    if (item.key && *item.key == key) return ShortcutRefusal{K::fixed, item.path};
  return std::nullopt;
}

std::optional<KeySpec> ShortcutCatalog::heldKey(const ShortcutCommand& c, const ShortcutTable& table) const {
  // An empty table leaves every command on its default.
  return table.empty() ? KeySpec::parse(c.defaultText()) : effective(c, table);
}

const ShortcutCommand* ShortcutCatalog::conflict(const KeySpec& key, const ShortcutCommand& c,
                                                 const ShortcutTable& table) const {
  for (const auto& other : commands_) {
    // A tool and a menu command may hold the same key, so only commands of the same sort are
    // compared.
    if (other.id == c.id || other.isTool() != c.isTool()) continue;
    if (auto k = heldKey(other, table); k && *k == key) return &other;
  }
  return nullptr;
}

std::vector<ShortcutConflict> ShortcutCatalog::conflicts(const ShortcutTable& table) const {
  std::map<std::string, const ShortcutCommand*> slots;
  std::vector<ShortcutConflict> out;
  for (const auto& c : commands_) {
    auto k = heldKey(c, table);
    if (!k) continue;
    const std::string slot = std::string(c.isTool() ? "tool:" : "menu:") + k->matchKey();
    // emplace keeps the first holder, so when A, B and C share a key the pairs are A with B and A
    // with C. matchKey() folds shifted characters, which makes the slots agree with KeySpec
    // equality.
    auto [it, fresh] = slots.emplace(slot, &c);
    if (!fresh) out.push_back({it->second->id, c.id, *k});
  }
  return out;
}

ShortcutAssignment ShortcutCatalog::assign(const std::optional<KeySpec>& key, const ShortcutCommand& c,
                                           ShortcutTable& table, bool confirm,
                                           const std::vector<ShortcutMenuItem>& menu) const {
  using A = ShortcutAssignment::Kind;
  if (c.fixed)
    return {A::refused, ShortcutRefusal{ShortcutRefusal::Kind::fixed, c.displayTitle()}, {}};
  auto takeAway = [&table](const ShortcutCommand& who) {
    // Erasing the entry would bring a default key back, so a command that has one needs an
    // explicit empty text.
    if (who.defaultKey()) table[who.id] = "";
    else table.erase(who.id);
  };
  const auto current = effective(c, table);
  if (!key) {
    if (!current) return {A::unchanged, {}, {}};
    takeAway(c);
    return {A::done, {}, {}};
  }
  // Compared by base key, so giving "cmd+?" to a command on "shift+cmd+/" changes nothing, not
  // even the stored spelling.
  if (current && *current == *key) return {A::unchanged, {}, {}};
  if (auto why = refusal(*key, c, menu)) return {A::refused, why, {}};
  if (const ShortcutCommand* other = conflict(*key, c, table)) {
    // Returning before any write lets the caller ask first and call again with confirm set.
    if (!confirm) return {A::conflict, {}, other->id};
    takeAway(*other);
  }
  // Going back to the default drops the entry, which keeps the table to departures, as
  // normalised() does.
  if (auto d = c.defaultKey(); d && *d == *key) table.erase(c.id);
  else table[c.id] = key->spec();
  return {A::done, {}, {}};
}

}  // namespace quova
