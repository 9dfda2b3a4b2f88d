#pragma once
// A sign request: the document's signer slot is armed with a key opened beforehand, the engine is asked
// to sign and save (`window.quova.digitalSignatures.sign(options)`, with the identity's name in the
// options), and when the engine answers the slot is emptied, whatever the answer, and the caller gets
// the engine's answer as an object ({"ok": false, "error": …} when the engine call itself failed).
// Main thread; the signer itself runs where the document's scheme handler runs it.
#include <expected>
#include <functional>
#include <string>

#include "core/foundation/Json.hpp"
#include "core/signatures/CmsSignature.hpp"

namespace quova::signatures {

// The bytes to sign in, as pieces, the DER signature and the digest of what it signed out, or the sentence
// of the failure (DocumentSchemeHandler::Signer).
using SignerSlot = std::function<std::expected<DetachedSignature, std::string>(const ContentFeed& bytes)>;

// What a sign request needs of a document window.
class SignTarget {
 public:
  virtual ~SignTarget() = default;
  // Puts `signer` in the document's signer slot, replacing what it held; an empty function empties it.
  virtual void setSigner(SignerSlot signer) = 0;
  // Runs an async function body in the document's page with named arguments; `done` (main loop, once)
  // gets the value's JSON text, or the failure's text.
  using ScriptDone = std::function<void(std::expected<std::string, std::string> answer)>;
  virtual void pageAsync(const std::string& body, const Json& arguments, ScriptDone done) = 0;
};

inline constexpr const char* kSignScript = "return await window.quova.digitalSignatures.sign(options)";

// Signs the document of `target` with `key` for the identity named `name`. `done` runs once, on the main
// loop; `target` must stay until then.
void requestSignature(SignTarget& target, SigningKey key, const std::string& name, const Json& options,
                      std::function<void(Json result)> done);

// The engine's answer as the caller gets it: the object its JSON text holds, else an empty object.
Json signAnswer(const std::expected<std::string, std::string>& answer);

}  // namespace quova::signatures
