#pragma once
// The one web context of the process. The two private schemes are registered on it once; each request
// is routed to the handlers of the web view that made it. Its web views draw as the machine allows. A
// web view may share the web process of another (the tabs of one window do), which costs a document far
// less than a process of its own.
#include <webkit/webkit.h>

#include <map>
#include <optional>
#include <string>

namespace quova {

class ResourceSchemeHandler;
class DocumentSchemeHandler;
class SplitDocumentSchemeHandler;

class EngineWebContext {
 public:
  static EngineWebContext& shared();
  WebKitWebContext* context() const { return context_; }

  // A new web view of this context (a floating reference) with `manager` as its user content manager,
  // set to draw as the machine allows; with `related`, it runs in that view's web process. The way it
  // draws is fixed as it is made: changed later on a view whose web process already runs another page,
  // it brings that process down.
  WebKitWebView* makeView(WebKitUserContentManager* manager, WebKitWebView* related = nullptr) const;
  // The web process a view made by makeView runs in, as a number that names it for the process's life
  // (views made related share it); 0 for a view made elsewhere.
  static guintptr processGroup(WebKitWebView* view);
  // Asks `view` (of this context) for the page at `uri`. The load starts the view's web process when it
  // has none yet; every web process started this way (and by makeView) has the variables the web
  // processes are to see (startWebProcessesWith) and the engine's JavaScript heap options in its
  // environment, which nothing else the application starts sees.
  static void load(WebKitWebView* view, const std::string& uri);

  // Routes the schemes' requests from `view` to these handlers until the view is gone or forgotten, and
  // sets the view to draw as the machine allows (before its page is asked for).
  void attach(WebKitWebView* view, ResourceSchemeHandler* resources, DocumentSchemeHandler* documents);
  // The same for a split view's second pane, whose documents come from its own read-only handler.
  void attach(WebKitWebView* view, ResourceSchemeHandler* resources, SplitDocumentSchemeHandler* documents);
  void detach(WebKitWebView* view);

  // Web views attached from now on draw without hardware acceleration (set before the first one). The
  // choice is kept without making the context, which the first web view makes when it needs it.
  static void drawWithoutAcceleration(bool without) { withoutAcceleration_ = without; }
  static bool drawsWithoutAcceleration() { return withoutAcceleration_; }

  // WebKit's processes started from now on see the variable `name` set to `value` (nothing: as in this
  // program's environment). This program's own environment, which its other children inherit, is unchanged.
  static void startWebProcessesWith(const std::string& name, const std::optional<std::string>& value);
  // The web context is made with the variable `name` set to `value` in this program's environment, which
  // is put back right after: for what WebKit's side in this process reads once, as the context is made.
  static void makeContextWith(const std::string& name, const std::optional<std::string>& value);

 private:
  EngineWebContext();
  void prepare(WebKitWebView* view) const;
  WebKitWebContext* context_ = nullptr;
  static inline bool withoutAcceleration_ = false;
  static std::map<std::string, std::string> webProcessEnvironment();
  static inline std::map<std::string, std::string> webProcessVariables_;
  static inline std::map<std::string, std::string> contextVariables_;
};

}  // namespace quova
