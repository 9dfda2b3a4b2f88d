// The sync servers this computer remembers and its token for each, over a token store in memory and a
// map of defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "core/foundation/SettingsKey.hpp"
#include "core/sync/SyncAccounts.hpp"
#include "core/sync/SyncServer.hpp"
#include "tests/unit/sync/MemoryTokenStore.hpp"

using namespace quova;

namespace {

// Members are initialized in the order they are declared, so the accounts must stay last: they are
// built over the token store and the functions from access(). Those functions hold this fixture's
// address, so it must not be copied or moved.
struct SyncAccountsFixture {
  test::MemoryTokenStore tokens;
  std::map<std::string, Json, std::less<>> defaults;
  SyncAccounts accounts{tokens, access(), std::string(SyncAccounts::linuxPrefix)};

  // Stands in for the settings with a plain map, which a test can fill beforehand or inspect
  // afterwards.
  DefaultsAccess access() {
    DefaultsAccess a;
    // A key that is absent gives nullopt, which is different from a key stored with an empty
    // value. The map's transparent comparison lets find take the string_view without making a
    // string.
    a.get = [this](std::string_view key) -> std::optional<Json> {
      auto it = defaults.find(key);
      if (it == defaults.end()) return std::nullopt;
      return it->second;
    };
    a.set = [this](std::string_view key, const Json& value) { defaults[std::string(key)] = value; };
    return a;
  }
};

}  // namespace

TEST(SyncServerNormalize, TrimsAddsTheSchemeAndDropsTrailingSlashes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "https:"},
      {"  \n\t", "https:"},
      {"sync.example.com", "https://sync.example.com"},
      {"  https://sync.example.com/// \n", "https://sync.example.com"},
      {"http://127.0.0.1:8787/", "http://127.0.0.1:8787"},
      {"Sync.Example.com/Team/", "https://Sync.Example.com/Team"},
      {"host/redirect?to=ftp://x", "host/redirect?to=ftp://x"},
      {"\xC2\xA0host\xE2\x80\x83", "https://host"},
  };
  for (const auto& [given, normal] : cases) EXPECT_EQ(SyncServer::normalize(given), normal) << given;
}

TEST(SyncAccounts, RememberingPutsOneEntryAtTheFrontAndKeepsOldFormsAsStored) {
  struct Case {
    std::vector<std::string> list;
    std::string server;
    std::vector<std::string> remembered;
  };
  const Case cases[] = {
      {{}, "a.example", {"https://a.example"}},
      {{"https://b.example", "https://a.example"}, " a.example/ ", {"https://a.example", "https://b.example"}},
      {{"https://a.example", "https://a.example"}, "https://a.example", {"https://a.example"}},
      {{"a.example/", "https://b.example"}, "a.example", {"https://a.example", "a.example/", "https://b.example"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncAccounts::remembering(c.server, c.list), c.remembered) << c.server;
}

// The server is normalized for writing and for reading, so any spelling of it finds the token. The
// token itself keeps its spaces. Another port is another account.
TEST(SyncAccounts, ATokenIsKeptUnderTheNormalizedServerWithItsLabel) {
  SyncAccountsFixture f;
  ASSERT_TRUE(f.accounts.setToken(" tok en ", "http://127.0.0.1:8787/"));
  ASSERT_EQ(f.tokens.items.size(), 1u);
  const auto& [account, item] = *f.tokens.items.begin();
  EXPECT_EQ(account, "http://127.0.0.1:8787");
  EXPECT_EQ(item.label, "Quova PDF sync \u00B7 http://127.0.0.1:8787");
  EXPECT_EQ(f.accounts.token("  http://127.0.0.1:8787 "), " tok en ");
  EXPECT_EQ(f.accounts.token("http://127.0.0.1:8788"), std::nullopt);

  // A second token for the same server replaces the first, so there is still one item.
  ASSERT_TRUE(f.accounts.setToken("second", "http://127.0.0.1:8787"));
  EXPECT_EQ(f.tokens.items.size(), 1u);
  EXPECT_EQ(f.accounts.token("http://127.0.0.1:8787/"), "second");
}

// The store's own error text reaches the caller unchanged, and a later read finds no token.
TEST(SyncAccounts, AWriteTheKeyringRefusesIsReportedAndKeepsNothing) {
  SyncAccountsFixture f;
  f.tokens.refuseWrites = true;
  auto stored = f.accounts.setToken("tok", "sync.example");
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "the keyring is locked");
  EXPECT_EQ(f.accounts.token("sync.example"), std::nullopt);
}

// Remembering puts the latest server first, so the list is the reverse of the order in which they
// were added. Token and list entry are made by separate calls, but forget removes both.
TEST(SyncAccounts, ForgettingEveryServerDeletesItsTokenAndLeavesAnEmptyList) {
  SyncAccountsFixture f;
  for (const char* server : {"a.example", "b.example/"}) {
    ASSERT_TRUE(f.accounts.setToken("t", server));
    f.accounts.remember(server);
  }
  EXPECT_EQ(f.accounts.servers(), (std::vector<std::string>{"https://b.example", "https://a.example"}));
  // The list is asked for once, before the first pass, and not again as the entries go.
  for (const auto& server : f.accounts.servers()) f.accounts.forget(server);
  EXPECT_TRUE(f.tokens.items.empty());
  // The key stays, holding an empty array. With the key removed, at() would throw.
  EXPECT_EQ(f.defaults.at(std::string(SettingsKey::syncServers)), Json::array());
  // Forgetting a server never seen changes nothing.
  f.accounts.forget("c.example");
  EXPECT_EQ(f.defaults.at(std::string(SettingsKey::syncServers)), Json::array());
}

// Stored settings may hold something else: a single text is not taken as a list of one, and a
// number or null inside a list is skipped without losing the valid entries.
TEST(SyncAccounts, AServerListOfAnotherShapeReadsAsItsTextsOnly) {
  SyncAccountsFixture f;
  f.defaults[std::string(SettingsKey::syncServers)] = "https://a.example";
  EXPECT_TRUE(f.accounts.servers().empty());
  f.defaults[std::string(SettingsKey::syncServers)] = Json::array({"https://a.example", 3, nullptr});
  EXPECT_EQ(f.accounts.servers(), std::vector<std::string>{"https://a.example"});
}

// The identifier is the prefix and eight uppercase hexadecimal digits. It is written to the
// defaults on first use, so the second call returns the same one.
TEST(SyncAccounts, TheClientIdentifierIsMadeOnceWithTheLinuxPrefix) {
  SyncAccountsFixture f;
  const std::string first = f.accounts.clientID();
  EXPECT_TRUE(std::regex_match(first, std::regex("linux-[0-9A-F]{8}"))) << first;
  EXPECT_EQ(f.accounts.clientID(), first);
  EXPECT_EQ(f.defaults.at(std::string(SettingsKey::syncClientID)), first);

  // An identifier that is already stored is returned as it stands, and no new one is made.
  SyncAccountsFixture kept;
  kept.defaults[std::string(SettingsKey::syncClientID)] = "";
  EXPECT_EQ(kept.accounts.clientID(), "");
}

// The prompt is compared whole, line break included, so a change in its wording has to be made
// here too.
TEST(SyncServerNormalize, WithoutAHostedServiceTheJoinPromptNamesOnlyTheOfficesOwnServer) {
  EXPECT_TRUE(SyncServer::hostedDomain.empty());
  EXPECT_EQ(SyncServer::joinPrompt(),
            "Enter your office's sync server and the invite code you were given.\n"
            "Self-hosted: the address your IT set up.");
}
