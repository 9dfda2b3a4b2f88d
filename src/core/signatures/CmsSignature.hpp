#pragma once
// The detached CMS signature (RFC 5652 SignedData, DER) that a PDF signature holds: one signer, SHA-256,
// the signing time among the signed attributes, and the signer's certificate chain up to its root,
// built from the certificates the identity's file carries and the system's store. Each step that fails
// gives its own sentence, followed by OpenSSL's reason in parentheses. Any thread: it touches nothing
// but its arguments (OpenSSL's error queue is the calling thread's own).
#include <expected>
#include <functional>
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

// The bytes to sign, handed over in pieces and in order: the feed calls `write` with each piece (a
// `write` that answers false stops it) and answers false when a piece could not be had, which signs
// nothing. A large file is signed without being held whole.
using ContentWrite = std::function<bool(std::string_view piece)>;
using ContentFeed = std::function<bool(const ContentWrite& write)>;

// A signature and the SHA-256 of what it signed (lower-case hex), the digest the signature itself holds:
// the bytes are read and hashed once.
struct DetachedSignature {
  std::string der;
  std::string sha256;
};

// signDetached over the pieces of `feed`.
std::expected<DetachedSignature, std::string> signDetachedFeed(const ContentFeed& feed, const SigningKey& key);
// A feed of one piece.
ContentFeed feedOf(std::string_view bytes);

// " (" + OpenSSL's text for an error code + ")", or " (error N)" when OpenSSL has no text for it.
std::string openSslReason(unsigned long code);

}  // namespace quova::signatures
