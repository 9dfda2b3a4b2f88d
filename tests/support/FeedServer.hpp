#pragma once
// An update feed server on this machine's loopback address (127.0.0.1, a free port), answering on the
// main loop: "/newer.json" a newer version with notes, "/same.json" the running version 0.1.0,
// "/garbage.json" no JSON, "/hangs.json" never, and any other path 404.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <string>
#include <vector>

#include "platform/glib/GLibPtr.hpp"

namespace quova::test {

class FeedServer {
 public:
  FeedServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server_, nullptr, &FeedServer::handle, this, nullptr);
    GErrorPtr error;
    GObjectPtr<GInetAddress> local(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(local.get(), 0));
    soup_server_listen(server_, address.get(), SoupServerListenOptions(0), outParam(error));
    if (error) {
      ADD_FAILURE() << error->message;
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~FeedServer() {
    for (auto* m : paused_) g_object_unref(m);
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::map<std::string, std::string> queries;  // per path, the query of the last request

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<FeedServer*>(data);
    GUri* uri = soup_server_message_get_uri(msg);
    self->queries[path] = g_uri_get_query(uri) ? g_uri_get_query(uri) : "";
    std::string p = path;
    auto answer = [&](int status, const std::string& body) {
      soup_server_message_set_status(msg, status, nullptr);
      soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
    };
    if (p == "/newer.json") return answer(200, R"({"version":"0.2.0","notes":"https://example.com/quova/0.2.0"})");
    if (p == "/same.json") return answer(200, R"({"version":"0.1.0"})");
    if (p == "/garbage.json") return answer(200, "\x01\x02 not json");
    if (p == "/hangs.json") {
      // Never answered: the request stays open until the client gives up.
      g_object_ref(msg);
      self->paused_.push_back(msg);
      soup_server_message_pause(msg);
      return;
    }
    answer(404, "");
  }
  SoupServer* server_ = nullptr;
  guint port_ = 0;
  std::vector<SoupServerMessage*> paused_;
};

}  // namespace quova::test
