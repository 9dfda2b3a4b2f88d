#pragma once
// Link Sheet References: what the window tells the engine about the set's other files, the question
// before the engine links the references of the document's text, and the report of its counts.
// Pure; the window shows the question and the alerts.
#include <filesystem>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SheetReferences {

// The engine's linking, run with the one argument "external" (the map below).
inline constexpr const char* linkBody = "return JSON.parse(await window.quova.autoLink({ external }))";
inline constexpr const char* questionTitle = "Link sheet references?";
inline constexpr const char* linkButton = "Link";
inline constexpr const char* failedTitle = "Couldn't link";

// The set's other files by sheet number: each file's sheet key, upper-cased, with its file name, in set
// order so that a later file with the same key wins. The document's own file is left out, however its
// path is written.
Json externalMap(const std::filesystem::path& document, const std::vector<std::filesystem::path>& setFiles);

// The question's text, which names the set only when the map has files in it.
std::string questionText(const Json& external);

// The report of the engine's answer (an answer that is not an object, or counts that are not whole
// numbers, count as 0).
struct Report {
  std::string title;
  std::string detail;
};
Report report(const Json& answer);

}  // namespace quova::SheetReferences
