#include "platform/web/EngineWebContext.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/ResourceFiles.hpp"
#include "core/web/EngineHeapOptions.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"
#include "platform/web/SplitDocumentSchemeHandler.hpp"

namespace quova {

namespace {
// The engine's web processes release memory they hold without need from a third of this limit on, and
// their dead objects and compiled code too from half of it. A process is never ended for its size.
constexpr guint engineMemoryLimitMegabytes = 1024;
constexpr double engineConservativeThreshold = 0.3;
constexpr double engineStrictThreshold = 0.5;
constexpr double enginePressurePollSeconds = 5;

struct Route {
  ResourceSchemeHandler* resources;
  DocumentSchemeHandler* documents;
  SplitDocumentSchemeHandler* secondPane = nullptr;
};
std::map<WebKitWebView*, Route>& routes() {
  static std::map<WebKitWebView*, Route> r;
  return r;
}

GQuark processGroupQuark() {
  static GQuark quark = g_quark_from_static_string("quova-web-process-group");
  return quark;
}

// Sets variables of this process's environment for the scope's life and puts back what was there. Only
// on the main thread, which alone changes the environment after start-up.
class EngineEnvironmentScope {
 public:
  explicit EngineEnvironmentScope(const std::map<std::string, std::string>& variables) {
    for (const auto& [name, value] : variables) {
      const char* current = g_getenv(name.c_str());
      own_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
      g_setenv(name.c_str(), value.c_str(), TRUE);
    }
  }
  ~EngineEnvironmentScope() {
    for (const auto& [name, value] : own_) {
      if (value)
        g_setenv(name.c_str(), value->c_str(), TRUE);
      else
        g_unsetenv(name.c_str());
    }
  }
  EngineEnvironmentScope(const EngineEnvironmentScope&) = delete;
  EngineEnvironmentScope& operator=(const EngineEnvironmentScope&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> own_;
};

void failNotFound(WebKitURISchemeRequest* request) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The file does not exist."));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void onResourceRequest(WebKitURISchemeRequest* request, gpointer) {
  auto it = routes().find(webkit_uri_scheme_request_get_web_view(request));
  if (it == routes().end() || !it->second.resources) return failNotFound(request);
  it->second.resources->start(request);
}

void onDocumentRequest(WebKitURISchemeRequest* request, gpointer) {
  auto it = routes().find(webkit_uri_scheme_request_get_web_view(request));
  if (it == routes().end()) return failNotFound(request);
  if (it->second.secondPane) return it->second.secondPane->start(request);
  if (!it->second.documents) return failNotFound(request);
  it->second.documents->start(request);
}
}  // namespace

EngineWebContext& EngineWebContext::shared() {
  static EngineWebContext instance;
  return instance;
}

EngineWebContext::EngineWebContext() {
  // WebKit lets a web process grow to a share of the machine's memory (of at most 3 GB) before it
  // releases what it holds without need: caches, dead objects, the free memory of its allocators. An
  // engine page holds a drawing's file and pictures; its process releases from a limit of its own.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, engineMemoryLimitMegabytes);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, engineConservativeThreshold);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, engineStrictThreshold);
  webkit_memory_pressure_settings_set_poll_interval(pressure, enginePressurePollSeconds);
  {
    const EngineEnvironmentScope scope(contextVariables_);
    context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  }
  webkit_memory_pressure_settings_free(pressure);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  std::string res(ResourceFiles::scheme);
  std::string doc(DocumentSchemeHandler::scheme);
  webkit_web_context_register_uri_scheme(context_, res.c_str(), onResourceRequest, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context_, doc.c_str(), onDocumentRequest, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, res.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, doc.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, res.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, doc.c_str());
  StartupTiming::mark("web context made");
}

WebKitWebView* EngineWebContext::makeView(WebKitUserContentManager* manager, WebKitWebView* related) const {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  if (withoutAcceleration_)
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A related view takes its web context (and network session) from the view it shares a process with.
  WebKitWebView* view = nullptr;
  const EngineEnvironmentScope scope(webProcessEnvironment());
  if (related)
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", manager,
                                        "settings", settings.get(), nullptr));
  else
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", manager,
                                        "settings", settings.get(), nullptr));
  static guintptr groups = 0;
  guintptr group = related ? processGroup(related) : 0;
  g_object_set_qdata(G_OBJECT(view), processGroupQuark(), GSIZE_TO_POINTER(group ? group : ++groups));
  return view;
}

void EngineWebContext::startWebProcessesWith(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    webProcessVariables_[name] = *value;
  else
    webProcessVariables_.erase(name);
}

void EngineWebContext::makeContextWith(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    contextVariables_[name] = *value;
  else
    contextVariables_.erase(name);
}

void EngineWebContext::load(WebKitWebView* view, const std::string& uri) {
  // WebKit starts a web process with the environment of the moment it starts it, which is during the load.
  const EngineEnvironmentScope scope(webProcessEnvironment());
  webkit_web_view_load_uri(view, uri.c_str());
}

// What the decisions gave the web processes, and the engine's JavaScript heap options, each decided from
// the environment as it is outside these scopes (the user's): a variable the user sets stands.
std::map<std::string, std::string> EngineWebContext::webProcessEnvironment() {
  auto variables = webProcessVariables_;
  const auto userSets = [](std::string_view name) { return g_getenv(std::string(name).c_str()) != nullptr; };
  for (const auto& variable : EngineHeapOptions::forWebProcesses(userSets)) variables.emplace(variable.name, variable.value);
  return variables;
}

guintptr EngineWebContext::processGroup(WebKitWebView* view) {
  return view ? GPOINTER_TO_SIZE(g_object_get_qdata(G_OBJECT(view), processGroupQuark())) : 0;
}

void EngineWebContext::prepare(WebKitWebView* view) const {
  if (withoutAcceleration_)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void EngineWebContext::attach(WebKitWebView* view, ResourceSchemeHandler* resources,
                              DocumentSchemeHandler* documents) {
  prepare(view);
  routes()[view] = Route{resources, documents};
}

void EngineWebContext::attach(WebKitWebView* view, ResourceSchemeHandler* resources,
                              SplitDocumentSchemeHandler* documents) {
  prepare(view);
  routes()[view] = Route{resources, nullptr, documents};
}

void EngineWebContext::detach(WebKitWebView* view) { routes().erase(view); }

}  // namespace quova
