#pragma once
// Where the key of the signature pictures comes from. In the keyring it is the item with service
// "com.brenmoor.Quova.signatures" and account "key", labelled "Quova PDF signature pictures", holding
// the 32 key bytes as 44 characters of Base64. An item that is not found is made; any other failure,
// or an item that is not such a key, gives no key and the item is never replaced.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/signatures/SignatureSealer.hpp"
#include "platform/secrets/SecretStore.hpp"

namespace quova {

class KeyringSignatureKeys final : public KeyProvider {
 public:
  static constexpr std::string_view service = "com.brenmoor.Quova.signatures";
  static constexpr std::string_view account = "key";
  static constexpr std::string_view label = "Quova PDF signature pictures";

  explicit KeyringSignatureKeys(SecretStore& secrets) : secrets_(secrets) {}
  // Asks the keyring every time; the vault's key source asks once per process.
  std::optional<std::string> currentKey() override;

 private:
  SecretStore& secrets_;
};

namespace SignatureKeys {

// The key source of this process: the suite's scratch key file when `suite` is a test settings suite
// (non-empty), else the keyring unless in developer mode, else none. Asked once, then kept.
std::shared_ptr<KeyProvider> forProcess(std::optional<std::string> suite, bool devMode);

// Installs the vault's sealing with the key source of this process (QUOVA_DEFAULTS_SUITE, developer mode).
void installVault(bool devMode);

// The scratch key file of the process's test suite, or none.
std::optional<std::string> scratchKeyPath();

}  // namespace SignatureKeys

}  // namespace quova
