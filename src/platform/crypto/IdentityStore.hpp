#pragma once
// The identities that may sign documents: PKCS#12 files (a certificate with its private key and the
// certificates of its chain) in the user's folder "$XDG_DATA_HOME/Quova PDF/Identities/"
// (QUOVA_IDENTITIES_DIR in tests), or the one file or folder "--sign-keychain" names, searched alone.
// An imported file keeps its chain beside it as PEM ("<name>.pem"), so the list needs no password; its
// password stays in the Secret Service (service `service`, account the stored file's path), never on disk.
// Files are read anew on every call; nothing is cached. Main thread (the keyring is asked synchronously).
#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/LaunchArgs.hpp"
#include "core/signatures/CmsSignature.hpp"
#include "core/signatures/SigningCertificate.hpp"
#include "platform/secrets/SecretStore.hpp"

namespace quova {

class IdentityStore {
 public:
  static constexpr std::string_view service = "com.brenmoor.Quova.identity";

  // `only`: a .p12 file or a folder of them that replaces the user's folder (the "--sign-keychain" path).
  explicit IdentityStore(SecretStore& secrets, std::optional<std::filesystem::path> only = std::nullopt);

  // The store a launch asks for: the path after "--sign-keychain" searched alone, else the user's folder.
  static IdentityStore forLaunch(SecretStore& secrets, const LaunchArgs& args);

  // The user's folder of identities.
  static std::filesystem::path folder();

  // The identities whose certificate can sign at `now`, by name; an unreadable file or folder gives none.
  std::vector<signatures::Identity> identities(std::time_t now) const;

  // Checks that `password` opens the PKCS#12 `file`, keeps the password in the keyring, copies the file
  // into the folder (mode 0600) and writes its chain beside it. The stored file, or the sentence of
  // what went wrong; after a failure nothing of the import is kept.
  std::expected<std::filesystem::path, std::string> import(const std::filesystem::path& file, const std::string& password);

  // Opens the identity's private key to sign: with an empty password, else with the keyring's.
  std::expected<signatures::SigningKey, std::string> open(const signatures::Identity& identity) const;

 private:
  std::vector<std::filesystem::path> files() const;

  SecretStore& secrets_;
  std::optional<std::filesystem::path> only_;
};

}  // namespace quova
