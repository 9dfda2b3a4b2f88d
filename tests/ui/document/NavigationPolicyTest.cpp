// The engine page stays on its own scheme: it cannot navigate away, open windows or reach the network.
#include <gtest/gtest.h>

#include "app/document/Doc.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;

namespace {
std::string pageURI(Doc& doc) {
  const char* uri = webkit_web_view_get_uri(doc.web());
  return uri ? uri : "";
}

std::optional<Json> asyncResult(Doc& doc, const std::string& body) {
  std::optional<Json> out;
  bool done = false;
  doc.pageAsync(body, Json::object(), [&](std::optional<Json> v, std::optional<std::string> e) {
    out = e ? Json(*e) : v.value_or(Json());
    done = true;
  });
  test::runUntil([&] { return done; }, 30);
  return out;
}
}  // namespace

TEST(NavigationPolicy, ThePageNeverLeavesItsScheme) {
  test::startGtk();
  auto doc = Doc::create(900, 600);
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 30));
  const std::string start = pageURI(*doc);
  EXPECT_EQ(start.rfind("quova-res://app/viewer.html", 0), 0u) << start;

  doc->call("window.location.href = 'http://127.0.0.1:9/elsewhere.html'");
  doc->call("window.open('http://127.0.0.1:9/popup.html')");
  test::pump(1.0);
  EXPECT_EQ(pageURI(*doc), start);
  EXPECT_TRUE(doc->isReady());

  // Network requests and scripts from elsewhere are refused by the page's policy.
  auto fetched = asyncResult(*doc,
                             "try { await fetch('http://127.0.0.1:9/data.json'); return 'fetched'; } "
                             "catch (e) { return 'refused'; }");
  EXPECT_EQ(fetched, Json("refused"));
  auto imported = asyncResult(*doc,
                              "try { await import('http://127.0.0.1:9/code.mjs'); return 'imported'; } "
                              "catch (e) { return 'refused'; }");
  EXPECT_EQ(imported, Json("refused"));
  // The page's own files and data URLs still load.
  auto own = asyncResult(*doc, "const r = await fetch('viewer.css'); return r.status;");
  EXPECT_EQ(own, Json(200));

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
