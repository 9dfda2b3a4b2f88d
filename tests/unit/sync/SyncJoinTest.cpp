// Joining a sync server: what Join starts with for the typed fields, the script's arguments, and what
// the engine's answer means for the keyring and the texts shown.
#include <gtest/gtest.h>

#include "core/sync/SyncJoin.hpp"

using namespace quova;
using SyncJoin::Start;

TEST(SyncJoin, TypedFieldsBeepAreRefusedOrAskTheNormalizedServer) {
  const std::string plain =
      "The address starts with http://, so the invite code and this computer's access token would travel "
      "unencrypted. Use the server's https:// address (plain http only reaches a server on this computer).";
  struct Case {
    const char* server;
    const char* code;
    Start want;
  };
  const Case cases[] = {
      {"", "AB12-CD34-EF56", {}},
      {" \t\n", "AB12-CD34-EF56", {}},
      {"sync.acme.example", "", {}},
      {"  sync.acme.example/ ", "AB12", {Start::Kind::ask, "https://sync.acme.example", ""}},
      {"https://Sync.Acme.example:8787//", "x", {Start::Kind::ask, "https://Sync.Acme.example:8787", ""}},
      {"http://127.0.0.1:8787/", "x", {Start::Kind::ask, "http://127.0.0.1:8787", ""}},
      {"HTTP://[::1]:9/", "x", {Start::Kind::ask, "HTTP://[::1]:9", ""}},
      {"http://sync.acme.example", "x", {Start::Kind::refuse, "http://sync.acme.example", plain}},
      {"http://10.0.0.7:8787", "x", {Start::Kind::refuse, "http://10.0.0.7:8787", plain}},
      {"http://127.0.0.1@evil.example", "x", {Start::Kind::refuse, "http://127.0.0.1@evil.example", plain}},
      {"http://127.0.0.1.evil.example/", "x", {Start::Kind::refuse, "http://127.0.0.1.evil.example", plain}},
  };
  // Only server and code are set; the name and email keep their defaults and play no part in this
  // decision.
  for (const auto& c : cases)
    EXPECT_EQ(SyncJoin::start({.server = c.server, .code = c.code}), c.want) << '"' << c.server << '"';
}

// Only the protocol check is looked for in the script, since it is where the product's name must
// appear.
TEST(SyncJoin, TheScriptNamesTheProductAndTakesTheFieldsAsTypedWithTheKeptToken) {
  const std::string script = SyncJoin::script("Quova PDF");
  EXPECT_NE(script.find("throw new Error('This server speaks sync protocol ' + info.protocol + '; this Quova PDF "
                        "needs 1.')"),
            std::string::npos);
  // The address comes from the second argument, already normalized, and not from the typed " x ".
  // The code keeps its trailing space here, so any trimming of it has to happen elsewhere.
  const SyncJoin::Fields fields{.server = " x ", .code = "ab12 ", .name = "Ann Lee", .email = ""};
  EXPECT_EQ(SyncJoin::arguments(fields, "https://x", std::nullopt),
            Json({{"server", "https://x"}, {"code", "ab12 "}, {"name", "Ann Lee"}, {"email", ""}, {"existing", nullptr}}));
  // The token already held goes along as "existing". Without one the key is still present, as
  // null.
  EXPECT_EQ(SyncJoin::arguments(fields, "https://x", "tok")["existing"], "tok");
}

// An answer without a token succeeds only if this computer already had one for the server. The
// outcome then carries no token, which tells the caller there is nothing new to keep.
TEST(SyncJoin, TheAnswerKeepsANewTokenKeepsTheOldOneOrFails) {
  const std::string server = "https://sync.acme.example";
  struct Case {
    const char* name;
    // Value and error are the two ways the engine can end; each row sets one of them.
    std::optional<Json> value;
    std::optional<std::string> error;
    // Whether a token was held before the join. The Tower B row and the "no token on a new server"
    // row differ in this, and one joins while the other fails.
    bool hadToken;
    // Success, the token to keep, the title and the detail. When the server gives no usable name,
    // as with the number 7, its address takes that place and so appears twice in the detail.
    SyncJoin::Outcome want;
  };
  const Case cases[] = {
      {"new token",
       Json{{"token", "t1"}, {"project", {{"name", "Tower A"}}}, {"serverName", "Acme Sync"}},
       std::nullopt,
       false,
       {true, "t1", "Joined Tower A",
        "This computer can now connect documents to Tower A on Acme Sync (https://sync.acme.example)."}},
      {"joined again without a token",
       Json{{"project", {{"name", "Tower B"}}}},
       std::nullopt,
       true,
       {true, std::nullopt, "Joined Tower B",
        "This computer can now connect documents to Tower B on https://sync.acme.example (https://sync.acme.example)."}},
      {"no name, no server name",
       Json{{"token", "t2"}, {"project", {{"id", "p1"}}}, {"serverName", 7}},
       std::nullopt,
       false,
       {true, "t2", "Joined the project",
        "This computer can now connect documents to the project on https://sync.acme.example (https://sync.acme.example)."}},
      {"no token on a new server", Json{{"project", {{"name", "Tower A"}}}}, std::nullopt, false,
       {false, std::nullopt, "Couldn't join", "The server returned no token."}},
      {"no object", Json("ok"), std::nullopt, false, {false, std::nullopt, "Couldn't join", "The server returned no token."}},
      {"engine error", std::nullopt, "This server speaks sync protocol 2; this Quova PDF needs 1.", true,
       {false, std::nullopt, "Couldn't join", "This server speaks sync protocol 2; this Quova PDF needs 1."}},
  };
  // The engine's error becomes the detail word for word, and it means failure even though that row
  // had a token.
  for (const auto& c : cases) EXPECT_EQ(SyncJoin::outcome(c.value, c.error, c.hadToken, server), c.want) << c.name;
}
