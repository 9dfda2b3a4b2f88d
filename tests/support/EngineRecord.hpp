#pragma once
// What the engine of a document window was called with, when the window was made with
// QUOVA_ENGINE_RECORD set: each call as {"name": …, "args": […]}, in order.
#include "app/document/Doc.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

inline Json recordedCalls(Doc& doc) {
  std::optional<Json> calls;
  bool done = false;
  doc.evaluateJSON("window.quova.recordedCalls()", [&](std::optional<Json> v) {
    calls = std::move(v);
    done = true;
  });
  runUntil([&] { return done; });
  return calls.value_or(Json::array());
}

}  // namespace quova::test
