// The shortcut catalogue file and the key tables the settings hold: the text read as a catalogue, and
// as the settings' "shortcuts" and "shortcutsForeign" values over a small catalogue; every key text
// parsed, printed and parsed again (it must read back the same), every rule run over what was read, and
// the text read as a dry run's map of overrides.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/keyboard/ShortcutChecks.hpp"
#include "core/keyboard/ShortcutOverrides.hpp"

using namespace quova;

namespace {

const ShortcutCatalog& fuzzBaseCatalog() {
  static const ShortcutCatalog catalog = *ShortcutCatalog::parse(R"({"commands": [
    {"id": "edit.undo", "menu": "Edit", "title": "Undo", "mac": "cmd+z", "macAction": "undo:"},
    {"id": "view.toolPalette", "menu": "View", "title": "Tool Palette", "mac": "alt+cmd+t", "linux": "alt+cmd+y"},
    {"id": "app.quit", "menu": "Quova PDF", "title": "Quit", "mac": "cmd+q", "fixed": true},
    {"id": "tool.line", "menu": "Tools", "title": "Line", "mac": "l", "tool": "line"}],
    "reserved": {"linux": [{"key": "alt+tab"}]}})");
  return catalog;
}

void checkKeyText(const std::string& text) {
  auto spec = KeySpec::parse(text);
  if (!spec) return;
  auto again = KeySpec::parse(spec->spec());
  if (!again || again->spec() != spec->spec() || !(*again == *spec)) std::abort();
  (void)KeySpec::fromMenuKey(spec->keyEquivalent(), spec->mods);
  (void)spec->isAlphanumeric();
}

void runRules(const ShortcutCatalog& catalog, ShortcutTable table) {
  for (const auto& [id, text] : table) checkKeyText(text);
  (void)catalog.conflicts(table);
  for (const auto& c : catalog.commands()) {
    checkKeyText(c.mac);
    checkKeyText(c.defaultText());
    auto key = catalog.effective(c, table);
    if (key) (void)catalog.assign(key, c, table, true, {});
    (void)catalog.assign(std::nullopt, c, table, false, {});
    if (c.tool) (void)catalog.toolBinding(*c.tool, table);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkKeyText(std::string(text));
  if (auto catalog = ShortcutCatalog::parse(text)) {
    std::vector<ShortcutMenuItem> items;
    for (const auto& c : catalog->commands())
      items.push_back({c.menu, c.action.value_or(""), c.tool ? c.tool : c.tag, c.title, c.defaultKey()});
    (void)catalog->uncatalogued(items);
    runRules(*catalog, {});
  }
  // The text as a dry run's map: every key it names is assigned in the order written.
  const auto dry = ShortcutChecks::assignAll(fuzzBaseCatalog(), text, true, {}, [](const KeySpec& k) { return k.spec(); });
  if (ShortcutChecks::mapKeyOrder(text).size() < dry.scratch.size()) std::abort();
  auto value = json::parse(text);
  if (!value) return 0;
  InMemorySettingsStore store({{"shortcuts", *value}, {"shortcutsForeign", *value}});
  ShortcutOverrides overrides(store, fuzzBaseCatalog());
  ShortcutTable table = overrides.table();
  for (const auto& [platform, foreign] : overrides.foreign()) runRules(fuzzBaseCatalog(), foreign);
  runRules(fuzzBaseCatalog(), table);
  overrides.setTable(table);
  overrides.forget();
  // What was stored reads back as it was written.
  if (overrides.table() != fuzzBaseCatalog().normalised(table)) std::abort();
  return 0;
}
