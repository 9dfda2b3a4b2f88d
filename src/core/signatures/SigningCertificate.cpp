/*
 * Reads an X.509 certificate through OpenSSL and turns it into what a list of signing identities
 * shows. canSign decides whether a certificate is fit at a given time and is separate from
 * describe, which fills an Identity without judging it. The name, e-mail and issuer all rest on
 * nameEntry, where a missing, unconvertible or empty entry counts as none, so each caller falls
 * through to its next choice. Identity::title and sortByName then use ICU with the default locale
 * for the date and the order.
 */
#include "core/signatures/SigningCertificate.hpp"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>
#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quova::signatures {

namespace {

std::optional<std::time_t> timeOf(const ASN1_TIME* time) {
  std::tm tm{};
  // The null test has to come first, because ASN1_TIME_to_tm takes a null time to mean the current
  // one.
  if (!time || ASN1_TIME_to_tm(time, &tm) != 1) return std::nullopt;
  // The broken-down time is in UTC, so timegm is used; mktime would shift it by the local time
  // zone.
  return timegm(&tm);
}

// The text of the first entry of `nid` in a name, when it has any.
std::optional<std::string> nameEntry(const X509_NAME* name, int nid) {
  if (!name) return std::nullopt;
  // Starting from -1 makes the search include the first entry of the name.
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return std::nullopt;
  ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0) return std::nullopt;
  // OpenSSL allocated the converted text, so it is copied into the string before being freed. The
  // name and its entry still belong to the certificate and are not freed here.
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  if (text.empty()) return std::nullopt;
  return text;
}

std::string dottedName(const ASN1_OBJECT* object) {
  char text[128];
  // The last argument asks for digits even when OpenSSL knows a name for the object. The returned
  // length is that of the full text, so one of 128 or more means it was cut off; the empty result
  // then matches no listed usage.
  const int length = OBJ_obj2txt(text, sizeof text, object, 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return {};
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

const std::vector<std::string>& signingUsageNames() {
  static const std::vector<std::string> names = {
      "1.3.6.1.5.5.7.3.4",        // e-mail protection
      "1.3.6.1.5.5.7.3.2",        // client authentication
      "2.5.29.37.0",              // any extended key usage
      "1.3.6.1.5.5.7.3.36",       // document signing
      "1.3.6.1.4.1.311.10.3.12",  // Microsoft document signing
      "1.2.840.113583.1.1.5",     // Adobe Authentic Documents Trust
  };
  return names;
}

bool canSign(X509* certificate, std::time_t now) {
  if (!certificate) return false;
  // A date that cannot be read gives none and does not refuse. Both comparisons are strict, so a
  // certificate is also valid in the very second it begins or ends.
  if (auto from = timeOf(X509_get0_notBefore(certificate)); from && *from > now) return false;
  if (auto until = timeOf(X509_get0_notAfter(certificate)); until && *until < now) return false;
  // OpenSSL's bits: KU_DIGITAL_SIGNATURE 0x80, KU_NON_REPUDIATION 0x40; all bits when the extension is absent.
  const std::uint32_t usage = X509_get_key_usage(certificate);
  // Either bit is enough. An absent extension reports all bits set and so passes here too.
  if ((usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) == 0) return false;
  int critical = 0;
  auto* extended = static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(certificate, NID_ext_key_usage, &critical, nullptr));
  if (!extended) return true;  // absent, or not readable as a list
  // An empty list starts out allowed, which also skips the loop. Otherwise the first listed usage
  // that matches ends it.
  bool allowed = sk_ASN1_OBJECT_num(extended) == 0;
  const auto& names = signingUsageNames();
  for (int i = 0; !allowed && i < sk_ASN1_OBJECT_num(extended); ++i)
    allowed = std::ranges::find(names, dottedName(sk_ASN1_OBJECT_value(extended, i))) != names.end();
  // The decoded list is a copy owned here, so its objects and the list itself are both released.
  sk_ASN1_OBJECT_pop_free(extended, ASN1_OBJECT_free);
  return allowed;
}

std::optional<std::string> firstEmail(X509* certificate) {
  if (!certificate) return std::nullopt;
  // The subject alternative names first, then the subject's e-mail attribute.
  std::optional<std::string> found;
  // The decoded names are owned here as well; the address is copied out before they are freed.
  // Entries of other kinds and empty addresses are passed over, and the loop stops at the first
  // usable one.
  if (auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr))) {
    for (int i = 0; !found && i < sk_GENERAL_NAME_num(names); ++i) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
      if (name->type != GEN_EMAIL) continue;
      const ASN1_IA5STRING* text = name->d.rfc822Name;
      if (text && text->length > 0)
        found = std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)), static_cast<std::size_t>(text->length));
    }
    GENERAL_NAMES_free(names);
  }
  if (found) return found;
  return nameEntry(X509_get_subject_name(certificate), NID_pkcs9_emailAddress);
}

std::string subjectSummary(X509* certificate) {
  if (!certificate) return "Certificate";
  const X509_NAME* subject = X509_get_subject_name(certificate);
  // A certificate with no common name or e-mail but an organisation of "Example Works" is listed
  // as "Example Works".
  if (auto name = nameEntry(subject, NID_commonName)) return *name;
  if (auto email = firstEmail(certificate)) return *email;
  if (auto name = nameEntry(subject, NID_organizationName)) return *name;
  if (auto name = nameEntry(subject, NID_organizationalUnitName)) return *name;
  return "Certificate";
}

std::string issuerName(X509* certificate) {
  if (!certificate) return {};
  const X509_NAME* issuer = X509_get_issuer_name(certificate);
  if (auto name = nameEntry(issuer, NID_commonName)) return *name;
  return nameEntry(issuer, NID_organizationName).value_or("");
}

std::optional<std::time_t> notAfter(X509* certificate) {
  return certificate ? timeOf(X509_get0_notAfter(certificate)) : std::nullopt;
}

Identity describe(const std::filesystem::path& file, CertPtr certificate) {
  Identity identity;
  identity.file = file;
  identity.name = subjectSummary(certificate.get());
  identity.email = firstEmail(certificate.get());
  identity.issuer = issuerName(certificate.get());
  identity.expires = notAfter(certificate.get());
  // Moved last, because the calls above still read the certificate through this pointer.
  identity.certificate = std::move(certificate);
  return identity;
}

std::string Identity::title() const {
  std::string text = name;
  // The issuer is left out when it equals the name, as with a self-signed certificate, so the line
  // does not say the same thing twice.
  if (!issuer.empty() && issuer != name) text += " \u2014 " + issuer;
  if (expires) {
    // When ICU has no format to give, the title simply ends before the expiry.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium));
    if (format) {
      icu::UnicodeString date;
      // ICU counts dates in milliseconds since 1970, while time_t holds seconds here.
      format->format(static_cast<UDate>(*expires) * 1000.0, date);
      std::string utf8;
      date.toUTF8String(utf8);
      text += ", until " + utf8;
    }
  }
  return text;
}

void sortByName(std::vector<Identity>& identities) {
  // The C locale (ICU's en_US_POSIX orders every capital before every small letter) takes the root collation.
  const icu::Locale& locale = icu::Locale::getDefault();
  const bool posix = std::string_view(locale.getName()).find("POSIX") != std::string_view::npos;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(posix ? icu::Locale::getRoot() : locale, status));
  // Without a collator the identities keep the order they came in.
  if (U_FAILURE(status) || !collator) return;
  collator->setStrength(icu::Collator::SECONDARY);  // letters and accents, not case
  std::ranges::stable_sort(identities, [&](const Identity& a, const Identity& b) {
    // Each comparison starts with a fresh status, since ICU calls do nothing when handed one that
    // already reports a failure.
    UErrorCode error = U_ZERO_ERROR;
    return collator->compareUTF8(a.name, b.name, error) == UCOL_LESS;
  });
}

}  // namespace quova::signatures
