#pragma once
// Receives the engine's "quova" script messages for one web view and hands each to its Doc, which it
// holds weakly: a late message after the window closed finds nothing and is dropped.
#include <webkit/webkit.h>

#include <functional>
#include <memory>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

class PageMessageProxy {
 public:
  // Registers the "quova" handler on the view's content manager; the proxy lives as long as the view.
  static void install(WebKitWebView* view, std::weak_ptr<Doc> doc);
  // The same for a web view whose messages go elsewhere first (the split view's second pane); `deliver`
  // holds what it reaches weakly.
  static void install(WebKitWebView* view, std::function<void(const Json& body)> deliver);
};

}  // namespace quova
