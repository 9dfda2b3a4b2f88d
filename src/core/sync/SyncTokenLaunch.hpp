#pragma once
// "--sync-token SERVER TOKEN" at launch: keeps the token for the server and remembers the server.
// A command line can be read by every user of the computer, so TOKEN "-" takes the token from the
// first line of standard input instead, and a token given on the line itself still works but is
// warned about. The token itself is never written anywhere but the token store.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/SyncAccounts.hpp"

namespace quova::SyncTokenLaunch {

inline constexpr std::string_view fromInput = "-";

// The token of the first line of `input` (without its line end); empty when there is none.
std::string firstLine(std::string_view input);

// Stores the token and remembers the server; `readInput` gives standard input when TOKEN is "-".
// Answers the "[sync] …" lines to write, in order.
std::vector<std::string> run(SyncAccounts& accounts, std::string_view server, std::string_view token,
                             const std::function<std::string()>& readInput);

}  // namespace quova::SyncTokenLaunch
