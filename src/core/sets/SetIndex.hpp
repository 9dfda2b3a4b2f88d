#pragma once
// The set's index, "<set>/.quova/set-index.json": for each file that had a model when it was written,
// its markup count, statuses, totals, sheets and the stamp (modification time and size) it was read
// at, so that a set shows every file's markup count as soon as it opens, before the engine reads any.
// The file is outside input (set folders are shared and copied): it is only read into counts that
// are used when a file's stamp still matches.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/SetRows.hpp"
#include "core/sets/SetOps.hpp"

namespace quova::SetIndex {

// The entries of an index text by their "path"; empty when the text is no JSON object. Entries
// without a text "path" are skipped; a later one replaces an earlier one of the same path.
std::map<std::string, Json> parse(std::string_view text);
// The same for the folder's index file; empty when it can't be read.
std::map<std::string, Json> read(const std::filesystem::path& folder);

// An entry's markup count when it is an integer and the entry's "mtime" (within 0.001 s) and "size"
// match the file's stamp.
std::optional<long long> freshCount(const Json& entry, const FileStamp& stamp);

// The index of `models` (the loaded files in set order) with each file's totals (as many as models,
// or fewer), written at `now` (seconds since 1970). A model with an error has no "markups", so it is
// never fresh.
Json build(const std::filesystem::path& folder, const std::vector<const SetFileRows*>& models,
           const std::vector<std::vector<Json>>& totals, double now);
// Writes the index atomically, making ".quova" when needed; false when it could not.
bool write(const std::filesystem::path& folder, const Json& index);

}  // namespace quova::SetIndex
