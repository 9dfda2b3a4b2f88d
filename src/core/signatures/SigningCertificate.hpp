#pragma once
// What a signing certificate says about itself: whether it may sign documents now, the short name that
// stands for it (the subject summary), its e-mail, its issuer and its expiry, and the order in which
// identities are offered. Pure functions of the certificate and the time they are given; any thread.
#include <openssl/x509.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/signatures/OpenSslPtr.hpp"

namespace quova::signatures {

// An identity that may sign: the file that holds the certificate with its private key, and what the
// certificate tells of it. The key itself is opened only to sign (`IdentityStore::open`).
struct Identity {
  std::filesystem::path file;
  CertPtr certificate;
  std::string name;                  // the subject summary
  std::optional<std::string> email;  // the first e-mail address the certificate carries
  std::string issuer;                // the issuer's common name, else its organisation, else empty
  std::optional<std::time_t> expires;  // the end of the validity

  // The line that names the identity in a list: the name, " — " and the issuer when it has one that
  // differs from the name, ", until " and the expiry as a medium date in the user's locale.
  std::string title() const;
};

// The extended key usages that make a certificate fit to sign documents, in dotted form.
const std::vector<std::string>& signingUsageNames();

// Whether the certificate is valid at `now` and allowed to make document signatures: its validity
// includes `now` (the last second of it still signs); a key usage, when present, allows digital
// signatures or non-repudiation; extended key usages, when present and not empty, include one of
// `signingUsageNames`. What the certificate does not carry never refuses.
bool canSign(X509* certificate, std::time_t now);

// The short name that stands for a certificate: its subject's common name, else its first e-mail
// address (subject alternative name, else the subject's e-mail attribute), else its organisation, else
// its organisational unit, else "Certificate".
std::string subjectSummary(X509* certificate);
std::optional<std::string> firstEmail(X509* certificate);
// The issuer's common name, else its organisation name, else "".
std::string issuerName(X509* certificate);
std::optional<std::time_t> notAfter(X509* certificate);

// The identity that `certificate` describes, for the file that holds it.
Identity describe(const std::filesystem::path& file, CertPtr certificate);

// Orders identities by name in the user's locale without regard to case; identities whose names
// compare equal keep their order.
void sortByName(std::vector<Identity>& identities);

}  // namespace quova::signatures
