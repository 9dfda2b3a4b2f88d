/*
 * Creates the web view that runs the engine's page, builds that page's address, and keeps a spare
 * page ready for a later document. A normal start and a spare both go through start(), which
 * prepares the view fully before loading; only the spare flag in the address differs. When a
 * document takes over a spare, the messages held for it are handed on from the main loop. Timing
 * marks are set along the way.
 */
#include "app/document/EnginePageStart.hpp"

#include <glib.h>

#include <algorithm>
#include <string>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/Tabs.hpp"
#include "core/document/ResourceFiles.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/EnginePagePolicy.hpp"
#include "platform/web/EngineWebContext.hpp"

namespace quova::EnginePageStart {

namespace {
// The moments of the engine page's load, for the start-up breakdown.
void markEnginePageLoad(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  static const char* const names[] = {"engine page load started", "engine page redirected", "engine page committed",
                                      "engine page loaded"};
  // The names stand in the order of WebKit's load events, 0 to 3, and the check keeps other values
  // from reading past the array.
  if (event >= 0 && event < 4) StartupTiming::mark(names[event]);
}
}  // namespace

// Picks the view a new one should be related to, which in WebKit lets them share a web process. It
// is the focused document's, or else the last one's in the list. The result is null when tabs are
// off, when there are no documents, or when the one picked is `self`.
WebKitWebView* relatedView(AppServices& app, const Doc* self) {
  if (!Tabs::openInTabs()) return nullptr;
  auto front = app.focusedDoc();
  if (!front && !app.docs().empty()) front = app.docs().back();
  if (front && front.get() != self) return front->web();
  return nullptr;
}

std::string pageUri(bool spare) {
  // QUOVA_ENGINE_RECORD: the engine keeps a record of the calls it receives, for tests. QUOVA_TIMING: the
  // engine's page posts the moments of its start-up.
  std::string page = std::string(ResourceFiles::base) + "viewer.html";
  std::string query;
  if (spare) query += "&spare";
  if (g_getenv("QUOVA_ENGINE_RECORD")) query += "&record";
  if (StartupTiming::enabled()) query += "&timing";
  // Each flag brings its own "&", and the first is cut off: "&spare&timing" becomes
  // "?spare&timing", and no flags leave the address bare.
  if (!query.empty()) page += "?" + query.substr(1);
  return page;
}

WebKitWebView* start(WebKitWebView* related, const std::function<void(WebKitWebView*)>& beforeLoad, bool spare) {
  auto& context = EngineWebContext::shared();
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  WebKitWebView* web = context.makeView(manager.get(), related);
  StartupTiming::mark("web view object made");
  manager.reset();
  // A new view has a floating reference. Sinking it makes it a real one, which goes to the caller
  // with the returned pointer.
  g_object_ref_sink(web);
  WebKitSettings* settings = webkit_web_view_get_settings(web);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The caller's handlers and the page policy are attached before the load is asked for, so that
  // they are in place for the page's first events.
  beforeLoad(web);
  EnginePagePolicy::install(web);
  if (StartupTiming::enabled()) g_signal_connect(web, "load-changed", G_CALLBACK(markEnginePageLoad), nullptr);
  StartupTiming::mark("web view made");
  EngineWebContext::load(web, pageUri(spare));
  StartupTiming::mark("engine page asked for");
  return web;
}

void prepareSpare(const std::shared_ptr<Doc>& doc) {
  if (!doc || !SpareEngine::enabled()) return;
  const auto& docs = doc->app().docs();
  // A document already taken out of the application's list prepares no spare.
  if (std::find(docs.begin(), docs.end(), doc) == docs.end()) return;
  SpareEngine::shared().prepareWhenIdle(
      [weak = std::weak_ptr<Doc>(doc)]() -> std::optional<WebKitWebView*> {
        // This runs later, when the document may be gone. nullopt says so, while a null view means
        // only that there is nothing to relate to. Passing no `self` below lets this document's
        // own view be chosen.
        auto alive = weak.lock();
        if (!alive) return std::nullopt;
        return relatedView(alive->app(), nullptr);
      },
      [](WebKitWebView* related, const std::function<void(WebKitWebView*)>& beforeLoad) {
        return start(related, beforeLoad, true);
      });
}

void deliverSpareMessages(const std::shared_ptr<Doc>& doc, std::shared_ptr<SpareEngine::Messages> messages) {
  StartupTiming::mark("spare engine page taken");
  // Delivery waits for a later turn of the main loop, so the caller finishes first. Default
  // priority puts it ahead of ordinary idle work.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<std::pair<std::weak_ptr<Doc>, std::shared_ptr<SpareEngine::Messages>>*>(data);
        // The document is looked up for each message, as handling one may close it; the rest are
        // then ignored.
        pending->second->deliverTo([weak = pending->first](const Json& body) {
          if (auto alive = weak.lock()) alive->receive(body);
        });
        return G_SOURCE_REMOVE;
      },
      new std::pair<std::weak_ptr<Doc>, std::shared_ptr<SpareEngine::Messages>>(doc, std::move(messages)),
      [](gpointer data) { delete static_cast<std::pair<std::weak_ptr<Doc>, std::shared_ptr<SpareEngine::Messages>>*>(data); });
}

}  // namespace quova::EnginePageStart
