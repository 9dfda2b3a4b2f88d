#pragma once
// Detect Sheet Numbers… of the sheets list: the question asked before the engine renames the sheets
// from the sheet numbers in their title blocks, the engine call, and the alert that tells the outcome.
// Pure functions; any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SheetNumberDetection {

// The question: its title, its text and its buttons ("Detect", then "Cancel").
inline constexpr const char* questionTitle = "Detect sheet numbers?";
inline constexpr const char* questionDetail =
    "Every sheet whose title block shows a sheet number (like A-101 or A1.01) is renamed to it, replacing names "
    "from the file and names edited by hand. Sheets without one keep their names. Save to write the names into "
    "the PDF.";
const std::vector<std::string>& buttons();

// The engine call, run as an asynchronous function body; it answers { found, changed, pages }.
inline constexpr const char* script = "return JSON.parse(await window.quova.detectSheetNumbers())";

struct Outcome {
  std::string title;
  std::string detail;
  bool operator==(const Outcome&) const = default;
};
// The alert for the engine's answer or its error. Missing counts read as 0 sheets found or renamed, and
// the total as `pageCount`.
Outcome outcome(const std::optional<Json>& answer, const std::optional<std::string>& error, long long pageCount);

}  // namespace quova::SheetNumberDetection
