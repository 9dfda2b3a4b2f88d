/*
 * Binds the sync accounts to the keyring and the standard defaults, and puts the offline sheets'
 * disk work in order. Account calls all go through one shared object, while link files are read
 * and written directly on the caller's thread. Sheet changes run later on the queue, so their
 * failures reach standard error and not the caller.
 */
#include "platform/sync/SyncStore.hpp"


#include <cstdio>
#include <future>
#include <iostream>
#include <string>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "core/sync/SyncTokenLaunch.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

// A lookup without a value becomes nullopt, and no reason is passed on.
std::optional<std::string> KeyringTokens::readToken(std::string_view account) {
  auto found = secrets_.lookup(service_, account);
  if (!found) return std::nullopt;
  return *found;
}

std::expected<void, std::string> KeyringTokens::writeToken(std::string_view token, std::string_view account,
                                                           std::string_view label) {
  // The store takes the account before the token, the reverse of this method; both are string
  // views, so a swap would still compile.
  return secrets_.storeLabelled(service_, account, token, label);
}

std::expected<void, std::string> KeyringTokens::deleteToken(std::string_view account) {
  return secrets_.remove(service_, account);
}

namespace SyncStore {

namespace {

SerialQueue& syncStoreQueue() {
  static SerialQueue queue("quova.sync-queue");
  return queue;
}

// One call writes the whole line, so lines from the queue and from other threads do not mix.
void syncStoreSay(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

SyncAccounts& accounts() {
  // Declared before the tokens, which keep a reference to it: statics are destroyed in reverse
  // order, so it outlives them.
  static SecretServiceStore secrets;
  static KeyringTokens tokens(secrets, std::string(SyncAccounts::service));
  static SyncAccounts shared(
      tokens,
      DefaultsAccess{[](std::string_view key) { return FileSettingsStore::standard().object(key); },
                     [](std::string_view key, const Json& value) {
                       FileSettingsStore::standard().set(key, std::optional<Json>(value));
                     }},
      std::string(SyncAccounts::linuxPrefix));
  return shared;
}

std::optional<std::string> token(std::string_view server) { return accounts().token(server); }
std::expected<void, std::string> setToken(std::string_view token, std::string_view server) {
  return accounts().setToken(token, server);
}
void forget(std::string_view server) { accounts().forget(server); }
std::vector<std::string> servers() { return accounts().servers(); }
void remember(std::string_view server) { accounts().remember(server); }
std::string clientID() { return accounts().clientID(); }

void launch(const std::string& server, const std::string& token) {
  // One line: a token typed at a terminal ends with its line, without waiting for the end of the input.
  auto readInput = [] {
    // Stays empty when the input has already ended.
    std::string line;
    std::getline(std::cin, line);
    return line;
  };
  for (const std::string& line : SyncTokenLaunch::run(accounts(), server, token, readInput)) syncStoreSay(line);
}

std::optional<SyncLink> link(const std::filesystem::path& document) { return SyncLinkFile::read(document); }

bool save(const SyncLink& link, const std::filesystem::path& document) {
  auto saved = SyncLinkFile::save(link, document);
  if (!saved) syncStoreSay("[sync] couldn't save the sync link: " + saved.error());
  return saved.has_value();
}

// Changes queued earlier run before the folder's removal, so they cannot bring it back afterwards.
// The folder may still exist when this returns.
void unlink(const std::filesystem::path& document) {
  SyncLinkFile::remove(document);
  removeInserts(document);
}

void applyInserts(const Json& inserts, const SyncLink& link, const std::filesystem::path& document) {
  // Captured by copy, since the job can run after the caller's arguments are gone.
  syncStoreQueue().async([inserts, link, document] {
    for (const std::string& problem : SyncQueueStore::apply(inserts, link, document))
      syncStoreSay("[sync] couldn't save " + problem);
  });
}

std::map<std::string, std::string> loadInserts(const std::filesystem::path& document, const SyncLink& link) {
  std::promise<std::map<std::string, std::string>> loaded;
  auto answer = loaded.get_future();
  // References are enough here because the caller waits for the answer. After two queued applies,
  // the load runs third and sees both. Calling this from a job on the same queue would wait
  // forever.
  syncStoreQueue().async([&loaded, &document, &link] { loaded.set_value(SyncQueueStore::load(document, link)); });
  return answer.get();
}

void removeInserts(const std::filesystem::path& document) {
  syncStoreQueue().async([document] { SyncQueueStore::remove(document); });
}

}  // namespace SyncStore

}  // namespace quova
