// The shortcut listing: the keys in effect read from the menu bar and the tools, grouped for people,
// and written as the Markdown appendix.
#include <algorithm>

#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Tool.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/shell/ProductName.hpp"

namespace quova {

namespace {

// The separator is matched as bytes, blanks included: a space, the three bytes of the triangle and
// a space, five in all. A title that holds the triangle without blanks around it is therefore not
// split.
constexpr std::string_view listingSep = " \u25B8 ";
constexpr std::string_view listingEllipsis = "\u2026";

// The whole title must match, case included. A menu the table does not name becomes a group of its
// own, which all() places after the fixed groups. The answer "View" is provisional, since all()
// then sorts those items further by command.
std::string listingGroupOf(std::string_view top) {
  static const std::vector<std::pair<std::string_view, std::string_view>> table = {
      {ProductName::display, "App and Window"}, {"File", "File"},     {"Edit", "Edit"},
      {"View", "View"},       {"Sheets", "Sheets"},     {"Tools", "Tools"},
      {"Markups", "Markup"},  {"Sync", "Edit"},         {"Window", "App and Window"},
      {"Help", "App and Window"},
  };
  for (const auto& [title, group] : table)
    if (title == top) return std::string(group);
  return std::string(top);
}

// Names are compared without a trailing colon, as menuEntries() gives them in `command`. A View
// command in neither list stays in "View", so a new navigation or panel command has to be added
// here to be listed elsewhere.
std::string listingViewGroup(std::string_view command) {
  static const std::vector<std::string_view> navigation = {"nextSheet", "previousSheet", "firstSheet", "lastSheet",
                                                           "goToSheet"};
  static const std::vector<std::string_view> panels = {"toggleToolPalette", "toggleSidebar", "toggleList",
                                                       "toggleInspector"};
  if (std::find(navigation.begin(), navigation.end(), command) != navigation.end()) return "Navigation";
  if (std::find(panels.begin(), panels.end(), command) != panels.end()) return "Panels";
  return "View";
}

// Tools and menu keys use two different modifier types, so the flags are carried over one by one.
// A flag beyond these four would be dropped without notice.
unsigned listingToolModifiers(KeyModifiers m) {
  unsigned bits = KeyModifier::None;
  if (has(m, KeyModifiers::Shift)) bits |= KeyModifier::Shift;
  if (has(m, KeyModifiers::Alt)) bits |= KeyModifier::Alt;
  if (has(m, KeyModifiers::Ctrl)) bits |= KeyModifier::Ctrl;
  if (has(m, KeyModifiers::Super)) bits |= KeyModifier::Super;
  return bits;
}

// The keys are alternatives, not a sequence: Page_Down and Page_Up give the two labels with " / "
// between them. The order given is the order shown.
std::string listingKeys(const ShortcutLabel& label, std::initializer_list<MenuKey> keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += " / ";
    out += label(k);
  }
  return out;
}

// A bare "|" would end the cell of the Markdown table, so "A|B" is written as "A\|B".
std::string listingEscaped(std::string_view title) {
  std::string out;
  for (char c : title) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// The words come from the label text already in the row, so how they read depends on the label
// function the row was built with.
std::string Shortcut::spoken() const { return KeyGlyphs::spoken(keys); }

const std::vector<std::string_view>& ShortcutCatalog::listingGroups() {
  static const std::vector<std::string_view> order = {"Navigation", "View",   "Tools", "Markup",        "Sheets",
                                                      "Edit",       "Panels", "File",  "App and Window"};
  return order;
}

// These rows are fixed text and do not follow overrides. The same key may stand in several rows,
// such as Return or Home, because its meaning depends on which part of the window has the
// keyboard.
std::vector<Shortcut> ShortcutCatalog::unlisted(const ShortcutLabel& label) {
  using M = MenuKey;
  namespace KM = KeyModifier;
  auto k = [&](std::initializer_list<MenuKey> keys) { return listingKeys(label, keys); };
  // Held modifiers alone are written with GTK's names for them.
  const std::string ctrlAlone = "Ctrl", shiftAlone = "Shift";
  // Rows of one group appear in the listing in the order written here, so related keys are kept
  // next to each other.
  return {
      {"Navigation", "Next / previous sheet", k({M{"Page_Down"}, M{"Page_Up"}})},
      {"Navigation", "Sheets strip: previous / next sheet", k({M{"Left"}, M{"Right"}})},
      {"Navigation", "Sheets strip: first / last sheet", k({M{"Home"}, M{"End"}})},
      {"Navigation", "Sheet's top-left corner at this zoom", k({M{"Home"}})},
      {"Navigation", "Pan the drawing (hold while dragging)", k({M{"space"}})},
      {"Tools", "Back to Select, or cancel the markup being drawn", k({M{"Escape"}})},
      {"Tools", "Finish a polyline or polygon", k({M{"Return"}})},
      {"Tools", "Draw, move or resize free of snapping (hold while dragging)", ctrlAlone},
      {"Markup", "Nudge the selection", k({M{"Left"}, M{"Right"}, M{"Up"}, M{"Down"}})},
      {"Markup", "Nudge the selection 10 points",
       k({M{"Left", KM::Shift}, M{"Right", KM::Shift}, M{"Up", KM::Shift}, M{"Down", KM::Shift}})},
      {"Markup", "Nudge the selection 0.1 point",
       k({M{"Left", KM::Alt}, M{"Right", KM::Alt}, M{"Up", KM::Alt}, M{"Down", KM::Alt}})},
      {"Markup", "Resize keeping the proportions (drag a corner handle)", shiftAlone},
      {"Markup", "Markups List: show the selected markup", k({M{"Return"}})},
      {"Markup", "Markups List: delete the selected markups", k({M{"Delete"}})},
      {"Markup", "Markups List: previous / next group", k({M{"Up", KM::Ctrl}, M{"Down", KM::Ctrl}})},
      {"Sheets", "Sheets list: rename the selected sheet", k({M{"Return"}})},
      {"Sheets", "Sheets strip or list: larger / smaller thumbnails", k({M{"plus", KM::Ctrl}, M{"minus", KM::Ctrl}})},
      {"Panels", "Next pane (sheets, drawing, Properties, Markups List)", k({M{"Tab", KM::Ctrl}, M{"F6"}})},
      {"Panels", "Previous pane", k({M{"Tab", KM::Ctrl | KM::Shift}, M{"F6", KM::Shift}})},
      {"Panels", "Next / previous control", k({M{"Tab"}, M{"Tab", KM::Shift}})},
      {"Panels", "Toolbar: move between buttons", k({M{"Left"}, M{"Right"}})},
      {"Panels", "Press the focused button", k({M{"space"}})},
  };
}

// Rows are first gathered flat from three sources, menu items, then tools, then the unlisted keys,
// and only afterwards sorted into groups. Within a group this source order remains, so in "Tools"
// the menu's own items precede the drawing tools.
std::vector<ShortcutGroup> ShortcutCatalog::all(const MenuNode* bar, const ShortcutLabel& label,
                                                std::vector<std::string>* warnings) {
  std::vector<Shortcut> rows;
  if (bar) {
    for (const auto& e : menuEntries(*bar)) {
      if (!e.key) continue;
      const auto at = e.path.find(listingSep);
      const std::string top = at == std::string::npos ? e.path : e.path.substr(0, at);
      // A key record can exist with an empty key. Ctrl is masked out before the test: Ctrl alone
      // is skipped silently, while Shift with Ctrl leaves Shift and gives a warning. The row is
      // left out in both cases, and also when no warning list was handed in.
      if (e.key->key.empty()) {
        if ((e.key->modifiers & ~KeyModifier::Ctrl) != 0 && warnings) {
          // The warning names the innermost menu, whereas the group comes from the outermost: for
          // "File ▸ Set" these are "Set" and "File".
          const auto last = e.path.rfind(listingSep);
          const std::string menu = last == std::string::npos ? e.path : e.path.substr(last + listingSep.size());
          warnings->push_back("[shortcuts] warning: " + menu + std::string(listingSep) + e.title +
                              " has modifiers but no key: its key equivalent was probably taken by another item");
        }
        continue;
      }
      // The tool loop below lists the drawing tools with their keys, so listing their menu items
      // too would show each such tool twice.
      if (e.command == "chooseTool") continue;
      std::string group = listingGroupOf(top);
      if (group == "View") group = listingViewGroup(e.command);
      std::string title = e.title;
      // The size is counted in bytes, and "…" takes three in UTF-8, so exactly one whole character
      // is cut.
      if (title.ends_with(listingEllipsis)) title.resize(title.size() - listingEllipsis.size());
      rows.push_back({group, title, label(*e.key)});
    }
  }
  for (const auto& tool : Tool::all()) {
    const std::string key = tool.key();
    // The key is asked of the tool itself rather than of a menu item, which is why tools are
    // listed even when there is no bar.
    if (key.empty()) continue;
    rows.push_back({"Tools", tool.title, label(MenuKey{key, listingToolModifiers(tool.modifiers())})});
  }
  for (auto& row : unlisted(label)) rows.push_back(std::move(row));

  // A group outside the fixed order is appended the first time a row names it. Without this step
  // its rows would be collected but never copied to the result.
  std::vector<std::string> order(listingGroups().begin(), listingGroups().end());
  for (const auto& r : rows)
    if (std::find(order.begin(), order.end(), r.group) == order.end()) order.push_back(r.group);
  std::vector<ShortcutGroup> out;
  for (const auto& g : order) {
    ShortcutGroup group{g, {}};
    // Each name stands once in `order`, so a row lands in exactly one group. Rescanning all rows
    // for each group keeps their order without a sort.
    for (const auto& r : rows)
      if (r.group == g) group.items.push_back(r);
    if (!group.items.empty()) out.push_back(std::move(group));
  }
  return out;
}

std::string ShortcutCatalog::markdown(const MenuNode& bar, const ShortcutLabel& label, std::vector<std::string>* warnings) {
  // Stays empty when the command has no usable key, and the sentence below then reads on without
  // brackets. If several items carry the command, the last one with a key wins.
  std::string cardKey;
  for (const auto& e : menuEntries(bar))
    if (e.command == "toggleKeyboardShortcuts" && e.key && !e.key->key.empty()) cardKey = " (" + label(*e.key) + ")";
  std::vector<std::string> lines = {
      "## Appendix: Keyboard shortcuts",
      "",
      "<!-- Generated from the menus and the tool catalog: `quova --shortcuts-md`. Don't edit by hand. -->",
      "",
      "Help \u25B8 Keyboard Shortcuts" + cardKey + " shows this list over the drawing, with a filter field. These are the",
      "default keys: " + std::string(ProductName::display) +
          " \u25B8 Settings\u2026 \u25B8 Shortcuts\u2026 changes them, and the list then shows yours. Single-key",
      "tool shortcuts work while the drawing has the keyboard, never while you type in a field.",
      "",
  };
  // The default keys promised in the text above are not enforced here: the rows show whatever keys
  // the bar and the tools carry at the time of the call.
  for (const auto& group : all(&bar, label, warnings)) {
    lines.push_back("### " + group.group);
    lines.push_back("");
    lines.push_back("| Command | Keys |");
    lines.push_back("| :-- | :-- |");
    for (const auto& row : group.items) lines.push_back("| " + listingEscaped(row.title) + " | " + row.keys + " |");
    lines.push_back("");
  }
  // Line feeds go between the lines, not after them. The last line is an empty one, from the
  // introduction or from the last group, and this gives the closing line feed.
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace quova
