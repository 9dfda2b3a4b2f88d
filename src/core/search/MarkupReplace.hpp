#pragma once
// Replacing the searched text in the markups of the open document: the texts of the two questions and
// of the alerts, and the engine's answers read. The engine finds and replaces (in subjects, comments
// and replies) and records the change as one undo step; the search controller runs the flow.
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova::MarkupReplace {

// The engine's count: matches and the markups that hold them; `error` when the engine could not count
// (it failed, or its answer was no JSON text of a dictionary). A count that is not an integer is 0.
struct Counts {
  long long replacements = 0;
  long long markups = 0;
  std::optional<std::string> error;
};
Counts countsOf(const std::optional<Json>& value, const std::optional<std::string>& error);

// The engine's answer to a replacement: its dictionary, or {"error": the engine's text, "?" without one}.
Json resultOf(const std::optional<Json>& value, const std::optional<std::string>& error);
// The error a replace result reports, if any.
std::optional<std::string> errorOf(const Json& result);

// The first question: "Replace “DOOR” in markups", naming the file ("this file" without one) and, for
// a pattern, how the replacement inserts its groups.
std::string askTitle(const std::string& query);
std::string askText(const std::optional<std::string>& fileName, bool regex);
inline constexpr const char* kPlaceholder = "Replace with";

// No match.
std::string noMatchTitle(const std::string& query);
inline constexpr const char* kNoMatchText =
    "Replace changes subjects, comments and replies (not the drawing's text, measurements or stamps).";

// The second question: "Replace 3 matches in 2 markups?".
std::string confirmTitle(long long replacements, long long markups);
std::string confirmText(const std::string& query, const std::string& replacement);

inline constexpr const char* kCountFailed = "Couldn't count the matches";
inline constexpr const char* kReplaceFailed = "Couldn't replace in markups";
inline constexpr const char* kNoAnswer = "The drawing engine gave no result.";

}  // namespace quova::MarkupReplace
