/*
 * Passes token calls to the store under the normalized address, so two spellings of one server
 * share one token. The list of servers is changed by reading it whole, computing a new list with
 * the static functions and writing that back whole; no copy of it is held here between calls. The
 * client identifier is made on the first request and then read back from the same defaults.
 */
#include "core/sync/SyncAccounts.hpp"

#include <algorithm>

#include "core/document/DiskFile.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/shell/ProductName.hpp"
#include "core/sync/SyncServer.hpp"

namespace quova {

std::string SyncAccounts::label(std::string_view server) {
  return std::string(ProductName::display) + " sync \u00B7 " + SyncServer::normalize(server);
}

std::optional<std::string> SyncAccounts::token(std::string_view server) const {
  return tokens_.readToken(SyncServer::normalize(server));
}

std::expected<void, std::string> SyncAccounts::setToken(std::string_view token, std::string_view server) {
  return tokens_.writeToken(token, SyncServer::normalize(server), label(server));
}

// The result of the deletion is dropped, so the server leaves the list even when the store reports
// an error.
void SyncAccounts::forget(std::string_view server) {
  (void)tokens_.deleteToken(SyncServer::normalize(server));
  setServers(removing(server, servers()));
}

std::vector<std::string> SyncAccounts::servers() const {
  std::vector<std::string> out;
  // Either accessor may be unset: without a getter the list reads as empty.
  auto value = defaults_.get ? defaults_.get(SettingsKey::syncServers) : std::nullopt;
  if (!value || !value->is_array()) return out;
  for (const Json& entry : *value)
    if (entry.is_string()) out.push_back(entry.get<std::string>());
  return out;
}

void SyncAccounts::setServers(const std::vector<std::string>& list) {
  if (defaults_.set) defaults_.set(SettingsKey::syncServers, Json(list));
}

void SyncAccounts::remember(std::string_view server) { setServers(remembering(server, servers())); }

std::string SyncAccounts::clientID() {
  auto kept = defaults_.get ? defaults_.get(SettingsKey::syncClientID) : std::nullopt;
  if (kept && kept->is_string()) return kept->get<std::string>();
  std::string made = clientPrefix_ + DiskFile::uuid().substr(0, 8);
  // Without a setter the identifier isn't kept, and the next call makes another.
  if (defaults_.set) defaults_.set(SettingsKey::syncClientID, Json(made));
  return made;
}

std::vector<std::string> SyncAccounts::removing(std::string_view server, const std::vector<std::string>& list) {
  const std::string normal = SyncServer::normalize(server);
  std::vector<std::string> out;
  std::copy_if(list.begin(), list.end(), std::back_inserter(out), [&](const std::string& e) { return e != normal; });
  return out;
}

std::vector<std::string> SyncAccounts::remembering(std::string_view server, const std::vector<std::string>& list) {
  // Putting the server first and then adding the list without it moves a known server instead of
  // repeating it: [a, b] remembering b gives [b, a].
  std::vector<std::string> out{SyncServer::normalize(server)};
  for (const std::string& e : removing(server, list)) out.push_back(e);
  return out;
}

}  // namespace quova
