#pragma once
// Joining a sync server with an invite code, as decisions: what the typed fields lead to, the engine
// script that checks the server's protocol and redeems the code (its values passed as named arguments),
// and what its answer means for the keyring and the user.
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::SyncJoin {

inline constexpr std::string_view failedTitle = "Couldn't join";

// The join form's texts as typed.
struct Fields {
  std::string server;
  std::string code;
  std::string name;
  std::string email;
};

// What pressing Join starts with.
struct Start {
  enum class Kind { beep, refuse, ask };
  Kind kind = Kind::beep;
  std::string server;  // the normalized address (refuse, ask)
  std::string reason;  // why the address is refused (refuse)
  bool operator==(const Start&) const = default;
};

// A blank server or an empty code beeps; an http address to a host that is not a loopback one is
// refused, since the code and the token would travel unencrypted; otherwise the normalized server is asked.
Start start(const Fields& fields);

// The reason a normalized address may not carry a token: plain http to a host other than a loopback one.
std::optional<std::string> unencryptedReason(std::string_view server);

// The script body (checks the protocol, then redeems; the answer gains "serverName") for `product`,
// the display name its protocol error names.
std::string script(std::string_view product);
// Its named arguments: "server", "code", "name", "email" as typed, "existing" (the token kept, or null).
Json arguments(const Fields& fields, const std::string& server, const std::optional<std::string>& existing);

// What the engine's answer means.
struct Outcome {
  bool joined = false;
  std::optional<std::string> token;  // a new token to keep (joined)
  std::string title;
  std::string detail;
  bool operator==(const Outcome&) const = default;
};
Outcome outcome(const std::optional<Json>& value, const std::optional<std::string>& error, bool hadToken,
                std::string_view server);

}  // namespace quova::SyncJoin
