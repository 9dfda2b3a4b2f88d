// The detached CMS signature: OpenSSL's own command accepts it over the signed bytes, it carries what a
// PDF signature needs, and each failure names its step.
#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <openssl/err.h>

#include <cstdlib>
#include <fstream>

#include "core/signatures/CmsSignature.hpp"
#include "core/signatures/SignedRanges.hpp"
#include "tests/support/SigningCertificates.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;

namespace {

// Signs with the leaf and passes the intermediate and the root along as extra certificates, which
// is what lets a verifier build the chain from the signature itself.
signatures::SigningKey cmsTestKey(const test::MintedChain& chain) {
  return {chain.leaf.key, chain.leaf.cert, {chain.intermediate.cert, chain.root.cert}};
}

}  // namespace

TEST(CmsSignature, opensslVerifiesTheDetachedSignatureAgainstTheRoot) {
  test::MintedChain chain;
  // The explicit length of 50 is needed because a constructor taking just the pointer would stop
  // at the NUL, and the test would no longer cover binary content.
  const std::string bytes = std::string("%PDF-1.7 signed part\0 with a NUL byte and the rest", 50);
  auto der = signatures::signDetached(bytes, cmsTestKey(chain));
  ASSERT_TRUE(der) << der.error();
  test::TempFolder folder("quova-cms");
  auto sig = folder.write("sig.der", *der);
  auto content = folder.write("content.bin", bytes);
  // Only the root is given to the verifier, so verification also depends on the intermediate
  // certificate carried inside the signature.
  auto ca = folder.write("ca.pem", test::pemOf(chain.root.cert.get()));
  // The -binary switch keeps OpenSSL from translating line endings, which would change the digest,
  // and -content supplies the bytes the detached signature leaves out. The error output goes to a
  // log in the test folder.
  const std::string verify = "openssl cms -verify -binary -inform DER -in '" + sig.string() + "' -content '" + content.string() +
                             "' -CAfile '" + ca.string() + "' -out /dev/null 2>'" + (folder / "verify.log").string() + "'";
  EXPECT_EQ(std::system(verify.c_str()), 0) << verify;
  // The same signature must fail over content that is one byte longer; otherwise the check above
  // would prove little.
  auto changed = folder.write("changed.bin", bytes + "x");
  const std::string refused = "openssl cms -verify -binary -inform DER -in '" + sig.string() + "' -content '" + changed.string() +
                              "' -CAfile '" + ca.string() + "' -out /dev/null 2>/dev/null";
  EXPECT_NE(std::system(refused.c_str()), 0);
}

TEST(CmsSignature, aSignatureOfPiecesIsTheSignatureOfTheirBytesAndCarriesTheirDigest) {
  test::MintedChain chain;
  std::string bytes;
  // Makes 153,890 bytes, which the feed hands over in 38 pieces of up to 4096 bytes, well above
  // the 20 asked for below.
  for (int i = 0; i < 5000; ++i) bytes += "object " + std::to_string(i) + " of a large drawing\n";
  std::size_t pieces = 0;
  // The feed pushes the content piece by piece and stops with false as soon as a write is refused.
  // The last piece is shorter, since substr cuts at the end of the string.
  const signatures::ContentFeed feed = [&](const signatures::ContentWrite& write) {
    for (std::size_t at = 0; at < bytes.size(); at += 4096, ++pieces)
      if (!write(std::string_view(bytes).substr(at, 4096))) return false;
    return true;
  };
  auto signature = signatures::signDetachedFeed(feed, cmsTestKey(chain));
  ASSERT_TRUE(signature) << signature.error();
  EXPECT_GT(pieces, 20u);
  // The digest reported by the piecewise signing must equal the one computed over the whole string
  // at once.
  EXPECT_EQ(signature->sha256, signatures::sha256Hex(bytes));
  test::TempFolder folder("quova-cms-pieces");
  auto sig = folder.write("sig.der", signature->der);
  auto content = folder.write("content.bin", bytes);
  auto ca = folder.write("ca.pem", test::pemOf(chain.root.cert.get()));
  const std::string verify = "openssl cms -verify -binary -inform DER -in '" + sig.string() + "' -content '" + content.string() +
                             "' -CAfile '" + ca.string() + "' -out /dev/null 2>/dev/null";
  EXPECT_EQ(std::system(verify.c_str()), 0) << verify;

  // Delivers one piece and then reports failure whatever write returned, as a read error midway
  // would. Signing must give an error and not a signature over the part already received.
  const signatures::ContentFeed unreadable = [](const signatures::ContentWrite& write) { return write("the first part") && false; };
  auto refused = signatures::signDetachedFeed(unreadable, cmsTestKey(chain));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The document could not be read to sign it.");
}

TEST(CmsSignature, holdsOneSha256SignerWithSigningTimeTheChainAndNoContent) {
  test::MintedChain chain;
  auto der = signatures::signDetached("", cmsTestKey(chain));  // no bytes are still signed
  ASSERT_TRUE(der) << der.error();
  // d2i_CMS_ContentInfo advances the pointer it is given, so it gets this local one.
  const auto* data = reinterpret_cast<const unsigned char*>(der->data());
  signatures::CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &data, static_cast<long>(der->size())));
  ASSERT_TRUE(cms);
  EXPECT_EQ(OBJ_obj2nid(CMS_get0_type(cms.get())), NID_pkcs7_signed);
  EXPECT_EQ(CMS_is_detached(cms.get()), 1);
  // A get0 call lends its result, so the signers and the algorithm pointers below belong to cms
  // and are not freed here.
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  ASSERT_EQ(sk_CMS_SignerInfo_num(signers), 1);
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digest, nullptr);
  const ASN1_OBJECT* digestObject = nullptr;
  X509_ALGOR_get0(&digestObject, nullptr, nullptr, digest);
  EXPECT_EQ(OBJ_obj2nid(digestObject), NID_sha256);
  // The lookup returns the attribute's index, or a negative number when it is absent.
  EXPECT_GE(CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1), 0);
  // Unlike the get0 calls, get1 hands over a stack with its own references, which is why it is
  // released at the end of the test.
  STACK_OF(X509)* certs = CMS_get1_certs(cms.get());
  EXPECT_EQ(sk_X509_num(certs), 3);  // the signer, the issuing CA and the root
  bool hasRoot = false;
  // X509_cmp returns 0 for equal certificates. The loop searches them all because their order is
  // not part of the check.
  for (int i = 0; i < sk_X509_num(certs); ++i) hasRoot = hasRoot || X509_cmp(sk_X509_value(certs, i), chain.root.cert.get()) == 0;
  EXPECT_TRUE(hasRoot);
  sk_X509_pop_free(certs, X509_free);
}

TEST(CmsSignature, aKeyThatIsNotTheCertificatesFailsWithTheStepAndOpenSslsReason) {
  test::MintedChain chain;
  auto key = cmsTestKey(chain);
  // Replaces the private key with a new one while the certificate stays, so the two no longer
  // belong together.
  key.key = test::mintKey();
  auto der = signatures::signDetached("bytes", key);
  ASSERT_FALSE(der);
  EXPECT_TRUE(der.error().starts_with("The certificate can't sign (")) << der.error();
  // Error 0 would mean that OpenSSL's own reason was not picked up.
  EXPECT_FALSE(der.error().ends_with("(error 0)")) << der.error();
}

TEST(CmsSignature, aReasonOpenSslHasNoTextForIsItsNumber) {
  EXPECT_EQ(signatures::openSslReason(0), " (error 0)");
  // Packs a reason number in the user library range, for which no text is registered, so the
  // message must fall back to the number.
  const unsigned long unknown = ERR_PACK(ERR_LIB_USER, 0, 4095);
  EXPECT_EQ(signatures::openSslReason(unknown), " (error " + std::to_string(static_cast<long>(unknown)) + ")");
  EXPECT_EQ(signatures::openSslReason(ERR_PACK(ERR_LIB_CMS, 0, CMS_R_NO_PRIVATE_KEY)), " (no private key)");
}
