/*
 * Carries out the launch option that stores a sync token: picks the token's source, stores it
 * through SyncAccounts, and collects the lines to report instead of printing them.
 */
#include "core/sync/SyncTokenLaunch.hpp"

#include "core/sync/SyncServer.hpp"

namespace quova::SyncTokenLaunch {

std::string firstLine(std::string_view input) {
  // Without a line break find answers npos and substr takes the whole input. "abc\r\nx" gives
  // "abc".
  std::string_view line = input.substr(0, input.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

std::vector<std::string> run(SyncAccounts& accounts, std::string_view server, std::string_view token,
                             const std::function<std::string()>& readInput) {
  std::vector<std::string> lines;
  // Used in the report lines only; the accounts receive the address as it was given.
  const std::string normal = SyncServer::normalize(server);
  std::string secret;
  if (token == fromInput) {
    secret = firstLine(readInput ? readInput() : std::string());
    if (secret.empty()) {
      lines.push_back("[sync] no token on standard input; nothing stored for " + normal);
      return lines;
    }
  } else {
    secret = std::string(token);
    lines.push_back(
        "[sync] warning: a token on the command line can be read by other users of this computer; "
        "give \"-\" instead to read it from standard input");
  }
  if (auto stored = accounts.setToken(secret, server); !stored) {
    lines.push_back("[sync] couldn't store the token for " + normal + " in the keyring: " + stored.error());
    return lines;
  }
  // Comes after the store succeeded, so a failed write doesn't leave a remembered server behind.
  accounts.remember(server);
  lines.push_back("[sync] token stored for " + normal);
  return lines;
}

}  // namespace quova::SyncTokenLaunch
