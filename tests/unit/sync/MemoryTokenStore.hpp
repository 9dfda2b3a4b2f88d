#pragma once
// A token store held in memory: the keyring's items as the tests see them, each with its label, and a
// switch that makes every write fail as a locked keyring would.
#include <map>
#include <string>

#include "core/sync/TokenStore.hpp"

namespace quova::test {

class MemoryTokenStore final : public TokenStore {
 public:
  struct Item {
    std::string token;
    std::string label;
  };
  std::map<std::string, Item> items;  // by account
  bool refuseWrites = false;

  std::optional<std::string> readToken(std::string_view account) override {
    auto it = items.find(std::string(account));
    if (it == items.end()) return std::nullopt;
    return it->second.token;
  }
  std::expected<void, std::string> writeToken(std::string_view token, std::string_view account,
                                              std::string_view label) override {
    if (refuseWrites) return std::unexpected(std::string("the keyring is locked"));
    items[std::string(account)] = {std::string(token), std::string(label)};
    return {};
  }
  std::expected<void, std::string> deleteToken(std::string_view account) override {
    items.erase(std::string(account));
    return {};
  }
};

}  // namespace quova::test
