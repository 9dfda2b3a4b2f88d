#pragma once
// The recents list: documents and folder sets opened, newest first, and its file "recents.json". Pure
// functions that take a list and give a new one; only `missingSheetCounts` asks the file system whether
// paths exist, and `load` reads through a store. Any thread.
//
// The file is a pretty-printed JSON array with one object per entry in list order, keys sorted:
// "firstSheet", "isSet", "markups", "opened", "path", "sheets". "opened" is an RFC 3339 date-time in UTC
// with whole seconds and "Z"; absent values are left out, never written as null. Reading is all or
// nothing: a missing "path", "isSet" or "opened", a value of the wrong type or an "opened" with a
// fraction of a second makes the whole file unreadable.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/welcome/RecentItem.hpp"
#include "core/welcome/RecentsStore.hpp"

namespace quova::RecentsList {

using List = std::vector<RecentItem>;
using Instant = RecentItem::Instant;

// The most entries kept, the entries the welcome window shows (and the most whose sheet counts are
// looked up at once), and the width of a document's first-sheet thumbnail in pixels.
inline constexpr std::size_t limit = 30;
inline constexpr std::size_t shown = 12;
inline constexpr int thumbnailWidth = 200;

// The absolute path with "." and ".." resolved and no closing separator.
std::string path(const std::filesystem::path& file);
// The name stem of an entry's thumbnail: SHA-256 of the path's UTF-8 bytes, 64 lowercase hex digits.
std::string key(std::string_view path);

// "opened" as the file writes it (whole seconds, UTC, "Z"), and read back: none for anything that is
// not an internet date-time without a fraction of a second.
std::optional<std::string> formatInstant(Instant at);
std::optional<Instant> parseInstant(std::string_view text);

// The list in the file's order, or none when the bytes are not a whole valid file.
std::optional<List> decode(std::string_view bytes);
// The file's bytes; none only when an instant cannot be written (outside the years 1 to 9999).
std::optional<std::string> encode(const List& list);
// The stored list sorted newest first; none without bytes or when they do not decode.
std::optional<List> load(RecentsStore& store);

// Newest first; entries opened at the same instant keep their order.
List sorted(List list);
// Sorted, and cut to the `limit` newest.
List trimmed(List list);
// One document entry per path of the system's recent documents (most recent first), opened a minute
// apart before `now`. Neither deduplicated nor trimmed.
List seed(const std::vector<std::string>& paths, Instant now);

// Takes the entry of (path, isSet) out (a new one when there is none), drops its duplicates, applies
// `change` and appends it.
List upsert(List list, const std::string& path, bool isSet, Instant now, const std::function<void(RecentItem&)>& change);
// A document opened now: counts and first sheet of an existing entry stay.
List opened(List list, const std::string& path, Instant now);
// A set opened now with `files` files.
List openedSet(List list, const std::string& path, std::int64_t files, Instant now);
// A document that got a new path; none when no document entry has the old one. An entry at the new
// path goes; set entries are never touched.
std::optional<List> moved(List list, const std::string& from, const std::string& to);
// A set's markup total; none when there is no such set entry or it already has that count.
std::optional<List> setMarkups(List list, const std::string& path, std::int64_t markups);
// A document's counts and first sheet; none when there is no such document entry or nothing changes.
std::optional<List> model(List list, const std::string& path, std::int64_t sheets, std::int64_t markups,
                          const std::optional<std::string>& first);
// Without the entries of `item`'s path and kind.
List removing(const RecentItem& item, List list);
// Document entries whose path the table holds get its sheet count, also over one they had.
List filling(List list, const std::map<std::string, std::int64_t>& counts);
// The paths of the first `shown` document entries without a sheet count whose file exists.
std::vector<std::string> missingSheetCounts(const List& list);
// A first page record's label (or "Sheet 1"), a line feed and its title; none without a title.
std::optional<std::string> firstSheet(const Json* page);
// The document's path, then every listed set whose folder holds it at any depth, in list order.
std::vector<std::string> thumbnailTargets(const List& list, const std::string& document);

}  // namespace quova::RecentsList
