/*
 * Turns the catalogue's default keys and the user's overrides into live bindings, then rewrites
 * the toolbar tips to match. The catalogue is loaded on first use and kept, while the override
 * table is fetched anew at each use because the settings store under it can change. The install
 * function runs first and sets the button hook; apply then walks the menu bar, the tools and the
 * tips, and posts the change. Tips are rewritten from a remembered first text, so that a removed
 * key can come back later.
 */
#include "app/shell/ShortcutBinding.hpp"

#include <gtkmm.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/keyboard/ShortcutSelfChecks.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Tool.hpp"
#include "platform/keys/KeyEvents.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova::Shortcuts {

namespace {

// The commands whose keys the toolbar's tips name, with the name the tips give them.
struct TipCommand {
  std::string_view name;
  std::string_view id;
};
// Each name has to be the tip's own wording, since it is searched for literally. A command the
// catalogue lacks is passed over.
constexpr TipCommand tipCommands[] = {
    {"Undo", "edit.undo"},           {"Redo", "edit.redo"},
    {"Zoom Out", "view.zoomOut"},    {"Zoom In", "view.zoomIn"},
    {"Fit Page", "view.fitPage"},    {"Fit Width", "view.fitWidth"},
    {"Actual Size", "view.actualSize"}, {"Tool Palette", "view.toolPalette"},
    {"Sheets", "view.showSheets"},   {"Markups List", "view.showMarkupsList"},
    {"Properties", "view.showProperties"}, {"Invert Drawing", "view.invertDrawing"},
    {"Keyboard Shortcuts", "help.keyboardShortcuts"},
};

// Names the GObject data slot in which a button keeps the tip its rewrites start from.
constexpr const char* tipTemplateKey = "quova-tip-template";

std::filesystem::path catalogPath() {
  if (const char* env = std::getenv("QUOVA_SHORTCUTS_CATALOG")) return env;
  return ResourceSchemeHandler::resourcesFolder() / "shortcuts.json";
}

// Puts a backslash before each regex special character, so that a tip name matches as plain text:
// "a.b" becomes "a\.b".
std::string escapedForPattern(std::string_view text) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : text) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// In a regex replacement "$" begins a group reference and "$$" stands for the character itself, so
// a label "Ctrl+$" has to go in as "Ctrl+$$".
std::string escapedForTemplate(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '$' ? std::string("$$") : std::string(1, c);
  return out;
}

void collectButtons(Gtk::Widget& widget, std::vector<FlatButton*>& out) {
  if (auto* button = dynamic_cast<FlatButton*>(&widget)) out.push_back(button);
  for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) collectButtons(*child, out);
}

}  // namespace

// The static initialiser runs once. A file that cannot be opened and one that does not parse end
// the same way, in an empty catalogue, which apply takes as its cue to leave the menus alone.
const ShortcutCatalog& catalog() {
  static const ShortcutCatalog loaded = [] {
    std::ifstream in(catalogPath(), std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    auto parsed = in ? ShortcutCatalog::parse(text.str()) : std::unexpected(std::string("unreadable"));
    if (!parsed) {
      std::cerr << "[shortcuts] warning: no shortcuts.json; the menus keep their built-in keys\n";
      return ShortcutCatalog{};
    }
    return *parsed;
  }();
  return loaded;
}

// A swapped store is noticed by its address, and the old overrides object is destroyed then. A
// reference from an earlier call must not be kept across a swap, which is why the tool lookup
// calls this again each time.
ShortcutOverrides& overrides() {
  // The settings store may be swapped (a test's suite): the overrides follow it.
  static std::unique_ptr<ShortcutOverrides> current;
  static SettingsStore* over = nullptr;
  if (!current || over != &Settings::store()) {
    over = &Settings::store();
    current = std::make_unique<ShortcutOverrides>(*over, catalog());
  }
  return *current;
}

// Keeps the order of menuEntries, because apply uses a position in this list as an index into the
// entries themselves. The colon is added to each command, so "undo" is listed as "undo:".
std::vector<ShortcutMenuItem> menuItems(const MenuNode& bar) {
  std::vector<ShortcutMenuItem> out;
  for (auto& e : menuEntries(bar))
    out.push_back({e.path, e.command + ":", e.parameter, e.title, e.key ? KeyEvents::spec(*e.key) : std::nullopt});
  return out;
}

std::string label(const KeySpec& key) {
  return ShortcutText::label(KeyEvents::keyval(key), KeyEvents::modifiers(key.mods));
}

void apply(MainMenuBar& bar) {
  const auto& cat = catalog();
  // Installed before the check for an empty catalogue, so the tools get their lookup in either
  // case. It reads the table at lookup time and not a copy taken now.
  installToolBindings([](std::string_view toolId) { return catalog().toolBinding(toolId, overrides().table()); });
  if (cat.empty()) return;
  const auto entries = menuEntries(bar.tree());
  const auto matched = cat.matched(menuItems(bar.tree()));
  const auto& table = overrides().table();
  for (const auto& command : cat.commands()) {
    auto it = matched.find(command.id);
    if (it == matched.end()) continue;
    const MenuEntry& entry = entries[it->second];
    auto key = cat.effective(command, table);
    // A command left without a key is passed on as nullopt and not skipped, as skipping would
    // leave the item its former key.
    bar.setKey(entry.command, entry.parameter, key ? KeyEvents::menuKey(*key) : std::nullopt);
  }
  refreshTips();
  NotificationCenter::defaultCenter().post(ShortcutOverrides::didChange);
}

void install(MainMenuBar& bar, const LaunchArgs& args) {
  // Set before the early returns below, so that the hook is in place on each path.
  FlatButton::retip() = [](FlatButton& button) { retip(button); };
  if (ShortcutSelfChecks::run(bar, args)) return;
  if (args.has("--shortcuts-md")) {
    overrides().setDryRun(ShortcutTable{});
    installToolBindings([](std::string_view toolId) { return catalog().toolBinding(toolId, overrides().table()); });
    return;
  }
  apply(bar);
}

// Replaces the parenthesised key after a known name, for commands whose key in effect differs from
// the default. The name must open the tip or follow ": " or "; ", so "All Sheets (F2)" is not
// taken for "Sheets". Once a removed key has lost its parentheses the pattern finds nothing there,
// so the input must be the first tip and not an earlier result.
std::string retip(std::string_view tip) {
  std::string text(tip);
  const auto& cat = catalog();
  for (const auto& t : tipCommands) {
    const ShortcutCommand* command = cat.command(t.id);
    if (!command) continue;
    const auto inEffect = cat.effective(*command, overrides().table());
    const auto byDefault = command->defaultKey();
    if ((inEffect && byDefault && *inEffect == *byDefault) || (!inEffect && !byDefault)) continue;
    try {
      const std::regex pattern("(^|: |; )" + escapedForPattern(t.name) + R"( \(([^()]*)\))");
      const std::string replacement =
          "$1" + escapedForTemplate(t.name) + (inEffect ? " (" + escapedForTemplate(label(*inEffect)) + ")" : "");
      text = std::regex_replace(text, pattern, replacement);
    } catch (const std::regex_error&) {
      continue;
    }
  }
  return text;
}

// A tool button is known by its widget name, which must be a tool's id, and by a tip opening with
// that tool's title. Its tip is rebuilt from the tool, keeping the text from the dash on. Other
// buttons go through the stored template.
void retip(FlatButton& button) {
  const auto& current = button.toolTip();
  if (auto tool = Tool::by(std::string(button.get_name())); tool && current && current->starts_with(tool->title)) {
    // A tool button: its title and the tool's key in effect, and what it said after them.
    const size_t note = current->find(" \u2014 ");
    std::string tip = ToolbarView::toolTip(*tool) + (note == std::string::npos ? "" : current->substr(note));
    if (tip != *current) button.setToolTip(tip);
    return;
  }
  if (!current) return;
  auto* stored = static_cast<std::string*>(g_object_get_data(G_OBJECT(button.gobj()), tipTemplateKey));
  if (!stored) {
    // Without overrides no template is needed. Once one is stored this check is no longer reached,
    // so clearing the overrides still restores the first text.
    if (current->find(" (") == std::string::npos || overrides().table().empty()) return;
    bool names = false;
    for (const auto& t : tipCommands) {
      const std::string head = std::string(t.name) + " (";
      names = names || current->starts_with(head) || current->find(": " + head) != std::string::npos ||
              current->find("; " + head) != std::string::npos;
    }
    if (!names) return;
    // The button's GObject owns this copy and the callback deletes it with the button.
    stored = new std::string(*current);
    g_object_set_data_full(G_OBJECT(button.gobj()), tipTemplateKey, stored,
                           [](gpointer p) { delete static_cast<std::string*>(p); });
  }
  const std::string tip = retip(*stored);
  if (tip != *current) button.setToolTip(tip);
}

// The buttons are gathered before the first tip changes, so that the widget trees are not altered
// while they are walked.
void refreshTips() {
  std::vector<FlatButton*> buttons;
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) collectButtons(*window, buttons);
  for (FlatButton* button : buttons) retip(*button);
}

}  // namespace quova::Shortcuts
