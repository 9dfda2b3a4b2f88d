/*
 * Holds the logic behind the standards section and its item editors, with no widgets: it turns a
 * standard into rows, texts, choices and button states, and turns edits back into JSON. An editor
 * starts from editTarget's value, reads its controls from helpers such as listStart or
 * scaleChoice, and builds the new value with the matching finishing function. withItem then puts
 * that value into the standard, where an empty object means the item is removed. Functions take
 * and return copies, so the caller must keep each result.
 */
#include "core/standards/StandardsEditor.hpp"

#include <algorithm>
#include <cstdint>

#include "core/commands/StyleCommands.hpp"
#include "core/foundation/Tool.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/doctools/HeaderFooter.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/layout/OptionsBarModel.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/shell/ProductName.hpp"
#include "core/standards/MeasureFormat.hpp"
#include "core/standards/StandardSummary.hpp"
#include "core/standards/Standards.hpp"

namespace quova::StandardsEditor {

namespace {

constexpr std::string_view kStdEditLockTip = "Locked: every seat gets this value and can't change it";
constexpr std::string_view kStdEditSetFirst = "Set a value first";
constexpr std::string_view kStdEditFallbackScale = "1/8\" = 1'-0\"";

std::string stdEditKey(StandardItem item) { return std::string(StandardItems::key(item)); }

// The dictionary under `key`, or an empty one.
Json stdEditObject(const Json& j, std::string_view key) {
  const Json* found = json::object(j, key);
  return found ? *found : Json::object();
}

// A key missing from Tool::all() gets 99, which puts it behind the known tools as long as that
// list has no more than 99 entries.
int stdEditToolPosition(std::string_view key) {
  const auto& tools = Tool::all();
  for (std::size_t i = 0; i < tools.size(); ++i)
    if (tools[i].id == key) return static_cast<int>(i);
  return 99;
}

std::string stdEditJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char may hold for bytes outside ASCII.
std::string stdEditUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// --- The section's rows.

std::vector<std::string> toolKeys(const Json& standard) {
  // Entries that aren't objects are skipped, so they get no row and aren't counted as locked.
  std::vector<std::string> keys;
  if (const Json* styles = Standards::item(StandardItem::toolStyles, standard))
    for (const auto& [key, entry] : styles->items())
      if (entry.is_object()) keys.push_back(key);
  // Known tools follow the order of Tool::all(). Unknown ones share position 99, so comparing the
  // keys gives them a fixed order too.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    const int pa = stdEditToolPosition(a), pb = stdEditToolPosition(b);
    return pa != pb ? pa < pb : a < b;
  });
  return keys;
}

// Tool styles have no row of their own: they become one row per tool, or a single noTools row.
// Group rows also carry toolStyles, only to fill the field, so test a row's kind before using its
// item.
std::vector<Row> rows(const Json& standard) {
  std::vector<Row> out;
  for (const auto& [title, items] : StandardItems::groups()) {
    out.push_back({Row::Kind::group, std::string(title), StandardItem::toolStyles});
    for (auto item : items) {
      if (item != StandardItem::toolStyles) {
        out.push_back({Row::Kind::item, "", item});
        continue;
      }
      const auto keys = toolKeys(standard);
      for (const auto& key : keys) out.push_back({Row::Kind::tool, key, StandardItem::toolStyles});
      if (keys.empty()) out.push_back({Row::Kind::noTools, "", StandardItem::toolStyles});
    }
  }
  return out;
}

bool selectable(const Row& row) { return row.kind != Row::Kind::group; }

int lockCount(const Json& standard) {
  int count = 0;
  for (auto item : StandardItems::all())
    if (Standards::isLocked(item, standard)) ++count;
  // The entry is dereferenced unchecked, which relies on toolKeys listing only keys whose entry is
  // an object. Keep the two in step.
  for (const auto& key : toolKeys(standard))
    if (json::boolean(*Standards::toolEntry(key, standard), "locked") == true) ++count;
  return count;
}

std::string profileName(const Json& profile) { return json::str(profile, "name").value_or("Profile"); }

Json standardOf(const Json& profile) { return stdEditObject(profile, "standards"); }

// The first case that fits wins: no profile, then a read error, then the state of the standard.
// The "in use here" ending is added only when the profile could be read.
std::string detailLine(const Shown& shown, bool inUse) {
  if (!shown.hasProfile) return "Select a profile";
  if (shown.readError) return "Can't be changed: " + *shown.readError;
  std::string line;
  if (!shown.standard.empty()) {
    line = "of \u201C" + shown.name + "\u201D";
    const int locked = lockCount(shown.standard);
    if (locked == 0)
      line += " \u00B7 none locked: defaults each seat may change";
    else
      line += " \u00B7 " + std::to_string(locked) + " locked: enforced on every seat, shown disabled";
  } else {
    line = "\u201C" + shown.name + "\u201D has none yet: Capture Current Defaults, or Edit\u2026 an item";
  }
  if (inUse) line += " \u00B7 in use here";
  return line;
}

// Profiles are matched by name alone, and a source name without an installed standard doesn't
// count as in use.
bool inUseHere(std::string_view name, const std::optional<Json>& installed, const std::optional<std::string>& source) {
  return installed && source && *source == name;
}

// Edit and capture work on an empty standard because they are the ways to fill it. Removing and
// applying need something in it.
bool enabled(Button button, const Shown& shown) {
  const bool writable = shown.hasProfile && !shown.readError;
  switch (button) {
    case Button::edit:
    case Button::capture:
      return writable;
    case Button::remove:
    case Button::applyToDocument:
    case Button::applyToComputer:
      return writable && !shown.standard.empty();
  }
  return false;
}

std::string titleText(const Row& row) {
  switch (row.kind) {
    case Row::Kind::group:
      return row.text;
    case Row::Kind::item:
      return std::string(StandardItems::title(row.item));
    case Row::Kind::tool: {
      // A tool this program doesn't know shows its raw key, so its row can still be read and
      // selected.
      auto tool = Tool::by(row.text);
      return tool ? tool->title : row.text;
    }
    case Row::Kind::noTools:
      return "No tool styles";
  }
  return "";
}

std::string valueText(const Row& row, const Json& standard) {
  switch (row.kind) {
    case Row::Kind::group:
      return "";
    case Row::Kind::item:
      return Standards::summary(row.item, standard);
    case Row::Kind::tool: {
      const Json* entry = Standards::toolEntry(row.text, standard);
      return Standards::styleSummary(entry ? stdEditObject(*entry, "style") : Json::object());
    }
    case Row::Kind::noTools:
      return "Edit\u2026 to set a tool's colour, width, font\u2026";
  }
  return "";
}

// An item is muted when its key is absent from the standard, even if the summary has text to show.
// Tool rows exist only for stored entries and so are never muted.
bool valueMuted(const Row& row, const Json& standard) {
  if (row.kind == Row::Kind::noTools) return true;
  return row.kind == Row::Kind::item && !standard.contains(stdEditKey(row.item));
}

Lock lock(const Row& row, const Json& standard) {
  Lock out;
  if (row.kind == Row::Kind::item) {
    out.shown = true;
    out.on = Standards::isLocked(row.item, standard);
    // An absent item has nothing to lock, except tool sets: finished() drops their entry when
    // unlocked, so absence is their normal unlocked state and the lock itself creates the entry.
    out.settable = standard.contains(stdEditKey(row.item)) || row.item == StandardItem::toolSets;
  } else if (row.kind == Row::Kind::tool) {
    out.shown = true;
    const Json* entry = Standards::toolEntry(row.text, standard);
    out.on = entry && json::boolean(*entry, "locked") == true;
    out.settable = true;
  }
  if (out.shown) out.tooltip = std::string(out.settable ? kStdEditLockTip : kStdEditSetFirst);
  return out;
}

// The nested objects are copied out, changed and written back, so other keys of the entry survive.
// A missing entry is created with just the lock; group and noTools rows return the standard
// unchanged.
Json toggled(const Json& standard, const Row& row, bool on) {
  Json out = standard.is_object() ? standard : Json::object();
  if (row.kind == Row::Kind::item) {
    const std::string key = stdEditKey(row.item);
    Json entry = stdEditObject(out, key);
    entry["locked"] = on;
    out[key] = entry;
  } else if (row.kind == Row::Kind::tool) {
    Json styles = stdEditObject(out, "toolStyles");
    Json entry = stdEditObject(styles, row.text);
    entry["locked"] = on;
    styles[row.text] = entry;
    out["toolStyles"] = styles;
  }
  return out;
}

// An empty or non-object value erases the key instead of storing a blank item. This is how an
// emptied list or unlocked tool sets leave the standard, and why their editors return an empty
// object.
Json withItem(const Json& standard, StandardItem item, const Json& value) {
  Json out = standard.is_object() ? standard : Json::object();
  if (value.is_object() && !value.empty())
    out[stdEditKey(item)] = value;
  else
    out.erase(stdEditKey(item));
  return out;
}

EditTarget editTarget(const Json& standard, const Row* selected) {
  EditTarget target;
  if (selected && selected->kind == Row::Kind::item) target.item = selected->item;
  if (selected && selected->kind == Row::Kind::tool) target.tool = selected->text;
  // The value is looked up last because it depends on the item chosen above. A tool row sets only
  // the tool and keeps the target's initial item; with no selection both keep their initial
  // values.
  target.value = stdEditObject(standard, StandardItems::key(target.item));
  return target;
}

// --- The item editor.

std::string editorTitle(StandardItem item) {
  return item == StandardItem::toolStyles ? "Tool Style" : std::string(StandardItems::title(item));
}

std::string editorSubtitle(std::string_view profileName) {
  return "Standards of \u201C" + std::string(profileName) + "\u201D";
}

std::string lockTooltip(std::string_view profileName) {
  return "Every seat gets this value and can't change it (shown disabled, \u201CSet by " + std::string(profileName) +
         "\u201D)";
}

std::string help(StandardItem item) {
  const std::string product(ProductName::display);
  switch (item) {
    case StandardItem::toolStyles:
      return "The standard sets the values you change here (\u25CF marks the tools it has one for). Locked, every "
             "seat gets them and can't change them; " +
             product + "'s defaults fill in the rest.";
    case StandardItem::hotColours:
      return "The nine swatches of the options row and the tool palette, in order. Locked, the Colour\u2026 wells "
             "are off too: only these colours.";
    case StandardItem::subjects:
      return "One per line. Properties offers them (Esc in the Subject field); with other values not allowed, a "
             "subject not in the list is refused.";
    case StandardItem::statuses:
      return "One per line. The Status popups list None, then these; with other values allowed, " + product +
             "'s five and the profile's own follow.";
    case StandardItem::scale:
      return "Sheets with no scale of their own measure at the default scale. Locked, Settings \u25B8 Default scale "
             "is off.";
    case StandardItem::measureFormats:
      return "How measurements read on scales in feet and inches, and in metric units. The default scale takes "
             "them; locked, every scale set takes them too.";
    case StandardItem::author:
      return "How each person's name (Settings \u25B8 Author name) is written into new markups and replies: "
             "\u201CTova P Wren\u201D or \u201CTPW\u201D.";
    case StandardItem::headers:
      return "Document \u25B8 Headers & Footers\u2026 offers these; locked, only these, and the zones can't be edited.";
    case StandardItem::stamps:
      return "Applying the standard puts these in the Tool Chest in place of each seat's stamps; locked, they are "
             "put back at every launch and new stamps can't be made.";
    case StandardItem::legends:
      return "Markups \u25B8 Insert Legend\u2026 offers these; locked, only these, and the title, grouping and "
             "columns can't be changed.";
    case StandardItem::toolSets:
      return "The profile's own tool sets (the Tool Chest groups it carries). Locked, they are put back at every "
             "launch, replacing sets of the same names.";
  }
  return "";
}

// Tool styles are locked tool by tool, so the lock is read from the entry of the given tool; a
// tool without an entry counts as unlocked.
bool currentLocked(StandardItem item, const Json& value, std::string_view tool) {
  if (item != StandardItem::toolStyles) return json::boolean(value, "locked") == true;
  const Json* entry = json::object(value, tool);
  return entry && json::boolean(*entry, "locked") == true;
}

// Tool styles pass through and `locked` is ignored, since withToolLock has already written each
// tool's own lock. Tool sets carry nothing but their lock here, so unlocked they become an empty
// object, which withItem removes.
Json finished(StandardItem item, Json value, bool locked) {
  if (!value.is_object()) value = Json::object();
  if (item == StandardItem::toolStyles) return value;
  if (item == StandardItem::toolSets && !locked) return Json::object();
  value["locked"] = locked;
  return value;
}

// --- Tool styles.

const std::vector<std::string>& styledTools() {
  // Built on the first call and kept for the rest of the run. Tools without any options are taken
  // out because there would be nothing to style.
  static const std::vector<std::string> tools = [] {
    std::vector<std::string> ids = Tool::markupGroup();
    ids.push_back("revcloud");
    for (const auto& id : Tool::measureGroup()) ids.push_back(id);
    std::erase_if(ids, [](const std::string& id) { return OptionsBarModel::options(id).empty(); });
    return ids;
  }();
  return tools;
}

// A tool passed in wins even if it has no entry yet. Otherwise the smallest key in plain text
// order is taken, not the first by tool position as in toolKeys: with "text" and "arrow" stored,
// "arrow" opens.
std::string firstTool(const Json& value, const std::optional<std::string>& tool) {
  if (tool) return *tool;
  std::optional<std::string> first;
  if (value.is_object())
    for (const auto& [key, entry] : value.items())
      if (entry.is_object() && (!first || key < *first)) first = key;
  return first.value_or("cloud");
}

std::string toolTitle(std::string_view tool, bool marked) {
  auto found = Tool::by(tool);
  std::string title = found ? found->title : std::string(tool);
  if (marked) title += "  \u25CF";
  return title;
}

bool hasEntry(const Json& value, std::string_view tool) { return json::object(value, tool) != nullptr; }

// The change is merged key by key: {"b": 2} over {"a": 1, "b": 1} gives {"a": 1, "b": 2}. A tool
// without an entry starts unlocked, and an existing lock is kept.
Json withStyleChange(Json value, const std::string& tool, const Json& change) {
  if (!value.is_object()) value = Json::object();
  Json entry = json::object(value, tool) ? value[tool] : Json{{"locked", false}};
  Json style = stdEditObject(entry, "style");
  if (change.is_object())
    for (const auto& [key, v] : change.items()) style[key] = v;
  entry["style"] = style;
  value[tool] = entry;
  return value;
}

// Locking a tool that has no entry creates one with an empty style, so the lock can be set before
// any value is changed.
Json withToolLock(Json value, const std::string& tool, bool on) {
  if (!value.is_object()) value = Json::object();
  Json entry = json::object(value, tool) ? value[tool] : Json{{"style", Json::object()}};
  entry["locked"] = on;
  value[tool] = entry;
  return value;
}

Json withoutTool(Json value, const std::string& tool) {
  if (value.is_object()) value.erase(tool);
  return value;
}

// The standard's own values are laid over the base style, so a key the standard doesn't set shows
// the base value. The result is for display; storing it would turn those base values into part of
// the standard.
Json shownStyle(const Json& value, std::string_view tool) {
  Json style = StyleCommands::baseStyle();
  if (const Json* entry = json::object(value, tool))
    if (const Json* own = json::object(*entry, "style"))
      for (const auto& [key, v] : own->items()) style[key] = v;
  return style;
}

// --- Hot colours.

std::vector<HotColour> wells(const Json& value) {
  std::vector<HotColour> list;
  if (const Json* colours = json::array(value, "colours")) {
    for (const auto& entry : *colours) {
      const auto hex = json::str(entry, "hex");
      // An entry without a hex is dropped and the later ones move up a place. Without a name, the
      // hex stands in for it.
      if (hex) list.push_back({json::str(entry, "name").value_or(*hex), *hex});
    }
  } else {
    list = Theme::builtInHot();
  }
  const auto& builtIn = Theme::builtInHot();
  std::vector<HotColour> out;
  // There are always wellCount wells. A list of 2 colours fills the first two, the third takes the
  // third built-in colour, and red fills any place beyond both lists.
  for (std::size_t i = 0; i < wellCount; ++i)
    out.push_back(i < list.size() ? list[i] : i < builtIn.size() ? builtIn[i] : HotColour{"", "#FF0000"});
  return out;
}

// Text that doesn't parse as a colour shows as opaque red, the same fallback wells() uses.
Colour wellColour(std::string_view hex) { return Colour::fromHex(hex).value_or(Colour{1, 0, 0, 1}); }

// Transparency is dropped before the colour is compared and stored. The name comes from a built-in
// colour of equal hex, else from the tooltip, else from the position.
Json wellEntry(const Colour& colour, std::string_view tooltip, std::size_t position) {
  const std::string hex = stdEditUpper(colour.withAlpha(1).hex());
  std::string name;
  for (const auto& c : Theme::builtInHot())
    if (stdEditUpper(c.hex) == hex) {
      name = c.name;
      break;
    }
  // A tooltip starting with '#' is skipped because wells() uses the hex as the name of an unnamed
  // colour, and that hex would no longer fit once the colour changes.
  if (name.empty() && !tooltip.empty() && tooltip.front() != '#') name = tooltip;
  if (name.empty()) name = "Colour " + std::to_string(position);
  return {{"name", name}, {"hex", hex}};
}

// --- Subject and status lists.

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  auto flush = [&] {
    auto trimmed = unicode::trimmed(current, false);
    if (!trimmed.empty()) lines.emplace_back(trimmed);
    current.clear();
  };
  // The loop header has no step because a line break takes one, two or three bytes. C2 and E2 only
  // ever start a character in UTF-8, so these tests can't match in the middle of another one.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      flush();
      // CR followed by LF is stepped over as a single break.
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    // U+0085 (C2 85), U+2028 (E2 80 A8) and U+2029 (E2 80 A9).
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      flush();
      i += 2;
      continue;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      flush();
      i += 3;
      continue;
    }
    current += text[i++];
  }
  // The last line has no break after it and would be lost without this call.
  flush();
  // Repeats are found by their lowered form, but the first spelling is kept in its place: "Door",
  // "Window", "DOOR" gives "Door", "Window".
  std::vector<std::string> out;
  std::vector<std::string> seen;
  for (auto& line : lines) {
    std::string lowered = unicode::loweredCanonical(line);
    if (std::find(seen.begin(), seen.end(), lowered) != seen.end()) continue;
    seen.push_back(std::move(lowered));
    out.push_back(std::move(line));
  }
  return out;
}

ListStart listStart(StandardItem item, const Json& value, const std::vector<std::string>& statusValues) {
  // Standards::list reads a whole standard, so the bare value is wrapped in one that holds only
  // this item.
  const Json standard = {{stdEditKey(item), value.is_object() ? value : Json::object()}};
  auto list = Standards::list(item, standard);
  if (list) return {stdEditJoined(list->values, "\n"), list->freeText};
  // With no list stored, statuses start from the values offered now and subjects from an empty
  // text. Both start with other values allowed.
  return {item == StandardItem::statuses ? stdEditJoined(statusValues, "\n") : std::string(), true};
}

Json listFinished(Json value, std::string_view text, bool freeText, bool locked) {
  const auto lines = splitList(text);
  // A text with nothing but blank lines removes the item together with its lock, since withItem
  // erases the key for an empty object.
  if (lines.empty()) return Json::object();
  if (!value.is_object()) value = Json::object();
  value["values"] = lines;
  value["freeText"] = freeText;
  value["locked"] = locked;
  return value;
}

// --- Default scale.

Choice scaleChoice(const Json& value, const std::optional<Json>& defaultScaleSetting) {
  // The standard's own scale is preferred, then the default scale setting, then the fallback. A
  // name that isn't a preset is added at the end so that it can still be shown as selected.
  Choice choice;
  for (const auto& preset : ScalePresets::all()) choice.titles.push_back(json::str(preset, "name").value_or(""));
  std::optional<std::string> wanted;
  if (const Json* scale = json::object(value, "scale")) wanted = json::str(*scale, "name");
  if (!wanted && defaultScaleSetting) wanted = json::str(*defaultScaleSetting, "name");
  const std::string title = wanted.value_or(std::string(kStdEditFallbackScale));
  auto at = std::find(choice.titles.begin(), choice.titles.end(), title);
  if (at == choice.titles.end()) {
    choice.titles.push_back(title);
    // push_back may move the vector's storage, so the iterator has to be taken again.
    at = choice.titles.end() - 1;
  }
  choice.selected = static_cast<std::size_t>(at - choice.titles.begin());
  return choice;
}

Choice depthChoice(const Json& value, std::string_view settingUnit) {
  Choice choice;
  for (const auto& unit : inspector::depthUnits()) choice.titles.push_back(unit.title);
  const auto stored = json::str(value, "volumeDepthUnit");
  const std::string wanted = stored ? *stored : std::string(settingUnit);
  auto at = std::find(choice.titles.begin(), choice.titles.end(), wanted);
  // Unlike a scale, an unknown unit isn't added to the list; the first unit is selected instead.
  choice.selected = at == choice.titles.end() ? 0 : static_cast<std::size_t>(at - choice.titles.begin());
  return choice;
}

Json scaleFinished(Json value, std::string_view scaleTitle, std::string_view depthUnit) {
  if (!value.is_object()) value = Json::object();
  // Only a preset title replaces the stored scale. The extra title that scaleChoice may append
  // matches none, so a custom scale already in the value stays as it was.
  for (const auto& preset : ScalePresets::all())
    if (json::str(preset, "name") == scaleTitle) {
      value["scale"] = preset;
      break;
    }
  value["volumeDepthUnit"] = depthUnit.empty() ? std::string("ft") : std::string(depthUnit);
  return value;
}

// --- Measurement labels.

std::vector<Precision> precisions(std::string_view display) {
  // The tag is the stored number and the title what the user reads: 16 gives 1/16" for feet and
  // inches, while for the other displays 0 gives "whole units", 1 "1 decimal" and 2 "2 decimals".
  std::vector<Precision> out;
  if (display == "ftin") {
    for (int d : MeasureFormat::fractions()) out.push_back({"1/" + std::to_string(d) + "\"", d});
    return out;
  }
  for (int n : MeasureFormat::decimals())
    out.push_back({n == 0 ? std::string("whole units") : std::to_string(n) + (n == 1 ? " decimal" : " decimals"), n});
  return out;
}

std::size_t precisionIndex(std::string_view display, std::optional<int> current) {
  // Without a stored precision each display has its own start: sixteenths for feet and inches,
  // whole units for millimetres, two decimals for the rest. A number the list lacks selects the
  // first entry.
  const int wanted = current.value_or(display == "ftin" ? 16 : display == "mm" ? 0 : 2);
  const auto list = precisions(display);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].tag == wanted) return i;
  return 0;
}

// displayIndex returns a position in this list, so a popup must be filled in this same order.
std::vector<std::string> displayKeys(bool imperial) {
  std::vector<std::string> keys;
  for (const auto& d : MeasureFormat::displays())
    if (d.imperial == imperial) keys.emplace_back(d.key);
  return keys;
}

std::size_t displayIndex(const Json& value, bool imperial) {
  const Json side = stdEditObject(value, imperial ? "imperial" : "metric");
  const auto keys = displayKeys(imperial);
  if (auto display = json::str(side, "display"))
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == *display) return i;
  // A display that is missing, unknown or from the other system selects the first one.
  return 0;
}

std::optional<int> storedPrecision(const Json& value, bool imperial) {
  const Json side = stdEditObject(value, imperial ? "imperial" : "metric");
  // A fraction in the stored number is cut off. No number gives no result, not 0, because 0 is a
  // real choice and precisionIndex needs to know when to use the display's own start.
  if (auto n = json::num(side, "precision")) return static_cast<int>(*n);
  return std::nullopt;
}

Json formatsFinished(Json value, std::string_view imperialDisplay, int imperialPrecision,
                     std::string_view metricDisplay, int metricPrecision) {
  // Both sides are replaced as a whole, so any further key inside "imperial" or "metric" is
  // dropped, while other keys of the value, such as the lock, stay.
  if (!value.is_object()) value = Json::object();
  value["imperial"] = {{"display", imperialDisplay.empty() ? "ftin" : std::string(imperialDisplay)},
                       {"precision", imperialPrecision}};
  value["metric"] = {{"display", metricDisplay.empty() ? "mm" : std::string(metricDisplay)},
                     {"precision", metricPrecision}};
  return value;
}

// --- Author.

std::size_t ruleIndex(const Json& value) { return json::str(value, "rule") == "initials" ? 1 : 0; }

Json authorFinished(Json value, std::size_t index) {
  if (!value.is_object()) value = Json::object();
  // Any index but 1 is stored as the full name, which mirrors ruleIndex: an absent or unknown rule
  // reads as 0.
  value["rule"] = index == 1 ? "initials" : "fullName";
  return value;
}

// --- Header presets and legend templates.

namespace {
std::string_view stdEditPresetsKey(StandardItem item) {
  return item == StandardItem::headers ? "presets" : "templates";
}
}  // namespace

std::vector<Json> presets(StandardItem item, const Json& value) {
  std::vector<Json> out;
  if (const Json* list = json::array(value, stdEditPresetsKey(item))) {
    // One entry that isn't an object makes the whole list count as empty, so callers can treat
    // each preset as an object.
    if (std::all_of(list->begin(), list->end(), [](const Json& p) { return p.is_object(); }))
      out.assign(list->begin(), list->end());
  }
  return out;
}

Json withPresets(StandardItem item, Json value, const std::vector<Json>& list) {
  if (!value.is_object()) value = Json::object();
  // Only the list is replaced; the lock and other keys of the value stay.
  value[std::string(stdEditPresetsKey(item))] = list;
  return value;
}

std::vector<std::string> presetTitles(const std::vector<Json>& list) {
  // This placeholder is a title without a preset behind it, so check that the list isn't empty
  // before using a selected position.
  if (list.empty()) return {"None yet"};
  std::vector<std::string> out;
  // The number in front keeps presets of the same name apart: two called "Plan" read "1. Plan" and
  // "2. Plan".
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(std::to_string(i + 1) + ". " + json::str(list[i], "name").value_or("Preset"));
  return out;
}

std::string presetNote(StandardItem item, const Json& preset) {
  std::vector<std::string> parts;
  if (item == StandardItem::headers) {
    const Json spec = stdEditObject(preset, "spec");
    for (const auto& zone : HeaderFooter::zones) {
      const auto text = json::str(spec, zone.key);
      // Empty zones are left out, so a preset with text in one zone gives a single line, and one
      // with none gives an empty note.
      if (!text || text->empty()) continue;
      std::string title = unicode::loweredCanonical(zone.title);
      parts.push_back(std::string(zone.key.starts_with("header") ? "Header " : "Footer ") + title + ": " + *text);
    }
    return stdEditJoined(parts, "\n");
  }
  if (auto title = json::str(preset, "title")) parts.push_back("Title: " + *title);
  if (auto by = json::str(preset, "groupBy")) parts.push_back("By " + *by);
  // The check comes first because reading an entry that isn't text as a string would throw. In a
  // mixed list the columns part is left out.
  if (const Json* columns = json::array(preset, "columns"))
    if (std::all_of(columns->begin(), columns->end(), [](const Json& c) { return c.is_string(); }))
      parts.push_back("Columns: " + stdEditJoined(columns->get<std::vector<std::string>>(), ", "));
  return stdEditJoined(parts, " \u00B7 ");
}

// A name that is blank after trimming becomes "Preset" and the 1-based position, so position 0
// gives "Preset 1".
std::string presetName(std::string_view typed, std::size_t position) {
  const auto trimmed = unicode::trimmed(typed, false);
  return trimmed.empty() ? "Preset " + std::to_string(position + 1) : std::string(trimmed);
}

std::optional<Json> lastUsedPreset(StandardItem item, const Json& lastUsed, std::size_t count) {
  // Settings that were never used are empty and give no preset, which tells the caller there is
  // nothing to add.
  if (!lastUsed.is_object() || lastUsed.empty()) return std::nullopt;
  const std::string number = std::to_string(count + 1);
  // The two kinds nest differently: header settings go under "spec", where presetNote looks for
  // them, while a legend's options sit beside the name. With 2 presets already there, the new one
  // is number 3.
  if (item == StandardItem::headers) return Json{{"name", "Preset " + number}, {"spec", lastUsed}};
  Json preset = lastUsed;
  preset["name"] = "Template " + number;
  return preset;
}

// The selection moves to the preset before the removed one. Position 0 stays 0, as subtracting
// from it would wrap around to a huge index.
std::size_t afterRemoval(std::size_t position) { return position == 0 ? 0 : position - 1; }

// --- Stamps.

std::string stampsNote(const Json& items, std::string_view none) {
  // Stamps without a name are left out, so `none` is also shown for a list whose stamps are all
  // unnamed.
  std::vector<std::string> names;
  if (items.is_array())
    for (const auto& item : items)
      if (auto name = json::str(item, "name")) names.push_back(*name);
  return names.empty() ? std::string(none) : stdEditJoined(names, ", ");
}

// The stamps are copied whole and in Tool Chest order; other entries are left behind.
Json stampsOf(const std::vector<Json>& toolChest) {
  Json out = Json::array();
  for (const auto& entry : toolChest)
    if (Profiles::isStamp(entry)) out.push_back(entry);
  return out;
}

}  // namespace quova::StandardsEditor
