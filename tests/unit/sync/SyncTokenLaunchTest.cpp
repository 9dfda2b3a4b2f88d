// "--sync-token SERVER TOKEN" at launch: the token from standard input or the command line, what is
// kept, and the lines written, none of which carries the token.
#include <gtest/gtest.h>

#include <map>

#include "core/sync/SyncTokenLaunch.hpp"
#include "tests/unit/sync/MemoryTokenStore.hpp"

using namespace quova;

namespace {

// SyncAccounts over stores held in memory. The two functions given to it capture this, so a rig
// mustn't be copied or moved: they would still reach into the first one's defaults. The members
// they use are declared before accounts and so outlive it.
struct TokenLaunchRig {
  test::MemoryTokenStore tokens;
  // std::less<> lets find take the string_view of the lookup without building a string.
  std::map<std::string, Json, std::less<>> defaults;
  SyncAccounts accounts{tokens,
                        DefaultsAccess{[this](std::string_view key) -> std::optional<Json> {
                                         auto it = defaults.find(key);
                                         if (it == defaults.end()) return std::nullopt;
                                         return it->second;
                                       },
                                       [this](std::string_view key, const Json& v) { defaults[std::string(key)] = v; }},
                        "linux-"};
};

}  // namespace

TEST(SyncTokenLaunch, TheTokenComesFromInputOrTheLineAndIsNeverWrittenOut) {
  struct Case {
    std::string token;
    std::string input;
    std::optional<std::string> kept;
    std::vector<std::string> lines;
  };
  const std::string warning =
      "[sync] warning: a token on the command line can be read by other users of this computer; give \"-\" "
      "instead to read it from standard input";
  // With "-" the first line of the input is the token: its line end goes, "\r\n" too, while blanks
  // in front stay. An empty first line counts as no token, even when one follows on the next line.
  // A token given directly is stored as well, but the warning comes first.
  const Case cases[] = {
      {"-", "T0K\n", "T0K", {"[sync] token stored for http://127.0.0.1:8787"}},
      {"-", "T0K\r\nmore\n", "T0K", {"[sync] token stored for http://127.0.0.1:8787"}},
      {"-", " spaced T0K", " spaced T0K", {"[sync] token stored for http://127.0.0.1:8787"}},
      {"-", "", std::nullopt, {"[sync] no token on standard input; nothing stored for http://127.0.0.1:8787"}},
      {"-", "\nT0K\n", std::nullopt, {"[sync] no token on standard input; nothing stored for http://127.0.0.1:8787"}},
      {"T0K", "ignored\n", "T0K", {warning, "[sync] token stored for http://127.0.0.1:8787"}},
  };
  // A new rig per row, or a token kept by one row would be found by the next.
  for (const auto& c : cases) {
    TokenLaunchRig rig;
    bool asked = false;
    auto lines = SyncTokenLaunch::run(rig.accounts, "http://127.0.0.1:8787/", c.token, [&] {
      asked = true;
      return c.input;
    });
    EXPECT_EQ(lines, c.lines) << c.token << "|" << c.input;
    // Standard input is asked for just with "-"; otherwise a launch with the token on the line
    // could sit waiting for input.
    EXPECT_EQ(asked, c.token == "-");
    // Launched with a slash at the end, looked up without one: both spellings reach the same
    // account.
    EXPECT_EQ(rig.accounts.token("http://127.0.0.1:8787"), c.kept) << c.input;
    EXPECT_EQ(rig.accounts.servers(), c.kept ? std::vector<std::string>{"http://127.0.0.1:8787"} : std::vector<std::string>{});
    // All tokens in the table contain "T0K", so this one search finds a leak in any line, the
    // warning included.
    for (const auto& line : lines) EXPECT_EQ(line.find("T0K"), std::string::npos) << line;
  }
}

TEST(SyncTokenLaunch, AKeyringThatRefusesTheTokenIsSaidAndTheServerIsNotRemembered) {
  TokenLaunchRig rig;
  // Makes the store turn down the write; its reason then ends the line that is reported.
  rig.tokens.refuseWrites = true;
  auto lines = SyncTokenLaunch::run(rig.accounts, "sync.example", "-", [] { return std::string("T0K\n"); });
  EXPECT_EQ(lines, std::vector<std::string>{
                       "[sync] couldn't store the token for https://sync.example in the keyring: the keyring is locked"});
  // The server list must not name a server whose token was never kept.
  EXPECT_TRUE(rig.accounts.servers().empty());
}
