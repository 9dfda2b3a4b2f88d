// The sign request: the slot is armed with the identity's key while the engine signs and empty after
// its answer, whatever it is; the identity's name replaces the caller's.
#include <gtest/gtest.h>

#include "core/signatures/SignRequest.hpp"
#include "core/signatures/SignedRanges.hpp"
#include "tests/support/SigningCertificates.hpp"

using namespace quova;

namespace {

// Stands in for the window. It records what it is handed and holds the callback back, so the test
// can look at the slot between the request and the answer.
class SignRequestTestTarget final : public signatures::SignTarget {
 public:
  signatures::SignerSlot slot;
  std::string body;
  Json arguments;
  ScriptDone pending;
  void setSigner(signatures::SignerSlot signer) override { slot = std::move(signer); }
  // The answer is not given here. The callback waits in pending until the test calls it, which is
  // when the engine would have finished.
  void pageAsync(const std::string& script, const Json& args, ScriptDone done) override {
    body = script;
    arguments = args;
    pending = std::move(done);
  }
};

}  // namespace

TEST(SignRequest, armsTheSlotWhileTheEngineSignsAndEmptiesItAfterAnyAnswer) {
  test::MintedChain chain;
  struct Case {
    std::expected<std::string, std::string> answer;
    Json result;
  };
  // The engine's answer may be a JSON string that holds JSON text, as in the first case, or the
  // object itself, as in the second. A string that holds no JSON gives an empty object, and a
  // script error becomes ok false with its text.
  const Case cases[] = {
      {std::string(R"("{\"ok\":true,\"field\":\"Signature1\",\"bytes\":1200}")"), Json{{"ok", true}, {"field", "Signature1"}, {"bytes", 1200}}},
      {std::string(R"j({"ok":false,"error":"The private key could not sign (error -25293)"})j"),
       Json{{"ok", false}, {"error", "The private key could not sign (error -25293)"}}},
      {std::string("\"not json\""), Json::object()},
      {std::unexpected(std::string("TypeError: window.quova is undefined")),
       Json{{"ok", false}, {"error", "TypeError: window.quova is undefined"}}},
  };
  for (const auto& c : cases) {
    SignRequestTestTarget target;
    std::optional<Json> result;
    signatures::requestSignature(target, {chain.leaf.key, chain.leaf.cert, {chain.root.cert}}, "Test Signer",
                                 Json{{"reason", "QA"}, {"name", "Someone Else"}}, [&](Json r) { result = std::move(r); });
    EXPECT_EQ(target.body, "return await window.quova.digitalSignatures.sign(options)");
    EXPECT_EQ(target.arguments, (Json{{"options", {{"reason", "QA"}, {"name", "Test Signer"}}}}));
    ASSERT_TRUE(target.slot);
    // Plays the engine's part by calling the armed slot. The hash that comes back with the
    // signature must be that of the bytes fed in.
    auto der = target.slot(signatures::feedOf("bytes to sign"));
    ASSERT_TRUE(der);
    EXPECT_FALSE(der->der.empty());
    EXPECT_EQ(der->sha256, signatures::sha256Hex("bytes to sign"));
    // Nothing may be reported before the engine answers.
    EXPECT_FALSE(result);
    target.pending(c.answer);
    EXPECT_FALSE(target.slot);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, c.result);
  }
}
