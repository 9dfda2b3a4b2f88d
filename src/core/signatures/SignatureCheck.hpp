#pragma once
// Judging the signatures of a PDF against the file on disk. The engine lists the signature fields with
// their byte ranges; here each range is checked for the shape a PDF signature must have, the signature
// is taken out of the file itself, verified as a detached CMS signature over the signed bytes, and its
// signer's certificate is evaluated against the system's certificate authorities and the certificates
// the user trusts. Each record gets a status ("valid", "untrusted", "invalid" or "error") and a sentence
// for the user. Pure functions of their arguments; any thread (OpenSSL's error queue is the thread's).
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/signatures/OpenSslPtr.hpp"

namespace quova::signatures {

// The certificates a check trusts besides the system's (the user's Trust folder).
struct TrustSettings {
  std::vector<CertPtr> trusted;
  bool systemAuthorities = true;  // the default paths of OpenSSL (SSL_CERT_FILE, SSL_CERT_DIR)
};

// Hexadecimal digits to the bytes they spell: any other byte is skipped without breaking the pairing,
// a last unpaired digit is dropped.
std::string hexData(std::string_view hex);

// The leading DER object of `bytes` (a SEQUENCE with a short length or one of one to four length
// bytes), else `bytes` unchanged; cut to what is there when the length reaches past the end.
std::string_view derPrefix(std::string_view bytes);

// The "%%EOF" markers in `bytes` from `from` on, each search starting after the previous one.
int eofMarkersAfter(std::string_view bytes, std::size_t from);

// One signature record of the engine checked against the file's bytes: "contents" removed, the keys
// of the verification added, every other key unchanged.
Json verifySignature(std::string_view file, const Json& record, const TrustSettings& trust);

// The engine's signature list with each record of its "signatures" verified (an absent or malformed
// list counts as empty; the key is set in any case), every other key unchanged.
Json verifySignatures(std::string_view file, const Json& list, const TrustSettings& trust);

// The result of a check that had nothing to verify.
Json checkFailure(const std::string& error);

}  // namespace quova::signatures
