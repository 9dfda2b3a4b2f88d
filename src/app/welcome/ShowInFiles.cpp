/*
 * Asks the file manager over the session bus and falls back to opening the folder when there is no
 * bus, an error or no timely answer. One heap-allocated request travels through the C callbacks;
 * each takes it into a unique_ptr first, so it is freed wherever the chain ends.
 */
#include "app/welcome/ShowInFiles.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace quova::ShowInFiles {

namespace {

struct ShowInFilesRequest {
  std::string uri;
  std::string folderUri;
};

void showInFilesFallback(std::unique_ptr<ShowInFilesRequest> request) {
  g_app_info_launch_default_for_uri_async(request->folderUri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void show(const std::filesystem::path& item) {
  // A relative path gives no URI, and then nothing is opened. "/plans/site a.pdf" gives a URI
  // ending in "site%20a.pdf" and a folder URI ending in "/plans".
  gchar* uri = g_filename_to_uri(item.c_str(), nullptr, nullptr);
  gchar* folderUri = g_filename_to_uri(item.parent_path().c_str(), nullptr, nullptr);
  if (!uri || !folderUri) {
    g_free(uri);
    g_free(folderUri);
    return;
  }
  auto* request = new ShowInFilesRequest{uri, folderUri};
  g_free(uri);
  g_free(folderUri);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
              std::unique_ptr<ShowInFilesRequest> request(static_cast<ShowInFilesRequest*>(data));
              GDBusConnection* bus = g_bus_get_finish(result, nullptr);
              if (!bus) return showInFilesFallback(std::move(request));
              const gchar* uris[] = {request->uri.c_str(), nullptr};
              // Waits at most 5000 ms for the answer. Ownership of the request passes to the inner
              // callback through release().
              g_dbus_connection_call(
                  bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                  "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                  [](GObject* source, GAsyncResult* answer, gpointer data) {
                    std::unique_ptr<ShowInFilesRequest> request(static_cast<ShowInFilesRequest*>(data));
                    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), answer, nullptr);
                    if (reply) {
                      g_variant_unref(reply);
                      return;
                    }
                    showInFilesFallback(std::move(request));
                  },
                  request.release());
              // The pending call keeps its own reference to the bus.
              g_object_unref(bus);
            },
            request);
}

}  // namespace quova::ShowInFiles
