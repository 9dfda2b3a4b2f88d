/*
 * Checks PDF signatures against the bytes of the file. For each record, verifySignature tests the
 * byte range, decodes the CMS signature from the gap the range leaves out, and lets OpenSSL digest
 * the bytes around that gap through a custom BIO that reads straight from the file. Trust in the
 * signer's certificate is a separate question, asked by sigCheckTrust once the signature matches.
 * The verdict is written into a copy of the record, in the fields signatureRow reads. Failures are
 * reported in the record too, so one unreadable signature does not stop the rest.
 */
#include "core/signatures/SignatureCheck.hpp"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

#include "core/shell/ProductName.hpp"
#include "core/signatures/SigningCertificate.hpp"

namespace quova::signatures {

namespace {

constexpr const char* kSigCheckRangeMisfit = "The signature's byte range doesn't fit this file.";
constexpr const char* kSigCheckGapMisfit = "The signature's byte range doesn't leave out exactly its own contents.";
constexpr const char* kSigCheckUnreadable = "The signature could not be read.";
constexpr const char* kSigCheckNoSigner = "The signature has no signer.";

using SigCheckStackPtr = std::unique_ptr<STACK_OF(X509), decltype([](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); })>;

int sigCheckDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The numbers of "byteRange" as integers; what is not a number is dropped, and a number no file
// offset can be becomes -1, which no rule accepts.
std::vector<std::int64_t> sigCheckRange(const Json& record) {
  std::vector<std::int64_t> out;
  const Json* range = json::array(record, "byteRange");
  if (!range) return out;
  for (const Json& v : *range) {
    // Dropping an entry shortens the list, and verifySignature then refuses it for not having four
    // numbers.
    if (!v.is_number()) continue;
    if (v.is_number_integer()) {
      out.push_back(v.get<std::int64_t>());
      continue;
    }
    // 840.7 becomes 840. The limit lies just under 2^53, where doubles still hold every whole
    // number exactly, and it keeps the cast within int64; NaN and infinity fail the test as well.
    const double d = std::trunc(v.get<double>());
    out.push_back(std::isfinite(d) && std::fabs(d) < 9.0e15 ? static_cast<std::int64_t>(d) : -1);
  }
  return out;
}

// The signed bytes as one source for OpenSSL without copying them: the part before the contents, then
// the part after. Read only.
struct SigCheckSegments {
  // Views into the file, which must outlive the BIO that reads them. `at` counts through both
  // parts as if they were joined.
  std::string_view first, second;
  std::size_t at = 0;
  std::size_t size() const { return first.size() + second.size(); }
};

int sigCheckSegmentsRead(BIO* bio, char* out, int wanted) {
  auto* s = static_cast<SigCheckSegments*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  if (!s || !out || wanted <= 0) return 0;
  std::size_t done = 0;
  // Loops so that one read can cross the seam. With parts of 10 and 20 bytes, `at` 8 and 8 bytes
  // wanted, the first pass copies 2 bytes and the second 6. At the end nothing is copied, and the
  // 0 returned means end of data, since the retry flags were cleared.
  while (done < static_cast<std::size_t>(wanted) && s->at < s->size()) {
    const bool inFirst = s->at < s->first.size();
    const std::string_view part = inFirst ? s->first.substr(s->at) : s->second.substr(s->at - s->first.size());
    const std::size_t n = std::min(part.size(), static_cast<std::size_t>(wanted) - done);
    std::memcpy(out + done, part.data(), n);
    done += n;
    s->at += n;
  }
  return static_cast<int>(done);
}

long sigCheckSegmentsCtrl(BIO* bio, int command, long, void*) {
  auto* s = static_cast<SigCheckSegments*>(BIO_get_data(bio));
  switch (command) {
    case BIO_CTRL_EOF:
      return !s || s->at >= s->size();
    case BIO_CTRL_PENDING:
      // Capped because `long` has 32 bits on some platforms, while the remaining size may be
      // larger.
      return s ? static_cast<long>(std::min<std::size_t>(s->size() - s->at, LONG_MAX)) : 0;
    case BIO_CTRL_FLUSH:
      return 1;
    default:
      return 0;
  }
}

const BIO_METHOD* sigCheckSegmentsMethod() {
  // Built once, on first use, and shared by all later BIOs. It has no destroy callback, so freeing
  // a BIO leaves the SigCheckSegments it points to alone.
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "signed byte ranges");
    BIO_meth_set_read(m, sigCheckSegmentsRead);
    BIO_meth_set_ctrl(m, sigCheckSegmentsCtrl);
    BIO_meth_set_create(m, [](BIO* b) {
      // OpenSSL refuses to read from a BIO that is not marked as initialised.
      BIO_set_init(b, 1);
      return 1;
    });
    return m;
  }();
  return method;
}

// Keeps the record's other fields, so a failed signature can still be listed with its name, field
// and page.
Json sigCheckFail(Json record, const std::string& message) {
  record["status"] = "error";
  record["signatureValid"] = false;
  record["trusted"] = false;
  record["message"] = message;
  return record;
}

std::optional<std::string> sigCheckTime(CMS_SignerInfo* signer) {
  // This is a signed attribute, so the signature covers it, but the time is the signer's own
  // statement and not proof from a third party.
  const int at = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
  if (at < 0) return std::nullopt;
  X509_ATTRIBUTE* attribute = CMS_signed_get_attr(signer, at);
  ASN1_TYPE* value = attribute ? X509_ATTRIBUTE_get0_type(attribute, 0) : nullptr;
  if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME)) return std::nullopt;
  std::tm tm{};
  // Both time types are stored as the same string structure, so `utctime` serves for either one;
  // OpenSSL tells them apart by the type inside.
  if (ASN1_TIME_to_tm(value->value.utctime, &tm) != 1) return std::nullopt;
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) return std::nullopt;
  return std::string(text);
}

// Whether `signer` chains to a certificate the settings trust, at this moment, for any purpose; the
// certificates the signature carries serve as intermediates. The evaluation's error text when not.
std::pair<bool, std::optional<std::string>> sigCheckTrust(X509* signer, STACK_OF(X509) * carried, const TrustSettings& trust) {
  // The context borrows the store, so it is declared second and therefore freed first.
  StorePtr store(X509_STORE_new());
  StoreContextPtr context(X509_STORE_CTX_new());
  if (!store || !context) return {false, std::nullopt};
  if (trust.systemAuthorities) X509_STORE_set_default_paths(store.get());
  for (const CertPtr& cert : trust.trusted)
    if (cert) X509_STORE_add_cert(store.get(), cert.get());
  if (X509_STORE_CTX_init(context.get(), store.get(), signer, carried) != 1) return {false, std::nullopt};
  X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
  if (X509_verify_cert(context.get()) == 1) return {true, std::nullopt};
  const int error = X509_STORE_CTX_get_error(context.get());
  // A failure without an error code gives no text, since the string for X509_V_OK would read like
  // a success.
  if (error == X509_V_OK) return {false, std::nullopt};
  return {false, std::string(X509_verify_cert_error_string(error))};
}

}  // namespace

// Skips whatever is not a hex digit, such as line breaks. "4A 6" gives the single byte 0x4A: a
// last digit without a partner is dropped.
std::string hexData(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  int high = -1;
  for (char c : hex) {
    const int d = sigCheckDigit(static_cast<unsigned char>(c));
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<char>(high << 4 | d));
      high = -1;
    }
  }
  return out;
}

// Cuts off what follows the outer DER SEQUENCE, such as the zeros that fill up the space reserved
// for a signature. 30 82 01 F4 has two length bytes holding 500, so 504 bytes are kept. Input that
// doesn't start with a SEQUENCE, or whose length form isn't handled (the indefinite 0x80 among
// them), comes back whole, and a length past the end is cut to the input.
std::string_view derPrefix(std::string_view bytes) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x30) return bytes;
  const auto first = static_cast<unsigned char>(bytes[1]);
  if (first < 0x80) return bytes.substr(0, std::min<std::size_t>(bytes.size(), first + 2u));
  const std::size_t n = first - 0x80u;
  if (n < 1 || n > 4 || bytes.size() < n + 2) return bytes;
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < n; ++i) length = length << 8 | static_cast<unsigned char>(bytes[2 + i]);
  return bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), 2 + n + length)));
}

int eofMarkersAfter(std::string_view bytes, std::size_t from) {
  int count = 0;
  // Each search resumes after the five characters of the marker just found. A start at or past the
  // end finds nothing.
  for (std::size_t at = bytes.find("%%EOF", from); at != std::string_view::npos; at = bytes.find("%%EOF", at + 5)) ++count;
  return count;
}

Json verifySignature(std::string_view file, const Json& given, const TrustSettings& trust) {
  Json record = given.is_object() ? given : Json::object();
  // The signature is read from the file itself and never from the record's copy, so the result
  // need not carry that long text.
  record.erase("contents");
  const auto range = sigCheckRange(record);
  const auto size = static_cast<std::int64_t>(file.size());
  if (range.size() != 4) return sigCheckFail(std::move(record), kSigCheckRangeMisfit);
  const std::int64_t b = range[1], c = range[2], d = range[3];
  // The order matters: once c <= size is known, size - c can't be negative, and comparing d with
  // it avoids the overflow that c + d could cause with huge values.
  if (range[0] != 0 || b < 1 || b >= c || d < 0 || c > size || d > size - c) return sigCheckFail(std::move(record), kSigCheckRangeMisfit);
  // For [0, 840, 960, 240], '<' must be at 840 and '>' at 959. This also rules out c = b + 1,
  // where one byte would have to be both, so the length c - b - 2 below is never negative; here it
  // is 118 hex digits, or 59 bytes.
  if (file[static_cast<std::size_t>(b)] != '<' || file[static_cast<std::size_t>(c - 1)] != '>')
    return sigCheckFail(std::move(record), kSigCheckGapMisfit);

  const std::string der = hexData(file.substr(static_cast<std::size_t>(b + 1), static_cast<std::size_t>(c - b - 2)));
  const std::string_view signature = derPrefix(der);
  SigCheckSegments signedBytes{file.substr(0, static_cast<std::size_t>(b)),
                               file.substr(static_cast<std::size_t>(c), static_cast<std::size_t>(d))};
  // In the same example 960 + 240 = 1200, so the signature covers the whole of a 1200-byte file.
  // When bytes follow, their %%EOF markers give the number of later updates.
  const bool whole = c + d == size;
  record["coversWholeFile"] = whole;
  const int later = whole ? 0 : eofMarkersAfter(file, static_cast<std::size_t>(c + d));
  record["laterUpdates"] = later;

  ERR_clear_error();
  // The BIO reads `der` in place without copying it, so `der` has to stay alive and unchanged
  // while `in` is used.
  BioPtr in(BIO_new_mem_buf(signature.data(), static_cast<int>(signature.size())));
  BioPtr content(BIO_new(sigCheckSegmentsMethod()));
  // `signedBytes` is declared before `content`, so it outlives the BIO that points to it.
  if (content) BIO_set_data(content.get(), &signedBytes);
  if (!in || !content) return sigCheckFail(std::move(record), kSigCheckUnreadable);
  CmsPtr cms(d2i_CMS_bio(in.get(), nullptr));
  const std::string notCms = "The signature is not a CMS signature " + std::string(ProductName::display) + " can read.";
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
    ERR_clear_error();
    return sigCheckFail(std::move(record), notCms);
  }
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
  if (!signers || sk_CMS_SignerInfo_num(signers) < 1) return sigCheckFail(std::move(record), kSigCheckNoSigner);
  // Name, time and trust are taken from the first signer.
  CMS_SignerInfo* first = sk_CMS_SignerInfo_value(signers, 0);

  // Answers only whether the signature fits the bytes. CMS_BINARY stops OpenSSL from translating
  // line endings, which would change the digest, and CMS_NO_SIGNER_CERT_VERIFY leaves the
  // certificate chain to sigCheckTrust. The call reads `content` to its end, so the BIO can't
  // serve a second check without a reset.
  const bool matches =
      CMS_verify(cms.get(), nullptr, nullptr, content.get(), nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
  ERR_clear_error();
  SigCheckStackPtr carried(CMS_get1_certs(cms.get()));
  // Pairs the signers with the carried certificates again, so that naming the signer doesn't
  // depend on how far CMS_verify got.
  CMS_set1_signers_certs(cms.get(), carried.get(), 0);
  ERR_clear_error();
  // Borrowed from `cms` and not freed here.
  X509* signerCert = nullptr;
  CMS_SignerInfo_get0_algs(first, nullptr, &signerCert, nullptr, nullptr);

  bool trusted = false;
  std::optional<std::string> trustText;
  if (signerCert) {
    record["signer"] = subjectSummary(signerCert);
    // Trust is evaluated only for a matching signature, so "trusted" is never true while
    // "signatureValid" is false.
    if (matches) std::tie(trusted, trustText) = sigCheckTrust(signerCert, carried.get(), trust);
  } else if (matches) {
    trustText = X509_verify_cert_error_string(X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
  }
  if (auto when = sigCheckTime(first)) record["signingTime"] = *when;
  record["signatureValid"] = matches;
  record["trusted"] = trusted;
  if (!trusted && trustText) record["trust"] = *trustText;
  // A mismatch outranks the question of trust. These are verdicts signatureRow knows; its
  // remaining case also takes in "invalid" and the "error" of sigCheckFail.
  record["status"] = !matches ? "invalid" : trusted ? "valid" : "untrusted";

  std::string message;
  if (!matches) {
    message = "The document's signed bytes have changed, or the signature doesn't match them.";
  } else {
    message = "The signed bytes are unchanged and the signature matches them.";
    if (!trusted) {
      message += " The signer's certificate is not trusted on this computer";
      if (trustText) message += " (" + *trustText + ")";
      message += ".";
    }
    // Later updates don't change the status, since the signed bytes are still intact; they are
    // only mentioned. For a mismatch the count appears in "laterUpdates" alone.
    if (later >= 1)
      message += " The file was changed after this signature (" + std::to_string(later) + " later update" +
                 (later == 1 ? "" : "s") + ").";
  }
  record["message"] = message;
  ERR_clear_error();
  return record;
}

Json verifySignatures(std::string_view file, const Json& list, const TrustSettings& trust) {
  // Other keys of the list are carried over, so a "docMDP" given here still reaches
  // signaturesNotes. Entries that are not objects are left out, so the result may hold fewer
  // signatures than the input.
  Json out = list.is_object() ? list : Json::object();
  Json verified = Json::array();
  if (const Json* records = json::array(list, "signatures"))
    for (const Json& record : *records)
      if (record.is_object()) verified.push_back(verifySignature(file, record, trust));
  out["signatures"] = std::move(verified);
  return out;
}

// Has the same shape as a finished check, so listedSignatures reads it as a document with no
// signatures, and a caller tells the two apart by "error".
Json checkFailure(const std::string& error) { return Json{{"signatures", Json::array()}, {"error", error}}; }

}  // namespace quova::signatures
