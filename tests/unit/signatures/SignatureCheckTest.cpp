// Checking a PDF's signatures against the file: the byte range's shape, the signature taken from the
// file itself, the CMS match, the trust in the signer and the sentence the user reads.
#include <gtest/gtest.h>

#include <string>

#include "core/signatures/CmsSignature.hpp"
#include "core/signatures/SignatureCheck.hpp"
#include "tests/support/SigningCertificates.hpp"

using namespace quova;
using signatures::TrustSettings;

namespace {

constexpr std::size_t kSigTestRoom = 8192;  // hex digits kept for the signature, as a PDF placeholder

// Bytes are read as unsigned char because a negative char would give a negative index after the
// shift. For 0xAB the digits are 10 and 11, so "AB".
std::string sigTestHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A file shaped like a signed PDF: its head, the contents string "<hex, zeros>", its tail ending in
// "%%EOF", and the byte range that leaves the contents string out.
struct SignedFixture {
  test::MintedChain chain;
  std::string file;
  // What the engine would report for this signature. Its contents are deliberately no hex, so a
  // check that read them instead of the file could not succeed.
  Json record;
  std::size_t gapStart = 0, gapEnd = 0;

  // With no argument the fixture carries a real signature made by the chain's leaf. Hex passed in
  // is placed as it stands, which lets a test put unreadable contents behind a correct byte range.
  explicit SignedFixture(std::string contentsHex = {}) {
    const std::string head = "%PDF-1.7\n1 0 obj << /Type /Sig /Contents ";
    const std::string tail = " /ByteRange [0 1 2 3] >>\nendobj\ntrailer << >>\n%%EOF\n";
    gapStart = head.size();
    // The two extra bytes are the angle brackets, which belong to the gap. The head is 41 bytes
    // long, so the gap runs from 41 to 41 + 8192 + 2 = 8235.
    gapEnd = gapStart + kSigTestRoom + 2;
    std::string placeholder = "<" + std::string(kSigTestRoom, '0') + ">";
    if (contentsHex.empty()) {
      // The signature covers the file without its contents string, so it can be made before that
      // string is filled in.
      const std::string signedBytes = head + tail;
      auto der = signatures::signDetached(signedBytes, {chain.leaf.key, chain.leaf.cert, {chain.intermediate.cert, chain.root.cert}});
      if (der) contentsHex = sigTestHex(*der);
    }
    // Overwrites as many zeros as it inserts, so the placeholder keeps its length and gapEnd stays
    // right. This needs contents of at most 8192 digits, which is 4096 bytes. Longer ones would
    // swallow the closing bracket and move the tail.
    placeholder.replace(1, contentsHex.size(), contentsHex);
    file = head + placeholder + tail;
    // The check works from this byte range. The numbers written in the file's own tail are filler
    // and match nothing.
    record = Json{{"byteRange", {0, gapStart, gapEnd, tail.size()}}, {"contents", "engine's copy"}, {"field", "Signature1"}};
  }
  // Only the root is given as trusted. The intermediate between it and the signer travels inside
  // the signature.
  TrustSettings trustingRoot() const { return {{chain.root.cert}, false}; }
};

const TrustSettings kSigTestNoTrust{{}, false};

}  // namespace

TEST(SignatureCheck, hexDigitsSkipOtherBytesAndDropALastUnpairedDigit) {
  // The zero bytes of the last case are built with a count, since a literal that starts with a
  // zero byte would make an empty string.
  struct Case {
    std::string hex, bytes;
  } cases[] = {
      {"3082", "\x30\x82"}, {"3 0\n8 2", "\x30\x82"}, {"aBcD", "\xAB\xCD"}, {"abc", "\xAB"}, {"zz", ""}, {"0000", std::string(2, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(signatures::hexData(c.hex), c.bytes) << c.hex;
}

TEST(SignatureCheck, theLeadingDerObjectIsCutByItsLengthForm) {
  const std::string body300(300, 'x');
  // The kept size is the header plus the length it states: 2 + 3 = 5 for the short form, 3 + 5 = 8
  // with one length byte, and 4 + 0x012C = 304 with two. The literals are split after the escapes
  // because a following "a" or "b" would be read as another hex digit.
  struct Case {
    std::string bytes;
    std::size_t kept;
  } cases[] = {
      {std::string("\x30\x03" "abc") + std::string(10, '\0'), 5},             // short form, zero padding after
      {std::string("\x30\x81\x05" "abcde") + std::string(4, '\0'), 8},        // one length byte
      {std::string("\x30\x82\x01\x2C", 4) + body300 + std::string(7, '\0'), 304},  // two length bytes
      {std::string("\x30\x05" "ab"), 4},                                      // shorter than its length: all of it
      {std::string("\x30\x80" "abc\0\0", 7), 7},                              // indefinite length: unchanged
      {std::string("\x30\x85\x00\x00\x00\x00\x01" "a", 8), 8},                // five length bytes: unchanged
      {std::string("\x02\x01\x05" "zz"), 5},                                  // not a SEQUENCE: unchanged
      {std::string("\x30"), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(signatures::derPrefix(c.bytes).size(), c.kept) << c.bytes.size();
}

TEST(SignatureCheck, aByteRangeOfTheWrongShapeIsAnError) {
  SignedFixture fx;
  const auto n = fx.file.size();
  const std::string fit = "The signature's byte range doesn't fit this file.";
  const std::string gap = "The signature's byte range doesn't leave out exactly its own contents.";
  // The first group fails against the file's size or the order of the ranges. The last two still
  // add up to the whole file, but their gap is not the contents string: one signs the opening
  // bracket, the other the closing one. 1e300 fits no integer type, so it has to be refused as a
  // number before it is used as a length.
  struct Case {
    const char* what;
    Json range;
    std::string message;
  } cases[] = {
      {"absent", nullptr, fit},
      {"three numbers", {0, fx.gapStart, fx.gapEnd}, fit},
      {"first is not 0", {1, fx.gapStart, fx.gapEnd, n - fx.gapEnd}, fit},
      {"overlapping", {0, fx.gapEnd, fx.gapStart, n - fx.gapEnd}, fit},
      {"one byte past the end", {0, fx.gapStart, fx.gapEnd, n - fx.gapEnd + 1}, fit},
      {"huge length", {0, fx.gapStart, fx.gapEnd, 1e300}, fit},
      {"gap one byte late", {0, fx.gapStart + 1, fx.gapEnd, n - fx.gapEnd}, gap},
      {"gap one byte short", {0, fx.gapStart, fx.gapEnd - 1, n - fx.gapEnd + 1}, gap},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so a key erased or replaced in one doesn't carry over to the
    // next.
    Json record = fx.record;
    if (c.range.is_null()) record.erase("byteRange");
    else record["byteRange"] = c.range;
    const Json out = signatures::verifySignature(fx.file, record, fx.trustingRoot());
    EXPECT_EQ(out.value("status", ""), "error") << c.what;
    EXPECT_EQ(out.value("message", ""), c.message) << c.what;
    // The default is the opposite of what is expected, so a missing key fails the test as well as
    // a wrong value does.
    EXPECT_EQ(out.value("signatureValid", true), false) << c.what;
    EXPECT_FALSE(out.contains("contents")) << c.what;
  }
  // An empty file is shorter than any range the fixture's record names.
  EXPECT_EQ(signatures::verifySignature("", fx.record, kSigTestNoTrust).value("message", ""), fit);
}

TEST(SignatureCheck, aMatchingSignatureIsValidOnlyWhenItsSignerIsTrusted) {
  SignedFixture fx;
  const Json valid = signatures::verifySignature(fx.file, fx.record, fx.trustingRoot());
  EXPECT_EQ(valid.value("status", ""), "valid");
  EXPECT_EQ(valid.value("trusted", false), true);
  EXPECT_EQ(valid.value("coversWholeFile", false), true);
  EXPECT_EQ(valid.value("laterUpdates", -1), 0);
  EXPECT_EQ(valid.value("signer", ""), "Test Signer");
  EXPECT_EQ(valid.value("field", ""), "Signature1");
  EXPECT_EQ(valid.value("message", ""), "The signed bytes are unchanged and the signature matches them.");
  EXPECT_FALSE(valid.contains("contents"));
  // The reason for distrust appears only when there is one, as the second half of this test shows.
  EXPECT_FALSE(valid.contains("trust"));
  EXPECT_TRUE(valid.value("signingTime", "").ends_with("Z"));

  // The same file and record with no trusted root. The signature still matches, so signatureValid
  // stays true and only the trust and the status change.
  const Json untrusted = signatures::verifySignature(fx.file, fx.record, kSigTestNoTrust);
  EXPECT_EQ(untrusted.value("status", ""), "untrusted");
  EXPECT_EQ(untrusted.value("signatureValid", false), true);
  EXPECT_EQ(untrusted.value("trusted", true), false);
  EXPECT_EQ(untrusted.value("trust", ""), "self-signed certificate in certificate chain");
  EXPECT_EQ(untrusted.value("message", ""),
            "The signed bytes are unchanged and the signature matches them. The signer's certificate is not trusted on "
            "this computer (self-signed certificate in certificate chain).");
}

TEST(SignatureCheck, laterUpdatesAreCountedAndNamedInTheSentence) {
  SignedFixture fx;
  // Updates are counted by the "%%EOF" markers after the signed part. The last case appends bytes
  // without a marker: the signature no longer covers the whole file, yet the count is 0 and the
  // sentence gets no addition.
  struct Case {
    std::string appended;
    int updates;
    std::string ending;
  } cases[] = {
      {"1 0 obj << >> endobj\n%%EOF\n", 1, " The file was changed after this signature (1 later update)."},
      {"%%EOF\n2 0 obj << >> endobj\n%%EOF\n", 2, " The file was changed after this signature (2 later updates)."},
      {"% a comment and no marker\n", 0, "them."},
  };
  for (const auto& c : cases) {
    const Json out = signatures::verifySignature(fx.file + c.appended, fx.record, fx.trustingRoot());
    EXPECT_EQ(out.value("status", ""), "valid") << c.updates;
    EXPECT_EQ(out.value("coversWholeFile", true), false);
    EXPECT_EQ(out.value("laterUpdates", -1), c.updates);
    EXPECT_TRUE(out.value("message", "").ends_with(c.ending)) << out.value("message", "");
  }
}

TEST(SignatureCheck, aFlippedSignedByteMakesTheSignatureInvalid) {
  SignedFixture fx;
  std::string changed = fx.file;
  // Index 3 is the "F" of "%PDF", well inside the first signed range, and it becomes a "D". The
  // length stays the same, so the byte range still fits and only the digest can fail.
  changed[3] = changed[3] == 'D' ? 'E' : 'D';
  const Json out = signatures::verifySignature(changed + "%%EOF\n", fx.record, fx.trustingRoot());
  EXPECT_EQ(out.value("status", ""), "invalid");
  EXPECT_EQ(out.value("signatureValid", true), false);
  // The root is trusted here, but a signature that doesn't match is not reported as trusted.
  EXPECT_EQ(out.value("trusted", true), false);
  EXPECT_EQ(out.value("message", ""), "The document's signed bytes have changed, or the signature doesn't match them.");
}

TEST(SignatureCheck, contentsThatAreNoCmsSignatureSayWhatCantBeRead) {
  // These 18 bytes look like a SEQUENCE whose stated length, 0xA1B2 or 41394, is more than the
  // 4096 bytes of room. The byte range is right, so the check gets as far as reading the CMS
  // structure and fails there.
  SignedFixture fx("3082A1B2C3D4E5F60718293A4B5C6D7E8F90");
  const Json out = signatures::verifySignature(fx.file, fx.record, kSigTestNoTrust);
  EXPECT_EQ(out.value("status", ""), "error");
  EXPECT_EQ(out.value("message", ""), "The signature is not a CMS signature Quova PDF can read.");
  EXPECT_EQ(out.value("laterUpdates", -1), 0);  // set before the CMS steps
}

TEST(SignatureCheck, aListKeepsItsOtherKeysAndAlwaysHasSignatures) {
  SignedFixture fx;
  // The string among the signatures is dropped without an error and without leaving an empty place
  // in the list.
  const Json list{{"docMDP", 1}, {"signatures", {fx.record, "not a record"}}};
  const Json out = signatures::verifySignatures(fx.file, list, fx.trustingRoot());
  EXPECT_EQ(out.value("docMDP", 0), 1);
  ASSERT_EQ(out["signatures"].size(), 1u);
  EXPECT_EQ(out["signatures"][0].value("status", ""), "valid");
  // A value that is no list becomes an empty one, and a failed check has the same shape, so a
  // reader can go through the signatures without testing for them first.
  EXPECT_EQ(signatures::verifySignatures(fx.file, Json{{"signatures", 3}}, kSigTestNoTrust),
            (Json{{"signatures", Json::array()}}));
  EXPECT_EQ(signatures::checkFailure("no file"), (Json{{"signatures", Json::array()}, {"error", "no file"}}));
}
