#pragma once
// The sync servers this computer knows and its token for each. Tokens live in a `TokenStore` (the
// keyring), under the service "com.brenmoor.Quova.sync" and the normalized server as account; the list
// of servers ("syncServers", most recently remembered first) and this computer's client identifier
// ("syncClientID") live in the user's standard defaults. Every address is normalized first.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/DefaultsAccess.hpp"
#include "core/sync/TokenStore.hpp"

namespace quova {

class SyncAccounts {
 public:
  static constexpr std::string_view service = "com.brenmoor.Quova.sync";
  // The client prefix of this build; the other platform's clients are "mac-".
  static constexpr std::string_view linuxPrefix = "linux-";

  SyncAccounts(TokenStore& tokens, DefaultsAccess defaults, std::string clientPrefix)
      : tokens_(tokens), defaults_(std::move(defaults)), clientPrefix_(std::move(clientPrefix)) {}

  // "Quova PDF sync · <normalized server>": the name the keyring shows for the server's token.
  static std::string label(std::string_view server);

  std::optional<std::string> token(std::string_view server) const;
  // Keeps the token, unchanged (not trimmed), for the server; the keyring's reason when it can't.
  std::expected<void, std::string> setToken(std::string_view token, std::string_view server);
  // Removes the server's token and takes the server off the list.
  void forget(std::string_view server);

  // The remembered servers; an absent or unreadable value reads as empty, entries that are no text
  // are skipped.
  std::vector<std::string> servers() const;
  void setServers(const std::vector<std::string>& servers);
  // Puts the server at the front of the list, once.
  void remember(std::string_view server);

  // This computer's client identifier: the kept one (an empty text included), else the prefix and the
  // first 8 upper-case hexadecimal digits of a new UUID, kept from then on.
  std::string clientID();

  // `list` without the entries equal to the normalized server (entries compared as stored).
  static std::vector<std::string> removing(std::string_view server, const std::vector<std::string>& list);
  // The normalized server first, then the other entries of `list` in their order.
  static std::vector<std::string> remembering(std::string_view server, const std::vector<std::string>& list);

 private:
  TokenStore& tokens_;
  DefaultsAccess defaults_;
  std::string clientPrefix_;
};

}  // namespace quova
