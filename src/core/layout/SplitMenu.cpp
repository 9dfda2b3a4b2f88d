/*
 * Builds the Split View submenu, its commands and their validation from the menu state and the
 * focused window's split view. Validation reads the MenuState through `rule`, while actions reach
 * the SplitControl through `onSplit`. One command can serve several rows, told apart by a text
 * parameter such as "horizontal" or "-1,0", so the strings in `add` have to stay in step with
 * `splitOrientation`, `orientationChoice` and `nudgePair`, which read or return the same
 * spellings.
 */
#include "core/layout/SplitMenu.hpp"

#include <charconv>

#include "core/layout/SplitControl.hpp"
#include "core/shell/CommandTarget.hpp"

namespace quova::SplitMenu {

namespace {
using Perform = std::function<void(CommandContext&)>;

bool withFile(const MenuState& s) { return s.doc && s.doc->hasFile; }
// `withFile` comes first because it also proves `doc` non-null before `split` is read.
bool isOpen(const MenuState& s) { return withFile(s) && s.doc->split.open; }

// Runs on the focused window's split view.
Perform onSplit(std::function<void(SplitControl&, const std::optional<std::string>&)> act) {
  // The window and its split view are looked up at each run, not when the command is built; if
  // either is missing, the command does nothing.
  return [act = std::move(act)](CommandContext& c) {
    if (!c.window) return;
    if (auto* split = c.window->split()) act(*split, c.parameter);
  };
}

// Disabled and off without a document that has a file; else enabled while `enabled` holds.
std::function<Validation(const MenuState&)> rule(bool (*enabled)(const MenuState&), bool checks = false,
                                                 bool SplitSnapshot::*on = nullptr) {
  // `withFile` is tested before `enabled` and `on`, so neither runs against a null document. A
  // checkable item is marked only while the split is open: a sync choice left on after closing
  // shows as off.
  return [enabled, checks, on](const MenuState& s) {
    Validation v{withFile(s) && enabled(s)};
    if (checks) v.checked = withFile(s) && s.doc->split.open && on && s.doc->split.*on;
    return v;
  };
}

// The row's title is passed separately from the command's own because setOrientation has three
// rows and nudge has four; the parameter is what distinguishes them when the command runs.
MenuNode item(const char* title, const Command& command, std::optional<std::string> parameter = std::nullopt) {
  MenuNode node = MenuNode::item(title, command.id, command.key);
  node.parameter = std::move(parameter);
  return node;
}
}  // namespace

const Command setOrientation{.id = "splitOrientation", .title = "Split View", .listed = false,
                             .validate = rule([](const MenuState&) { return true; }),
                             .perform = onSplit([](SplitControl& split, const std::optional<std::string>& value) {
                               auto orientation = splitOrientation(value.value_or(""));
                               // "off" is no orientation, so it ends in `close`, as do a missing
                               // parameter and any unknown text.
                               if (orientation) split.open(*orientation);
                               else split.close();
                             }),
                             .choice = true};
const Command toggle{.id = "toggleSplit", .title = "Toggle Split View", .key = MenuKey{"backslash", KeyModifier::Ctrl},
                     .validate =
                         [](const MenuState& s) {
                           Validation v = rule([](const MenuState&) { return true; })(s);
                           // `doc` may be null here, so the title is left as `rule` made it.
                           if (!withFile(s)) return v;
                           const auto& split = s.doc->split;
                           // While closed, the title names the orientation the next opening takes;
                           // any remembered value but "horizontal" reads as vertical.
                           v.title = split.open ? "Close Split View"
                                                : std::string(split.remembered == "horizontal" ? "Split View (Horizontal)"
                                                                                               : "Split View (Vertical)");
                           return v;
                         },
                     .perform = onSplit([](SplitControl& split, const std::optional<std::string>&) { split.toggle(); })};
// Pan-and-zoom and same-sheet sync, the nudges and their reset act through the panes' view sync.
const Command toggleSync{.id = "toggleSplitSync", .title = "Sync Pan and Zoom",
                         .validate = rule(isOpen, true, &SplitSnapshot::sync), .checkable = true};
const Command toggleSyncSheets{.id = "toggleSplitSyncSheets", .title = "Sync Sheets",
                               .validate = rule(isOpen, true, &SplitSnapshot::syncSheets), .checkable = true};
const Command nudge{.id = "nudgeSplit", .title = "Nudge Second Pane", .listed = false, .validate = rule(isOpen)};
// Enabled only once a nudge has moved the offset away from (0, 0) and the split is open.
const Command resetOffset{.id = "resetSplitOffset", .title = "Reset Offset",
                          .validate = rule([](const MenuState& s) { return isOpen(s) && s.doc->split.offsetMoved; })};
// Needs a document with a file but not an open split, so it can be chosen while the view is
// closed.
const Command openOther{.id = "openInSecondPane", .title = "Open Another File in Second Pane\u2026",
                        .validate = rule([](const MenuState&) { return true; }),
                        .perform = onSplit([](SplitControl& split, const std::optional<std::string>&) {
                          split.chooseFileForSecondPane();
                        })};
const Command showSame{.id = "showThisInSecondPane", .title = "Show This Document in Second Pane",
                       .validate = rule([](const MenuState& s) { return isOpen(s) && s.doc->split.otherFile; }),
                       .perform = onSplit([](SplitControl& split, const std::optional<std::string>&) {
                         // No path stands for the window's own document.
                         split.showInSecondPane(std::nullopt);
                       })};

const std::vector<const Command*>& commands() {
  // Holds pointers to the constants above, not copies, so a new command has to be entered here as
  // well to be returned.
  static const std::vector<const Command*> all = {&setOrientation, &toggle, &toggleSync, &toggleSyncSheets,
                                                  &nudge,          &resetOffset, &openOther, &showSame};
  return all;
}

void add(MenuNode& view) {
  // Goes after the children `view` already has. Nudge parameters are "dx,dy" in unit steps with y
  // growing downwards, so Up is "0,-1".
  view.children.push_back(MenuNode::submenu(
      "Split View",
      {item("Vertical", setOrientation, "vertical"), item("Horizontal", setOrientation, "horizontal"),
       item("Off", setOrientation, "off"), MenuNode::separator(), item("Toggle Split View", toggle),
       MenuNode::separator(), item("Sync Pan and Zoom", toggleSync), item("Sync Sheets", toggleSyncSheets),
       item("Nudge Second Pane Left", nudge, "-1,0"), item("Nudge Second Pane Right", nudge, "1,0"),
       item("Nudge Second Pane Up", nudge, "0,-1"), item("Nudge Second Pane Down", nudge, "0,1"),
       item("Reset Offset", resetOffset), MenuNode::separator(),
       item("Open Another File in Second Pane\u2026", openOther), item("Show This Document in Second Pane", showSame)}));
}

// The result equals the parameter of one of the three orientation rows, or of none of them without
// a document file.
std::string orientationChoice(const MenuState& state) {
  if (!withFile(state)) return "";
  return state.doc->split.open ? state.doc->split.orientation : "off";
}

std::pair<double, double> nudgePair(const std::optional<std::string>& parameter) {
  if (!parameter) return {0, 0};
  const std::string& text = *parameter;
  auto comma = text.find(',');
  // Without a comma there is no second number, and `text.data() + comma` below would point outside
  // the text.
  if (comma == std::string::npos) return {0, 0};
  double dx = 0, dy = 0;
  // Each number is parsed from its own side of the first comma: for "-1,0" the comma is at 2, so
  // characters 0 to 1 give -1 and character 3 gives 0.
  auto [e1, r1] = std::from_chars(text.data(), text.data() + comma, dx);
  auto [e2, r2] = std::from_chars(text.data() + comma + 1, text.data() + text.size(), dy);
  // The end pointers must reach the comma and the end of the text, since `from_chars` stops
  // quietly at the first character it can't use. Thus "1x,0" and "1,0,2" give (0, 0), and so does
  // "1, 0", because leading spaces aren't skipped.
  if (r1 != std::errc() || r2 != std::errc() || e1 != text.data() + comma || e2 != text.data() + text.size())
    return {0, 0};
  return {dx, dy};
}

}  // namespace quova::SplitMenu
