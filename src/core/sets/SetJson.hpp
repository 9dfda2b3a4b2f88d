#pragma once
// The set's own file, "<set>/.quova/set.json": what was decided about the set as a whole (the order of
// its files, the drawing index last applied to it) and any key another version wrote, kept as it is.
// One reader for every use and one merging writer; nothing is cached, so every read sees the disk.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/SetRows.hpp"

namespace quova {
class SetsDocument;
}

namespace quova::SetOps {

// <folder>/.quova/set.json
std::filesystem::path setJSONURL(const std::filesystem::path& folder);
// The file's object; an empty object when it is missing, unreadable, not JSON or not an object.
Json readSetJSON(const std::filesystem::path& folder);
// Merges `changes` into the file (a null value removes its key), sets "version" 1 and "updated" (UTC,
// to the second) and writes it indented with sorted keys, atomically, making ".quova" when needed. A
// failed write is silent: the old file stays whole.
void updateSetJSON(const std::filesystem::path& folder, const Json& changes);
// The same with the moment of the write given (seconds since 1970).
void updateSetJSON(const std::filesystem::path& folder, const Json& changes, double now);

// The stored "index" rows when it is an array of objects with at least one; none otherwise.
std::optional<std::vector<Json>> storedIndex(const std::optional<std::filesystem::path>& folder);
// The index for a cover sheet: the stored one, else the one the engine detects on the open document
// (none without a file or its sheets, or when the engine gives no rows).
void indexForCover(SetsDocument& doc, const std::optional<std::filesystem::path>& folder, bool hasSheets,
                   std::function<void(std::optional<std::vector<Json>>)> then);

// Every sheet of every loaded set file in set order, sheets in page order: "key", "file", "name",
// "page", "label", "title" and "rev" (the sheet's, else the file's). Files without a model give none.
std::vector<Json> setSheets(const std::vector<std::filesystem::path>& files,
                            const std::map<std::string, SetFileRows>& models);

// Today's Gregorian date in local time, "yyyy-MM-dd".
std::string today();

}  // namespace quova::SetOps
