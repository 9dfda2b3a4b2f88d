// Sync tokens in a real keyring: gnome-keyring on the test's private session bus (tests/support/xrun).
// What the accounts keep, another process finds under the service and the normalized server; forgetting
// the servers removes their items.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/sync/SyncAccounts.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;

namespace {

// What secret-tool wrote on its standard output, without the last line break.
std::string syncKeyringLookup(const std::string& account) {
  // The account is placed between single quotes for the shell, so it must not contain one itself.
  // Messages on standard error are dropped, and a lookup that prints nothing gives an empty
  // string.
  const std::string command = "secret-tool lookup service com.brenmoor.Quova.sync account '" + account + "' 2>/dev/null";
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The members are declared in the order they build on each other: the token store takes the
// keyring, and the accounts take the token store and read and write the map.
class SyncKeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  SecretServiceStore keyring;
  KeyringTokens tokens{keyring, std::string(SyncAccounts::service)};
  std::map<std::string, Json, std::less<>> defaults;
  SyncAccounts accounts{tokens,
                        DefaultsAccess{[this](std::string_view key) -> std::optional<Json> {
                                         // Looking up with find leaves the map unchanged, so a key
                                         // never written reads as nullopt.
                                         auto it = defaults.find(key);
                                         if (it == defaults.end()) return std::nullopt;
                                         return it->second;
                                       },
                                       [this](std::string_view key, const Json& v) { defaults[std::string(key)] = v; }},
                        std::string(SyncAccounts::linuxPrefix)};
};

}  // namespace

TEST_F(SyncKeyringTest, KeptTokensAreFoundElsewhereAndForgettingTheServersRemovesThem) {
  // Each address is deliberately not in normalized form: one ends in a slash, the other has blanks
  // around it and no scheme.
  for (const char* server : {"http://127.0.0.1:9001/", " sync.example "}) {
    ASSERT_TRUE(accounts.setToken(std::string("tok ") + server, server));
    accounts.remember(server);
  }
  EXPECT_EQ(syncKeyringLookup("http://127.0.0.1:9001"), "tok http://127.0.0.1:9001/");
  // The token is "tok " plus the raw " sync.example ", hence two blanks inside and one at the end;
  // the lookup strips only line breaks.
  EXPECT_EQ(syncKeyringLookup("https://sync.example"), "tok  sync.example ");
  EXPECT_EQ(accounts.token("https://sync.example/"), "tok  sync.example ");

  // This loop reaches just the servers listed by the accounts, which is why each was remembered
  // above.
  for (const auto& server : accounts.servers()) accounts.forget(server);
  EXPECT_EQ(syncKeyringLookup("http://127.0.0.1:9001"), "");
  EXPECT_EQ(syncKeyringLookup("https://sync.example"), "");
  EXPECT_EQ(accounts.token("http://127.0.0.1:9001"), std::nullopt);
  // at() throws for a missing key, so the list must remain stored as an empty array.
  EXPECT_EQ(defaults.at("syncServers"), Json::array());
}
