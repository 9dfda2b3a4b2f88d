#pragma once
// Applying a firm standard to one document: the profile's custom columns the document lacks, and the
// standard's default scale (with its measurement labels) on every sheet without a scale of its own.
// What is sent is planned from the document's mirror; the sentence the user reads is built from what
// the engine answered, so a refused call is said, never reported as done. Pure; any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::Standards {

// What a document is sent: the merged column list when the profile adds columns, and the sheets
// (0-based, in order) whose page record says "scaleSet": false, each to get `scale`.
struct DocumentPlan {
  std::optional<Json> columns;  // the whole merged list, sent only when it adds any
  std::size_t columnsAdded = 0;
  std::vector<std::size_t> sheets;
  Json scale;  // the formatted default scale; null without one
  std::string scaleName;
};
DocumentPlan planDocument(const std::vector<Json>& columnDefs, const std::vector<Json>& pages, const Json& standard,
                          const std::vector<Json>& profileColumns);

// What the engine answered: an error for the columns call, and per failed sheet its index and error.
struct DocumentAnswers {
  std::optional<std::string> columnsError;
  std::vector<std::pair<std::size_t, std::string>> sheetErrors;
};
// What the engine answered the script that sent the plan ({"columnsError": text or null,
// "sheetErrors": [[index, text] ...]}): anything else, or a failed script, counts every call of the
// plan as refused with `error` (or a sentence saying the drawing didn't answer).
DocumentAnswers documentAnswers(const DocumentPlan& plan, const std::optional<Json>& value,
                                const std::optional<std::string>& error);
// "1 custom column added; 2 sheets without a scale set to 1/4\" = 1'-0\"." for what the engine did,
// followed by what it refused ("couldn't set the scale of 1 sheet: <why>"); "The document already
// follows the standard." when nothing was to be sent.
std::string documentSentence(const DocumentPlan& plan, const DocumentAnswers& answers);

}  // namespace quova::Standards
