#pragma once
// Readings of the mirror's records: count keys, geometry, and the sheet rows built from the pages.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

// Listed markups per sheet index, a group counted once.
using SheetCounts = std::map<std::int64_t, std::int64_t>;

// One row of the sheet lists (sidebar and filmstrip).
struct SheetRow {
  std::int64_t index = 0;
  std::string label;  // the page's "label", or "Sheet " + (index + 1)
  std::int64_t count = 0;
  std::string scale;
  std::string title;
  std::optional<std::string> sheet;  // the sheet number read from the title block

  bool operator==(const SheetRow&) const = default;
};

struct ModelRecords {
  // "<page>|<listed>|<group>": two records with the same key count alike in the sheet counts.
  static std::string countKey(const Json& record);
  // The parts of the count key compared without building the text.
  static bool sameCountKey(const Json& a, const Json& b);
  // A record's "page", 0 when missing.
  static std::int64_t page(const Json& record);

  // The geometry object: "geometry" when it is an object, else "geometryText" parsed as an object
  // (an empty object when it does not parse to one), else an empty object.
  static Json geometry(const Json& record);
  // Puts the geometry back into object form before the record goes to the engine.
  static void restoreGeometry(Json& record);

  // width / height of a page, height / width when its rotation is an odd multiple of 90 degrees,
  // 1.5 when a side is not greater than 0.
  static double pageAspect(const Json& page);
  static std::vector<SheetRow> sheetRows(const std::vector<Json>& pages, const SheetCounts& counts);
  // Rows equal in index, label, count, scale and title, position by position (the sheet number
  // does not take part).
  static bool sameRows(const std::vector<SheetRow>& a, const std::vector<SheetRow>& b);
};

}  // namespace quova
