/*
 * Answers which styles, subjects, statuses and author rule hold under the firm standard by parsing
 * the stored text and walking the result. item() and toolEntry() return pointers into that parsed
 * copy, so the copy must outlive every use of them; list() and the preset queries return values of
 * their own. Tool locks all pass through lockedStyle(), and checks of typed subjects and statuses
 * through allowedBy(). An entry of the wrong shape drops out as null or nullopt on the way, which
 * callers treat as no rule. Where the standard leaves room, the user's own settings fill in, as in
 * authorRule() and statusValues().
 */
#include "core/standards/Standards.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>

#include "core/commands/ContextMenuModel.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::Standards {

namespace {

namespace K = SettingsKey;

bool lockedEntry(const Json& entry) { return json::boolean(entry, "locked") == true; }

// The locked style of the tool in the standard, or nullptr.
const Json* lockedStyle(const Json& standard, std::string_view type) {
  // The returned pointer leads into `standard`, so the caller has to keep that object alive and
  // unchanged while it uses the style.
  const Json* entry = toolEntry(type, standard);
  if (!entry || !lockedEntry(*entry)) return nullptr;
  return json::object(*entry, "style");
}

void addLockedKeys(const Json& standard, std::string_view type, std::set<std::string>& keys) {
  if (const Json* style = lockedStyle(standard, type))
    for (const auto& item : style->items()) keys.insert(item.key());
}

std::set<std::string> lockedKeysIn(const std::optional<Json>& standard, const std::vector<std::string>& types) {
  std::set<std::string> keys;
  if (!standard) return keys;
  for (const auto& type : types) addLockedKeys(*standard, type, keys);
  // Runs after the union is complete, so a "stroke" locked for one type locks "color" for the
  // whole selection.
  if (keys.contains("stroke")) keys.insert("color");
  return keys;
}

// Spaces and tabs trimmed from both ends.
std::string_view trimmedSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A record's text under the key, trimmed; the empty text when it holds none.
std::string trimmedText(const Json& record, std::string_view key) {
  const std::string* text = json::text(record, key);
  return text ? std::string(trimmedSpaces(*text)) : std::string();
}

// Whether a value may be used under a list: always without one or with a free one; else when, trimmed,
// it is empty or one of the values ignoring case ("None" is always a status).
bool allowedBy(const std::optional<List>& list, std::string_view value, bool status) {
  if (!list || list->freeText) return true;
  value = trimmedSpaces(value);
  // Clearing the field passes even under a closed list; only a typed value has to match.
  if (value.empty()) return true;
  const std::string lowered = unicode::loweredCanonical(value);
  if (status && lowered == "none") return true;
  return std::any_of(list->values.begin(), list->values.end(),
                     [&](const std::string& v) { return unicode::loweredCanonical(v) == lowered; });
}

std::string joined(const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
  return out;
}

// All or nothing: one element that isn't a dictionary empties the result, so [{...}, 3] gives no
// entries rather than one. A null array gives none either, which lets callers pass a missing item
// straight through.
std::vector<Json> dictionaries(const Json* array) {
  std::vector<Json> out;
  if (!array) return out;
  for (const auto& element : *array)
    if (!element.is_object()) return {};
  return std::vector<Json>(array->begin(), array->end());
}

}  // namespace

// --- The installed copy.

std::optional<Json> installed() {
  auto text = Settings::store().string(K::profileStandards);
  if (!text) return std::nullopt;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

void setInstalled(const std::optional<Json>& standard) {
  auto& store = Settings::store();
  std::string text;
  if (standard && standard->is_object() && !standard->empty()) {
    // nlohmann's objects keep their keys sorted, so the compact text is sorted at every level.
    text = json::containerText(*standard);
    // Only a non-empty object gets here, and its text starts with a brace, so "null" can only mean
    // that writing it failed.
    if (text == "null") {
      std::fprintf(stderr, "[standards] couldn't store the firm standard\n");
      text.clear();
    }
  }
  // Empty text stands for all three removal cases: no standard, an empty one and one that couldn't
  // be written. The name and the applied mark go with it, so they can't describe a standard that
  // is gone.
  if (text.empty()) {
    store.removeObject(K::profileStandards);
    store.removeObject(K::profileStandardsName);
    store.removeObject(K::profileStandardsApplied);
    return;
  }
  // The name and the applied mark stay as they were, and didChange isn't posted here; a caller
  // that installs another standard has to see to both.
  store.set(K::profileStandards, text);
}

std::optional<std::string> sourceName() { return Settings::store().string(K::profileStandardsName); }

void setSourceName(const std::optional<std::string>& name) {
  if (name)
    Settings::store().set(K::profileStandardsName, *name);
  else
    Settings::store().removeObject(K::profileStandardsName);
}

std::optional<Json> forExport(const std::optional<Json>& standard) {
  if (!standard || !standard->is_object() || standard->empty()) return std::nullopt;
  // Works on a copy, so the tools are taken out of the export only.
  Json copy = *standard;
  if (auto it = copy.find("toolSets"); it != copy.end() && it->is_object()) it->erase("tools");
  return copy;
}

std::optional<Json> forExport() { return forExport(installed()); }

// --- Items.

const Json* item(StandardItem which, const Json& standard) {
  return json::object(standard, StandardItems::key(which));
}

bool isLocked(StandardItem which, const std::optional<Json>& standard) {
  // The keys inside toolStyles are tool ids, so a "locked" found there would be no lock of the
  // item.
  if (which == StandardItem::toolStyles || !standard) return false;
  const Json* entry = item(which, *standard);
  return entry && lockedEntry(*entry);
}

bool isLocked(StandardItem which) { return isLocked(which, installed()); }

const Json* toolEntry(std::string_view type, const Json& standard) {
  const Json* styles = item(StandardItem::toolStyles, standard);
  return styles ? json::object(*styles, type) : nullptr;
}

std::optional<List> list(StandardItem which, const Json& standard) {
  const Json* entry = item(which, standard);
  const Json* values = entry ? json::array(*entry, "values") : nullptr;
  if (!values || values->empty()) return std::nullopt;
  List out;
  for (const auto& value : *values) {
    // One value that isn't text voids the whole list, and no list means no restriction: ["A", 3]
    // with "freeText" false still lets every subject through.
    if (!value.is_string()) return std::nullopt;
    out.values.push_back(value.get<std::string>());
  }
  out.freeText = json::boolean(*entry, "freeText").value_or(true);
  return out;
}

std::optional<List> list(StandardItem which) {
  auto standard = installed();
  return standard ? list(which, *standard) : std::nullopt;
}

// --- Texts about the standard.

std::string lockTip() {
  auto name = sourceName();
  return "Set by " + (name && !name->empty() ? *name : std::string("the firm profile"));
}

std::optional<std::string> readout() {
  if (!installed()) return std::nullopt;
  auto name = sourceName();
  return "Standards: " + (name && !name->empty() ? *name : std::string("firm profile"));
}

// --- Tool styles.

std::set<std::string> lockedKeys(std::string_view type) { return lockedKeys(std::vector<std::string>{std::string(type)}); }

std::set<std::string> lockedKeys(const std::vector<std::string>& types) {
  // Returns before the settings are read, so an empty selection costs no parse.
  if (types.empty()) return {};
  return lockedKeysIn(installed(), types);
}

std::set<OptionsBarModel::Opt> lockedOptions(const std::vector<std::string>& types) {
  std::set<OptionsBarModel::Opt> options;
  // Several keys may belong to one control, which the set lists once; a key without a control is
  // passed over.
  for (const auto& key : lockedKeys(types))
    if (auto option = OptionsBarModel::groupOfKey(key)) options.insert(*option);
  return options;
}

// Works in a fixed order: force the locked values, derive "color", then drop nulls. `standard` is
// declared outside the if because `locked` points into it.
Json enforce(std::string_view tool, Json style, bool storing) {
  if (!style.is_object()) style = Json::object();
  auto standard = installed();
  if (const Json* locked = standard ? lockedStyle(*standard, tool) : nullptr) {
    for (const auto& [key, value] : locked->items()) style[key] = value;
    auto stroke = locked->find("stroke");
    // A locked {"stroke": "#FF0000"} therefore gives "color" the same value, whatever the style
    // held. A locked "color" was already written by the loop above and wins over the stroke.
    if (stroke != locked->end() && !stroke->is_null() && !locked->contains("color")) style["color"] = *stroke;
  }
  if (storing) {
    // Comes after the forcing so that a locked null removes the user's value: {"fill": "#FFFFFF"}
    // under a locked {"fill": null} ends as {} when storing, and as {"fill": null} otherwise.
    for (auto it = style.begin(); it != style.end();) {
      if (it->is_null())
        it = style.erase(it);
      else
        ++it;
    }
  }
  return style;
}

Json filter(const Json& change, const std::vector<std::string>& types) {
  if (!change.is_object()) return Json::object();
  // These keys include the "color" that a locked "stroke" brings along, so under that lock
  // {"color": ..., "width": 2} comes back as {"width": 2}.
  const auto keys = lockedKeys(types);
  if (keys.empty()) return change;
  Json allowed = change;
  for (const auto& key : keys) allowed.erase(key);
  return allowed;
}

// --- Lists.

std::optional<std::vector<HotColour>> hotColours() {
  auto standard = installed();
  const Json* entry = standard ? item(StandardItem::hotColours, *standard) : nullptr;
  const Json* colours = entry ? json::array(*entry, "colours") : nullptr;
  std::vector<HotColour> out;
  for (const auto& colour : dictionaries(colours)) {
    auto hex = json::str(colour, "hex");
    // A dictionary without a hex costs only itself, while an element that isn't a dictionary has
    // already emptied the whole list in dictionaries().
    if (!hex) continue;
    out.push_back({json::str(colour, "name").value_or(*hex), *hex});
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<std::string> subjectValues() {
  auto subjects = list(StandardItem::subjects);
  return subjects ? subjects->values : std::vector<std::string>{};
}

std::optional<std::vector<std::string>> statusValues() {
  auto statuses = list(StandardItem::statuses);
  if (!statuses) return std::nullopt;
  // "None" is put first and skipped below, so it leads the menu wherever the list has it: a closed
  // ["Done", "None"] gives None, Done.
  std::vector<std::string> out = {"None"};
  for (const auto& value : statuses->values)
    if (value != "None") out.push_back(value);
  if (statuses->freeText) {
    // Compares exact text, case included, and looks at what has been added so far, so a custom
    // status that equals a listed one doesn't appear twice.
    auto add = [&out](const std::string& value) {
      if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
    };
    for (const auto& value : ContextMenuModel::standardStatuses()) add(value);
    for (const auto& value : Settings::store().stringArray(K::profileStatuses).value_or(std::vector<std::string>{}))
      add(value);
  }
  return out;
}

bool subjectAllowed(std::string_view subject) {
  return allowedBy(list(StandardItem::subjects), subject, false);
}

bool statusAllowed(std::string_view status) { return allowedBy(list(StandardItem::statuses), status, true); }

std::optional<std::string> refusal(const Json& before, const Json& after) {
  auto standard = installed();
  if (!standard) return std::nullopt;
  auto name = sourceName();
  const std::string source = name ? "\u201C" + *name + "\u201D" : std::string("the firm standard");
  auto check = [&](StandardItem which, std::string_view key, std::string_view title) -> std::optional<std::string> {
    const std::string was = trimmedText(before, key);
    const std::string now = trimmedText(after, key);
    // Only a changed value is judged. A record whose subject is already off the list can still
    // have its status edited, and a change of outer spaces alone isn't a change.
    if (was == now) return std::nullopt;
    auto values = list(which, *standard);
    if (allowedBy(values, now, which == StandardItem::statuses)) return std::nullopt;
    // `values` holds a list here, because allowedBy() accepts everything when there is none.
    return "\u201C" + now + "\u201D isn't on the " + std::string(title) + " list of " + source +
           ", which allows only: " + joined(values->values) + ".";
  };
  if (auto refused = check(StandardItem::subjects, "subject", "Subject")) return refused;
  return check(StandardItem::statuses, "status", "Status");
}

// --- Author.

std::string authorRule() {
  auto standard = installed();
  const Json* entry = standard ? item(StandardItem::author, *standard) : nullptr;
  auto itemRule = entry ? json::str(*entry, "rule") : std::nullopt;
  // A locked item whose "rule" isn't text can't decide, so the user's own rule applies next.
  if (itemRule && lockedEntry(*entry)) return *itemRule;
  if (auto own = Settings::store().string(K::authorRule)) return *own;
  return itemRule.value_or("fullName");
}

void setAuthorRule(const std::string& rule) {
  // Stored before the post, so that an observer which reads the rule back gets the new one.
  Settings::store().set(K::authorRule, rule);
  NotificationCenter::defaultCenter().post(Settings::didChange);
}

// Walks the UTF-8 text one code point at a time. `inPiece` marks that a piece has begun and
// `pieceDone` that it has given its initial, so "jean-luc (bob) ray" takes J, L and B, passing
// over the bracket, and stops before "ray".
std::string initials(std::string_view name) {
  std::string out;
  int found = 0;
  const char* s = name.data();
  const int32_t length = static_cast<int32_t>(name.size());
  bool inPiece = false;
  bool pieceDone = false;
  for (int32_t i = 0; i < length && found < 3;) {
    const int32_t start = i;
    UChar32 c;
    // Moves `i` past the whole code point, so `start` to `i` spans exactly its bytes; ill-formed
    // bytes give a negative `c`.
    U8_NEXT(s, i, length, c);
    if (c == ' ' || c == '-' || c == '\t') {
      inPiece = false;
      continue;
    }
    if (!inPiece) {
      inPiece = true;
      pieceDone = false;
    }
    // Has to come before the category lookup, which expects a real code point.
    if (pieceDone || c < 0) continue;
    if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) {
      out += unicode::uppered(name.substr(start, i - start));
      pieceDone = true;
      // Counts pieces and not characters, since one initial may grow when upper-cased.
      ++found;
    }
  }
  return out;
}

std::string author(std::string_view name) {
  // Any rule other than "initials", an unknown one included, leaves the name as it is.
  return authorRule() == "initials" ? initials(name) : std::string(name);
}

// --- Presets.

std::vector<Json> headerPresets() {
  auto standard = installed();
  const Json* entry = standard ? item(StandardItem::headers, *standard) : nullptr;
  std::vector<Json> out;
  // The entries are copies made by dictionaries(), so moving them out leaves the parsed standard
  // untouched.
  for (auto& preset : dictionaries(entry ? json::array(*entry, "presets") : nullptr))
    if (json::object(preset, "spec")) out.push_back(std::move(preset));
  return out;
}

std::vector<Json> legendTemplates() {
  auto standard = installed();
  const Json* entry = standard ? item(StandardItem::legends, *standard) : nullptr;
  return dictionaries(entry ? json::array(*entry, "templates") : nullptr);
}

}  // namespace quova::Standards
