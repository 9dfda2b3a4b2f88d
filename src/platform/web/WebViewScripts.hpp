#pragma once
// Running scripts in a given web view: a script whose result nobody waits for, and an asynchronous
// function body with named arguments whose value or error comes back on the main loop.
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova::WebViewScripts {

// Evaluates `js` with "; 0" appended; `failed` (optional) gets the error's message when it fails.
void run(WebKitWebView* view, const std::string& js, std::function<void(const std::string& error)> failed = {});

using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
// Runs `body` as an async function in the page's world with the named arguments; `done` runs on the main
// loop with the value, or with the engine's error message.
void callAsync(WebKitWebView* view, const std::string& body, const Json& arguments, AsyncDone done);

}  // namespace quova::WebViewScripts
