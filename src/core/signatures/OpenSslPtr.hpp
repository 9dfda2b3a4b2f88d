#pragma once
// Owning pointers for the OpenSSL values the signing code holds: each frees its value with the function
// OpenSSL names for it. Certificates and keys are shared (`std::shared_ptr`) where a signer captures them.
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace quova::signatures {

namespace openssl_detail {
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};
}  // namespace openssl_detail

using BioPtr = std::unique_ptr<BIO, openssl_detail::Deleter<BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, openssl_detail::Deleter<CMS_ContentInfo_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, openssl_detail::Deleter<PKCS12_free>>;
using StorePtr = std::unique_ptr<X509_STORE, openssl_detail::Deleter<X509_STORE_free>>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, openssl_detail::Deleter<X509_STORE_CTX_free>>;
using MdPtr = std::unique_ptr<EVP_MD, openssl_detail::Deleter<EVP_MD_free>>;
using CertPtr = std::shared_ptr<X509>;
using KeyPtr = std::shared_ptr<EVP_PKEY>;

// Takes ownership of a certificate or key OpenSSL handed us (nullptr stays empty).
inline CertPtr ownCert(X509* cert) { return CertPtr(cert, X509_free); }
inline KeyPtr ownKey(EVP_PKEY* key) { return KeyPtr(key, EVP_PKEY_free); }
// Takes ownership of a stack of certificates: its certificates become shared, the stack goes.
inline std::vector<CertPtr> ownCerts(STACK_OF(X509) * certs) {
  std::vector<CertPtr> out;
  if (!certs) return out;
  while (sk_X509_num(certs) > 0) out.insert(out.begin(), ownCert(sk_X509_pop(certs)));
  sk_X509_free(certs);
  return out;
}

}  // namespace quova::signatures
