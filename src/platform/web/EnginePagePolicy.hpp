#pragma once
// What every web view of the engine is allowed: it never leaves "quova-res://app/" (any other
// navigation is refused with "[nav] refused: <address>") and never opens windows; failed loads are
// written as "[nav] failure: <message>".
#include <webkit/webkit.h>

namespace quova::EnginePagePolicy {

void install(WebKitWebView* view);

}  // namespace quova::EnginePagePolicy
