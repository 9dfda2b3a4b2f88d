// Which certificates may sign, the names that stand for them, and the order identities are offered in.
#include <gtest/gtest.h>

#include <ctime>

#include "core/signatures/SigningCertificate.hpp"
#include "tests/support/SigningCertificates.hpp"

using namespace quova;
using quova::test::CertSpec;
using quova::test::mintCert;

// Signing needs a moment inside the validity period, a key usage that permits signatures if key
// usages are stated, and an accepted extended usage if extended usages are stated. Rows that give
// no dates rely on the defaults of CertSpec, which must cover the present moment for the rows
// expected to sign to pass.
TEST(SigningCertificate, canSignFollowsValidityAndUsages) {
  const long day = 86400;
  struct Case {
    const char* what;
    // The two time fields are offsets in seconds from the present, so -day is yesterday and 2 *
    // day is the day after tomorrow.
    CertSpec spec;
    bool signs;
  };
  // Either digitalSignature or nonRepudiation is enough, while keyEncipherment alone is refused.
  // An absent or empty extended usage list sets no limit. The accepted extended usages are paired
  // with serverAuth, which is refused alone, so those rows show that one accepted usage is enough
  // and that the others beside it do no harm.
  const Case cases[] = {
      {"valid from yesterday to tomorrow, no usages", {.commonName = "A", .fromSeconds = -day, .untilSeconds = day}, true},
      {"expired", {.commonName = "A", .fromSeconds = -2 * day, .untilSeconds = -day}, false},
      {"starts tomorrow", {.commonName = "A", .fromSeconds = day, .untilSeconds = 2 * day}, false},
      {"key encipherment only", {.commonName = "A", .keyUsage = "keyEncipherment"}, false},
      {"non-repudiation only", {.commonName = "A", .keyUsage = "nonRepudiation"}, true},
      {"digital signature only", {.commonName = "A", .keyUsage = "digitalSignature"}, true},
      {"server authentication only", {.commonName = "A", .extendedUsage = "serverAuth"}, false},
      {"an empty extended usage list", {.commonName = "A", .emptyExtendedUsage = true}, true},
      {"server authentication and e-mail protection", {.commonName = "A", .extendedUsage = "serverAuth,emailProtection"}, true},
      {"client authentication", {.commonName = "A", .extendedUsage = "serverAuth,clientAuth"}, true},
      {"any extended usage", {.commonName = "A", .extendedUsage = "serverAuth,2.5.29.37.0"}, true},
      {"document signing", {.commonName = "A", .extendedUsage = "serverAuth,1.3.6.1.5.5.7.3.36"}, true},
      {"Microsoft document signing", {.commonName = "A", .extendedUsage = "serverAuth,1.3.6.1.4.1.311.10.3.12"}, true},
      {"Adobe document trust", {.commonName = "A", .extendedUsage = "serverAuth,1.2.840.113583.1.1.5"}, true},
      {"code signing only", {.commonName = "A", .extendedUsage = "codeSigning"}, false},
  };
  // The time is read once for the whole table. The explicit dates lie at least a day from it, so
  // the seconds spent minting certificates cannot change a result.
  const std::time_t now = std::time(nullptr);
  // The minted temporary lives until the end of the full expression, so the raw pointer from get()
  // is still valid while canSign runs.
  for (const auto& c : cases) EXPECT_EQ(signatures::canSign(mintCert(c.spec).cert.get(), now), c.signs) << c.what;
}

// The end of validity is inclusive: a certificate ending at second T signs at T and is refused at
// T + 1.
TEST(SigningCertificate, theLastSecondOfTheValidityStillSigns) {
  auto minted = mintCert({.commonName = "A", .untilSeconds = 3600});
  // The limit is read back from the certificate. Working it out here as the present time plus 3600
  // could be a second off from the moment of minting and would break a test of the exact boundary.
  const std::time_t until = *signatures::notAfter(minted.cert.get());
  EXPECT_TRUE(signatures::canSign(minted.cert.get(), until));
  EXPECT_FALSE(signatures::canSign(minted.cert.get(), until + 1));
}

// The summary takes the first name field present, in the order common name, e-mail, organisation,
// unit, and ends with the fixed word Certificate, so a list has text to show even for an empty
// subject.
TEST(SigningCertificate, subjectSummaryFallsBackThroughTheNameFields) {
  struct Case {
    CertSpec spec;
    const char* summary;
  };
  // Each row drops the field that won the row before. The second row keeps organisation and unit
  // beside the e-mail address, which proves that the address goes ahead of both.
  const Case cases[] = {
      {{.commonName = "Ana Ruiz", .organisation = "Firm", .email = "ana@example.com"}, "Ana Ruiz"},
      {{.organisation = "Firm", .unit = "Design", .email = "ana@example.com"}, "ana@example.com"},
      {{.organisation = "Firm", .unit = "Design"}, "Firm"},
      {{.unit = "Design"}, "Design"},
      {{}, "Certificate"},
  };
  for (const auto& c : cases) EXPECT_EQ(signatures::subjectSummary(mintCert(c.spec).cert.get()), c.summary);
}

// The issuer name has a shorter fallback than the subject summary: common name, then organisation,
// then an empty string. A unit alone does not count.
TEST(SigningCertificate, issuerIsTheCommonNameElseTheOrganisation) {
  // The authorities are kept in local variables because mintCert takes the issuer by address, so
  // each has to exist while its leaf is minted.
  auto named = mintCert({.commonName = "Named CA", .organisation = "CA Org", .authority = true});
  auto orgOnly = mintCert({.organisation = "Org Only CA", .authority = true});
  auto bare = mintCert({.unit = "Unit", .authority = true});
  EXPECT_EQ(signatures::issuerName(mintCert({.commonName = "L"}, &named).cert.get()), "Named CA");
  EXPECT_EQ(signatures::issuerName(mintCert({.commonName = "L"}, &orgOnly).cert.get()), "Org Only CA");
  auto bareLeaf = signatures::describe("x.p12", mintCert({.commonName = "L"}, &bare).cert);
  EXPECT_EQ(bareLeaf.issuer, "");
  // Without an expiry the title has no date part, so the comparison does not depend on the day of
  // the run. What is left shows that an empty issuer adds no dash either.
  bareLeaf.expires.reset();
  EXPECT_EQ(bareLeaf.title(), "L");
}

TEST(SigningCertificate, titleNamesTheIssuerOnlyWhenItDiffers) {
  auto ca = mintCert({.commonName = "Firm CA", .authority = true});
  auto leaf = signatures::describe("a.p12", mintCert({.commonName = "Ana", .email = "ana@example.com"}, &ca).cert);
  EXPECT_EQ(leaf.email, "ana@example.com");
  ASSERT_TRUE(leaf.expires);
  // Only the start of the title is compared, because the date after "until" moves with the time of
  // minting.
  EXPECT_TRUE(leaf.title().starts_with("Ana \u2014 Firm CA, until ")) << leaf.title();
  // No issuer certificate is passed here, and with the expiry cleared the title is the subject
  // alone, with no name repeated after a dash.
  auto self = signatures::describe("s.p12", mintCert({.commonName = "Self"}).cert);
  self.expires.reset();
  EXPECT_EQ(self.title(), "Self");
}

// Names that differ only in case count as equal and keep the order in which they were added: alice
// came before Alice, and Bob before bob.
TEST(SigningCertificate, identitiesSortByNameWithoutRegardToCaseAndStably) {
  std::vector<signatures::Identity> list;
  for (const char* name : {"Bob", "alice", "bob", "Alice", "Carol"}) list.push_back({.file = std::string(name) + ".p12", .name = name});
  // This entry repeats the name Bob under another file name. It was added last, so a stable sort
  // must put it after both bob entries and still before Carol.
  list.push_back({.file = "second-Bob.p12", .name = "Bob"});
  signatures::sortByName(list);
  // The files are compared instead of the names because two identities share the name Bob and
  // could not be told apart by it.
  std::vector<std::string> files;
  for (const auto& identity : list) files.push_back(identity.file.string());
  EXPECT_EQ(files, (std::vector<std::string>{"alice.p12", "Alice.p12", "Bob.p12", "bob.p12", "second-Bob.p12", "Carol.p12"}));
}
