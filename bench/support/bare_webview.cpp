// The floor under the first sheet on this machine: a GTK window holding one WebKit web view, made as
// the application makes its own, whose page (served from a private scheme, as the engine's is) runs a
// single script that tells the native side and nothing else. With QUOVA_TIMING set it prints the
// moments of its start-up as the application does ("[timing] <ms> ms <moment>", from the process
// start), the last being "bare page's script runs", and exits. first_sheet.mjs runs it beside the
// application.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/process/StartupTiming.hpp"

namespace {

constexpr std::string_view kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><script>"
    "window.webkit.messageHandlers.bare.postMessage(performance.timeOrigin + performance.now());"
    "</script></head><body></body></html>";

void servePage(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage.data(), static_cast<gssize>(kPage.size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(kPage.size()), "text/html");
  g_object_unref(stream);
}

void scriptRan(WebKitUserContentManager*, JSCValue* value, gpointer) {
  quova::StartupTiming::markAt(jsc_value_to_double(value), "bare page's script runs");
  std::exit(0);
}

gboolean giveUp(gpointer) {
  std::fprintf(stderr, "bare web view: the page did not run within 60 s\n");
  std::exit(1);
}

}  // namespace

int main() {
  quova::StartupTiming::mark("main");
  gtk_init();
  quova::StartupTiming::mark("GTK started");
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "quova-bare", servePage, nullptr, nullptr);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-received::bare", G_CALLBACK(scriptRan), nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, "bare", nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "quova-bare://page/index.html");
  quova::StartupTiming::mark("bare page asked for");
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 900);
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
  g_timeout_add_seconds(60, giveUp, nullptr);
  for (;;) g_main_context_iteration(nullptr, TRUE);
}
