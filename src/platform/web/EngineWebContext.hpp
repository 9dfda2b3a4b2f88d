#pragma once
// The one web context of the process. The two private schemes are registered on it once; each request
// is routed to the handlers of the web view that made it. Its web views draw as the machine allows.
#include <webkit/webkit.h>

namespace quova {

class ResourceSchemeHandler;
class DocumentSchemeHandler;
class SplitDocumentSchemeHandler;

class EngineWebContext {
 public:
  static EngineWebContext& shared();
  WebKitWebContext* context() const { return context_; }

  // Routes the schemes' requests from `view` to these handlers until the view is gone or forgotten, and
  // sets the view to draw as the machine allows (before its page is asked for).
  void attach(WebKitWebView* view, ResourceSchemeHandler* resources, DocumentSchemeHandler* documents);
  // The same for a split view's second pane, whose documents come from its own read-only handler.
  void attach(WebKitWebView* view, ResourceSchemeHandler* resources, SplitDocumentSchemeHandler* documents);
  void detach(WebKitWebView* view);

  // Web views attached from now on draw without hardware acceleration (set before the first one).
  void drawWithoutAcceleration(bool without) { withoutAcceleration_ = without; }

 private:
  EngineWebContext();
  void prepare(WebKitWebView* view) const;
  WebKitWebContext* context_ = nullptr;
  bool withoutAcceleration_ = false;
};

}  // namespace quova
