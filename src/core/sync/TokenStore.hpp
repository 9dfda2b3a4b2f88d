#pragma once
// Where sync access tokens are kept: one token per account, the account being a normalized server
// address. The application keeps them in the desktop's keyring; tests hand in a store of their own.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  // The token kept for `account`; none when there is none or the store can't be asked.
  virtual std::optional<std::string> readToken(std::string_view account) = 0;
  // Keeps `token` for `account` under `label`, replacing what was there; the reason when it can't.
  virtual std::expected<void, std::string> writeToken(std::string_view token, std::string_view account,
                                                      std::string_view label) = 0;
  // Removes the token of `account` (nothing there counts as done).
  virtual std::expected<void, std::string> deleteToken(std::string_view account) = 0;
};

}  // namespace quova
