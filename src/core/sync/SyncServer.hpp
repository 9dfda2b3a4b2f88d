#pragma once
// Sync server addresses.
#include <string>
#include <string_view>

namespace quova::SyncServer {

// The address with white space and line breaks removed at both ends, "https://" put before it when it
// has no "://", and then every trailing "/" removed. Case is kept; nothing else changes.
std::string normalize(std::string_view address);

}  // namespace quova::SyncServer
