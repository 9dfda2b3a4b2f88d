#pragma once
// What a window knows of each file of its set (SetFileRows), built from the engine's 'markups' batch
// answer, and when such a model is out of date. A model of a file the engine could not read carries
// the error and is read again at the next load.
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"
#include "core/markups/SetRows.hpp"
#include "core/sets/SetOps.hpp"

namespace quova::SetModels {

// A markup the Markups List shows: anything but an "unknown" one whose "subject" is blank.
bool isListed(const Json& markup);

// The model of the file at `path` from its per-file result (`entry`: "error" and "result" with
// "pages", "markups", "columns", "revision"); `callError` is the error of the whole engine call.
SetFileRows fromResult(const std::string& path, const Json& entry, const std::optional<std::string>& callError,
                       const FileStamp& stamp);

// A file needs reading when it has no model, its model carries an error, or its modification time
// differs by more than 0.0005 s or its size differs.
bool stale(const SetFileRows* model, const FileStamp& stamp);

}  // namespace quova::SetModels
