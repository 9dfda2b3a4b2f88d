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
#include "tests/support/LoopbackServer.hpp"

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

  std::string url(const std::string& path) const { return server_.url(path); }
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
    auto answer = [msg](int status, const std::string& body) { LoopbackServer::answer(msg, status, body); };
    if (p == "/created") return answer(201, R"({"id":"R-42"})");
    if (p == "/empty") return answer(200, "");
    if (p == "/long") return answer(201, "{\"id\":\"" + std::string(65, 'R') + "\"}");
    if (p == "/huge") return answer(201, R"({"id":"R-42","pad":")" + std::string(70 * 1024, ' ') + "\"}");
    if (p == "/fails") return answer(500, R"({"error":"down"})");
    answer(404, "");
  }
  LoopbackServer server_{&ReportServer::handle, this};
};

}  // namespace quova::test
