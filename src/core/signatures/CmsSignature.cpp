#include "core/signatures/CmsSignature.hpp"

#include <algorithm>

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace quova::signatures {

namespace {

std::unexpected<std::string> failed(std::string_view message) {
  return std::unexpected(std::string(message) + openSslReason(ERR_peek_last_error()));
}

// The signer's chain up to its root as far as it can be built from the file's certificates and the
// system's store, the signer's certificate first; a chain that does not verify is still taken as far as
// it was built. At least the certificate and the file's others.
std::vector<X509*> chainOf(const SigningKey& key) {
  std::vector<X509*> chain;
  StorePtr store(X509_STORE_new());
  StoreContextPtr context(X509_STORE_CTX_new());
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  if (store && context && untrusted) {
    X509_STORE_set_default_paths(store.get());
    for (const auto& other : key.others) sk_X509_push(untrusted, other.get());
    if (X509_STORE_CTX_init(context.get(), store.get(), key.certificate.get(), untrusted) == 1) {
      X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
      X509_verify_cert(context.get());  // the chain is built even when it is not trusted
      if (STACK_OF(X509)* built = X509_STORE_CTX_get0_chain(context.get()))
        for (int i = 0; i < sk_X509_num(built); ++i) {
          X509* cert = sk_X509_value(built, i);
          X509_up_ref(cert);
          chain.push_back(cert);
        }
    }
  }
  sk_X509_free(untrusted);
  ERR_clear_error();  // an untrusted chain is not a failure of the signature
  auto has = [&](X509* cert) {
    for (X509* c : chain)
      if (X509_cmp(c, cert) == 0) return true;
    return false;
  };
  for (X509* cert : {key.certificate.get()})
    if (!has(cert)) {
      X509_up_ref(cert);
      chain.insert(chain.begin(), cert);
    }
  for (const auto& other : key.others)
    if (!has(other.get())) {
      X509_up_ref(other.get());
      chain.push_back(other.get());
    }
  return chain;
}

}  // namespace

std::string openSslReason(unsigned long code) {
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  if (code != 0)
    if (const char* text = ERR_reason_error_string(code)) return std::string(" (") + text + ")";
  return " (error " + std::to_string(static_cast<long>(code)) + ")";
}

std::expected<DetachedSignature, std::string> signDetachedFeed(const ContentFeed& feed, const SigningKey& key) {
  ERR_clear_error();
  if (!key.key || !key.certificate) return failed("The certificate can't sign");
  CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_PARTIAL | CMS_DETACHED | CMS_BINARY));
  if (!cms) return std::unexpected(std::string("The signature could not be started."));
  if (CMS_set_detached(cms.get(), 1) != 1) return failed("The signature could not be set up");
  MdPtr sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  if (!sha256) return failed("SHA-256 is not available");
  CMS_SignerInfo* signer = CMS_add1_signer(cms.get(), key.certificate.get(), key.key.get(), sha256.get(),
                                           CMS_BINARY | CMS_NOSMIMECAP);
  if (!signer) return failed("The certificate can't sign");
  bool chainAdded = true;
  for (X509* cert : chainOf(key)) {
    // The signer's own certificate is already in; adding it again is refused as a duplicate, harmlessly.
    if (X509_cmp(cert, key.certificate.get()) != 0 && CMS_add1_cert(cms.get(), cert) != 1) chainAdded = false;
    X509_free(cert);
  }
  if (!chainAdded) return failed("The certificate chain could not be added");
  ASN1_TIME* now = X509_gmtime_adj(nullptr, 0);
  const int timeAdded = now ? CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime, now->type, now, -1) : 0;
  ASN1_TIME_free(now);
  if (timeAdded != 1) return failed("The signing time could not be added");
  // The pieces go through the signature's digest as they come (what CMS_final does with one buffer).
  BioPtr digesting(CMS_dataInit(cms.get(), nullptr));
  if (!digesting) return failed("The document could not be hashed");
  const bool fed = feed([&](std::string_view piece) {
    while (!piece.empty()) {
      const int n = static_cast<int>(std::min<std::size_t>(piece.size(), 1U << 30));
      if (BIO_write(digesting.get(), piece.data(), n) != n) return false;
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  });
  if (!fed) return std::unexpected(std::string("The document could not be read to sign it."));
  (void)BIO_flush(digesting.get());
  if (CMS_dataFinal(cms.get(), digesting.get()) != 1) return failed("The private key could not sign");
  // The digest of what was signed, as the signed attributes hold it.
  const auto* digest = static_cast<const ASN1_OCTET_STRING*>(
      CMS_signed_get0_data_by_OBJ(signer, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
  if (!digest) return std::unexpected(std::string("The signature holds no digest."));
  DetachedSignature out;
  static constexpr char hex[] = "0123456789abcdef";
  for (int i = 0; i < ASN1_STRING_length(digest); ++i) {
    const unsigned char c = ASN1_STRING_get0_data(digest)[i];
    out.sha256 += hex[c >> 4];
    out.sha256 += hex[c & 15];
  }
  unsigned char* der = nullptr;
  const int length = i2d_CMS_ContentInfo(cms.get(), &der);
  if (length <= 0 || !der) return std::unexpected(std::string("The signature came back empty."));
  out.der.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return out;
}

ContentFeed feedOf(std::string_view bytes) {
  return [bytes](const ContentWrite& write) { return bytes.empty() || write(bytes); };
}

std::expected<std::string, std::string> signDetached(std::string_view bytes, const SigningKey& key) {
  auto signature = signDetachedFeed(feedOf(bytes), key);
  if (!signature) return std::unexpected(signature.error());
  return std::move(signature->der);
}

}  // namespace quova::signatures
