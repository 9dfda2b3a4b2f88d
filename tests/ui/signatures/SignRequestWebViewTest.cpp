// A sign request through a real web view and document scheme: the page's PUT with "sign=1" reaches the
// signer armed with the identity's key, the DER it gets back verifies with OpenSSL's own command over
// the document and the update without its placeholder, other bytes sent while armed are refused, and
// the slot is empty once the page has answered, also after a failure.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/signatures/SignedRanges.hpp"
#include "platform/crypto/WebViewSignTarget.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"
#include "platform/web/WebViewScripts.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/SigningCertificates.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using namespace quova;

namespace {

// The engine's half, as a stand-in: reads the document whole, sends an update holding a signature
// dictionary whose ByteRange leaves out its placeholder (or, with `options.tamper`, bytes of its own
// choosing), and answers what came back, in hex, with the update and its gap.
constexpr const char* kSignPage = R"js(
window.quova = { digitalSignatures: { sign: async (options) => {
  const held = (await (await fetch(window.signTestDoc)).arrayBuffer()).byteLength;
  const ph = '<' + '0'.repeat(64) + '>';
  const head = '\n9 0 obj\n<< /Type /Sig /ByteRange ';
  const room = '[0 0000000000 0000000000 0000000000]';
  const tail = ' /Contents ' + ph + ' >>\nendobj\n%%EOF\n';
  const a = held + head.length + room.length + ' /Contents '.length;
  const b = a + ph.length;
  const update = head + `[0 ${a} ${b} ${held + (head + room + tail).length - b}`.padEnd(room.length - 1, ' ') + ']' + tail;
  const body = options.tamper ? 'the bytes the page would like signed' : update;
  const r = await fetch(window.signTestDoc + '?sign=1&base=' + held, { method: 'PUT', body: new TextEncoder().encode(body) });
  if (r.status !== 200) return JSON.stringify({ ok: false, error: await r.text() });
  const der = new Uint8Array(await r.arrayBuffer());
  return JSON.stringify({ ok: true, name: options.name, reason: options.reason, update, a, b,
                          hex: Array.from(der, (b) => b.toString(16).padStart(2, '0')).join('') });
} } };
)js";

std::string signTestBytesOfHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

TEST(SignRequestWebView, thePageGetsAVerifiableSignatureAndTheSlotEmptiesAfterEveryAnswer) {
  gtk_init();
  test::TempFolder folder("quova-signrequest");
  fs::create_directories(folder / "app");
  folder.write("app/sign.html", "<!doctype html><html><body>sign</body></html>");
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf", folder / "plan.pdf");
  ResourceSchemeHandler resources(folder / "app");
  DocumentSchemeHandler documents;
  const std::string docUrl = DocumentSchemeHandler::url(documents.registerFile(folder / "plan.pdf"));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", EngineWebContext::shared().context(), nullptr));
  g_object_ref_sink(view);
  EngineWebContext::shared().attach(view, &resources, &documents);
  bool loaded = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                   }),
                   &loaded);
  webkit_web_view_load_uri(view, "quova-res://app/sign.html");
  ASSERT_TRUE(test::runUntil([&] { return loaded; }, 120));
  bool installed = false;
  WebViewScripts::callAsync(view, std::string("window.signTestDoc = ") + Json(docUrl).dump() + ";" + kSignPage + "return 1;",
                            Json::object(), [&](auto, auto) { installed = true; });
  ASSERT_TRUE(test::runUntil([&] { return installed; }, 60));

  test::MintedChain chain;
  WebViewSignTarget target(view, documents);
  std::optional<Json> result;
  signatures::requestSignature(target, {chain.leaf.key, chain.leaf.cert, {chain.intermediate.cert, chain.root.cert}},
                               "Test Signer", Json{{"reason", "QA"}, {"name", "Caller's Name"}}, [&](Json r) { result = std::move(r); });
  EXPECT_TRUE(documents.signer);
  ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }, 60));
  EXPECT_FALSE(documents.signer);
  ASSERT_EQ((*result)["ok"], true) << result->dump();
  EXPECT_EQ((*result)["name"], "Test Signer");
  EXPECT_EQ((*result)["reason"], "QA");
  auto sig = folder.write("sig.der", signTestBytesOfHex((*result)["hex"].get<std::string>()));
  // What was signed: the document as on disk and the update, without the placeholder.
  std::ifstream in(folder / "plan.pdf", std::ios::binary);
  const std::string whole = std::string(std::istreambuf_iterator<char>(in), {}) + (*result)["update"].get<std::string>();
  const auto a = (*result)["a"].get<std::size_t>(), b = (*result)["b"].get<std::size_t>();
  auto content = folder.write("content.bin", whole.substr(0, a) + whole.substr(b));
  auto ca = folder.write("ca.pem", test::pemOf(chain.root.cert.get()));
  const std::string verify = "openssl cms -verify -binary -inform DER -in '" + sig.string() + "' -content '" + content.string() +
                             "' -CAfile '" + ca.string() + "' -out /dev/null 2>/dev/null";
  EXPECT_EQ(std::system(verify.c_str()), 0);

  // A key that is not the certificate's: the page hears the step's sentence, and the slot empties.
  result.reset();
  signatures::requestSignature(target, {test::mintKey(), chain.leaf.cert, {}}, "Test Signer", Json::object(),
                               [&](Json r) { result = std::move(r); });
  ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }, 60));
  EXPECT_FALSE(documents.signer);
  EXPECT_EQ((*result)["ok"], false);
  EXPECT_TRUE((*result)["error"].get<std::string>().starts_with("The certificate can't sign (")) << result->dump();

  // Armed, the page sends bytes of its own instead of the save's update: refused, and the slot empties.
  result.reset();
  signatures::requestSignature(target, {chain.leaf.key, chain.leaf.cert, {}}, "Test Signer", Json{{"tamper", true}},
                               [&](Json r) { result = std::move(r); });
  ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }, 60));
  EXPECT_FALSE(documents.signer);
  EXPECT_EQ((*result)["error"], std::string(signatures::kNotASignatureUpdate)) << result->dump();

  // No request running: the page's own "sign=1" is refused.
  result.reset();
  WebViewScripts::callAsync(view, "return await window.quova.digitalSignatures.sign({})", Json::object(),
                            [&](std::optional<Json> value, auto) { result = value ? signatures::signAnswer(value->dump()) : Json(); });
  ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }, 60));
  EXPECT_EQ((*result)["error"], "No certificate was chosen for this signature.");

  EngineWebContext::shared().detach(view);
  g_object_unref(view);
}
