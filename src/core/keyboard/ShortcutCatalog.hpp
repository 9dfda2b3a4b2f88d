#pragma once
// The shortcut catalogue (resources/shortcuts.json): every command that can have a key, with its menu
// path, title, default keys and how its menu item is recognised, and the keys the desktop keeps. Over
// it lie the user's overrides (command id → key-spec text). The rules here decide which key is in
// effect, which menu items belong to which command, whether a key may be given to a command, which
// commands share a key, and how an assignment changes a table of overrides. Pure: the menu is handed
// in as a list of items, the overrides as a table.
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/KeySpec.hpp"
#include "core/keyboard/Shortcuts.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {

// Command id → key-spec text; the empty text is a key the user removed.
using ShortcutTable = std::map<std::string, std::string, std::less<>>;

struct ShortcutCommand {
  std::string id;                       // "view.fitWidth"; tools "tool.<id>"
  std::string menu;                     // "View" or "File ▸ Set"
  std::string title;                    // as the menu shows it, with a trailing "…"
  std::string mac;                      // the default key of the original layout
  std::optional<std::string> linuxKey;    // this build's default where the desktop keeps the original one
  std::string linuxWhy;                 // why it moved
  std::string win;                      // the other platform's default, kept, never bound
  std::optional<std::string> action;    // the item's command id and ":" ("fitWidth:")
  std::optional<std::string> tag;       // the item's parameter, where items share a menu and a command
  std::optional<std::string> tool;      // a drawing tool's id: the command chooses it
  bool fixed = false;                   // the key cannot be changed

  // The menu path's first title.
  std::string group() const;
  // The title without one trailing "…".
  std::string displayTitle() const;
  // This build's default key text: "linux" when the catalogue moved the key, else "mac".
  const std::string& defaultText() const { return linuxKey ? *linuxKey : mac; }
  std::optional<KeySpec> defaultKey() const { return KeySpec::parse(defaultText()); }
  bool isTool() const { return tool.has_value(); }
};

struct ReservedKey {
  KeySpec key;
  std::string owner;
};

// A menu item as the shortcut rules see it: the path of its menu, its command and parameter, its title
// and the key it carries now.
struct ShortcutMenuItem {
  std::string path;
  std::string action;                      // the command id and ":"
  std::optional<std::string> represented;  // the item's parameter
  std::string title;
  std::optional<KeySpec> key;
};

class ShortcutRefusal {
 public:
  enum class Kind { reserved, fixed, needsModifier, toolKey };
  Kind kind;
  std::string name;  // the owner of a reserved key, or what keeps a fixed key
  std::string message() const;
  bool operator==(const ShortcutRefusal&) const = default;
};

struct ShortcutAssignment {
  enum class Kind { refused, conflict, unchanged, done };
  Kind kind;
  std::optional<ShortcutRefusal> refusal;  // for refused
  std::string other;                       // the command holding the key, for conflict
  bool operator==(const ShortcutAssignment&) const = default;
};

struct ShortcutConflict {
  std::string first;  // the command that claimed the key first
  std::string later;  // a later command on the same key
  KeySpec key;        // the later command's key as written
};

// One row of the shortcut listing: its group, the command as people read it, its keys as GTK labels
// them ("Shift+Ctrl+K"; alternatives joined by " / ").
struct Shortcut {
  std::string group;
  std::string title;
  std::string keys;
  // The keys in words for a screen reader.
  std::string spoken() const;
  bool operator==(const Shortcut&) const = default;
};

struct ShortcutGroup {
  std::string group;
  std::vector<Shortcut> items;
  bool operator==(const ShortcutGroup&) const = default;
};

// GTK's accelerator label of a key (core code has no GTK: the application hands it in).
using ShortcutLabel = std::function<std::string(const MenuKey&)>;

class ShortcutCatalog {
 public:
  // The listing: every menu item of the bar that has a key, every drawing tool with a key in effect,
  // and the keys no menu shows, grouped in the order of `listingGroups` and then of first appearance;
  // groups without rows are left out. No bar: the tools and the fixed rows only. An item whose key
  // lost its key but kept modifiers is left out with a warning line in `warnings`.
  static std::vector<ShortcutGroup> all(const MenuNode* bar, const ShortcutLabel& label,
                                        std::vector<std::string>* warnings = nullptr);
  // The group order: "Navigation", "View", "Tools", "Markup", "Sheets", "Edit", "Panels", "File",
  // "App and Window".
  static const std::vector<std::string_view>& listingGroups();
  // The keys that no menu item carries (nudges, panning, pane cycling and the like).
  static std::vector<Shortcut> unlisted(const ShortcutLabel& label);
  // The listing of the bar as a Markdown appendix, ending in a line feed.
  static std::string markdown(const MenuNode& bar, const ShortcutLabel& label,
                              std::vector<std::string>* warnings = nullptr);

  // The name of this build's key table among the platforms' tables.
  static constexpr std::string_view platform = "linux";

  ShortcutCatalog() = default;
  // The catalogue file's text; an error when it is not JSON or its root is not an object. Commands
  // without a text "id", "menu" or "title" and reserved keys that do not parse are skipped.
  static std::expected<ShortcutCatalog, std::string> parse(std::string_view text);

  const std::vector<ShortcutCommand>& commands() const { return commands_; }
  const std::vector<ReservedKey>& reserved() const { return reserved_; }
  bool empty() const { return commands_.empty(); }
  // By id (the first of a repeated id) and by tool id.
  const ShortcutCommand* command(std::string_view id) const;
  const ShortcutCommand* forTool(std::string_view toolId) const;

  // The overrides worth keeping: known, changeable commands whose text parses and differs from the
  // default, or is empty where a default exists; printed canonically.
  ShortcutTable normalised(const ShortcutTable& table) const;
  // The key text in effect: the default for a fixed command or one the table does not name.
  std::string effectiveText(const ShortcutCommand& command, const ShortcutTable& table) const;
  std::optional<KeySpec> effective(const ShortcutCommand& command, const ShortcutTable& table) const;
  // A catalogued tool's key; the empty key when it has none; none for a tool no command carries.
  std::optional<ToolBinding> toolBinding(std::string_view toolId, const ShortcutTable& table) const;

  // Each command's item in the list (command id → index), by path and action, then the tool or the
  // tag, then the exact title where several are left.
  std::map<std::string, size_t, std::less<>> matched(const std::vector<ShortcutMenuItem>& items) const;
  // The items no command claims, their paths ending in their own titles.
  std::vector<ShortcutMenuItem> uncatalogued(const std::vector<ShortcutMenuItem>& items) const;

  std::optional<ShortcutRefusal> refusal(const KeySpec& key, const ShortcutCommand& command,
                                         const std::vector<ShortcutMenuItem>& menu) const;
  // The first other command of the same kind (tool or menu) that holds the key under the table.
  const ShortcutCommand* conflict(const KeySpec& key, const ShortcutCommand& command, const ShortcutTable& table) const;
  std::vector<ShortcutConflict> conflicts(const ShortcutTable& table) const;
  // Gives the command the key (none: takes its key away) in the table; with `confirm`, a command that
  // holds the key loses it instead of the assignment stopping.
  ShortcutAssignment assign(const std::optional<KeySpec>& key, const ShortcutCommand& command, ShortcutTable& table,
                            bool confirm, const std::vector<ShortcutMenuItem>& menu) const;

 private:
  std::optional<KeySpec> heldKey(const ShortcutCommand& command, const ShortcutTable& table) const;
  std::vector<ShortcutCommand> commands_;
  std::vector<ReservedKey> reserved_;
};

}  // namespace quova
