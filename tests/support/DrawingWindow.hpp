#pragma once
// A document window with the real engine on a drawing, for the window tests: shown at a given size,
// and ready once the drawing's sheets and markups have been read.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/Doc.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

// Writes a drawing of `count` generated sheets to `file` (tests/support/make-sheets.mjs); whether it was made.
inline bool makeSheets(const std::filesystem::path& file, int count) {
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-sheets.mjs' " +
                           std::to_string(count) + " '" + file.string() + "' >/dev/null";
  return std::system(make.c_str()) == 0;
}

// A document window of this size, shown, opening `file`.
inline std::shared_ptr<Doc> openWindow(const std::filesystem::path& file, int width, int height) {
  auto doc = Doc::create(width, height);
  doc->window().present();
  doc->open(file);
  return doc;
}

// Whether the window's drawing of `sheets` sheets and its markups have been read within a minute.
inline bool drawingRead(Doc& doc, long long sheets = 1) {
  return runUntil([&] { return doc.pageCount() == sheets && doc.mirror().modelRev().has_value(); }, 60);
}

// The first of `markups` of this type, or none.
inline const Json* markupOfType(const std::vector<Json>& markups, std::string_view type) {
  for (const auto& m : markups)
    if (json::str(m, "type") == type) return &m;
  return nullptr;
}

// The window's markup with this id, or none.
inline const Json* markupWithId(Doc& doc, std::string_view id) {
  for (const auto& m : doc.markups())
    if (json::str(m, "id") == id) return &m;
  return nullptr;
}

// The engine call that gives sheet 1 the architectural scale 1/4" = 1'-0".
inline constexpr const char* kQuarterInchScale =
    "window.quova.setScale(0, { name: '1/4\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.25, "
    "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })";

}  // namespace quova::test
