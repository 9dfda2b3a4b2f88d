/*
 * Parses identity files held in memory into owned OpenSSL objects. Failures become an enum value
 * or an empty pointer, and OpenSSL's error queue is cleared so that no stale reason lingers on the
 * thread.
 */
#include "core/signatures/IdentityFile.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <climits>

namespace quova::signatures {

std::expected<SigningKey, IdentityFileFailure> openPkcs12(std::string_view bytes, const char* password) {
  if (bytes.size() > static_cast<std::size_t>(LONG_MAX)) return std::unexpected(IdentityFileFailure::notPkcs12);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  Pkcs12Ptr p12(d2i_PKCS12(nullptr, &data, static_cast<long>(bytes.size())));
  if (!p12) {
    ERR_clear_error();
    return std::unexpected(IdentityFileFailure::notPkcs12);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* others = nullptr;
  if (PKCS12_parse(p12.get(), password, &key, &cert, &others) != 1) {
    ERR_clear_error();
    // Parsing fails alike for a bad password and a damaged file; a MAC that is present but does
    // not verify is taken as a wrong password.
    const bool wrong = PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), password, -1) != 1;
    ERR_clear_error();
    return std::unexpected(wrong ? IdentityFileFailure::wrongPassword : IdentityFileFailure::notPkcs12);
  }
  // After a successful parse these pointers belong to the caller, so they are wrapped before the
  // check that may return early.
  SigningKey opened{ownKey(key), ownCert(cert), ownCerts(others)};
  ERR_clear_error();
  if (!opened.key || !opened.certificate) return std::unexpected(IdentityFileFailure::noKey);
  return opened;
}

CertPtr firstPemCertificate(std::string_view text) {
  // BIO_new_mem_buf takes an int length, and a negative one would make it look for a terminating
  // zero.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
  BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return nullptr;
  CertPtr cert = ownCert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  return cert;
}

}  // namespace quova::signatures
