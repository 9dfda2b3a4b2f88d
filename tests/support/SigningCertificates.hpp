#pragma once
// Certificates, keys and PKCS#12 files minted by a test with the OpenSSL API, so that no private key is
// checked in: a root, an intermediate and leaves with the validity, key usages and names a case needs.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/signatures/OpenSslPtr.hpp"

namespace quova::test {

struct MintedCert {
  signatures::KeyPtr key;
  signatures::CertPtr cert;
};

struct CertSpec {
  std::string commonName;
  std::string organisation;
  std::string unit;
  std::string email;           // a subject alternative name
  long fromSeconds = -86400;   // the start of the validity, from now
  long untilSeconds = 86400 * 30;
  std::string keyUsage;        // as in openssl.cnf, "digitalSignature,nonRepudiation"; empty: none
  std::string extendedUsage;   // "serverAuth,1.3.6.1.5.5.7.3.36"; empty: none
  bool emptyExtendedUsage = false;  // an extended key usage extension that lists nothing
  bool authority = false;      // a CA: basicConstraints and keyCertSign
  long serial = 1;
};

inline signatures::KeyPtr mintKey() { return signatures::ownKey(EVP_EC_gen("P-256")); }

// A certificate for `spec`, signed by `issuer` (self-signed when there is none).
inline MintedCert mintCert(const CertSpec& spec, const MintedCert* issuer = nullptr) {
  MintedCert out{mintKey(), signatures::ownCert(X509_new())};
  X509* cert = out.cert.get();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), spec.serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), spec.fromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(cert), spec.untilSeconds);
  X509_set_pubkey(cert, out.key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  auto add = [&](const char* field, const std::string& value) {
    if (!value.empty())
      X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
  };
  add("CN", spec.commonName);
  add("O", spec.organisation);
  add("OU", spec.unit);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer->cert.get()) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer ? issuer->cert.get() : cert, cert, nullptr, nullptr, 0);
  auto extension = [&](int nid, const std::string& value) {
    if (value.empty()) return;
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  };
  extension(NID_basic_constraints, spec.authority ? "critical,CA:TRUE" : "");
  extension(NID_key_usage, spec.authority ? "keyCertSign,cRLSign,digitalSignature" : spec.keyUsage);
  extension(NID_ext_key_usage, spec.extendedUsage);
  extension(NID_subject_alt_name, spec.email.empty() ? "" : "email:" + spec.email);
  extension(NID_subject_key_identifier, "hash");
  if (issuer) extension(NID_authority_key_identifier, "keyid:always");
  if (spec.emptyExtendedUsage) {
    EXTENDED_KEY_USAGE* none = sk_ASN1_OBJECT_new_null();
    X509_add1_ext_i2d(cert, NID_ext_key_usage, none, 0, 0);
    sk_ASN1_OBJECT_free(none);
  }
  X509_sign(cert, issuer ? issuer->key.get() : out.key.get(), EVP_sha256());
  return out;
}

inline std::string pemOf(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return text;
}

// A PKCS#12 file of `leaf` with its key and the certificates `others`, protected by `password`.
inline std::string p12Of(const MintedCert& leaf, const std::vector<const MintedCert*>& others, const std::string& password,
                         const std::string& friendlyName = "signer") {
  STACK_OF(X509)* cas = sk_X509_new_null();
  for (const MintedCert* other : others) sk_X509_push(cas, other->cert.get());
  PKCS12* p12 = PKCS12_create(password.c_str(), friendlyName.c_str(), leaf.key.get(), leaf.cert.get(), cas, 0, 0, 0, 0, 0);
  sk_X509_free(cas);
  unsigned char* der = nullptr;
  const int length = i2d_PKCS12(p12, &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length > 0 ? length : 0));
  OPENSSL_free(der);
  PKCS12_free(p12);
  return bytes;
}

// A root, an intermediate it signed, and a leaf fit to sign documents that the intermediate signed.
struct MintedChain {
  MintedCert root = mintCert({.commonName = "Test Root CA", .organisation = "Quova Tests", .authority = true, .serial = 1});
  MintedCert intermediate = mintCert({.commonName = "Test Issuing CA", .organisation = "Quova Tests", .authority = true, .serial = 2}, &root);
  MintedCert leaf = mintCert({.commonName = "Test Signer", .email = "signer@example.com", .keyUsage = "critical,digitalSignature,nonRepudiation",
                              .extendedUsage = "emailProtection", .serial = 3},
                             &intermediate);
};

}  // namespace quova::test
