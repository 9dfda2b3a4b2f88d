#pragma once
// The engine messages that open the document commands, read with typed look-ups: a region drawn for a
// scale ("viewport"), the two points of a known length ("calibrate") and a context-menu request
// ("context").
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

}  // namespace quova::CommandMessages
