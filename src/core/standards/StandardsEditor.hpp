#pragma once
// Editing the firm standard a settings profile carries: what the Standards section of the Manage
// Profiles window lists (group headers, one row per tool style, the items), its detail line, which
// buttons and lock boxes work, what a lock toggle and an edited item make of the standard; and, for the
// item editor sheet, the values its controls start from and the value Done hands back for each of the
// eleven items. Pure: everything is read from the dictionaries given; values of an unexpected type
// count as absent. The views in src/app/profiles only put these on screen.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"
#include "core/standards/StandardItem.hpp"

namespace quova::StandardsEditor {

// --- The section's rows.

struct Row {
  enum class Kind { group, item, tool, noTools };
  Kind kind = Kind::group;
  std::string text;  // the group's title, or the tool id of a tool row
  StandardItem item = StandardItem::toolStyles;
  friend bool operator==(const Row&, const Row&) = default;
};

// The tool ids of the standard's "toolStyles" whose entries are dictionaries: the catalogue's tools in
// catalogue order, then any other ids in text order.
std::vector<std::string> toolKeys(const Json& standard);
// The group headers with their rows: the tool rows (or "No tool styles") under "Tool styles", the
// other items under theirs.
std::vector<Row> rows(const Json& standard);
// Group headers cannot be selected.
bool selectable(const Row& row);

// The locked items plus the locked tool styles.
int lockCount(const Json& standard);

// What the section shows: a profile (or none), whether its file could be read, its name and standard.
struct Shown {
  bool hasProfile = false;
  std::optional<std::string> readError;  // the reader's sentence for a file that could not be read
  std::string name = "Profile";
  Json standard = Json::object();
};
// The profile's name as the section shows it: its "name" text, else "Profile".
std::string profileName(const Json& profile);
// The profile's standard: its "standards" dictionary, else an empty one.
Json standardOf(const Json& profile);
// The line beside the "Standards" caption; `inUse` adds " · in use here" (the installed standard came
// from a profile of this name).
std::string detailLine(const Shown& shown, bool inUse);
// Whether the installed standard came from a profile named `name`.
bool inUseHere(std::string_view name, const std::optional<Json>& installed, const std::optional<std::string>& source);

enum class Button { edit, capture, remove, applyToDocument, applyToComputer };
// Edit… and Capture need a readable profile, the others also a standard with at least one item.
bool enabled(Button button, const Shown& shown);

// The texts of a row's cells and the state of its lock box.
std::string titleText(const Row& row);
std::string valueText(const Row& row, const Json& standard);
bool valueMuted(const Row& row, const Json& standard);
struct Lock {
  bool shown = false;
  bool on = false;
  bool settable = false;  // the item has a value (always for tool sets and tool rows)
  std::string tooltip;
};
Lock lock(const Row& row, const Json& standard);
// The standard after the row's lock box was set to `on`; unchanged for rows without one.
Json toggled(const Json& standard, const Row& row, bool on);
// The standard with the item's value replaced, or without the item when the value is empty.
Json withItem(const Json& standard, StandardItem item, const Json& value);

// What Edit… opens: the item of the selected row (Tool styles for a tool row, no row or any other row),
// the chosen tool, and the item's value (all tool styles for Tool styles).
struct EditTarget {
  StandardItem item = StandardItem::toolStyles;
  std::optional<std::string> tool;
  Json value = Json::object();
};
EditTarget editTarget(const Json& standard, const Row* selected);

// --- The item editor: what every kind shares.

std::string editorTitle(StandardItem item);
std::string editorSubtitle(std::string_view profileName);
std::string lockTooltip(std::string_view profileName);
// The note under the lock box (for Tool styles, the note beside it).
std::string help(StandardItem item);
// The item's lock, or for Tool styles the chosen tool's.
bool currentLocked(StandardItem item, const Json& value, std::string_view tool);
// The value Done hands back, "locked" set for every kind but Tool styles; Tool sets left unlocked
// become empty, which removes the item.
Json finished(StandardItem item, Json value, bool locked);

// --- Tool styles.

// The tools that can carry a style: the markup tools, the revision cloud, then the measuring tools,
// each offering at least one option.
const std::vector<std::string>& styledTools();
// The tool shown first: the given one, else the value's first tool in text order, else "cloud".
std::string firstTool(const Json& value, const std::optional<std::string>& tool);
// The tool's title in the chooser, marked "  ●" when the standard has a style for it.
std::string toolTitle(std::string_view tool, bool marked);
bool hasEntry(const Json& value, std::string_view tool);
// The value after a style change of the tool: its entry (made unlocked) takes the changed keys.
Json withStyleChange(Json value, const std::string& tool, const Json& change);
// The value after the tool's lock box was set (an entry made with an empty style).
Json withToolLock(Json value, const std::string& tool, bool on);
Json withoutTool(Json value, const std::string& tool);
// The style the options column shows: the base style of a document with the entry's style over it.
Json shownStyle(const Json& value, std::string_view tool);

// --- Hot colours.

inline constexpr std::size_t wellCount = 9;
// The nine wells' colours and names: the value's colours (an entry needs a "hex" text; its name falls
// back to the hex), the built-in ones past its end or in its place when it gives none.
std::vector<HotColour> wells(const Json& value);
// A well's colour as the well shows it: the hex parsed, else red.
Colour wellColour(std::string_view hex);
// The entry Done writes for a well at `position` (from 1) showing `colour` with `tooltip`: the hex in
// upper case, named by the built-in colour of that hex, else by a tooltip that is no hex, else
// "Colour " and the position.
Json wellEntry(const Colour& colour, std::string_view tooltip, std::size_t position);

// --- Subject and status lists.

// The lines of a list: split at every kind of line break, spaces and tabs trimmed, empty lines
// dropped, and a line equal to an earlier one ignoring case dropped.
std::vector<std::string> splitList(std::string_view text);
struct ListStart {
  std::string text;
  bool freeText = true;
};
// The text and the "others allowed" box the editor opens with: the list's values, or for statuses
// without values this computer's status values (`statusValues`).
ListStart listStart(StandardItem item, const Json& value, const std::vector<std::string>& statusValues);
// The list item Done hands back: empty (the item removed) when no line is left.
Json listFinished(Json value, std::string_view text, bool freeText, bool locked);

// --- Default scale.

struct Choice {
  std::vector<std::string> titles;
  std::size_t selected = 0;
};
// The 22 presets' names, with the title to show (the value's scale, else the default scale setting's,
// else 1/8" = 1'-0") added at the end when it is no preset.
Choice scaleChoice(const Json& value, const std::optional<Json>& defaultScaleSetting);
// The depth units, on the value's unit, else the setting's; the first when neither is offered.
Choice depthChoice(const Json& value, std::string_view settingUnit);
// "scale" the preset of the chosen title (kept as it was when it is no preset) and "volumeDepthUnit".
Json scaleFinished(Json value, std::string_view scaleTitle, std::string_view depthUnit);

// --- Measurement labels.

struct Precision {
  std::string title;
  int tag = 0;
};
// The precisions offered for a display: fractions of an inch for "ftin", decimals for the others.
std::vector<Precision> precisions(std::string_view display);
// The position of the current precision, else of the display's default (16 for "ftin", 0 for "mm",
// 2 otherwise); the first when it is not offered.
std::size_t precisionIndex(std::string_view display, std::optional<int> current);
// The display keys of one side in order, and the side's stored display and precision.
std::vector<std::string> displayKeys(bool imperial);
std::size_t displayIndex(const Json& value, bool imperial);
std::optional<int> storedPrecision(const Json& value, bool imperial);
Json formatsFinished(Json value, std::string_view imperialDisplay, int imperialPrecision,
                     std::string_view metricDisplay, int metricPrecision);

// --- Author.

inline constexpr std::string_view ruleTitles[] = {"Full name", "Initials"};
std::size_t ruleIndex(const Json& value);
Json authorFinished(Json value, std::size_t ruleIndex);

// --- Header presets and legend templates.

// The presets of a headers item ("presets") or legends item ("templates") that are dictionaries.
std::vector<Json> presets(StandardItem item, const Json& value);
Json withPresets(StandardItem item, Json value, const std::vector<Json>& list);
// The chooser's titles: "1. Name" ("Preset" for one without a name), or "None yet".
std::vector<std::string> presetTitles(const std::vector<Json>& list);
// The note under a preset: its zones' texts, or a legend's title, grouping and columns.
std::string presetNote(StandardItem item, const Json& preset);
// The name a preset takes when renamed to `typed`: trimmed, else "Preset " and its position (from 1).
std::string presetName(std::string_view typed, std::size_t position);
// The preset Add Last Used appends from the settings last used on this computer; none when there are
// none.
std::optional<Json> lastUsedPreset(StandardItem item, const Json& lastUsed, std::size_t count);
// The position selected after removing the one at `position`.
std::size_t afterRemoval(std::size_t position);

// --- Stamps.

// The stamps' names joined by ", ", or `none` when there are none.
std::string stampsNote(const Json& items, std::string_view none);
// The stamps of a tool chest, whole and in order.
Json stampsOf(const std::vector<Json>& toolChest);

}  // namespace quova::StandardsEditor
