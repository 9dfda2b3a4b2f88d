#pragma once
// The engine messages that open the document commands, read with typed look-ups: a region drawn for a
// scale ("viewport"), the two points of a known length ("calibrate") and a context-menu request
// ("context"); and the engine's refusals that the commands answer on the window ("typedLength",
// "cutout", "dynamicFill").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"

namespace quova::CommandMessages {

// The region: "rect" must be a list of numbers; the sheet is "pageIndex", else the current sheet.
std::optional<ScaleRegion> viewport(const Json& body, std::int64_t currentPage);

struct Calibration {
  std::int64_t page = 0;
  Json points = Json::array();
};
// "points" must be a list of lists of numbers; the sheet is "pageIndex", else the current sheet.
std::optional<Calibration> calibrate(const Json& body, std::int64_t currentPage);

struct ContextRequest {
  double x = 0;
  double y = 0;
  std::vector<std::string> ids;
  std::optional<std::string> text;  // present when the message carries a text
};
ContextRequest context(const Json& body);

// A length typed while drawing that the engine refused ("ok": false) beeps.
void typedLength(CommandDocument& doc, const Json& body);
// A refused cut-out beeps and, unless the window shows a dialog already, says why.
void cutout(CommandDocument& doc, const Json& body);
// A refused dynamic fill (a region the drawing's lines do not close) beeps and, unless the window shows
// a dialog already, gives the engine's reason.
void dynamicFill(CommandDocument& doc, const Json& body);

}  // namespace quova::CommandMessages
