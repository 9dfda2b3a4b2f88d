#pragma once
// A libsoup server of a test on this machine's loopback address (127.0.0.1, a free port), answering its
// requests on the main loop through the handler it is given.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <string>

#include "platform/glib/GLibPtr.hpp"

namespace quova::test {

class LoopbackServer {
 public:
  // `handler` answers every path, called with `data`.
  LoopbackServer(SoupServerCallback handler, gpointer data) {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server_, nullptr, handler, data, nullptr);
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
  ~LoopbackServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Answers `msg` with `status` and `body` as JSON.
  static void answer(SoupServerMessage* msg, int status, const std::string& body) {
    soup_server_message_set_status(msg, status, nullptr);
    soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
  }

 private:
  SoupServer* server_ = nullptr;
  guint port_ = 0;
};

}  // namespace quova::test
