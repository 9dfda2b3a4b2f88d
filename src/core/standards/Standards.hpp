#pragma once
// The installed firm standard: the house rules an office hands to every seat, kept in the settings
// store as compact JSON text under "profileStandards" (keys sorted at every level), beside the name of
// the profile it came from. Every query below reads and parses that text again on each call: there is
// no cache, so a newly installed standard takes effect on the next call, and callers ask while they
// build a bar, a form or a menu, never per drawn frame.
//
// A standard is a dictionary with at most one entry per item (StandardItem.hpp), each a dictionary of
// the item's values and "locked"; only the JSON value true locks. "toolStyles" has no lock of its own:
// each of its tool entries ({"style": {...}, "locked": bool}) carries one, and an entry that is not a
// dictionary is no tool. Queries never fail: unreadable text is no standard, a malformed value counts
// as absent, and with no standard everything is unlocked and no list is given.
//
// Main thread only (the settings store itself may be read from any thread).
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"
#include "core/layout/OptionsBarModel.hpp"
#include "core/standards/StandardItem.hpp"

namespace quova::Standards {

// Posted when a standard is installed, removed or applied; "QuovaSettingsChanged" follows it.
inline constexpr std::string_view didChange = "QuovaStandardsChanged";

// --- The installed copy.

// The stored standard; none when nothing is stored or the text is not a JSON object. An empty object
// is an installed standard.
std::optional<Json> installed();
// Stores the standard as compact JSON with sorted keys. None or an empty dictionary removes the
// standard, its profile name and its applied mark; so does a standard that cannot be written as JSON
// text, which also writes "[standards] couldn't store the firm standard".
void setInstalled(const std::optional<Json>& standard);
// The name of the profile the standard came from ("profileStandardsName"); none removes it.
std::optional<std::string> sourceName();
void setSourceName(const std::optional<std::string>& name);
// The copy that goes into an exported profile: the tool-set item keeps its lock but not its tools.
// None for no standard or an empty one.
std::optional<Json> forExport(const std::optional<Json>& standard);
std::optional<Json> forExport();

// --- Items.

// The item's dictionary in the standard; nullptr when absent or not a dictionary.
const Json* item(StandardItem item, const Json& standard);
// Whether the item's "locked" is the Boolean true. Always false for toolStyles (its tools lock).
bool isLocked(StandardItem item, const std::optional<Json>& standard);
bool isLocked(StandardItem item);
// The tool's entry of the tool-styles item; nullptr when absent or not a dictionary.
const Json* toolEntry(std::string_view type, const Json& standard);

// A subject or status list: its values (texts, at least one) and whether other values may be typed
// ("freeText", true unless it is the Boolean false).
struct List {
  std::vector<std::string> values;
  bool freeText = true;
};
std::optional<List> list(StandardItem item, const Json& standard);
std::optional<List> list(StandardItem item);

// --- Texts about the standard.

// The tooltip of every locked control: "Set by " and the profile name, or "Set by the firm profile".
std::string lockTip();
// "Standards: " and the profile name (or "firm profile"); none when no standard is installed.
std::optional<std::string> readout();

// --- Tool styles.

// The style keys a locked tool entry forces (null-valued keys too); a locked "stroke" also locks
// "color". Empty when the tool's entry is missing, unlocked or has no style dictionary.
std::set<std::string> lockedKeys(std::string_view type);
// The union over several tool ids or markup types, reading the standard once.
std::set<std::string> lockedKeys(const std::vector<std::string>& types);
// The options-bar controls those keys lock (OptionsBarModel::groupOfKey); none locks the gap.
std::set<OptionsBarModel::Opt> lockedOptions(const std::vector<std::string>& types);
// The style with the tool's locked values forced into it, nulls included; a locked non-null "stroke"
// without a locked "color" also sets "color". With `storing`, keys holding null are dropped.
Json enforce(std::string_view tool, Json style, bool storing);
// The change without the keys locked for any of the types; unchanged when none is locked.
Json filter(const Json& change, const std::vector<std::string>& types);

// --- Lists.

// The standard's hot colours: each entry with a "hex" text, named by its "name" text or else by the
// hex; none when the item is missing or gives no colour. The lock plays no part.
std::optional<std::vector<HotColour>> hotColours();
// The subject list's values; empty without a list.
std::vector<std::string> subjectValues();
// The values of Status pop-ups when the standard has a status list: "None", the list's values without
// "None", and, when the list is free, the five standard statuses and the custom statuses (settings
// key "profileStatuses") not yet listed. None without a list.
std::optional<std::vector<std::string>> statusValues();
// Whether a subject (status) may be used: always without a list or with a free one; else when, with
// spaces and tabs trimmed, it is empty or one of the values ignoring case ("None" is always a status).
bool subjectAllowed(std::string_view subject);
bool statusAllowed(std::string_view status);
// Why an edit from `before` to `after` (markup records) is refused: a changed subject, then a changed
// status, that its list does not allow. None when the edit may go ahead.
std::optional<std::string> refusal(const Json& before, const Json& after);

// --- Author.

// The author rule in force: a locked author item's rule, else the user's "authorRule", else the
// unlocked item's rule, else "fullName".
std::string authorRule();
// Stores the user's rule and posts "QuovaSettingsChanged".
void setAuthorRule(const std::string& rule);
// The first letter or digit of each piece of the name (split at spaces, hyphens and tabs), upper-cased
// by the full mapping ("ß" gives "SS"), of the first three pieces that have one, joined.
std::string initials(std::string_view name);
// The name as the author rule writes it: its initials under "initials", else unchanged.
std::string author(std::string_view name);

// --- Presets.

// The header presets whose "spec" is a dictionary, whole.
std::vector<Json> headerPresets();
// The legend templates (dictionaries), whole.
std::vector<Json> legendTemplates();

}  // namespace quova::Standards
