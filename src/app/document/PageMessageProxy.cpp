/*
 * Turns what a web view's script posts to the "quova" handler into parsed JSON and passes it to a
 * callback, which for a document locks a weak pointer first. Text that does not parse is reported
 * on stderr and not delivered.
 */
#include "app/document/PageMessageProxy.hpp"

#include <jsc/jsc.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace {
struct Proxy {
  std::function<void(const Json&)> deliver;
};

void onMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto* proxy = static_cast<Proxy*>(data);
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return;
  auto body = json::parseChecked(text.get());
  if (body) proxy->deliver(*body);
  else std::fprintf(stderr, "[message] refused: %s\n", body.error().c_str());
}
}  // namespace

void PageMessageProxy::install(WebKitWebView* view, std::weak_ptr<Doc> doc) {
  install(view, [doc = std::move(doc)](const Json& body) {
    if (auto alive = doc.lock()) alive->receive(body);
  });
}

void PageMessageProxy::install(WebKitWebView* view, std::function<void(const Json& body)> deliver) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(manager, "quova", nullptr);
  // The signal connection owns this object: its destroy notify deletes it when the handler is
  // disconnected, at the latest with the manager.
  auto* proxy = new Proxy{std::move(deliver)};
  g_signal_connect_data(manager, "script-message-received::quova", G_CALLBACK(onMessage), proxy,
                        [](gpointer data, GClosure*) { delete static_cast<Proxy*>(data); },
                        GConnectFlags(0));
}

}  // namespace quova
