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
#include "tests/support/LoopbackServer.hpp"

namespace quova::test {

class FeedServer {
 public:
  ~FeedServer() {
    for (auto* m : paused_) g_object_unref(m);
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  std::map<std::string, std::string> queries;  // per path, the query of the last request

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<FeedServer*>(data);
    GUri* uri = soup_server_message_get_uri(msg);
    self->queries[path] = g_uri_get_query(uri) ? g_uri_get_query(uri) : "";
    std::string p = path;
    auto answer = [msg](int status, const std::string& body) { LoopbackServer::answer(msg, status, body); };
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
  LoopbackServer server_{&FeedServer::handle, this};
  std::vector<SoupServerMessage*> paused_;
};

}  // namespace quova::test
