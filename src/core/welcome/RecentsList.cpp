/*
 * Works out new states of the recents list and converts the list to and from JSON. The editing
 * functions take a list by value and return the changed one; those returning an optional give none
 * when there is nothing to change or the input cannot be used. An entry is identified by its path
 * together with its set flag, so a document and a set with the same path are two entries. Edits
 * append at the end or change in place without sorting: the order, newest first, comes back with
 * sorted or trimmed, which Recents::save applies.
 */
#include "core/welcome/RecentsList.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "core/document/Autosave.hpp"

namespace quova::RecentsList {

namespace {

using std::chrono::floor;
using std::chrono::microseconds;
using std::chrono::seconds;

// Lets a unique_ptr drop the GLib reference. The deleter is not run for null, so a failed GLib
// call can be wrapped first and tested afterwards.
struct GDateTimeUnref {
  void operator()(GDateTime* t) const { g_date_time_unref(t); }
};
using DateTime = std::unique_ptr<GDateTime, GDateTimeUnref>;

// Reads without a bounds check, so the caller must have checked the length first. The cast matters
// because isdigit is undefined for negative char values.
bool digits(std::string_view text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+hh:mm" / "-hh:mm": the internet date-time with no fraction.
bool internetShape(std::string_view t) {
  // 19 characters of date and time plus "Z" make 20, plus an offset such as "+02:00" make 25.
  // Testing the length first keeps the fixed positions below in range.
  if (t.size() != 20 && t.size() != 25) return false;
  if (!digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2)) return false;
  if (t[10] != 'T' && t[10] != 't') return false;
  if (!digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) || t[16] != ':' || !digits(t, 17, 2)) return false;
  if (t.size() == 20) return t[19] == 'Z' || t[19] == 'z';
  return (t[19] == '+' || t[19] == '-') && digits(t, 20, 2) && t[22] == ':' && digits(t, 23, 2);
}

// An optional count: absent or null is none; anything but an integer in the 64-bit range is refused.
bool readCount(const Json& object, const char* name, std::optional<std::int64_t>& out) {
  const Json* v = json::member(object, name);
  if (!v || v->is_null()) return true;
  if (v->is_number_unsigned()) {
    // The JSON library keeps non-negative integers as unsigned, so they are tested first. A value
    // above 9223372036854775807 does not fit the signed count and is refused before the cast.
    if (v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(v->get<std::uint64_t>());
    return true;
  }
  // Refuses strings, booleans and fractions, even 12.0.
  if (!v->is_number_integer()) return false;
  out = v->get<std::int64_t>();
  return true;
}

std::optional<RecentItem> readItem(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  const std::string* path = json::text(element, "path");
  const Json* isSet = json::member(element, "isSet");
  const std::string* opened = json::text(element, "opened");
  // Path, set flag and instant are required; the counts and the first sheet may be absent or null.
  // Members with other names are ignored.
  if (!path || !isSet || !isSet->is_boolean() || !opened) return std::nullopt;
  auto at = parseInstant(*opened);
  if (!at) return std::nullopt;
  RecentItem item;
  item.path = *path;
  item.isSet = isSet->get<bool>();
  item.opened = *at;
  if (!readCount(element, "sheets", item.sheets) || !readCount(element, "markups", item.markups)) return std::nullopt;
  if (const Json* first = json::member(element, "firstSheet"); first && !first->is_null()) {
    if (!first->is_string()) return std::nullopt;
    item.firstSheet = first->get<std::string>();
  }
  return item;
}

}  // namespace

// Entries are matched by comparing path strings, so a path has to come through here before it is
// looked up or stored; otherwise two spellings of one file would become two entries.
std::string path(const std::filesystem::path& file) { return Autosave::standardized(file).string(); }

// The SHA-256 of the path as 64 hex digits. The length is passed along, so the view needs no
// terminating zero.
std::string key(std::string_view path) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(path.data()), path.size());
  std::string out(hex);
  g_free(hex);
  return out;
}

std::optional<std::string> formatInstant(Instant at) {
  // floor rounds towards the past also before 1970: half a second before the epoch becomes -1,
  // where a plain cast would give 0.
  const auto whole = floor<seconds>(at).time_since_epoch().count();
  DateTime t(g_date_time_new_from_unix_utc(static_cast<gint64>(whole)));
  // GLib gives null outside the years 1 to 9999.
  if (!t) return std::nullopt;
  // Four digits of year also before the year 1000, which "%Y" would write shorter.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", g_date_time_get_year(t.get()),
                g_date_time_get_month(t.get()), g_date_time_get_day_of_month(t.get()), g_date_time_get_hour(t.get()),
                g_date_time_get_minute(t.get()), g_date_time_get_second(t.get()));
  return std::string(text);
}

std::optional<Instant> parseInstant(std::string_view text) {
  // The two checks complement each other: GLib's parser also takes other ISO 8601 forms, such as
  // fractions or week dates, which the shape refuses, while the shape lets a month 13 through,
  // which GLib refuses.
  if (!internetShape(text)) return std::nullopt;
  // GLib needs a zero-terminated string, which a view does not promise.
  const std::string owned(text);
  DateTime t(g_date_time_new_from_iso8601(owned.c_str(), nullptr));
  if (!t) return std::nullopt;
  return Instant(seconds(g_date_time_to_unix(t.get())));
}

std::optional<List> decode(std::string_view bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  List list;
  list.reserve(parsed->size());
  for (const auto& element : *parsed) {
    auto item = readItem(element);
    // One bad entry refuses the whole list instead of being left out; Recents::items then tells
    // the store to keep the unreadable file.
    if (!item) return std::nullopt;
    list.push_back(std::move(*item));
  }
  return list;
}

std::optional<std::string> encode(const List& list) {
  Json out = Json::array();
  for (const auto& item : list) {
    auto opened = formatInstant(item.opened);
    // An instant that cannot be written gives up the whole encoding, and Recents::save then leaves
    // the file as it is.
    if (!opened) return std::nullopt;
    Json entry = Json::object();
    entry["path"] = item.path;
    entry["isSet"] = item.isSet;
    entry["opened"] = *opened;
    if (item.sheets) entry["sheets"] = *item.sheets;
    if (item.markups) entry["markups"] = *item.markups;
    if (item.firstSheet) entry["firstSheet"] = *item.firstSheet;
    out.push_back(std::move(entry));
  }
  // The replace handler puts a replacement character where a string is not valid UTF-8, as a file
  // path may be; the default handler would throw.
  return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<List> load(RecentsStore& store) {
  auto bytes = store.loadRecents();
  if (!bytes) return std::nullopt;
  auto list = decode(*bytes);
  if (!list) return std::nullopt;
  return sorted(std::move(*list));
}

List sorted(List list) {
  // A stable sort keeps entries with equal instants in their order. Ties do occur, since instants
  // read from the file have whole seconds.
  std::stable_sort(list.begin(), list.end(), [](const RecentItem& a, const RecentItem& b) { return a.opened > b.opened; });
  return list;
}

List trimmed(List list) {
  // Sorting comes before the cut, so the oldest entries are the ones dropped.
  list = sorted(std::move(list));
  if (list.size() > limit) list.resize(limit);
  return list;
}

List seed(const std::vector<std::string>& paths, Instant now) {
  List list;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    RecentItem item;
    item.path = path(paths[i]);
    // The paths arrive newest first without times, so they get invented ones a minute apart: at
    // 12:00 the first gets 11:59 and the second 11:58. Sorting then keeps their order, and a
    // document opened from now on goes above them.
    item.opened = now - seconds(60 * static_cast<long long>(i + 1));
    list.push_back(std::move(item));
  }
  return list;
}

// Copies the first matching entry, or starts a new one, then erases all matches, applies the
// change and appends the result. Details the change does not touch survive, and duplicates shrink
// to one entry.
List upsert(List list, const std::string& path, bool isSet, Instant now, const std::function<void(RecentItem&)>& change) {
  auto same = [&](const RecentItem& e) { return e.path == path && e.isSet == isSet; };
  RecentItem item;
  if (auto it = std::find_if(list.begin(), list.end(), same); it != list.end()) {
    item = *it;
  } else {
    item.path = path;
    item.isSet = isSet;
    item.opened = now;
  }
  std::erase_if(list, same);
  if (change) change(item);
  list.push_back(std::move(item));
  return list;
}

List opened(List list, const std::string& path, Instant now) {
  // Only the instant changes, so a reopened document keeps its counts and first sheet.
  return upsert(std::move(list), path, false, now, [now](RecentItem& e) { e.opened = now; });
}

List openedSet(List list, const std::string& path, std::int64_t files, Instant now) {
  return upsert(std::move(list), path, true, now, [now, files](RecentItem& e) {
    e.opened = now;
    e.sheets = files;
  });
}

std::optional<List> moved(List list, const std::string& from, const std::string& to) {
  auto it = std::find_if(list.begin(), list.end(), [&](const RecentItem& e) { return !e.isSet && e.path == from; });
  if (it == list.end()) return std::nullopt;
  // The copy has to come before the erase, which invalidates the iterator.
  RecentItem item = *it;
  list.erase(it);
  item.path = to;
  // An entry already listed at the new path gives way, so one document remains there. The moved
  // entry is out of the list at this point and cannot be erased with it. It keeps its instant, and
  // so its place by time.
  std::erase_if(list, [&](const RecentItem& e) { return !e.isSet && e.path == to; });
  list.push_back(std::move(item));
  return list;
}

std::optional<List> setMarkups(List list, const std::string& path, std::int64_t markups) {
  auto it = std::find_if(list.begin(), list.end(), [&](const RecentItem& e) { return e.isSet && e.path == path; });
  // An absent total is not equal to any number, so going from unknown to 0 is a change and is
  // recorded.
  if (it == list.end() || it->markups == markups) return std::nullopt;
  it->markups = markups;
  return list;
}

std::optional<List> model(List list, const std::string& path, std::int64_t sheets, std::int64_t markups,
                          const std::optional<std::string>& first) {
  auto it = std::find_if(list.begin(), list.end(), [&](const RecentItem& e) { return !e.isSet && e.path == path; });
  if (it == list.end()) return std::nullopt;
  if (it->sheets == sheets && it->markups == markups && it->firstSheet == first) return std::nullopt;
  it->sheets = sheets;
  it->markups = markups;
  // An absent first sheet replaces a stored one, so a title that is gone disappears from the
  // entry.
  it->firstSheet = first;
  return list;
}

List removing(const RecentItem& item, List list) {
  std::erase_if(list, [&](const RecentItem& e) { return e.path == item.path && e.isSet == item.isSet; });
  return list;
}

List filling(List list, const std::map<std::string, std::int64_t>& counts) {
  // Walks the list rather than the counts, so a count for a path that has since been removed is
  // ignored.
  for (auto& e : list)
    if (!e.isSet)
      if (auto it = counts.find(e.path); it != counts.end()) e.sheets = it->second;
  return list;
}

std::vector<std::string> missingSheetCounts(const List& list) {
  std::vector<std::string> out;
  for (const auto& e : list) {
    // The limit applies to the paths collected, not to the entries visited: sets, counted
    // documents and missing files do not use it up.
    if (out.size() >= shown) break;
    if (e.isSet || e.sheets) continue;
    std::error_code ec;
    const auto status = std::filesystem::status(e.path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) continue;
    out.push_back(e.path);
  }
  return out;
}

std::optional<std::string> firstSheet(const Json* page) {
  if (!page || !page->is_object() || page->empty()) return std::nullopt;
  const std::string* title = json::text(*page, "title");
  if (!title || title->empty()) return std::nullopt;
  const std::string* label = json::text(*page, "label");
  // The two parts are what RecentCardLayout::chip splits again. Only an absent label becomes
  // "Sheet 1"; an empty one gives "\nPlan", from which chip makes no pair.
  return (label ? *label : std::string("Sheet 1")) + "\n" + *title;
}

std::vector<std::string> thumbnailTargets(const List& list, const std::string& document) {
  // The document comes first, then each set whose folder holds it at any depth. The added slash
  // keeps a set at "/a/plans" from matching "/a/plans2/x.pdf".
  std::vector<std::string> out{document};
  for (const auto& e : list)
    if (e.isSet && document.starts_with(e.path + "/")) out.push_back(e.path);
  return out;
}

}  // namespace quova::RecentsList
