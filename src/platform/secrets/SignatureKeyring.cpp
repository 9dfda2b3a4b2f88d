/*
 * Chooses where the signature sealing gets its key, and reads or makes that key in the keyring.
 * forProcess picks one source and wraps it in a OnceKeyProvider, and installVault hands the result
 * to the vault. A source without a usable key answers with none instead of an error.
 */
#include "platform/secrets/SignatureKeyring.hpp"

#include <openssl/rand.h>

#include <cstdlib>

#include "core/navigation/SheetThumbnail.hpp"
#include "core/signatures/FileKeyProvider.hpp"
#include "core/signatures/SignatureCodec.hpp"

namespace quova {

namespace {

constexpr size_t kKeyringKeyBytes = 32;

// A key source that has none.
class NoSignatureKeys final : public KeyProvider {
 public:
  std::optional<std::string> currentKey() override { return std::nullopt; }
};

// An empty variable counts as unset.
std::optional<std::string> keyringTestSuite() {
  const char* suite = std::getenv("QUOVA_DEFAULTS_SUITE");
  if (!suite || !*suite) return std::nullopt;
  return std::string(suite);
}

}  // namespace

std::optional<std::string> KeyringSignatureKeys::currentKey() {
  auto found = secrets_.lookup(service, account);
  // A failed lookup must not go on to make a key: an existing one might be replaced, and what was
  // sealed with it could no longer be opened.
  if (!found) return std::nullopt;
  if (*found) {
    auto key = SheetThumbnail::base64(**found);
    if (!key || key->size() != kKeyringKeyBytes) return std::nullopt;
    return std::string(key->begin(), key->end());
  }
  std::string key(kKeyringKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) return std::nullopt;
  // The key is given out only once it is stored; otherwise pictures could be sealed with a key
  // that is lost when the process ends.
  if (!secrets_.storeLabelled(service, account, SignatureCodec::base64(key), label)) return std::nullopt;
  return key;
}

namespace SignatureKeys {

std::shared_ptr<KeyProvider> forProcess(std::optional<std::string> suite, bool devMode) {
  std::shared_ptr<KeyProvider> source;
  if (suite && !suite->empty()) {
    // A suite without a scratch file gets no keys rather than the keyring, so test runs stay away
    // from the user's own key.
    if (auto file = FileKeyProvider::scratchKeyFile(*suite))
      source = std::make_shared<FileKeyProvider>(*file);
    else
      source = std::make_shared<NoSignatureKeys>();
  } else if (!devMode) {
    // Static because KeyringSignatureKeys keeps only a reference to it.
    static SecretServiceStore keyring;
    source = std::make_shared<KeyringSignatureKeys>(keyring);
  } else {
    source = std::make_shared<NoSignatureKeys>();
  }
  return std::make_shared<OnceKeyProvider>(std::move(source));
}

void installVault(bool devMode) {
  SignatureVault::install(std::make_shared<SignatureSealer>(forProcess(keyringTestSuite(), devMode)));
}

std::optional<std::string> scratchKeyPath() {
  auto suite = keyringTestSuite();
  if (!suite) return std::nullopt;
  auto file = FileKeyProvider::scratchKeyFile(*suite);
  if (!file) return std::nullopt;
  return file->string();
}

}  // namespace SignatureKeys

}  // namespace quova
