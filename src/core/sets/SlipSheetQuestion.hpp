#pragma once
// Slip-sheeting one document from a newer issue: the open panel's texts, the engine's sheet matching
// and what the window asks once the engine has answered (which sheets to replace, or that none match).
// Pure; the window shows the panel and the alerts.
#include <cstdint>
#include <string>
#include <variant>

#include "core/foundation/Json.hpp"

namespace quova::SlipSheetQuestion {

inline constexpr const char* panelButton = "Match Sheets";
inline constexpr const char* panelMessage =
    "Choose the newer issue. Sheets are matched by the sheet number in their title blocks.";
// The engine's sheet matching, run with the one argument "url" (the newer file's document address).
inline constexpr const char* matchBody = "return JSON.parse(await window.quova.matchSheets(url))";
inline constexpr const char* failedTitle = "Couldn't read the newer issue";
inline constexpr const char* replaceButton = "Replace";

// What the open document looks like to the question.
struct Open {
  std::int64_t pageCount = 0;
  std::int64_t pageIndex = 0;
  const Json* page = nullptr;  // the current page's record, when there is one
};

// Sheets to replace: the question and the entries handed back to the engine.
struct Replace {
  std::string title;
  std::string detail;
  Json entries = Json::array();
};
// Nothing to replace: an alert with the single button "OK".
struct NoMatch {
  std::string title;
  std::string detail;
};

// Reads the engine's match result for the newer file `fileName` (an answer that is not an object
// counts as empty; missing arrays count as empty, a missing target count is the open page count).
std::variant<Replace, NoMatch> read(const Json& result, const std::string& fileName, const Open& open);

// The engine call that replaces the entries' sheets.
std::string replaceCall(const Json& entries);

}  // namespace quova::SlipSheetQuestion
