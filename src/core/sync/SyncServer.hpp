#pragma once
// Sync server addresses.
#include <string>
#include <string_view>

namespace quova::SyncServer {

// The sync server product, and the domain of the offices' servers that Brenmoor hosts.
inline constexpr std::string_view product = "Halvane";
inline constexpr std::string_view hostedDomain = "sync.brenmoor.com";

// The help text of the dialog that joins a server: what to enter, for a server of the office's own and
// for a hosted one, with an example address of the latter.
const std::string& joinPrompt();

// The address with white space and line breaks removed at both ends, "https://" put before it when it
// has no "://", and then every trailing "/" removed. Case is kept; nothing else changes.
std::string normalize(std::string_view address);

}  // namespace quova::SyncServer
