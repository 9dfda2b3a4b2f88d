#pragma once
// The detached CMS signature (RFC 5652 SignedData, DER) that a PDF signature holds: one signer, SHA-256,
// the signing time among the signed attributes, and the signer's certificate chain up to its root,
// built from the certificates the identity's file carries and the system's store. Each step that fails
// gives its own sentence, followed by OpenSSL's reason in parentheses. Any thread: it touches nothing
// but its arguments (OpenSSL's error queue is the calling thread's own).
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/signatures/OpenSslPtr.hpp"

namespace quova::signatures {

// A private key opened to sign, with its certificate and the other certificates of its file.
struct SigningKey {
  KeyPtr key;
  CertPtr certificate;
  std::vector<CertPtr> others;
};

// The DER of a detached signature of `bytes` by `key`, or the sentence of the step that failed.
std::expected<std::string, std::string> signDetached(std::string_view bytes, const SigningKey& key);

// " (" + OpenSSL's text for an error code + ")", or " (error N)" when OpenSSL has no text for it.
std::string openSslReason(unsigned long code);

}  // namespace quova::signatures
