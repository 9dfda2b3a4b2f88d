/*
 * Checks how the engine's JSON answer, or its error text, becomes the title and message of the
 * alert. The answer is parsed and passed with an optional error and the window's sheet count,
 * which stands in when the answer has no page count.
 */
#include "core/navigation/SheetNumberDetection.hpp"

#include <gtest/gtest.h>

namespace quova {
namespace {

using SheetNumberDetection::Outcome;

TEST(SheetNumberDetection, TheAlertTellsWhatTheEngineFoundAndRenamed) {
  struct Case {
    const char* answer;
    Outcome outcome;
  };
  // The title depends on two counts: nothing found wins first, then nothing changed, and otherwise
  // the number renamed, with "sheet" in the singular for 1. The message uses the found count, so 5
  // found and 1 changed gives "Renamed 1 sheet" above "5 of 8".
  const Case cases[] = {
      {R"({"found": 5, "changed": 1, "pages": 8})", {"Renamed 1 sheet", "Found a sheet number on 5 of 8 sheets."}},
      {R"({"found": 4, "changed": 3, "pages": 4})", {"Renamed 3 sheets", "Found a sheet number on 4 of 4 sheets."}},
      {R"({"found": 2, "changed": 0, "pages": 3})", {"Sheet names already match", "Found a sheet number on 2 of 3 sheets."}},
      {R"({"found": 0, "changed": 0, "pages": 4})",
       {"No sheet numbers found", "None of the 4 sheets has a sheet number in the bottom-right title block area. "
                                  "Rename sheets by double-clicking them in the Sheets list."}},
      // Missing or mistyped counts: none found, none renamed, the window's own count of sheets.
      {R"({"found": "3"})", {"No sheet numbers found", "None of the 6 sheets has a sheet number in the bottom-right "
                                                       "title block area. Rename sheets by double-clicking them in the "
                                                       "Sheets list."}},
      {R"({"found": 1})", {"Sheet names already match", "Found a sheet number on 1 of 6 sheets."}},
      {"[1, 2]", {"No sheet numbers found", "None of the 6 sheets has a sheet number in the bottom-right title block "
                                            "area. Rename sheets by double-clicking them in the Sheets list."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SheetNumberDetection::outcome(Json::parse(c.answer), std::nullopt, 6), c.outcome) << c.answer;
}

// With an error there is no answer to count from, so the engine's text is shown unaltered under a
// fixed title.
TEST(SheetNumberDetection, AnEngineErrorIsToldWithItsText) {
  EXPECT_EQ(SheetNumberDetection::outcome(std::nullopt, "The document is read-only.", 3),
            (Outcome{"Couldn't read the title blocks", "The document is read-only."}));
}

}  // namespace
}  // namespace quova
