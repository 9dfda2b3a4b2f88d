/*
 * Cleans, stores, compares and describes view records, and decides which markup rows a view lets
 * through. Records become canonical in `normalized`; `list` applies it to whole arrays, both when
 * the settings are read and when they are written. `effective` then lays the stored records over
 * the built-ins, and `find`, `rename` and `current` search that result. `diff` normalises both
 * sides again, so it accepts a raw arrangement as well as a stored view. The array operations
 * return new vectors, so a change lasts only once the result goes through `setStored`.
 */
#include "core/markups/ListViews.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::ListViews {

namespace {

// The result owns its characters, which `cleanName` needs because it passes in a local string.
std::string trimmedText(std::string_view text) { return std::string(unicode::trimmed(text, false)); }
// Must fold exactly as `set` does (trim, then lower-case), because `RowFilter::admits` looks up
// folded markup texts in sets built there.
std::string folded(std::string_view text) { return unicode::loweredCanonical(unicode::trimmed(text, false)); }

// The reference points into `record` or at a shared null, so it must not outlive the record. The
// null lets `strings`, `set`, `cols` and `list` treat a missing key as an empty list.
const Json& memberOrNull(const Json& record, std::string_view key) {
  static const Json none;
  const Json* m = json::member(record, key);
  return m ? *m : none;
}

// A record as an object with the given name, for comparing arrangements whatever their names.
Json named(const Json& record, std::string_view name) {
  // Anything but an object becomes an empty one, so together with the given name `normalized` can
  // still fill in the defaults.
  Json copy = record.is_object() ? record : Json::object();
  copy["name"] = std::string(name);
  return copy;
}

// Needs an element that has an "id", since `at` throws without one; `normalized` checks this
// before calling.
Json columnEntry(const Json& element) {
  Json entry = Json::object();
  entry["id"] = element.at("id");
  double width = 100;
  if (const Json* w = json::member(element, "width"); w && w->is_number()) {
    const double value = w->get<double>();
    // NaN is caught first because `clamp` would let it through and converting it to an integer is
    // undefined. Otherwise 72.5 becomes 73, 12 becomes 30 and 5000 becomes 800.
    width = std::isnan(value) ? 100 : std::clamp(std::round(value), 30.0, 800.0);
  }
  entry["width"] = static_cast<std::int64_t>(width);
  return entry;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    // The test is on the text so far, not on the position, so empty parts at the front leave no
    // separator behind.
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace

// --- The record -----------------------------------------------------------------------------------

const std::vector<std::string>& sorts() {
  // Paired by index with `sortTitles`: a sort added or moved here needs the same change there, or
  // `sortTitle` gives the wrong title or reads past the end.
  static const std::vector<std::string> names = {"order",  "subject", "sheet",    "author",
                                                 "date",   "status",  "revision", "space"};
  return names;
}

const std::vector<std::string>& sortTitles() {
  static const std::vector<std::string> titles = {"As Drawn",  "By Subject", "By Sheet",    "By Author",
                                                  "By Date",   "By Status",  "By Revision", "By Space"};
  return titles;
}

// The match is exact, letter case included, so "Status" has no title and `normalized` turns it
// into "order".
std::optional<std::string> sortTitle(std::string_view sort) {
  const auto& names = sorts();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == sort) return sortTitles()[i];
  return std::nullopt;
}

const Json& defaultColumns() {
  // `normalized` uses these entries as they are, without `columnEntry`, so their widths must
  // already be whole numbers from 30 to 800.
  static const Json columns = [] {
    const std::pair<const char*, int> entries[] = {{"subject", 150}, {"sheet", 70},   {"author", 110}, {"date", 130},
                                                   {"status", 80},   {"comments", 240}, {"replies", 60},
                                                   {"measurement", 100}, {"space", 90}, {"label", 90},
                                                   {"layer", 80}};
    Json out = Json::array();
    for (const auto& [id, width] : entries) out.push_back({{"id", id}, {"width", width}});
    return out;
  }();
  return columns;
}

const std::vector<Json>& builtins() {
  // Built on first use and never changed afterwards, which keeps the pointers from `builtin`
  // valid. The construction runs through `view` and `normalized`, so neither may call `builtins`
  // or `isBuiltin`: re-entering a static's initialisation is undefined.
  static const std::vector<Json> views = [] {
    std::vector<Json> out;
    out.push_back(view(defaultName, "order", false, std::nullopt));
    out.push_back(view(reviewName, "status", false,
                       std::vector<std::pair<std::string, double>>{
                           {"subject", 150}, {"author", 110}, {"date", 130}, {"status", 80}, {"comments", 240}}));
    out.push_back(view(takeoffName, "subject", true,
                       std::vector<std::pair<std::string, double>>{
                           {"subject", 150}, {"measurement", 100}, {"sheet", 70}, {"space", 90}}));
    return out;
  }();
  return views;
}

// Builds a fresh object instead of editing the given one, which is how unknown keys disappear. A
// new view setting has to be added here, and in `diff` if it should count as a change.
std::optional<Json> normalized(const Json& record) {
  auto cleaned = cleanName(json::str(record, "name"));
  if (!cleaned) return std::nullopt;
  Json out = Json::object();
  out["name"] = *cleaned;

  Json columns = Json::array();
  if (const Json* given = json::array(record, "columns"))
    for (const Json& element : *given) {
      const Json* id = json::member(element, "id");
      // Elements without a non-empty text id are dropped, while repeated ids are kept.
      if (id && id->is_string() && !id->get_ref<const std::string&>().empty()) columns.push_back(columnEntry(element));
    }
  // A view can't end up without columns: an empty list, or one with no usable entry, becomes the
  // default eleven.
  out["columns"] = columns.empty() ? defaultColumns() : columns;

  auto sort = json::str(record, "sort");
  out["sort"] = sort && sortTitle(*sort) ? *sort : std::string("order");
  // This is the one flag that defaults to true, so a record without "groups" shows group headers.
  out["groups"] = json::boolean(record, "groups").value_or(true);
  out["modifiedBy"] = json::boolean(record, "modifiedBy").value_or(false);
  out["measurementsOnly"] = json::boolean(record, "measurementsOnly").value_or(false);
  out["wholeSet"] = json::boolean(record, "wholeSet").value_or(false);
  out["filter"] = json::str(record, "filter").value_or("");
  // Letter case is kept here so that `describe` can show the texts as typed; folding waits until
  // `set` compares them.
  for (const char* key : {"statuses", "authors", "sheets"}) out[key] = strings(memberOrNull(record, key));
  // Writing the time back in one form lets `diff` compare plain texts: 12:00:00+02:00 and
  // 10:00:00Z on the same day both end up as the latter. An unreadable time leaves the key out.
  if (auto since = date(json::str(record, "changedSince"))) out["changedSince"] = isoOut(*since);
  return out;
}

Json view(std::string_view name, std::string_view sort, bool measurementsOnly,
          const std::optional<std::vector<std::pair<std::string, double>>>& columns) {
  Json record = {{"name", std::string(name)}, {"sort", std::string(sort)}, {"measurementsOnly", measurementsOnly}};
  if (columns) {
    Json entries = Json::array();
    for (const auto& [id, width] : *columns) entries.push_back({{"id", id}, {"width", width}});
    record["columns"] = entries;
  } else {
    record["columns"] = defaultColumns();
  }
  // A name that `cleanName` refuses gives an empty object here, not an error.
  return normalized(record).value_or(Json::object());
}

std::string name(const Json& record) { return json::str(record, "name").value_or(""); }

std::optional<std::string> cleanName(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view bare = unicode::trimmed(*text, true);
  if (bare.empty()) return std::nullopt;
  std::string cut = unicode::firstCharacters(bare, nameLength);
  // The cut can leave a blank at the end: if the 60th character is a space, the name ends up with
  // 59. It can't become empty, because the text already starts with a visible character.
  return trimmedText(cut);
}

bool same(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

const Json* builtin(std::string_view name) {
  // The parameter hides the function `name` in this scope, hence the qualified call.
  for (const Json& view : builtins())
    if (same(ListViews::name(view), name)) return &view;
  return nullptr;
}

bool isBuiltin(std::string_view name) { return builtin(name) != nullptr; }

// Other texts pass through unchecked; an unknown sort is only replaced once the record reaches
// `normalized`.
std::string sharedSort(std::string_view listKey) {
  if (listKey == "page") return "sheet";
  if (listKey == "modified") return "date";
  return std::string(listKey);
}

std::string macSort(std::string_view viewSort) {
  if (viewSort == "sheet") return "page";
  if (viewSort == "date") return "modified";
  return std::string(viewSort);
}

std::string isoOut(double millis) { return unicode::internetTimeText(millis); }

std::optional<double> date(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return unicode::parseInternetTime(*text);
}

std::vector<std::string> strings(const Json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  for (const Json& element : value) {
    if (!element.is_string()) continue;
    std::string text = trimmedText(element.get_ref<const std::string&>());
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

// `strings` has already dropped blanks, so the empty text is never in the result. `RowFilter`
// relies on this to give the empty text a meaning of its own.
std::set<std::string> set(const Json& value) {
  std::set<std::string> out;
  for (const auto& text : strings(value)) out.insert(unicode::loweredCanonical(text));
  return out;
}

// --- Stored views ---------------------------------------------------------------------------------

std::vector<Json> list(const Json& value) {
  std::vector<Json> out;
  if (!value.is_array()) return out;
  for (const Json& element : value) {
    if (!element.is_object()) continue;
    auto record = normalized(element);
    if (!record) continue;
    const std::string n = name(*record);
    // Names are compared after cleaning, so the first of "Walls" and " walls " stays, and two long
    // names that agree in their first 60 characters also count as one.
    if (std::any_of(out.begin(), out.end(), [&](const Json& taken) { return same(name(taken), n); })) continue;
    out.push_back(std::move(*record));
  }
  return out;
}

// The built-ins come first in their fixed order wherever their changed copies are stored, which
// also decides which view `current` finds first.
std::vector<Json> effective(const std::vector<Json>& stored) {
  std::vector<Json> out;
  for (const Json& builtIn : builtins()) {
    const std::string n = name(builtIn);
    auto changed = std::find_if(stored.begin(), stored.end(), [&](const Json& v) { return same(name(v), n); });
    if (changed == stored.end()) {
      out.push_back(builtIn);
    } else {
      Json copy = *changed;
      // Restores the built-in's spelling, so a copy stored as "review" is still offered as
      // "Review".
      copy["name"] = n;
      out.push_back(std::move(copy));
    }
  }
  for (const Json& v : stored)
    if (!isBuiltin(name(v))) out.push_back(v);
  return out;
}

std::optional<Json> find(const std::vector<Json>& stored, std::string_view wanted) {
  // `effective` returns a temporary vector that lives until the loop ends, so the match can be
  // moved out instead of copied.
  for (Json& v : effective(stored))
    if (same(name(v), wanted)) return std::move(v);
  return std::nullopt;
}

bool isChanged(const std::vector<Json>& stored, std::string_view wanted) {
  return isBuiltin(wanted) &&
         std::any_of(stored.begin(), stored.end(), [&](const Json& v) { return same(name(v), wanted); });
}

std::vector<Json> save(const std::vector<Json>& stored, std::string_view given, const Json& view) {
  // A blank name therefore saves a changed copy of "Default".
  std::string n = cleanName(given).value_or(std::string(defaultName));
  if (const Json* b = builtin(n)) n = name(*b);
  std::vector<Json> out = stored;
  for (Json& record : out)
    if (same(name(record), n)) {
      // The record keeps its place and its stored spelling: saving as "site a" over "Site A"
      // updates "Site A".
      if (auto clean = normalized(named(view, name(record)))) record = std::move(*clean);
      return out;
    }
  if (auto clean = normalized(named(view, n))) out.push_back(std::move(*clean));
  return out;
}

std::optional<std::vector<Json>> rename(const std::vector<Json>& stored, std::string_view oldName,
                                        std::string_view newName) {
  auto cleaned = cleanName(newName);
  if (!cleaned) return std::nullopt;
  if (isBuiltin(oldName) || isBuiltin(*cleaned)) return std::nullopt;
  // Searches the views on offer, but skips the one being renamed, so changing only the case,
  // "walls" to "Walls", is allowed.
  for (const Json& v : effective(stored))
    if (same(name(v), *cleaned) && !same(name(v), oldName)) return std::nullopt;
  std::vector<Json> out = stored;
  for (Json& record : out)
    if (same(name(record), oldName)) {
      // The other keys stay untouched, and `cleaned` has already been through the name rules, so
      // the record isn't normalised again.
      record["name"] = *cleaned;
      return out;
    }
  return std::nullopt;
}

std::vector<Json> deleteView(const std::vector<Json>& stored, std::string_view wanted) {
  if (isBuiltin(wanted)) return stored;
  std::vector<Json> out;
  for (const Json& v : stored)
    if (!same(name(v), wanted)) out.push_back(v);
  return out;
}

// The counterpart of `deleteView`, with the test on built-ins reversed. Once the changed copy is
// gone, `effective` offers the original again.
std::vector<Json> reset(const std::vector<Json>& stored, std::string_view wanted) {
  if (!isBuiltin(wanted)) return stored;
  std::vector<Json> out;
  for (const Json& v : stored)
    if (!same(name(v), wanted)) out.push_back(v);
  return out;
}

std::vector<Json> merge(const std::vector<Json>& incoming, const std::vector<Json>& existing) {
  std::vector<Json> out = incoming;
  for (const Json& v : existing) {
    const std::string n = name(v);
    // On a shared name the incoming record wins. Putting the incoming records first also matters
    // to `list`, which keeps the first of two equal names.
    if (std::none_of(incoming.begin(), incoming.end(), [&](const Json& in) { return same(name(in), n); }))
      out.push_back(v);
  }
  return out;
}

std::vector<std::string> diff(const Json& a, const Json& b, bool setOpen) {
  // Both sides get the same placeholder name, so a nameless arrangement isn't refused.
  const Json x = normalized(named(a, "x")).value_or(Json::object());
  const Json y = normalized(named(b, "x")).value_or(Json::object());
  std::vector<std::string> out;
  auto text = [](const Json& v, const char* key) { return json::str(v, key).value_or(""); };
  auto flag = [](const Json& v, const char* key) { return json::boolean(v, key).value_or(false); };
  if (text(x, "sort") != text(y, "sort")) out.push_back("sort");
  if (flag(x, "groups") != flag(y, "groups")) out.push_back("groups");
  if (flag(x, "modifiedBy") != flag(y, "modifiedBy")) out.push_back("modifiedBy");
  if (trimmedText(text(x, "filter")) != trimmedText(text(y, "filter"))) out.push_back("filter");
  if (json::str(x, "changedSince") != json::str(y, "changedSince")) out.push_back("changedSince");
  // Compared as folded sets, so order, repeats and case don't count: ["Bob", "amy"] equals ["AMY",
  // "bob "].
  for (const char* key : {"statuses", "authors", "sheets"})
    if (set(memberOrNull(x, key)) != set(memberOrNull(y, key))) out.push_back(key);
  if (flag(x, "measurementsOnly") != flag(y, "measurementsOnly")) out.push_back("measurementsOnly");
  if (setOpen && flag(x, "wholeSet") != flag(y, "wholeSet")) out.push_back("wholeSet");
  // Compared as ordered lists, so moving a column or changing its width by one point is a
  // difference.
  if (cols(memberOrNull(x, "columns")) != cols(memberOrNull(y, "columns"))) out.push_back("columns");
  return out;
}

std::optional<std::string> current(const std::vector<Json>& stored, const Json& arrangement,
                                   const std::optional<std::string>& last, bool setOpen) {
  const auto views = effective(stored);
  // Several views can hold the same arrangement, so the last applied one is tried first; otherwise
  // the list would show the name of whichever comes first.
  if (last)
    for (const Json& v : views)
      if (same(name(v), *last)) {
        if (diff(arrangement, v, setOpen).empty()) return name(v);
        break;
      }
  for (const Json& v : views)
    if (diff(arrangement, v, setOpen).empty()) return name(v);
  return std::nullopt;
}

std::string describe(const Json& view) {
  std::vector<std::string> parts;
  const auto sort = json::str(view, "sort");
  const auto title = sort ? sortTitle(*sort) : std::nullopt;
  parts.push_back(title.value_or("As Drawn"));
  // The view may not be normalised: a missing "groups" compares unequal to false and so counts as
  // on, as in `normalized`. The flags below compare with true, so they count as off when missing.
  if (title && *sort != "order" && *sort != "date" && json::boolean(view, "groups") != false)
    parts.push_back("grouped");
  if (json::boolean(view, "measurementsOnly") == true) parts.push_back("measurements only");
  auto listed = [&](const char* key, const char* lead) {
    auto values = strings(memberOrNull(view, key));
    if (!values.empty()) parts.push_back(lead + joined(values, ", "));
  };
  listed("statuses", "status ");
  listed("authors", "by ");
  listed("sheets", "sheets ");
  std::string filter = trimmedText(json::str(view, "filter").value_or(""));
  if (!filter.empty()) parts.push_back("\u201C" + filter + "\u201D");
  if (auto since = date(json::str(view, "changedSince")))
    parts.push_back("changed since " + unicode::dateText(*since, unicode::DateStyle::mediumDate));
  if (json::boolean(view, "modifiedBy") == true) parts.push_back("modified by");
  if (json::boolean(view, "wholeSet") == true) parts.push_back("Whole Set");
  const Json* columns = json::array(view, "columns");
  const std::size_t count = columns ? columns->size() : 0;
  parts.push_back(std::to_string(count) + " column" + (count == 1 ? "" : "s"));
  return joined(parts, " \u00B7 ");
}

std::vector<std::string> cols(const Json& columns) {
  std::vector<std::string> out;
  if (!columns.is_array()) return out;
  for (const Json& entry : columns) {
    // One entry that isn't an object empties the whole result, not just its own place.
    if (!entry.is_object()) return {};
    std::string width;
    if (const Json* w = json::member(entry, "width"); w && w->is_number()) {
      const double value = w->get<double>();
      // A whole number prints without decimals however it is stored: 150 and 150.0 both give
      // "author/150", while 72.5 gives "author/72.5". A missing width gives "author/".
      width = (std::isfinite(value) && value == std::floor(value)) ? std::to_string(static_cast<std::int64_t>(value))
                                                                   : w->dump();
    }
    out.push_back(json::str(entry, "id").value_or("") + "/" + width);
  }
  return out;
}

std::string profileDetail(const Json& profile) {
  // Going through `list` means that unusable or repeated views are neither named nor counted
  // towards the ellipsis.
  const auto views = list(memberOrNull(profile, "views"));
  if (views.empty()) return "none";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < views.size() && i < 4; ++i) names.push_back(name(views[i]));
  return joined(names, ", ") + (views.size() >= 5 ? " \u2026" : "");
}

// --- The settings ---------------------------------------------------------------------------------

std::vector<Json> stored(const SettingsStore& store) { return list(store.array(storedKey).value_or(Json())); }

void setStored(SettingsStore& store, const std::vector<Json>& views) {
  Json clean = Json::array();
  for (auto& v : list(Json(views))) clean.push_back(std::move(v));
  // If no property-list form can be made, an empty array is stored in place of the earlier views.
  store.set(storedKey, Settings::plistSafe(clean).value_or(Json::array()));
}

std::optional<std::string> lastName(const SettingsStore& store) {
  auto text = store.string(lastNameKey);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

void setLastName(SettingsStore& store, const std::optional<std::string>& name) {
  // No name is stored as the empty text, which `lastName` reads back as none.
  store.set(lastNameKey, Json(name.value_or("")));
}

std::optional<std::string> applyProfile(SettingsStore& store, const Json& profile, bool merging) {
  const Json* views = json::array(profile, "views");
  if (!views) return std::nullopt;
  const auto clean = list(*views);
  const auto result = merging ? merge(clean, stored(store)) : clean;
  setStored(store, result);
  // After a merge the store is read again, so the report counts all the views now saved, not just
  // the profile's.
  const std::size_t n = merging ? stored(store).size() : clean.size();
  const std::string count = std::to_string(n) + " view" + (n == 1 ? "" : "s");
  return merging ? "Markups List views merged: " + count + " saved now."
                 : "Markups List views replaced: " + count + ".";
}

// --- The row filter -------------------------------------------------------------------------------

RowFilter::RowFilter(const Json& view) {
  statuses_ = set(memberOrNull(view, "statuses"));
  // "none" becomes the empty text, which `admits` also uses for a markup whose status is missing
  // or reads "None", so one entry matches them all.
  if (statuses_.erase("none")) statuses_.insert("");
  authors_ = set(memberOrNull(view, "authors"));
  sheets_ = set(memberOrNull(view, "sheets"));
  measurementsOnly_ = json::boolean(view, "measurementsOnly") == true;
  // Filter text, "changedSince" and "wholeSet" play no part here, so a view with only those is not
  // active.
  active_ = !statuses_.empty() || !authors_.empty() || !sheets_.empty() || measurementsOnly_;
}

// An empty set sets no condition, and the conditions that are set must all hold. A markup without
// an author fails any author filter, since the empty text is never in that set.
bool RowFilter::admits(const Json& markup, std::string_view sheet, bool measures) const {
  if (!statuses_.empty()) {
    std::string status = folded(json::str(markup, "status").value_or(""));
    if (status == "none") status.clear();
    if (!statuses_.contains(status)) return false;
  }
  if (!authors_.empty() && !authors_.contains(folded(json::str(markup, "author").value_or("")))) return false;
  // A sheet matches by its label or by its page number counted from 1: "3" admits a markup with
  // "page" 2 even if the label reads "A-101". A missing "page" counts as the first.
  if (!sheets_.empty() && !sheets_.contains(folded(sheet)) &&
      !sheets_.contains(std::to_string(json::integer(markup, "page").value_or(0) + 1)))
    return false;
  return !measurementsOnly_ || measures;
}

bool hasRowFilters(const Json& view) { return RowFilter(view).active(); }

// Builds the filter's sets again on each call, so a loop over markups should hold one `RowFilter`
// instead.
bool admits(const Json& markup, std::string_view sheet, bool measures, const Json& view) {
  return RowFilter(view).admits(markup, sheet, measures);
}

}  // namespace quova::ListViews
