/*
 * Defines the editing commands for selected markups, adds their items to the Markups and Edit
 * menus, and holds the helpers that read the engine's answers. Each command pairs a validator,
 * which looks at the menu state, with an action that runs on the window. Simple actions send one
 * script; copying a style, setting a tool default and moving to a layer first ask the engine and
 * go on in a callback. Copy Style and Paste Style meet in styleClipboard(), which also decides
 * whether pasting is enabled. Menu items carry a command's id and parameter, and the parameter
 * reaches the action as its argument.
 */
#include "core/commands/EditOps.hpp"

#include <algorithm>
#include <charconv>

#include "core/document/EngineChannel.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/Tool.hpp"
#include "core/shell/Commands.hpp"

namespace quova::EditOps {

namespace {

namespace M = KeyModifier;
using Perform = std::function<void(CommandContext&)>;

// --- Enabling ---------------------------------------------------------------------------------------

// Every item needs a focused document whose engine is ready and which shows a file; then at least
// `least` selected markups.
bool usable(const MenuState& s) { return s.doc && s.doc->ready && s.doc->hasFile; }
// The threshold is captured by value, so each command owns its own validator: Align uses 2 and
// Distribute 3.
std::function<Validation(const MenuState&)> selecting(size_t least) {
  return [least](const MenuState& s) { return Validation{usable(s) && s.doc->selectedMarkups >= least}; };
}
Validation grouped(const MenuState& s) { return {usable(s) && s.doc->selectionGrouped}; }
// Reads the shared clipboard as well as the menu state, so the item becomes available once a style
// has been copied.
Validation pastable(const MenuState& s) {
  return {usable(s) && s.doc->selectedMarkups >= 1 && styleClipboard().has_value()};
}
// The type must also be one that Tool::by knows, since the default is stored per tool.
Validation toolDefaultable(const MenuState& s) {
  return {usable(s) && s.doc->selectedMarkups >= 1 && !s.doc->firstSelectedType.empty() &&
          Tool::by(s.doc->firstSelectedType).has_value()};
}

// --- Actions ----------------------------------------------------------------------------------------

Perform onWindow(std::function<void(CommandWindow&, const std::string& argument)> act) {
  // Without a window the action does nothing, and a missing parameter arrives as an empty string,
  // so `act` need not handle either case.
  return [act = std::move(act)](CommandContext& c) {
    if (c.window) act(*c.window, c.parameter.value_or(""));
  };
}
// A fire-and-forget call of the engine function `call` with the item's argument as a quoted string.
Perform withArgument(std::string call) {
  // The name is given without parentheses; they are added here around the quoted argument.
  return onWindow([call = std::move(call)](CommandWindow& w, const std::string& argument) {
    w.call(call + "(" + engine::single(argument) + ")");
  });
}
Perform plain(std::string js) {
  return onWindow([js = std::move(js)](CommandWindow& w, const std::string&) { w.call(js); });
}

void copyStyle(CommandWindow& window, const std::string&) {
  // The style arrives in the callback, which gets the window anew instead of capturing the
  // reference. An answer that is no object beeps and leaves the previously copied style in place.
  window.ask("window.quova.copyStyle()", [](CommandWindow& w, std::optional<std::string> text) {
    auto style = EngineChannel::jsonResult(text, EngineChannel::Shape::object);
    if (!style) return w.document().beep();
    styleClipboard() = std::move(*style);
  });
}

void pasteStyle(CommandWindow& window, const std::string&) {
  // Guards the dereference below, as the action may run without its validator having been asked.
  if (!styleClipboard()) return;
  window.call("window.quova.pasteStyle(" + json::containerText(*styleClipboard()) + ")");
}

void setDefaultForTool(CommandApp* app, CommandWindow& window) {
  // The app pointer is captured for use when the answer arrives, so it must stay valid until then.
  // A missing app and an unreadable answer end the same way, with a beep and no default changed.
  window.ask("window.quova.toolStyleFrom()", [app](CommandWindow& w, std::optional<std::string> text) {
    auto found = toolStyle(text);
    if (!found || !app) return w.document().beep();
    app->setToolDefault(found->tool, found->style);
  });
}

void moveToLayer(CommandWindow& window, const std::string&) {
  // Runs in three steps: the engine lists the layers, the window asks for one, and the chosen name
  // goes back to the engine. The selection is read when the list arrives, not when the command
  // starts.
  window.ask("window.quova.markupLayers()", [](CommandWindow& w, std::optional<std::string> text) {
    // These point into the window's model mirror, so they are used up by startingLayer within this
    // callback and not captured by the next one.
    std::vector<const Json*> records;
    for (const auto& id : w.document().selection())
      if (const Json* r = w.document().markup(id)) records.push_back(r);
    w.askForLayer(layerNames(text), startingLayer(records), [](CommandWindow& again, const std::string& name) {
      again.call("window.quova.moveToLayer(" + engine::single(trimmed(name)) + ")");
    });
  });
}

MenuKey key(std::string k, unsigned mods) { return {std::move(k), mods}; }

Command arrangeStep(std::string step, std::string title, MenuKey key) {
  // The step is stored as the command's parameter and comes back to the action as its argument, so
  // one action serves both directions.
  return {.id = "arrange", .parameter = std::move(step), .title = std::move(title), .key = std::move(key),
          .validate = selecting(1), .perform = onWindow([](CommandWindow& w, const std::string& step) { w.call(arrangeScript(step)); })};
}

const Command bringForward = arrangeStep("forward", "Bring Forward", key("bracketright", M::Ctrl));
const Command sendBackward = arrangeStep("backward", "Send Backward", key("bracketleft", M::Ctrl));
const Command group{.id = "group", .title = "Group", .key = key("g", M::Ctrl | M::Super), .validate = selecting(2),
                    .perform = plain("window.quova.groupSelection()")};
const Command ungroup{.id = "ungroup", .title = "Ungroup", .key = key("g", M::Ctrl | M::Super | M::Shift),
                      .validate = grouped, .perform = plain("window.quova.ungroupSelection()")};
const Command align{.id = "align", .title = "Align", .validate = selecting(2), .perform = withArgument("window.quova.alignSelection")};
const Command distribute{.id = "distribute", .title = "Distribute", .validate = selecting(3),
                         .perform = withArgument("window.quova.distributeSelection")};
const Command match{.id = "match", .title = "Match", .validate = selecting(2), .perform = withArgument("window.quova.matchSize")};
// Sends a bare number instead of a quoted string, which is why it does not use withArgument.
const Command rotate{.id = "rotate", .title = "Rotate", .validate = selecting(1),
                     .perform = [](CommandContext& c) {
                       if (c.window) c.window->call("window.quova.rotateSelection(" + std::to_string(rotation(c.parameter)) + ")");
                     }};
const Command flip{.id = "flip", .title = "Flip", .validate = selecting(1), .perform = withArgument("window.quova.flipSelection")};
const Command selectSimilar{.id = "selectSimilar", .title = "Select Similar", .validate = selecting(1),
                            .perform = withArgument("window.quova.selectSimilar")};
const Command copyStyleCommand{.id = "copyStyle", .title = "Copy Style", .key = key("c", M::Ctrl | M::Alt),
                               .validate = selecting(1), .perform = onWindow(copyStyle)};
const Command pasteStyleCommand{.id = "pasteStyle", .title = "Paste Style", .key = key("v", M::Ctrl | M::Alt),
                                .validate = pastable, .perform = onWindow(pasteStyle)};
// Needs the app as well as the window, and onWindow passes on just the window.
const Command setDefaultForToolCommand{.id = "setDefaultForTool", .title = "Set as Default for Tool",
                                       .validate = toolDefaultable, .perform = [](CommandContext& c) {
                                         if (c.window) setDefaultForTool(c.app, *c.window);
                                       }};
const Command moveToLayerCommand{.id = "moveToLayer", .title = "Move to Layer\u2026", .validate = selecting(1),
                                 .perform = onWindow(moveToLayer)};

// Without an argument the item takes the command's own parameter.
MenuNode item(const Command& c, std::optional<std::string> argument = std::nullopt, std::string title = {}) {
  MenuNode n = MenuNode::item(title.empty() ? c.title : std::move(title), c.id, c.key);
  n.parameter = argument ? std::move(argument) : c.parameter;
  // A shortcut belongs to the command's own parameter. An item for bringForward with a parameter
  // other than "forward" would otherwise show a key that runs a different step. Commands without a
  // parameter keep theirs.
  if (c.parameter && n.parameter != c.parameter) n.key.reset();
  return n;
}

MenuNode submenu(const std::string& title, const Command& c, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<MenuNode> children;
  // A row with an empty title becomes a separator and its value is ignored.
  for (const auto& [t, value] : rows) children.push_back(t.empty() ? MenuNode::separator() : item(c, value, t));
  return MenuNode::submenu(title, std::move(children));
}

using Nodes = std::vector<MenuNode>;
// Matches the exact title and takes the first hit, so renaming an anchor item elsewhere changes
// where the additions land.
Nodes::iterator titled(Nodes& list, std::string_view title) {
  return std::find_if(list.begin(), list.end(), [&](const MenuNode& n) { return n.title == title; });
}
// The index after the first item titled `title`, or after the last item when there is none.
size_t after(Nodes& list, std::string_view title) {
  auto it = titled(list, title);
  return it == list.end() ? list.size() : static_cast<size_t>(it - list.begin()) + 1;
}

}  // namespace

// Both arrange steps share the id "arrange" and differ in their parameter, so an id alone does not
// single out one entry. The pointers refer to constants of this file and stay valid while the
// program runs.
const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&bringForward, &sendBackward, &group, &ungroup, &align, &distribute,
                                                  &match, &rotate, &flip, &selectSimilar, &copyStyleCommand,
                                                  &pasteStyleCommand, &setDefaultForToolCommand, &moveToLayerCommand};
  return all;
}

// Inserts without looking for earlier additions, so calling it twice on the same menus doubles the
// items.
void addMenus(MenuNode& markups, MenuNode& edit) {
  auto& m = markups.children;
  // The steps go between the two existing items: Bring Forward right after Bring to Front, Send
  // Backward right before Send to Back. A step whose anchor is missing is left out. The second
  // search starts afresh because the first insert may invalidate iterators.
  if (auto it = titled(m, "Bring to Front"); it != m.end()) m.insert(std::next(it), item(bringForward));
  if (auto it = titled(m, "Send to Back"); it != m.end()) m.insert(it, item(sendBackward));
  // Collected first and inserted as one block, so the order here is the order in the menu.
  Nodes added;
  added.push_back(MenuNode::separator());
  added.push_back(item(group));
  added.push_back(item(ungroup));
  added.push_back(submenu("Align", align, {{"Left", "left"}, {"Centre", "centre"}, {"Right", "right"}, {"", ""},
                                           {"Top", "top"}, {"Middle", "middle"}, {"Bottom", "bottom"}}));
  added.push_back(submenu("Distribute", distribute, {{"Horizontally", "horizontal"}, {"Vertically", "vertical"}}));
  added.push_back(submenu("Match", match, {{"Width", "width"}, {"Height", "height"}, {"Size", "size"}}));
  // Held in a variable because the flip items belong to another command, and submenu() fills its
  // rows from one.
  MenuNode turn = submenu("Rotate", rotate, {{"90\u00B0 Clockwise", "90"}, {"90\u00B0 Counter-clockwise", "-90"}, {"180\u00B0", "180"}});
  turn.children.push_back(MenuNode::separator());
  turn.children.push_back(item(flip, "horizontal", "Flip Horizontal"));
  turn.children.push_back(item(flip, "vertical", "Flip Vertical"));
  added.push_back(std::move(turn));
  added.push_back(MenuNode::separator());
  added.push_back(item(copyStyleCommand));
  added.push_back(item(pasteStyleCommand));
  added.push_back(item(setDefaultForToolCommand));
  added.push_back(item(moveToLayerCommand));
  // With "Lock / Unlock" at index 4 the block starts at 5; without that item it goes to the end of
  // the menu.
  const size_t at = m.empty() ? 0 : after(m, "Lock / Unlock");
  m.insert(m.begin() + static_cast<std::ptrdiff_t>(std::min(at, m.size())), std::make_move_iterator(added.begin()),
           std::make_move_iterator(added.end()));

  auto& e = edit.children;
  // Same rule as above: right after "Deselect", or at the end when the Edit menu has no such item.
  const size_t d = std::min(after(e, "Deselect"), e.size());
  e.insert(e.begin() + static_cast<std::ptrdiff_t>(d),
           {item(selectSimilar, "type", "Select All on Sheet of This Type"), item(selectSimilar, "similar", "Select Similar")});
}

// Both menus must exist; if either is missing, the other is left unchanged too.
void addMenus(MenuNode& bar) {
  MenuNode* markups = bar.findSubmenu("Markups");
  MenuNode* edit = bar.findSubmenu("Edit");
  if (markups && edit) addMenus(*markups, *edit);
}

std::string arrangeScript(const std::string& step) { return "window.quova.arrange(" + engine::single(step) + ")"; }

// Reads whole degrees with an optional sign: "-90" gives -90 and "+45" gives 45. A missing,
// malformed or overflowing argument, such as "90x", gives 90.
int rotation(const std::optional<std::string>& argument) {
  std::string_view s = argument ? std::string_view(*argument) : std::string_view();
  bool negative = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Comparing `end` with the end of the text rejects trailing characters, which from_chars itself
  // would accept.
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return 90;
  return negative ? -value : value;
}

// One style for the whole process, shared by its windows and empty until the first copy. Callers
// get a reference and write through it.
std::optional<Json>& styleClipboard() {
  static std::optional<Json> style;
  return style;
}

// A shallow merge: a key in `add` replaces the old value whole, nested objects included, and a
// null is stored as null. Anything but an object counts as empty.
Json mergedStyle(const Json& old, const Json& add) {
  Json out = old.is_object() ? old : Json::object();
  if (add.is_object())
    for (const auto& [k, v] : add.items()) out[k] = v;
  return out;
}

Json updatedDefault(const Json& old, const Json& add) {
  Json out = old.is_object() ? old : Json::object();
  if (add.is_object())
    for (const auto& [k, v] : add.items()) {
      // Here null means "remove", unlike in mergedStyle: old {"a":1,"b":2} with add {"a":null}
      // gives {"b":2}, where mergedStyle would keep "a" as null.
      if (v.is_null()) out.erase(k);
      else out[k] = v;
    }
  return out;
}

// Both parts are required: an answer with a tool but no style object gives nothing, so no
// half-read default is stored.
std::optional<ToolStyle> toolStyle(const std::optional<std::string>& text) {
  auto value = EngineChannel::jsonResult(text, EngineChannel::Shape::object);
  if (!value) return std::nullopt;
  auto tool = json::str(*value, "tool");
  const Json* style = json::object(*value, "style");
  if (!tool || !style) return std::nullopt;
  return ToolStyle{*tool, *style};
}

std::vector<std::string> layerNames(const std::optional<std::string>& text) {
  if (!text) return {};
  auto value = json::parse(*text);
  if (!value || !value->is_array()) return {};
  std::vector<std::string> out;
  for (const auto& v : *value) {
    // One entry that is no string discards the whole list, so the user is not offered part of the
    // layers.
    if (!v.is_string()) return {};
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Collects the distinct layers and proposes one if the records agree: "Walls", "Walls" gives
// "Walls", while "Walls", "Doors" gives an empty name. Records without a layer are passed over and
// do not count as disagreement.
std::string startingLayer(const std::vector<const Json*>& records) {
  std::vector<std::string> found;
  for (const Json* r : records) {
    auto layer = r ? json::str(*r, "layer") : std::nullopt;
    if (layer && std::find(found.begin(), found.end(), *layer) == found.end()) found.push_back(*layer);
  }
  return found.size() == 1 ? found.front() : std::string();
}

// Strips spaces and tabs, not line breaks. For "  Walls " first is 2 and last is 6, so 5
// characters are kept; a text of blanks gives an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Walks the markups, not the selection, so "first" means first in the model's order: with markups
// a, b and selection b, a, firstType is the type of a.
SelectionFacts factsOf(const std::vector<Json>& markups, const std::vector<std::string>& selection) {
  SelectionFacts facts;
  bool first = true;
  if (selection.empty()) return facts;
  for (const auto& m : markups) {
    const std::string id = json::str(m, "id").value_or("");
    if (std::find(selection.begin(), selection.end(), id) == selection.end()) continue;
    if (first) facts.firstType = json::str(m, "type").value_or("");
    first = false;
    // One selected markup with a "group" text is enough; the others need not belong to the same
    // group.
    if (json::str(m, "group")) facts.anyGroup = true;
  }
  return facts;
}

}  // namespace quova::EditOps
