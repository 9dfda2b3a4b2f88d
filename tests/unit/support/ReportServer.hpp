#pragma once
// A report server on this machine's loopback address (127.0.0.1, a free port), answering uploads on the
// main loop: "/created" 201 with {"id":"R-42"}, "/empty" 200 with no body, "/fails" 500, "/long" 201 with
// an id of 65 characters, "/huge" 201 with {"id":"R-42"} padded past 64 KiB. It keeps each request it got:
// its headers, its body and its multipart parts, split by libsoup's own reader.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <string>
#include <vector>

#include "platform/glib/GLibPtr.hpp"

namespace quova::test {

class ReportServer {
 public:
  struct Part {
    std::string disposition;  // the Content-Disposition header
    std::string type;
    std::string body;
  };
  struct Received {
    std::string method, path, contentType, accept, userAgent, body;
    std::vector<Part> parts;
  };

  ReportServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server_, nullptr, &ReportServer::handle, this, nullptr);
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
  ~ReportServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  ReportServer(const ReportServer&) = delete;
  ReportServer& operator=(const ReportServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Received> received;

 private:
  static std::string header(SoupMessageHeaders* headers, const char* name) {
    const char* value = soup_message_headers_get_one(headers, name);
    return value ? value : "";
  }
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<ReportServer*>(data);
    Received r;
    r.method = soup_server_message_get_method(msg);
    r.path = path;
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
    r.contentType = header(headers, "Content-Type");
    r.accept = header(headers, "Accept");
    r.userAgent = header(headers, "User-Agent");
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    GBytesPtr bytes(soup_message_body_flatten(body));
    gsize size = 0;
    const char* raw = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    r.body.assign(raw ? raw : "", size);
    if (SoupMultipart* multipart = soup_multipart_new_from_message(headers, bytes.get())) {
      for (int i = 0; i < soup_multipart_get_length(multipart); ++i) {
        SoupMessageHeaders* partHeaders = nullptr;
        GBytes* partBody = nullptr;
        if (!soup_multipart_get_part(multipart, i, &partHeaders, &partBody)) continue;
        gsize size = 0;
        const char* data = static_cast<const char*>(g_bytes_get_data(partBody, &size));
        r.parts.push_back({header(partHeaders, "Content-Disposition"), header(partHeaders, "Content-Type"),
                           std::string(data ? data : "", size)});
      }
      soup_multipart_free(multipart);
    }
    self->received.push_back(std::move(r));
    const std::string p = path;
    auto answer = [&](int status, const std::string& text) {
      soup_server_message_set_status(msg, status, nullptr);
      soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, text.data(), text.size());
    };
    if (p == "/created") return answer(201, R"({"id":"R-42"})");
    if (p == "/empty") return answer(200, "");
    if (p == "/long") return answer(201, "{\"id\":\"" + std::string(65, 'R') + "\"}");
    if (p == "/huge") return answer(201, R"({"id":"R-42","pad":")" + std::string(70 * 1024, ' ') + "\"}");
    if (p == "/fails") return answer(500, R"({"error":"down"})");
    answer(404, "");
  }
  SoupServer* server_ = nullptr;
  guint port_ = 0;
};

}  // namespace quova::test
