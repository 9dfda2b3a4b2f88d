/*
 * Checks the shortcut rules from the catalogue text to the settings store. The catalogue is parsed
 * once and shared, while override tables and the menu are passed in, so a rule's answer follows
 * from its arguments. Parsed commands are matched with menu items, a wanted key is tested for
 * refusal and conflict, and assign puts these steps together and edits a table. ShortcutOverrides
 * then keeps such a table in a store, reduced to real differences from the defaults. It caches
 * what it read, so a store changed from outside shows after forget.
 */
#include <gtest/gtest.h>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/keyboard/ShortcutOverrides.hpp"

namespace quova {
namespace {

// A small catalogue: menu commands with and without defaults, a moved key, a fixed command, two items
// that share an action, and two tools.
constexpr std::string_view kRulesCatalog = R"({
  "commands": [
    {"id": "app.quit", "menu": "Quova PDF", "title": "Quit Quova PDF", "mac": "cmd+q", "macAction": "quit:", "fixed": true},
    {"id": "app.settings", "menu": "Quova PDF", "title": "Settings…", "mac": "cmd+,", "macAction": "showSettings:", "fixed": true},
    {"id": "edit.undo", "menu": "Edit", "title": "Undo", "mac": "cmd+z", "macAction": "undo:"},
    {"id": "edit.redo", "menu": "Edit", "title": "Redo", "mac": "shift+cmd+z", "macAction": "redo:"},
    {"id": "view.fitWidth", "menu": "View", "title": "Fit Width", "mac": "cmd+1", "macAction": "fitWidth:"},
    {"id": "view.toolPalette", "menu": "View", "title": "Tool Palette", "mac": "alt+cmd+t", "linux": "alt+cmd+y",
     "linuxWhy": "the desktop opens a terminal", "macAction": "toggleToolPalette:"},
    {"id": "file.exportCsv", "menu": "File ▸ Export", "title": "Markups as CSV…", "macAction": "export:", "macTag": "csv"},
    {"id": "file.exportXlsx", "menu": "File ▸ Export", "title": "Markups as Excel…", "macAction": "export:", "macTag": "xlsx"},
    {"id": "help.shortcuts", "menu": "Help", "title": "Keyboard Shortcuts", "mac": "cmd+?", "macAction": "shortcuts:"},
    {"id": "window.same1", "menu": "Window", "title": "First", "macAction": "same:"},
    {"id": "window.same2", "menu": "Window", "title": "Second", "macAction": "same:"},
    {"id": "tool.rectangle", "menu": "Tools", "title": "Rectangle", "mac": "r", "tool": "rectangle"},
    {"id": "tool.line", "menu": "Tools", "title": "Line", "mac": "l", "tool": "line"},
    {"id": "edit.undo", "menu": "Edit", "title": "Undo twice", "mac": "cmd+u", "macAction": "undo:"},
    {"menu": "Edit", "title": "No id"},
    {"id": 5, "menu": "Edit", "title": "Numeric id"}
  ],
  "reserved": {
    "linux": [{"key": "alt+tab"}, {"key": "alt+f4"}, {"key": "alt+cmd+t", "owner": "the terminal"}, {"key": "not a key"}],
    "mac": [{"key": "cmd+space", "owner": "macOS"}]
  }
})";

// Built once and shared by all tests here, so the command pointers they take from it stay valid.
const ShortcutCatalog& rulesCatalog() {
  static const ShortcutCatalog catalog = *ShortcutCatalog::parse(kRulesCatalog);
  return catalog;
}

// The text must parse, because the result is dereferenced directly. Texts meant to fail are given
// to the catalogue or a table instead.
KeySpec rulesKey(std::string_view text) { return *KeySpec::parse(text); }

// The menu the rules see: the catalogue's items, a second item of one action, one outside the catalogue.
std::vector<ShortcutMenuItem> rulesMenu() {
  // The order differs from the catalogue on purpose: xlsx stands before csv and "Second" before
  // "First", so matching by position would fail. MatchesMenuItems expects these exact indexes, so
  // add new items at the end. Tool items share one action and are told apart by their tag.
  return {
      {"Edit", "undo:", {}, "Undo", rulesKey("cmd+z")},
      {"Edit", "redo:", {}, "Redo", rulesKey("shift+cmd+z")},
      {"View", "fitWidth:", {}, "Fit Width (renamed)", rulesKey("cmd+1")},
      {"File ▸ Export", "export:", "xlsx", "Markups as Excel…", {}},
      {"File ▸ Export", "export:", "csv", "Markups as CSV…", {}},
      {"Window", "same:", {}, "Second", {}},
      {"Window", "same:", {}, "First", {}},
      {"Tools", "chooseTool:", "line", "Line", {}},
      {"Tools", "chooseTool:", "rectangle", "Rectangle", {}},
      {"Sheets", "rotate:", {}, "Rotate Right", rulesKey("cmd+r")},
  };
}

TEST(ShortcutCatalogFile, ReadsCommandsAndReservedKeys) {
  const auto& cat = rulesCatalog();
  // Of the 16 entries, the one without an id and the one with a numeric id are dropped. The
  // repeated edit.undo still counts, which gives 14.
  ASSERT_EQ(cat.commands().size(), 14u);  // the two commands without a text id are skipped
  EXPECT_EQ(cat.command("edit.undo")->title, "Undo");  // the first of a repeated id
  // The "linux" text wins over "mac" for the default in this build, while the "mac" text stays
  // readable on its own.
  EXPECT_EQ(cat.command("view.toolPalette")->defaultText(), "alt+cmd+y");
  EXPECT_EQ(cat.command("view.toolPalette")->mac, "alt+cmd+t");
  EXPECT_EQ(cat.command("file.exportCsv")->displayTitle(), "Markups as CSV");
  // The group is the first title of "File ▸ Export".
  EXPECT_EQ(cat.command("file.exportCsv")->group(), "File");
  EXPECT_FALSE(cat.command("file.exportCsv")->defaultKey());
  EXPECT_EQ(cat.forTool("line")->id, "tool.line");
  ASSERT_EQ(cat.reserved().size(), 3u);  // this build's table, the key that does not parse skipped
  // An entry without an owner, such as alt+tab, is given "the desktop".
  EXPECT_EQ(cat.reserved()[0].owner, "the desktop");
  EXPECT_EQ(cat.reserved()[2].owner, "the terminal");

  EXPECT_FALSE(ShortcutCatalog::parse("not json"));
  // Valid JSON is not enough: the outermost value must be an object.
  EXPECT_FALSE(ShortcutCatalog::parse("[]"));
  // Bad entries do not fail the whole parse. The number is skipped, and so is the command that has
  // neither an action nor a tool, which leaves a valid but empty catalogue.
  EXPECT_TRUE(ShortcutCatalog::parse(R"({"commands": [1, {"id": "a", "menu": "A", "title": "A"}]})")->empty());
}

// An item is found by its action and tag, or by its tool, and the title serves to decide between
// several candidates.
TEST(ShortcutCatalogFile, MatchesMenuItems) {
  const auto items = rulesMenu();
  const auto m = rulesCatalog().matched(items);
  // Turns a missing match into an empty optional, so it cannot be mistaken for index 0, which
  // belongs to Undo.
  auto at = [&](std::string_view id) -> std::optional<size_t> {
    auto it = m.find(id);
    return it == m.end() ? std::nullopt : std::optional(it->second);
  };
  EXPECT_EQ(at("edit.undo"), 0u);
  EXPECT_EQ(at("view.fitWidth"), 2u);  // one candidate: bound even though its title differs
  // Both export commands share the action "export:", so the tag "csv" or "xlsx" picks the item.
  EXPECT_EQ(at("file.exportCsv"), 4u);
  EXPECT_EQ(at("file.exportXlsx"), 3u);
  EXPECT_EQ(at("window.same1"), 6u);  // several left: the exact title decides
  EXPECT_EQ(at("window.same2"), 5u);
  EXPECT_EQ(at("tool.rectangle"), 8u);
  // The menu has no item for this command. That is no error; the command is just left out of the
  // result.
  EXPECT_EQ(at("help.shortcuts"), std::nullopt);
  // Rotate Right is the one item no command claims. It is reported by its full path, the name a
  // refusal gives for its key.
  const auto rest = rulesCatalog().uncatalogued(items);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].path, "Sheets ▸ Rotate Right");
}

TEST(ShortcutRules, Refusals) {
  using K = ShortcutRefusal::Kind;
  struct Case {
    std::string id, key;
    // Empty means the key is allowed.
    std::optional<ShortcutRefusal> refusal;
  };
  const auto menu = rulesMenu();
  // Tool keys may be a letter with Shift or Alt, but a digit with Alt alone: alt+5 passes and
  // shift+5 does not. Menu keys need a stronger modifier unless the key is one like f5 or delete.
  // "cmd+comma" is refused as the "cmd+," of Settings, so spelling does not matter. The key of an
  // item outside the catalogue, cmd+r, counts as fixed.
  for (const auto& c : std::vector<Case>{
           {"tool.rectangle", "k", {}},
           {"tool.rectangle", "shift+k", {}},
           {"tool.rectangle", "alt+k", {}},
           {"tool.rectangle", "alt+5", {}},
           {"tool.rectangle", "shift+5", ShortcutRefusal{K::toolKey, {}}},
           {"tool.rectangle", "cmd+k", ShortcutRefusal{K::toolKey, {}}},
           {"tool.rectangle", "ctrl+k", ShortcutRefusal{K::toolKey, {}}},
           {"tool.rectangle", "-", ShortcutRefusal{K::toolKey, {}}},
           {"tool.rectangle", "f5", ShortcutRefusal{K::toolKey, {}}},
           {"tool.rectangle", "alt+tab", ShortcutRefusal{K::toolKey, {}}},  // reserved keys are not asked
           {"view.fitWidth", "alt+k", ShortcutRefusal{K::needsModifier, {}}},
           {"view.fitWidth", "shift+k", ShortcutRefusal{K::needsModifier, {}}},
           {"view.fitWidth", "f5", {}},
           {"view.fitWidth", "delete", {}},
           {"view.fitWidth", "forwarddelete", {}},
           {"view.fitWidth", "ctrl+k", {}},
           {"view.fitWidth", "alt+tab", ShortcutRefusal{K::reserved, "the desktop"}},  // reserved before the modifier rule
           {"view.fitWidth", "alt+cmd+t", ShortcutRefusal{K::reserved, "the terminal"}},
           {"view.fitWidth", "cmd+q", ShortcutRefusal{K::fixed, "Quit Quova PDF"}},
           {"view.fitWidth", "cmd+comma", ShortcutRefusal{K::fixed, "Settings"}},
           {"view.fitWidth", "cmd+r", ShortcutRefusal{K::fixed, "Sheets ▸ Rotate Right"}},
           {"app.quit", "cmd+q", {}},  // a fixed command does not refuse its own key
       }) {
    const ShortcutCommand* command = rulesCatalog().command(c.id);
    ASSERT_TRUE(command) << c.id;
    // The menu is passed in because the keys of uncatalogued items are known from there alone.
    EXPECT_EQ(rulesCatalog().refusal(rulesKey(c.key), *command, menu), c.refusal) << c.id << " " << c.key;
  }
  EXPECT_EQ((ShortcutRefusal{K::needsModifier, {}}).message(), "Menu commands need Ctrl or Super (or a function key)");
  EXPECT_EQ((ShortcutRefusal{K::reserved, "the desktop"}).message(), "Reserved by the desktop");
}

TEST(ShortcutRules, FoldedKeysMeetEveryRule) {
  // "shift+cmd+/" is the key of Keyboard Shortcuts, written "cmd+?".
  const auto& cat = rulesCatalog();
  // Fit Width stands before Keyboard Shortcuts in the catalogue, which decides the order of the
  // pair below.
  const auto* fit = cat.command("view.fitWidth");
  // Shift and "/" fold into "?", so both spellings are one key. Without folding, the clash would
  // go unnoticed.
  EXPECT_EQ(cat.conflict(rulesKey("shift+cmd+/"), *fit, {})->id, "help.shortcuts");
  ShortcutTable table{{"view.fitWidth", "shift+cmd+/"}};
  const auto pairs = cat.conflicts(table);
  ASSERT_EQ(pairs.size(), 1u);
  // The pair follows catalogue order and not who took the key last, so Fit Width is first although
  // its override caused the clash.
  EXPECT_EQ(pairs[0].first, "view.fitWidth");
  EXPECT_EQ(pairs[0].later, "help.shortcuts");
  EXPECT_EQ(pairs[0].key.spec(), "cmd+?");
  // A tool key and a menu key never conflict.
  EXPECT_EQ(cat.conflict(rulesKey("r"), *cat.command("view.fitWidth"), {}), nullptr);
}

TEST(ShortcutRules, ThreeCommandsOnOneKeyGiveTwoPairs) {
  // Undo has cmd+z by default, and two overrides add it to other commands, one of them spelled
  // "Command+Z". The empty text for Redo means no key and takes part in no conflict.
  ShortcutTable table{{"view.fitWidth", "cmd+z"}, {"help.shortcuts", "Command+Z"}, {"edit.redo", ""}};
  const auto pairs = rulesCatalog().conflicts(table);
  // Each later holder is paired with the first one, Undo, and not with the other later holder.
  // Three holders thus give two pairs instead of three.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, "edit.undo");
  EXPECT_EQ(pairs[0].later, "view.fitWidth");
  EXPECT_EQ(pairs[1].first, "edit.undo");
  EXPECT_EQ(pairs[1].later, "help.shortcuts");
  // The default keys alone hold no conflict; the repeated id does not count as a second command on cmd+z.
  EXPECT_TRUE(rulesCatalog().conflicts({}).empty());
}

// An accepted change is written into the table passed in, while a refused, conflicting or
// unchanged one must leave it as it was.
TEST(ShortcutRules, Assignments) {
  using A = ShortcutAssignment::Kind;
  struct Case {
    std::string name;
    ShortcutTable before;
    std::string id;
    std::optional<std::string> key;  // none: take the key away
    // Set when the user has agreed to take the key from its holder; without it a held key gives a
    // conflict.
    bool confirm;
    A outcome;
    ShortcutTable after;
    std::string other = {};
  };
  const auto menu = rulesMenu();
  // The table holds differences alone, so going back to a default erases the entry. A holder that
  // loses its key gets "" if it has a default, as Undo does, and otherwise its entry is erased, as
  // for the CSV export. A key the command already has is unchanged before any refusal is asked:
  // cmd+r belongs to Rotate Right, yet keeping it is accepted.
  for (const auto& c : std::vector<Case>{
           {"a new key", {}, "view.fitWidth", "alt+cmd+1", false, A::done, {{"view.fitWidth", "alt+cmd+1"}}},
           {"the key it has", {}, "view.fitWidth", "cmd+1", false, A::unchanged, {}},
           {"its key even when now refused", {{"view.fitWidth", "cmd+r"}}, "view.fitWidth", "cmd+r", false,
            A::unchanged, {{"view.fitWidth", "cmd+r"}}},
           {"its default again", {{"view.fitWidth", "alt+cmd+1"}}, "view.fitWidth", "cmd+1", false, A::done, {}},
           {"a moved default again", {{"view.toolPalette", "cmd+9"}}, "view.toolPalette", "alt+cmd+y", false, A::done, {}},
           {"a reserved key", {}, "view.fitWidth", "alt+tab", false, A::refused, {}},
           {"to a fixed command", {}, "app.quit", "cmd+k", false, A::refused, {}},
           {"away from a fixed command", {}, "app.quit", std::nullopt, false, A::refused, {}},
           {"a held key", {}, "view.fitWidth", "cmd+z", false, A::conflict, {}, "edit.undo"},
           {"a held key, confirmed", {}, "view.fitWidth", "cmd+z", true, A::done,
            {{"edit.undo", ""}, {"view.fitWidth", "cmd+z"}}},
           {"a key held by a command without a default, confirmed", {{"file.exportCsv", "cmd+e"}}, "view.fitWidth",
            "cmd+e", true, A::done, {{"view.fitWidth", "cmd+e"}}},
           {"away with a default", {}, "view.fitWidth", std::nullopt, false, A::done, {{"view.fitWidth", ""}}},
           {"away without a default", {{"file.exportCsv", "cmd+e"}}, "file.exportCsv", std::nullopt, false, A::done, {}},
           {"away when it has none", {}, "file.exportCsv", std::nullopt, false, A::unchanged, {}},
           {"away when already removed", {{"view.fitWidth", ""}}, "view.fitWidth", std::nullopt, false, A::unchanged,
            {{"view.fitWidth", ""}}},
       }) {
    ShortcutTable table = c.before;
    std::optional<KeySpec> key = c.key ? KeySpec::parse(*c.key) : std::nullopt;
    // The command must exist in the catalogue. The table is changed in place, so each case works
    // on its own copy.
    const auto result = rulesCatalog().assign(key, *rulesCatalog().command(c.id), table, c.confirm, menu);
    EXPECT_EQ(result.kind, c.outcome) << c.name;
    EXPECT_EQ(result.other, c.other) << c.name;
    // For every outcome but done the table is compared with its starting state, so the last table
    // of those cases is not used.
    EXPECT_EQ(table, c.outcome == A::done ? c.after : c.before) << c.name;
  }
  ShortcutTable table;
  // Removing the key of a fixed command is refused too, and the refusal names the command itself,
  // with its title's ellipsis dropped.
  auto fixed = rulesCatalog().assign(std::nullopt, *rulesCatalog().command("app.settings"), table, false, menu);
  EXPECT_EQ(fixed.refusal, (ShortcutRefusal{ShortcutRefusal::Kind::fixed, "Settings"}));
}

TEST(ShortcutOverridesStore, WritesOnlyRealDifferences) {
  struct Case {
    std::string name;
    ShortcutTable written;
    std::optional<Json> stored;  // none: the key is removed
  };
  // alt+cmd+t is Tool Palette's "mac" key, but the default here is alt+cmd+y, so it is a real
  // difference and is stored. Entries for unknown or fixed commands and unreadable keys are
  // dropped one by one without an error.
  for (const auto& c : std::vector<Case>{
           {"the default in other words", {{"edit.undo", "Command+Z"}}, std::nullopt},
           {"a new key, printed canonically", {{"edit.undo", "Command+Shift+Z"}}, Json{{"edit.undo", "shift+cmd+z"}}},
           {"a removed default", {{"edit.undo", ""}}, Json{{"edit.undo", ""}}},
           {"removing what has no default", {{"file.exportCsv", ""}}, std::nullopt},
           {"the original layout's key of a moved one", {{"view.toolPalette", "alt+cmd+t"}},
            Json{{"view.toolPalette", "alt+cmd+t"}}},
           {"unknown, fixed and unreadable", {{"nope", "cmd+k"}, {"app.quit", "cmd+k"}, {"edit.redo", "hyper+x"}},
            std::nullopt},
       }) {
    // Each store starts with an older override of Redo. It is absent from every expected result,
    // which shows that setTable replaces the whole table and does not merge.
    InMemorySettingsStore store({{"shortcuts", Json{{"edit.redo", "cmd+y"}}}});
    ShortcutOverrides overrides(store, rulesCatalog());
    overrides.setTable(c.written);
    // When no difference is left, the setting itself is removed instead of being stored as an
    // empty table.
    EXPECT_EQ(store.dictionary("shortcuts"), c.stored) << c.name;
  }
}

TEST(ShortcutOverridesStore, ReadsTablesAndDryRuns) {
  // The number under edit.redo makes the whole table unreadable, so the valid entry for Undo is
  // not used either.
  InMemorySettingsStore store({{"shortcuts", Json{{"edit.undo", "cmd+u"}, {"edit.redo", 5}}}});
  ShortcutOverrides overrides(store, rulesCatalog());
  EXPECT_TRUE(overrides.table().empty());  // one value that is no text spoils the table
  // Writes past the overrides object, which still answers from its cache.
  store.set("shortcuts", Json{{"edit.undo", "cmd+u"}});
  EXPECT_TRUE(overrides.table().empty());  // cached until forgotten
  overrides.forget();
  EXPECT_EQ(overrides.table(), (ShortcutTable{{"edit.undo", "cmd+u"}}));
  const auto& cat = rulesCatalog();
  // An empty text hides the default: Undo has no key here, though its default is cmd+z.
  EXPECT_FALSE(cat.effective(*cat.command("edit.undo"), {{"edit.undo", ""}}));
  EXPECT_EQ(cat.effective(*cat.command("edit.undo"), overrides.table())->spec(), "cmd+u");

  // From here table and setTable work on a copy in memory that starts empty, so the stored
  // override of Undo is not seen.
  overrides.setDryRun(ShortcutTable{});
  overrides.setTable({{"edit.redo", "cmd+y"}});
  EXPECT_EQ(overrides.table(), (ShortcutTable{{"edit.redo", "cmd+y"}}));
  EXPECT_EQ(store.dictionary("shortcuts"), (Json{{"edit.undo", "cmd+u"}}));  // the store is left alone

  // Tables of other platforms are carried along without a check against this catalogue, so an
  // unknown id and a text that is no key both survive.
  ForeignShortcuts foreign{{"mac", {{"edit.undo", "cmd+z"}, {"anything", "kept as it is"}}}};
  overrides.setForeign(foreign);
  EXPECT_EQ(overrides.foreign(), foreign);
  // This change shows at once, without forget, unlike the one to the main table. One platform
  // whose value is no table empties the whole result.
  store.set("shortcutsForeign", Json{{"mac", 3}});
  EXPECT_TRUE(overrides.foreign().empty());
  // Setting nothing removes the stored entry. The dry run is still on, so it covers the main table
  // and not the foreign ones.
  overrides.setForeign({});
  EXPECT_FALSE(store.dictionary("shortcutsForeign"));
}

TEST(ShortcutOverridesStore, ToolBindings) {
  const auto& cat = rulesCatalog();
  // No command has this tool, so there is no binding at all. A tool whose key was taken away is
  // different: it gives a binding with an empty key.
  EXPECT_FALSE(cat.toolBinding("ellipse", {}));
  EXPECT_EQ(cat.toolBinding("rectangle", {})->key, "r");
  auto cleared = cat.toolBinding("rectangle", {{"tool.rectangle", ""}});
  // The lines below dereference the result, so the test stops here if the cleared tool has no
  // binding.
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->key, "");
  EXPECT_EQ(cleared->modifiers, KeyModifiers::None);
  auto shifted = cat.toolBinding("line", {{"tool.line", "shift+alt+?"}});
  EXPECT_EQ(shifted->key, "?");  // as written, not folded
  // The modifiers are kept apart from the key text, so Shift stays even though "?" already implies
  // it on many keyboards.
  EXPECT_EQ(shifted->modifiers, KeyModifiers::Shift | KeyModifiers::Alt);
}

}  // namespace
}  // namespace quova
