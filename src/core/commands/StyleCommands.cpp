/*
 * Arms tools and applies styles by keeping per-tool overrides in memory and sending matching calls
 * to the engine. The effective style is a fixed base with the tool's overrides on top, and the
 * options bar falls back to it when no markup supplies a style. A style change passes the firm
 * standard first, then updates the overrides, the saved settings and the engine. Arming a
 * measuring tool may first bring up the scale dialog for the current sheet.
 */
#include "core/commands/StyleCommands.hpp"

#include "core/chest/ProjectTools.hpp"
#include "core/commands/SafeIndex.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/Settings.hpp"
#include "core/standards/Standards.hpp"

namespace quova {

namespace {
// `substr` from 0 clamps the length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

const Json& StyleCommands::baseStyle() {
  static const Json base = {{"stroke", "#E00000"}, {"width", 1.5},       {"opacity", 1.0},
                            {"fontSize", 12.0},    {"lineStart", "none"}, {"lineEnd", "none"}};
  return base;
}

void StyleCommands::reloadDefaults() { setToolStyles(Settings::toolDefaults()); }

// Anything but an object becomes an empty one, so that the other methods can look up and assign by
// tool id.
void StyleCommands::setToolStyles(Json styles) { toolStyles_ = styles.is_object() ? std::move(styles) : Json::object(); }

Json StyleCommands::style(std::string_view tool) const {
  Json out = baseStyle();
  if (const Json* own = json::object(toolStyles_, tool))
    for (const auto& item : own->items()) out[item.key()] = item.value();
  return out;
}

void StyleCommands::promptForScale() {
  const long long index = doc_.pageIndex();
  const Json* page = safeAt(doc_.pages(), index);
  if (!page || !page->is_object() || page->empty()) return;
  // Only an explicit false leads to the dialog. A missing "scaleSet" gives an empty optional,
  // which is unequal to false, so a sheet whose state is unknown does not prompt.
  if (json::boolean(*page, "scaleSet") != false) return;
  auto& prompted = doc_.scalePrompted();
  if (prompted.contains(index)) return;
  // The sheet is recorded before the dialog is requested, so choosing another measuring tool does
  // not ask again, even if the user cancels.
  prompted.insert(index);
  doc_.showSetScale(std::nullopt, true);
}

void StyleCommands::chooseTool(const std::string& tool, bool sticky) {
  if (startsWith(tool, "measure") || tool == "dynamicfill") promptForScale();
  // Sends just the tool's own overrides, not the merged style; a tool without any sends no style.
  if (const Json* own = json::object(toolStyles_, tool); own && !own->empty())
    doc_.engine().call("window.quova.setStyle(" + json::containerText(*own) + ")");
  doc_.engine().call("window.quova.setTool(" + engine::single(tool) + ", {sticky: " + (sticky ? "true" : "false") +
                     "})");
  doc_.focusDrawing();
}

void StyleCommands::cutOutFromArea() {
  doc_.engine().call("window.quova.setTool('cutout', {sticky: false})");
  doc_.focusDrawing();
}

bool StyleCommands::isSignature(const Json& entry) {
  if (json::str(entry, "type") != "snapshot") return false;
  const Json* preset = json::object(entry, "preset");
  auto image = preset ? json::str(*preset, "image") : std::nullopt;
  return image && startsWith(*image, "data:image/");
}

void StyleCommands::usePreset(const Json& entry) {
  auto type = json::str(entry, "type");
  // Entries come from other users' files and projects: only a tool the engine has is armed.
  if (!type || !ProjectTools::armable(entry)) return;
  // A signature goes to the document's own handling and returns before the selection is cleared or
  // a tool is armed.
  if (isSignature(entry)) {
    doc_.useSignature(entry);
    return;
  }
  if (startsWith(*type, "measure")) promptForScale();
  doc_.engine().call("window.quova.select([])");
  const Json* preset = json::member(entry, "preset");
  // A missing or null preset is sent as an empty object, so the engine receives an object in its
  // place.
  Json options = {{"preset", preset && !preset->is_null() ? *preset : Json::object()}, {"sticky", true}};
  doc_.engine().call("window.quova.setTool(" + engine::single(*type) + ", " + json::containerText(options) + ")");
  // The engine styles the tool in force: the entry's style follows the arming so that its tool draws in it.
  if (const Json* style = json::object(entry, "style")) {
    // Replaces the tool's overrides as a whole instead of merging them, and does not save them:
    // the next reloadDefaults puts the saved defaults back.
    toolStyles_[*type] = *style;
    doc_.engine().call("window.quova.setStyle(" + json::containerText(*style) + ")");
  }
}

void StyleCommands::changeStyle(const Json& changes) {
  const auto& selection = doc_.selection();
  const std::string tool = doc_.tool();
  std::vector<std::string> kinds;
  // The standard is asked about what will change: the current tool when nothing is selected, else
  // the type of each selected markup. Ids without a record or type add no kind.
  if (selection.empty()) {
    kinds.push_back(tool);
  } else {
    for (const auto& id : selection)
      if (const Json* record = doc_.markup(id))
        if (auto type = json::str(*record, "type")) kinds.push_back(*type);
  }
  Json allowed = Standards::filter(changes, kinds);
  // Nothing is stored or sent when every change is locked, or when there was none to begin with;
  // the beep is the only response.
  if (allowed.empty()) {
    doc_.beep();
    return;
  }
  // The current tool takes the changes too, even when they were made on a selection. Starting from
  // its existing overrides keeps the other keys: {"stroke": "#00AA00"} changed by {"width": 3}
  // holds both afterwards.
  Json own = json::object(toolStyles_, tool) ? toolStyles_[tool] : Json::object();
  for (const auto& item : allowed.items()) own[item.key()] = item.value();
  toolStyles_[tool] = own;
  Settings::setToolDefault(tool, own);
  if (auto stroke = json::str(allowed, "stroke")) Settings::rememberRecentColor(*stroke);
  // Sends the allowed changes alone, not the merged overrides, so properties the user did not
  // touch are not part of the edit.
  doc_.engine().call("window.quova.setStyle(" + json::containerText(allowed) + ", {edit: true})");
  if (selection.empty()) doc_.updateOptionsBar();
}

StyleCommands::OptionsBarInput StyleCommands::optionsBarInput(const std::optional<std::vector<Json>>& records) const {
  OptionsBarInput input;
  // A list that is given but empty counts as given: the selection is not consulted, and the style
  // shown is the current tool's.
  if (records) {
    for (const auto& r : *records) input.records.push_back(r);
  } else {
    for (const auto& id : doc_.selection())
      if (const Json* record = doc_.markup(id)) input.records.push_back(*record);
  }
  // The first record alone decides the style, even in a mixed selection. If it has no style
  // object, the tool's effective style is used.
  const Json* first = input.records.empty() ? nullptr : json::object(input.records[0], "style");
  input.style = first ? *first : style(doc_.tool());
  return input;
}

std::string StyleCommands::defaultDepthScript(double depth, const std::string& unit) {
  // The number is written as JSON, which keeps its precision; `std::to_string` would round to six
  // decimals.
  return "window.quova.setDefaultDepth(" + Json(depth).dump() + ", " + engine::single(unit) + ")";
}

void StyleCommands::setDefaultDepth(double depth, const std::string& unit, const std::vector<EngineChannel*>& windows) {
  Settings::setVolumeDepth(depth);
  Settings::setVolumeDepthUnit(unit);
  const std::string script = defaultDepthScript(depth, unit);
  // Null entries are skipped, so a caller may pass a window that has no engine channel. The
  // settings are already stored by then, even if the list is empty.
  for (auto* window : windows)
    if (window) window->call(script);
}

}  // namespace quova
