/*
 * Supplies the buttons of the question and turns the engine's reply into the alert's title and
 * detail. An error takes precedence over any answer, and a missing or non-object answer is read as
 * an empty object, so it ends as "no sheet numbers found".
 */
#include "core/navigation/SheetNumberDetection.hpp"

namespace quova::SheetNumberDetection {

const std::vector<std::string>& buttons() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const std::vector<std::string> both{"Detect", "Cancel"};
  return both;
}

Outcome outcome(const std::optional<Json>& answer, const std::optional<std::string>& error, long long pageCount) {
  if (error) return {"Couldn't read the title blocks", *error};
  // A named object, because `body` may refer to it until the function returns.
  const Json none = Json::object();
  const Json& body = answer && answer->is_object() ? *answer : none;
  const long long found = json::integer(body, "found").value_or(0);
  const long long changed = json::integer(body, "changed").value_or(0);
  const long long total = json::integer(body, "pages").value_or(pageCount);
  if (found > 0) {
    // With found 12, changed 1 and pages 40 the title is "Renamed 1 sheet" and the detail speaks
    // of 12 of 40 sheets.
    std::string title = changed > 0 ? "Renamed " + std::to_string(changed) + " sheet" + (changed == 1 ? "" : "s")
                                    : "Sheet names already match";
    return {title, "Found a sheet number on " + std::to_string(found) + " of " + std::to_string(total) + " sheets."};
  }
  return {"No sheet numbers found", "None of the " + std::to_string(total) +
                                        " sheets has a sheet number in the bottom-right title block area. Rename "
                                        "sheets by double-clicking them in the Sheets list."};
}

}  // namespace quova::SheetNumberDetection
