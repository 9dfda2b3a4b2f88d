#pragma once
// The trust a signature check uses on this computer: OpenSSL's system certificate authorities
// (SSL_CERT_FILE and SSL_CERT_DIR choose others) and the certificates the user trusts besides, PEM
// files in "$XDG_DATA_HOME/Quova PDF/Trust/" (QUOVA_TRUST_DIR in tests); and the verification of a
// file's signatures on a worker thread, with its result back on the main loop.
#include <filesystem>
#include <functional>

#include "core/foundation/Json.hpp"
#include "core/signatures/SignatureCheck.hpp"

namespace quova::SignatureTrust {

// The user's folder of trusted certificates.
std::filesystem::path folder();

// The system's authorities and every certificate of the PEM files ("*.pem", "*.crt") in the folder,
// read now; files that can't be read add nothing.
signatures::TrustSettings load();

// Maps `file` (a file that can't be opened counts as empty), verifies the records of `list`
// against it on a worker thread, and calls `then` with the result on the main loop.
void verifyInBackground(std::filesystem::path file, Json list, std::function<void(Json result)> then);

}  // namespace quova::SignatureTrust
