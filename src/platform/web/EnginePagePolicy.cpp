/*
 * Connects two stateless handlers to a web view: one settles policy decisions by comparing the
 * address with the resource base, the other logs failed loads.
 */
#include "platform/web/EnginePagePolicy.hpp"

#include <cstdio>
#include <string>

#include "core/document/EngineText.hpp"
#include "core/document/ResourceFiles.hpp"

namespace quova::EnginePagePolicy {

namespace {
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Response decisions are left to WebKit's default handling by returning FALSE; the cast below
  // holds only for navigation actions.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* raw = webkit_uri_request_get_uri(request);
  std::string uri = raw ? raw : "";
  // With position 0, rfind can match only at the start, so an address that merely contains the
  // base further on is refused.
  if (uri.rfind(std::string(ResourceFiles::base), 0) != 0) {
    std::fprintf(stderr, "[nav] refused: %s\n", engine::firstCharacters(uri, 120).c_str());
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  return TRUE;
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer) {
  std::fprintf(stderr, "[nav] failure: %s\n", error ? error->message : "unknown error");
  // FALSE lets WebKit carry on with its own handling of the failure, such as its error page.
  return FALSE;
}
}  // namespace

void install(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), nullptr);
}

}  // namespace quova::EnginePagePolicy
