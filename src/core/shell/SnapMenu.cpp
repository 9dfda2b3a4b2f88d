/*
 * Keeps the snap choice in the settings and spreads each change to the open windows. A toggle
 * writes the settings first and then calls apply, which builds its script from them, so the order
 * matters. Everywhere here, a source absent from the stored map counts as on. Until setWindows has
 * been called, a toggle still changes the settings but reaches no window.
 */
#include "core/shell/SnapMenu.hpp"

#include "core/foundation/Settings.hpp"

namespace quova {

namespace {

struct SnapMenuTip {
  std::string_view key;
  std::string_view tip;
};

// Looked up by key, so the order of rows is free. A source without a row here gets an empty tip,
// which auditLines reports as "no tip".
constexpr SnapMenuTip snapMenuTips[] = {
    {"linework", "The drawing's lines: endpoints, midpoints, intersections and points on a line"},
    {"text", "Words on the sheet: the corners and baseline of each run of text and of each note block"},
    {"images", "Pictures placed on the sheet: their corners and edges"},
    {"markups", "Other markups: their endpoints, corners, midpoints and centres"},
    {"guides", "Line up with another markup's edge or centre (a dashed guide shows it)"},
    {"spacing",
     "Space evenly: the same gap as between the next two markups, or midway between two (the gaps and their "
     "distance show)"},
};

bool snapMenuIsSource(std::string_view key) {
  for (const auto& s : Settings::snapSourceTitles)
    if (s.key == key) return true;
  return false;
}

}  // namespace

SnapMenu& SnapMenu::shared() {
  static SnapMenu menu;
  return menu;
}

void SnapMenu::apply() const {
  if (!windows_) return;
  // Built once before the loop, so every window in this pass receives the same choice.
  const std::string call = Settings::snapCall();
  for (const auto& w : windows_()) {
    // A window that is not ready gets no script, yet its button is still restyled below.
    if (w.ready && w.ready() && w.call) w.call(call);
    if (w.restyle) w.restyle();
  }
}

void SnapMenu::toggleSnap() const {
  Settings::setSnap(!Settings::snap());
  apply();
}

void SnapMenu::toggleSource(std::string_view key) const {
  // Stops an unknown key here, since the assignment below would add it to the stored sources.
  if (!snapMenuIsSource(key)) return;
  auto sources = Settings::snapSources();
  auto it = sources.find(std::string(key));
  // A source never stored is on, so its first toggle stores false.
  const bool was = it == sources.end() || it->second;
  sources[std::string(key)] = !was;
  Settings::setSnapSources(sources);
  apply();
}

std::string SnapMenu::tip(std::string_view key) {
  for (const auto& t : snapMenuTips)
    if (t.key == key) return std::string(t.tip);
  return {};
}

std::string SnapMenu::offTip(std::string_view keyLabel) {
  return "Snap is off: turn it on (" + std::string(keyLabel) + ") to choose what it snaps to";
}

SnapMenu::SourceItem SnapMenu::sourceItem(std::string_view key, std::string_view keyLabel) {
  const bool on = Settings::snap();
  const auto sources = Settings::snapSources();
  auto it = sources.find(std::string(key));
  // The mark keeps showing the source's own setting while snapping is off; only the enabled state
  // and the tip follow the master switch.
  return {.checked = it == sources.end() || it->second, .enabled = on, .tip = on ? tip(key) : offTip(keyLabel)};
}

std::string SnapMenu::accessibilityValue(bool on, const std::map<std::string, bool>& sources) {
  if (!on) return "off";
  std::string off;
  // Walks the title table, not the map, so the titles come in menu order and unknown keys in the
  // map are ignored. With only "text" and "images" stored as false, the value names those two
  // titles after "on, not ".
  for (const auto& s : Settings::snapSourceTitles) {
    auto it = sources.find(std::string(s.key));
    if (it == sources.end() || it->second) continue;
    if (!off.empty()) off += ", ";
    off += s.title;
  }
  return off.empty() ? "on" : "on, not " + off;
}

std::vector<std::string> SnapMenu::auditLines(std::string_view keyLabel, const std::string& buttonLabel,
                                              const std::string& buttonValue, const std::string& buttonHelp) {
  struct Row {
    std::string title;
    bool enabled;
    bool tip;
  };
  // The Snap row and the closing free-drawing row are fixed; only the source rows between them are
  // computed from the settings.
  std::vector<Row> rows{{"Snap", true, true}};
  for (const auto& s : Settings::snapSourceTitles) {
    auto item = sourceItem(s.key, keyLabel);
    rows.push_back({std::string(s.title), item.enabled, !item.tip.empty()});
  }
  rows.push_back({freeTitle, false, true});
  std::vector<std::string> lines;
  int disabledWithoutTip = 0;
  for (const auto& r : rows) {
    lines.push_back("[dialog-ax] snap item \"" + r.title + "\" " + (r.enabled ? "on" : "off") + " " + (r.tip ? "tip" : "no tip"));
    if (!r.enabled && !r.tip) ++disabledWithoutTip;
  }
  lines.push_back("[dialog-ax] snap band button label \"" + buttonLabel + "\" value \"" + buttonValue + "\" help \"" +
                  buttonHelp.substr(0, 40) + "\"");
  // The extra one is the button itself: six sources make 8 rows and 9 elements. Only the button's
  // label can count as unlabeled.
  lines.push_back("[dialog-ax] snap ax elements " + std::to_string(rows.size() + 1) + ", unlabeled " +
                  (buttonLabel.empty() ? "1" : "0"));
  lines.push_back("[dialog-ax] snap disabled without tip " + std::to_string(disabledWithoutTip));
  return lines;
}

const std::vector<const Command*>& SnapMenu::commands() {
  // The table is complete before the pointers to its elements are taken below, because growing the
  // vector would move the commands. Both statics last for the rest of the process, so callers may
  // keep the pointers.
  static const std::vector<Command> table = [] {
    std::vector<Command> out;
    for (const auto& s : Settings::snapSourceTitles) {
      const std::string key(s.key);
      out.push_back(Command{.id = sourceCommandID(key),
                            .title = std::string(s.title),
                            .validate =
                                [key](const MenuState& m) {
                                  auto it = m.snapSources.find(key);
                                  // Unlike sourceItem, the menu item also needs an open document,
                                  // and it reads the state it is handed instead of the settings.
                                  // The tip still depends on the snap switch alone, so with
                                  // snapping on and no document a disabled item shows its usual
                                  // tip.
                                  return Validation{.enabled = m.snap && m.doc.has_value(),
                                                    .checked = it == m.snapSources.end() || it->second,
                                                    .tip = m.snap ? tip(key) : offTip(SnapMenu::shared().switchKeyLabel())};
                                },
                            .perform =
                                [key](CommandContext& c) {
                                  SnapMenu::shared().toggleSource(key);
                                  // Read back after the toggle, so the mark shows the stored
                                  // value.
                                  if (c.app) c.app->setChecked(sourceCommandID(key), Settings::snapSources().at(key));
                                },
                            .checkable = true});
    }
    return out;
  }();
  static const std::vector<const Command*> all = [] {
    std::vector<const Command*> out;
    for (const auto& c : table) out.push_back(&c);
    return out;
  }();
  return all;
}

void SnapMenu::addSubmenu(MenuNode& tools) {
  std::vector<MenuNode> items;
  for (const auto& s : Settings::snapSourceTitles) items.push_back(MenuNode::item(std::string(s.title), sourceCommandID(s.key)));
  items.push_back(MenuNode::separator());
  // An empty submenu shows as a disabled line.
  items.push_back(MenuNode::submenu(freeTitle, {}, "snapFree"));
  MenuNode snapTo = MenuNode::submenu("Snap To", std::move(items));
  // insertAfter is given a copy, which leaves snapTo intact to be moved to the end when no
  // "toggleSnap" item is found.
  if (!tools.insertAfter("toggleSnap", {snapTo})) tools.children.push_back(std::move(snapTo));
}

}  // namespace quova
