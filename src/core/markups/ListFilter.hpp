#pragma once
// The Markups List's row filter as the Filter menu reads and changes it: the row-filter fields of the
// applied list view ("statuses", "authors", "sheets", "measurementsOnly"), the choices the menu
// offers, the This Sheet rule and the count of filters that are on. Entries keep the text and letter
// case they were chosen in; they match without regard to case and to spaces and tabs at either end.
// Under the status rule the entry "None" stands for markups without a status.
//
// Pure functions; main thread.
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::ListFilter {

inline constexpr std::string_view menu = "Filter";
inline constexpr std::string_view tip =
    "Show only some markups: by status, author or sheet, only measurements, or changed since a time";
inline constexpr std::string_view status = "Status";
inline constexpr std::string_view author = "Author";
inline constexpr std::string_view sheet = "Sheet";
inline constexpr std::string_view thisSheetTitle = "This Sheet";
inline constexpr std::string_view allSheets = "All Sheets";
inline constexpr std::string_view measurementsOnly = "Measurements Only";
inline constexpr std::string_view clear = "Clear Filters";
inline constexpr std::string_view noChoices = "None on these markups";

// The matching key of an entry: trimmed and lower-cased; under the status rule "none" is "".
std::string key(std::string_view text, bool statusRule);
bool has(const std::vector<std::string>& entries, std::string_view value, bool statusRule);
// Without the value when it is there (every entry of its key), else with it appended, trimmed.
std::vector<std::string> toggled(const std::vector<std::string>& entries, std::string_view value, bool statusRule);
// The standard statuses, then those found on the markups (a blank one as "None"), each key once.
std::vector<std::string> statusChoices(const std::vector<std::string>& standard,
                                       const std::vector<std::string>& present);
// The authors found, trimmed, each once, in the file manager's order of names.
std::vector<std::string> authorChoices(const std::vector<std::string>& present);
// This Sheet chosen: off when the sheets are exactly the current one, else the current one alone.
std::vector<std::string> thisSheet(const std::vector<std::string>& sheets, std::string_view current);
// Filters on: each non-empty list, measurements only, and a Changed Since date (0 to 5).
int count(const Json& view, bool changedSince);
// The view with its row filters off; the keys stay.
Json cleared(const Json& view);
// An array of texts under a key of the view; empty when absent or not all texts.
std::vector<std::string> entries(const Json& view, std::string_view key);

}  // namespace quova::ListFilter
