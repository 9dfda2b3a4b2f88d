#pragma once
// What a document window's engine page answers: a script's JSON answer, waited for on the main loop, and
// the calls the engine received when the window was made with QUOVA_ENGINE_RECORD set: each call as
// {"name": …, "args": […]}, in order.
#include "app/document/Doc.hpp"
#include "platform/web/WebViewScripts.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

// The JSON answer to `js`, or nothing when it gave none within `seconds`.
inline std::optional<Json> evaluate(Doc& doc, const std::string& js, double seconds = 20) {
  std::optional<Json> answer;
  bool done = false;
  doc.evaluateJSON(js, [&](std::optional<Json> value) {
    answer = std::move(value);
    done = true;
  });
  runUntil([&] { return done; }, seconds);
  return answer;
}

inline Json recordedCalls(Doc& doc) { return evaluate(doc, "window.quova.recordedCalls()").value_or(Json::array()); }

// The value an async function body with named arguments gives in any engine web view (the split view's
// second pane, say), or nothing when it failed or gave none within `seconds`.
inline std::optional<Json> callIn(WebKitWebView* web, const std::string& body, const Json& arguments = Json::object(),
                                  double seconds = 20) {
  std::optional<Json> answer;
  bool done = false;
  WebViewScripts::callAsync(web, body, arguments, [&](std::optional<Json> value, std::optional<std::string>) {
    answer = std::move(value);
    done = true;
  });
  runUntil([&] { return done; }, seconds);
  return answer;
}

}  // namespace quova::test
