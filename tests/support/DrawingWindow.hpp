#pragma once
// A document window with the real engine on a drawing, for the window tests: shown at a given size,
// and ready once the drawing's sheets and markups have been read.
#include <filesystem>
#include <memory>

#include "app/document/Doc.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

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

}  // namespace quova::test
