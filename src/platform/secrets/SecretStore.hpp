#pragma once
// Secrets kept by the desktop's Secret Service (the keyring), each under a service and an account: a
// password, a token, a key. `SecretStore` is what callers see; `SecretServiceStore` talks to the Secret
// Service through libsecret. Nothing is ever kept anywhere else: without a Secret Service a store
// fails with its reason. Calls block on the session bus; secrets are never written to a log.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Keeps `secret` under service and account, replacing what was there; the reason when it can't.
  virtual std::expected<void, std::string> store(std::string_view service, std::string_view account,
                                                 std::string_view secret) = 0;
  // Keeps `secret` the same way under a label of the caller's choosing, the name the keyring shows.
  virtual std::expected<void, std::string> storeLabelled(std::string_view service, std::string_view account,
                                                         std::string_view secret, std::string_view label) {
    return store(service, account, secret);
  }
  // The secret under service and account; none when there is none; the reason when it can't be asked.
  virtual std::expected<std::optional<std::string>, std::string> lookup(std::string_view service,
                                                                        std::string_view account) = 0;
  // Removes the secret under service and account (nothing there counts as done).
  virtual std::expected<void, std::string> remove(std::string_view service, std::string_view account) = 0;
};

// The session's Secret Service, through libsecret; items go to the default collection (the login keyring).
class SecretServiceStore final : public SecretStore {
 public:
  SecretServiceStore() = default;
  // `mayUnlock` false: a lookup reads only what an unlocked keyring holds, and fails on a locked item
  // instead of asking the user to unlock it (a developer run that must not wait for a prompt).
  explicit SecretServiceStore(bool mayUnlock) : mayUnlock_(mayUnlock) {}
  std::expected<void, std::string> store(std::string_view service, std::string_view account,
                                         std::string_view secret) override;
  std::expected<void, std::string> storeLabelled(std::string_view service, std::string_view account,
                                                 std::string_view secret, std::string_view label) override;
  std::expected<std::optional<std::string>, std::string> lookup(std::string_view service,
                                                                std::string_view account) override;
  std::expected<void, std::string> remove(std::string_view service, std::string_view account) override;

 private:
  std::expected<std::optional<std::string>, std::string> lookupUnlocked(const std::string& service,
                                                                        const std::string& account);
  bool mayUnlock_ = true;
};

}  // namespace quova
