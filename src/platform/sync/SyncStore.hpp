#pragma once
// The sync store of this process: the servers and tokens of this computer (tokens in the keyring
// through the one Secret Service adapter, the server list and client identifier in the standard
// defaults whatever the settings suite), a drawing's link file, and its offline sheets, whose folder is
// only ever touched on the serial queue "quova.sync-queue". A save that fails writes a
// "[sync] couldn't save …" line; what the caller holds in memory stays as it is.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/SyncAccounts.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/secrets/SecretStore.hpp"

namespace quova {

// Tokens as items of the keyring: service, account and label as the sync accounts give them.
class KeyringTokens final : public TokenStore {
 public:
  KeyringTokens(SecretStore& secrets, std::string service) : secrets_(secrets), service_(std::move(service)) {}
  std::optional<std::string> readToken(std::string_view account) override;
  std::expected<void, std::string> writeToken(std::string_view token, std::string_view account,
                                              std::string_view label) override;
  std::expected<void, std::string> deleteToken(std::string_view account) override;

 private:
  SecretStore& secrets_;
  std::string service_;
};

namespace SyncStore {

// The accounts of this process, made at first use ("linux-" clients).
SyncAccounts& accounts();

std::optional<std::string> token(std::string_view server);
std::expected<void, std::string> setToken(std::string_view token, std::string_view server);
void forget(std::string_view server);
std::vector<std::string> servers();
void remember(std::string_view server);
std::string clientID();

// "--sync-token SERVER TOKEN" of this launch, when both values follow the flag.
void launch(const std::string& server, const std::string& token);

std::optional<SyncLink> link(const std::filesystem::path& document);
// Writes the link file; false (and a "[sync]" line) when it couldn't.
bool save(const SyncLink& link, const std::filesystem::path& document);
// Removes the link file, then the offline sheets' folder on the sync queue.
void unlink(const std::filesystem::path& document);

// The offline sheets: apply and remove are queued and return at once; load waits for what was queued
// before it, then reads.
void applyInserts(const Json& inserts, const SyncLink& link, const std::filesystem::path& document);
std::map<std::string, std::string> loadInserts(const std::filesystem::path& document, const SyncLink& link);
void removeInserts(const std::filesystem::path& document);

}  // namespace SyncStore

}  // namespace quova
