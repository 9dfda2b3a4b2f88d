/*
 * Starts scripts in a web view without waiting, and passes each outcome to a callback. Both
 * functions move the callback to the heap and send it through WebKit as user data; the completion
 * handler takes ownership back. One reports straight from that handler, the other through the main
 * loop's queue.
 */
#include "platform/web/WebViewScripts.hpp"

#include <memory>

#include "core/document/EngineText.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/web/JsonVariant.hpp"

namespace quova::WebViewScripts {

void run(WebKitWebView* view, const std::string& js, std::function<void(const std::string& error)> failed) {
  // For `f()` the script is `f(); 0`, so its result is 0 whatever f returns.
  std::string script = js + "; 0";
  auto* pending = new std::function<void(const std::string&)>(std::move(failed));
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Frees the callback on success too, when nothing is reported.
        std::unique_ptr<std::function<void(const std::string&)>> report(
            static_cast<std::function<void(const std::string&)>*>(data));
        GErrorPtr error;
        GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, outParam(error)));
        value.reset();
        if (error && *report) (*report)(error->message);
      },
      pending);
}

// `done` must hold a function: unlike `failed`, it is called without a test for empty.
void callAsync(WebKitWebView* view, const std::string& body, const Json& arguments, AsyncDone done) {
  auto* pending = new AsyncDone(std::move(done));
  auto args = engine::asyncArguments(arguments);
  std::string script = args.prefix + body;
  webkit_web_view_call_async_javascript_function(
      view, script.c_str(), static_cast<gssize>(script.size()), namedArguments(args.texts), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Shared, since the queued lambda outlives this handler; capturing a unique_ptr would make
        // it move-only.
        std::shared_ptr<AsyncDone> finish(static_cast<AsyncDone*>(data));
        GErrorPtr error;
        GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, outParam(error)));
        std::optional<Json> out;
        std::optional<std::string> failure;
        // A failed finish returns null, so only a success is converted.
        if (error) failure = engine::errorMessage(error->message);
        else out = fromScriptValue(value.get());
        value.reset();
        runOnMain([finish, out = std::move(out), failure = std::move(failure)] {
          if (failure) (*finish)(std::nullopt, failure);
          else (*finish)(out, std::nullopt);
        });
      },
      pending);
}

}  // namespace quova::WebViewScripts
