#pragma once
// List views: named arrangements of the Markups List (sort, group headers, Modified By, filter text,
// row filters, Changed Since, whole set, columns with widths). A view record is a JSON object; every
// record that is stored, applied, carried by a profile or compared first passes through `normalized`,
// which gives it exactly its known keys with their defaults.
//
// The three built-in views, the user's views stored in the settings ("listViews") beside the name of
// the view last applied ("listView"), and the pure operations on arrays of records: save, rename,
// delete, reset, merge, the difference of two views, which view the list shows, the one-line
// description, a profile's views; and the row filter's predicate.
//
// Names are matched after trimming spaces and tabs at both ends, without regard to letter case,
// canonically equivalent texts being equal.
//
// Pure functions except the storage ones, which read and write the given settings store each time
// (nothing is cached). Main thread.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::ListViews {

inline constexpr std::string_view defaultName = "Default";
inline constexpr std::string_view reviewName = "Review";
inline constexpr std::string_view takeoffName = "Take-off";
inline constexpr std::string_view storedKey = "listViews";
inline constexpr std::string_view lastNameKey = "listView";
// The longest name, in user-perceived characters.
inline constexpr std::size_t nameLength = 60;

// --- The record -----------------------------------------------------------------------------------
// The eight sort names in menu order, and their titles ("order" is "As Drawn").
const std::vector<std::string>& sorts();
const std::vector<std::string>& sortTitles();
// The title of a sort name; none for any other text.
std::optional<std::string> sortTitle(std::string_view sort);
// The eleven columns of the list with their default widths, as column entries {"id", "width"}.
const Json& defaultColumns();
// "Default", "Review" and "Take-off", normalised, in that order.
const std::vector<Json>& builtins();

// The clean record: exactly "name", "sort", "groups", "modifiedBy", "filter", "statuses", "authors",
// "sheets", "measurementsOnly", "wholeSet", "columns", and "changedSince" when it holds a readable
// time. None when the name is missing, not text or blank. Never fails otherwise: a mistyped or
// missing value takes its default; column widths are whole points from 30 to 800 (not a number: 100).
std::optional<Json> normalized(const Json& record);
// A view from a name, a sort, the measurements-only flag and (column id, width) pairs (none: the
// default columns), normalised.
Json view(std::string_view name, std::string_view sort, bool measurementsOnly,
          const std::optional<std::vector<std::pair<std::string, double>>>& columns);
// The record's "name" text, else "".
std::string name(const Json& record);
// A typed name: white space and line breaks trimmed, cut to 60 characters, spaces and tabs trimmed
// again. None when nothing is left.
std::optional<std::string> cleanName(std::optional<std::string_view> text);
// Whether two names name the same view.
bool same(std::string_view a, std::string_view b);
bool isBuiltin(std::string_view name);
// The built-in of that name, or none.
const Json* builtin(std::string_view name);
// The list's sort keys and the views' sort names: "page" is "sheet" and "modified" is "date".
std::string sharedSort(std::string_view listKey);
std::string macSort(std::string_view viewSort);
// A moment (milliseconds since 1970) as a view's "changedSince" text: UTC, whole seconds, "Z".
std::string isoOut(double millis);
// A view's time text read: an internet date-time with or without fractional seconds; none otherwise.
std::optional<double> date(std::optional<std::string_view> text);
// A text list: the text elements trimmed of spaces and tabs, blanks and other values dropped, order
// and repeats kept; its folded set (trimmed, lower-cased). Not an array: empty.
std::vector<std::string> strings(const Json& value);
std::set<std::string> set(const Json& value);

// --- Stored views ---------------------------------------------------------------------------------
// Any value as a clean array of records: dictionaries only, normalised, later repeats of a name
// dropped. Not an array: empty.
std::vector<Json> list(const Json& value);
// The views on offer: each built-in, or its stored changed copy under the built-in's own name, then
// the user's views in stored order.
std::vector<Json> effective(const std::vector<Json>& stored);
// The first view on offer with that name.
std::optional<Json> find(const std::vector<Json>& stored, std::string_view name);
// Whether a built-in has a stored changed copy.
bool isChanged(const std::vector<Json>& stored, std::string_view name);
// Stores `view` under `name` (blank: "Default"; a built-in's name in the built-in's spelling; an
// existing record's name as stored), in place of the record of that name or at the end.
std::vector<Json> save(const std::vector<Json>& stored, std::string_view name, const Json& view);
// None when refused: a blank new name, a built-in's name on either side, a new name another view
// already has, or an old name nothing stored has.
std::optional<std::vector<Json>> rename(const std::vector<Json>& stored, std::string_view oldName,
                                        std::string_view newName);
// Removes a user view (a built-in's name changes nothing); `reset` removes a built-in's changed copy
// (another name changes nothing).
std::vector<Json> deleteView(const std::vector<Json>& stored, std::string_view name);
std::vector<Json> reset(const std::vector<Json>& stored, std::string_view name);
// The incoming records, then the existing ones whose names no incoming record has.
std::vector<Json> merge(const std::vector<Json>& incoming, const std::vector<Json>& existing);
// The keys in which two views differ, in the order "sort", "groups", "modifiedBy", "filter",
// "changedSince", "statuses", "authors", "sheets", "measurementsOnly", "wholeSet" (only with a set
// open), "columns". The names take no part.
std::vector<std::string> diff(const Json& a, const Json& b, bool setOpen);
// The name of the view the list shows: the last applied one when it matches, else the first that
// does; none when none does.
std::optional<std::string> current(const std::vector<Json>& stored, const Json& arrangement,
                                   const std::optional<std::string>& last, bool setOpen);
// "By Status · grouped · 5 columns".
std::string describe(const Json& view);
// "id/width" of each column entry.
std::vector<std::string> cols(const Json& columns);
// The names of a profile's first four views, " …" when there are more; "none" without views.
std::string profileDetail(const Json& profile);

// --- The settings ---------------------------------------------------------------------------------
std::vector<Json> stored(const SettingsStore& store);
void setStored(SettingsStore& store, const std::vector<Json>& views);
std::optional<std::string> lastName(const SettingsStore& store);
void setLastName(SettingsStore& store, const std::optional<std::string>& name);
// Replaces the stored views with a profile's (or merges them in) and gives the report line; none,
// changing nothing, when the profile has no "views" array.
std::optional<std::string> applyProfile(SettingsStore& store, const Json& profile, bool merge);

// --- The row filter -------------------------------------------------------------------------------
// Whether the view filters rows by status, author, sheet or measurements.
bool hasRowFilters(const Json& view);
// Whether a markup passes the view's row filter, given its sheet label as the list shows it and
// whether it carries a measurement.
bool admits(const Json& markup, std::string_view sheet, bool measures, const Json& view);

// The row filter read once, for a pass over many markups.
class RowFilter {
 public:
  explicit RowFilter(const Json& view);
  bool active() const { return active_; }
  bool admits(const Json& markup, std::string_view sheet, bool measures) const;

 private:
  std::set<std::string> statuses_;
  std::set<std::string> authors_;
  std::set<std::string> sheets_;
  bool measurementsOnly_ = false;
  bool active_ = false;
};

}  // namespace quova::ListViews
