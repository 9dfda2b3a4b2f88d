// The engine's messages to a document window, routed by type.
#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/document/LaunchHooks.hpp"
#include "app/shell/AppDelegate.hpp"

namespace quova {

namespace {
std::string textForm(const Json* v) {
  if (!v) return "";
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}
}  // namespace

void Doc::receive(const Json& body) {
  auto type = json::str(body, "type");
  if (!type) return;
  const std::string& t = *type;
  if (t == "ready") {
    ready = true;
    call("window.quova.setReadOnly(false)");
    if (pendingURL) {
      auto file = *pendingURL;
      pendingURL.reset();
      open(file);
    }
  } else if (t == "page") {
    pageIndex = json::integer(body, "index").value_or(0);
    pageCount = json::integer(body, "count").value_or(0);
    updateTitle();
    if (awaitingFirstPage) awaitingFirstPage = false;
    LaunchHooks::firstPage(*this);
  } else if (t == "markups") {
    dirty = json::boolean(body, "dirty").value_or(true);
  } else if (t == "saved") {
    dirty = json::boolean(body, "dirty").value_or(false);
    std::fprintf(stderr, "[saved] %s bytes in %s ms\n", textForm(json::member(body, "bytes")).c_str(),
                 textForm(json::member(body, "ms")).c_str());
  } else if (t == "protected") {
    std::fprintf(stderr, "[protected] %s\n", textForm(json::member(body, "message")).c_str());
    LaunchHooks::openFailed(*this);
  } else if (t == "openFailed") {
    std::fprintf(stderr, "[openFailed] %s\n", json::str(body, "message").value_or("").c_str());
    LaunchHooks::openFailed(*this);
  } else if (t == "log") {
    std::fprintf(stderr, "[page] %s\n", textForm(json::member(body, "text")).c_str());
  } else if (t == "perf" || t == "thumbnail" || t == "view" || t == "tool" || t == "selection") {
    // Followed by the panes once they exist.
  } else {
    std::fprintf(stderr, "[page] %s\n", t.c_str());
  }
}

}  // namespace quova
