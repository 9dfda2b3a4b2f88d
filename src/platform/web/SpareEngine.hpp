#pragma once
// One engine page kept loaded, with no document, in a running application: the next document window
// takes it instead of making a web view and loading the engine again, and another is made later, when
// the main loop is idle. Its web view is made the way a document's own is (the caller's `Start`), with a
// user content manager of its own; the page's messages wait until the document that takes it asks for
// them, so that it sees the page's "ready" as a fresh page's. A spare shares the web process a new
// document would share at the moment it is made; a document that would share another one (or none)
// does not take it. It is let go when memory runs low and when the document whose process it shares
// closes.
//
// Main thread only.
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class ResourceSchemeHandler;

class SpareEngine {
 public:
  using Deliver = std::function<void(const Json& body)>;
  // Makes an engine view sharing `related`'s web process (none: a process of its own) and asks for the
  // engine's page; `beforeLoad` runs on the view before the page is asked for.
  using Start =
      std::function<WebKitWebView*(WebKitWebView* related, const std::function<void(WebKitWebView*)>& beforeLoad)>;

  // The page's messages from the moment it was asked for: they wait until someone takes them.
  class Messages {
   public:
    // Hands the waiting messages to `deliver` in the order they came, then each later one as it comes.
    void deliverTo(Deliver deliver);
    // The page has posted "ready".
    bool ready() const { return ready_; }

   private:
    friend class SpareEngine;
    void arrived(const Json& body);
    std::vector<Json> waiting_;
    Deliver deliver_;
    bool ready_ = false;
  };

  struct Page {
    WebKitWebView* view = nullptr;  // a reference the taker now holds
    std::shared_ptr<Messages> messages;
  };

  static SpareEngine& shared();
  // Off with QUOVA_SPARE_ENGINE=0 (to measure the application without it).
  static bool enabled();

  // Makes a spare page on a later idle turn of the main loop unless one is held or on its way; `related`
  // is asked then for the view whose web process the next document would share (a null view: a process
  // of its own; nothing: no spare is wanted any more). Nothing is made for a while after memory ran low.
  using Related = std::function<std::optional<WebKitWebView*>()>;
  void prepareWhenIdle(Related related, Start start);
  // The spare page, when it runs in `related`'s web process (none: it has a process of its own); another
  // spare is let go. The taker routes the view's requests to its own handlers.
  std::optional<Page> take(WebKitWebView* related);
  // Lets the spare page go (and one waiting to be made).
  void release();
  // A document's view goes away and `staying` are left: with none left the spare goes, and when it
  // shares a web process, it goes once no view that stays runs there.
  void viewClosing(const std::vector<WebKitWebView*>& staying);
  // Memory runs low (the desktop's warning): the spare goes, and none is made for a while.
  void memoryLow();

  // The spare page held now (none while none is), and whether its page has posted "ready".
  WebKitWebView* view() const { return view_; }
  bool ready() const { return messages_ && messages_->ready(); }

 private:
  SpareEngine();
  void make();
  static void onMessage(WebKitUserContentManager*, JSCValue* value, gpointer data);
  static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);

  WebKitWebView* view_ = nullptr;
  // The web process the spare runs in, and whether it was started for it alone.
  guintptr group_ = 0;
  bool ownProcess_ = true;
  std::shared_ptr<Messages> messages_;
  std::unique_ptr<ResourceSchemeHandler> resources_;
  Related relatedFor_;
  Start start_;
  guint idle_ = 0;
  gint64 quietUntil_ = 0;
};

}  // namespace quova
