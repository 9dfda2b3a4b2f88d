#pragma once
// The whole set's markups as the Markups List receives them from the set loader, and the merging of
// the files' custom columns into one list of columns.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

// One file of the set.
struct SetFileRows {
  std::string path;                            // the file's full path: the key of its rows
  std::string name;                            // the file's name
  std::vector<Json> markups;                   // the file's listed markup records
  std::map<std::int64_t, std::string> labels;  // sheet index to sheet label
  std::vector<Json> columns;                   // the file's custom column definitions
  std::int64_t sheets = 0;                     // the file's number of sheets
  double mtime = 0;                            // the file's modification time (seconds since 1970) and
  std::int64_t size = 0;                       // size in bytes when it was read; 0 when unknown
  std::optional<std::string> error;            // why the engine could not read the file
  std::map<std::int64_t, std::string> titles;  // sheet index to sheet title, non-empty ones only
  std::string revision;                        // the file's revision as the engine reads it
  std::map<std::int64_t, std::string> revs;    // sheet index to the sheet's revision, non-empty ones only
};

// Every file of the set, in set order.
struct SetListData {
  std::vector<SetFileRows> files;
};

namespace SetColumns {

// One list of column definitions for the whole set: walking the files and their definitions in order,
// each definition whose "name" (trimmed, lower-cased) is not empty and not met before contributes a
// copy whose "key" is "col" and the number of definitions already taken (col0, col1, ...).
std::vector<Json> unionColumns(const std::vector<std::vector<Json>>& perFile);

// From each of a file's column keys to the key of the union definition of the same name (trimmed,
// lower-cased); a key without such a definition has no entry.
std::unordered_map<std::string, std::string> keyMap(const std::vector<Json>& from, const std::vector<Json>& to);

}  // namespace SetColumns
}  // namespace quova
