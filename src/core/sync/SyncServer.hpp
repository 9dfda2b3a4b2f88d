#pragma once
// Sync server addresses.
#include <string>
#include <string_view>

namespace quova::SyncServer {

// The sync server product, and the domain of servers hosted for offices: empty, since there is no
// hosted service; each office runs its own server.
inline constexpr std::string_view product = "Halvane";
inline constexpr std::string_view hostedDomain = "";

// The help text of the dialog that joins a server: what to enter, for a server of the office's own and,
// when there is a hosted service, for a hosted one with an example address.
const std::string& joinPrompt();

// The address with white space and line breaks removed at both ends, "https://" put before it when it
// has no "://", and then every trailing "/" removed. Case is kept; nothing else changes.
std::string normalize(std::string_view address);

}  // namespace quova::SyncServer
