#pragma once
// Reading the files that hold identities, which come from outside: a PKCS#12 file (a certificate, its
// private key and the certificates of its chain, under a password) and the PEM chain kept beside it.
// Any thread.
#include <expected>
#include <string_view>

#include "core/signatures/CmsSignature.hpp"

namespace quova::signatures {

enum class IdentityFileFailure { notPkcs12, wrongPassword, noKey };

// What a PKCS#12 file holds, opened with `password` (an empty one also tries none).
std::expected<SigningKey, IdentityFileFailure> openPkcs12(std::string_view bytes, const char* password);

// The first certificate of PEM text (the signer's, in a chain written signer first); empty when none.
CertPtr firstPemCertificate(std::string_view text);

}  // namespace quova::signatures
