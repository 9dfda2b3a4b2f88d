// The identities' folder with the real Secret Service: gnome-keyring on the test's private session bus
// (tests/support/xrun) keeps the password of an imported file, and the list is read without it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/crypto/IdentityStore.hpp"
#include "tests/support/SigningCertificates.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;

namespace {

// A keyring that remembers in memory, or refuses as a session without a Secret Service does.
class KeyringTestSecrets final : public SecretStore {
 public:
  // Set to false, this makes store and lookup fail while entries already in items stay, so one
  // test can switch from a working keyring to a refusing one.
  bool available = true;
  // Keyed by service, a bar and account, for example "service|/path/a.p12". A test that fills or
  // reads the map directly has to build the same key.
  std::map<std::string, std::string> items;
  // Counts failed lookups too, because the increment comes before the check of available. A count
  // of zero therefore means the keyring was not even asked.
  int lookups = 0;
  std::expected<void, std::string> store(std::string_view service, std::string_view account, std::string_view secret) override {
    if (!available) return std::unexpected(std::string("The name org.freedesktop.secrets was not provided by any .service files"));
    items[std::string(service) + "|" + std::string(account)] = secret;
    return {};
  }
  // Keeps two outcomes apart: an unreachable keyring is an error, while a missing entry is a
  // success holding an empty optional.
  std::expected<std::optional<std::string>, std::string> lookup(std::string_view service, std::string_view account) override {
    ++lookups;
    if (!available) return std::unexpected(std::string("no Secret Service"));
    auto it = items.find(std::string(service) + "|" + std::string(account));
    return it == items.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  }
  // Erasing a key that isn't in the map does nothing, so removing an entry twice still succeeds.
  std::expected<void, std::string> remove(std::string_view service, std::string_view account) override {
    items.erase(std::string(service) + "|" + std::string(account));
    return {};
  }
};

// Every test gets a fresh fixture, so the folder and the certificate chain are new each time. The
// real keyring daemon is started once and shared by the whole suite.
class IdentityStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The private session's keyring, made and unlocked with a throwaway password, offering only the Secret Service.
    ASSERT_EQ(std::system("printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1"), 0);
  }
  // Points the user's identity folder into the temporary folder before any store is made, so
  // imports don't reach the real one. The variable belongs to the whole process, which is why
  // TearDown removes it again.
  void SetUp() override { ::setenv("QUOVA_IDENTITIES_DIR", (folder / "Identities").c_str(), 1); }
  void TearDown() override { ::unsetenv("QUOVA_IDENTITIES_DIR"); }

  test::TempFolder folder{"quova-identities"};
  test::MintedChain chain;
};

// Keeps the order of the list, so comparing the result with a vector checks the sorting as well as
// the names.
std::vector<std::string> identityNames(const std::vector<signatures::Identity>& list) {
  std::vector<std::string> names;
  for (const auto& identity : list) names.push_back(identity.name);
  return names;
}

}  // namespace

TEST_F(IdentityStoreTest, importsAPasswordProtectedFileIntoTheKeyringAndListsIt) {
  // The intermediate and the root are packed with the leaf. They are the two extra certificates
  // counted once the key is opened below.
  auto p12 = folder.write("Ana Signer.p12", test::p12Of(chain.leaf, {&chain.intermediate, &chain.root}, "s3cret pass"));
  SecretServiceStore keyring;
  IdentityStore store(keyring);
  auto stored = store.import(p12, "s3cret pass");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->parent_path(), IdentityStore::folder());
  struct stat info {};
  ASSERT_EQ(::stat(stored->c_str(), &info), 0);
  // The mask drops the file type bits from st_mode, leaving the permissions: 0600 lets the owner
  // read and write and gives nobody else access.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  // The account is the path of the stored copy, not that of the file the user picked, so moving or
  // renaming the copy would part it from its password.
  auto password = keyring.lookup(IdentityStore::service, stored->string());
  ASSERT_TRUE(password) << password.error();
  EXPECT_EQ(*password, "s3cret pass");
  // Neither the folder's files nor the chain beside them hold the password.
  for (const auto& entry : std::filesystem::directory_iterator(IdentityStore::folder())) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("s3cret pass"), std::string::npos) << entry.path();
  }

  auto list = store.identities(std::time(nullptr));
  // Stops the test here unless there is exactly one identity, because the lines below index
  // list[0].
  ASSERT_EQ(identityNames(list), std::vector<std::string>{"Test Signer"});
  EXPECT_EQ(list[0].issuer, "Test Issuing CA");
  EXPECT_EQ(list[0].email, "signer@example.com");
  auto key = store.open(list[0]);  // the keyring's password opens it
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key->others.size(), 2u);
  EXPECT_TRUE(signatures::signDetached("bytes", *key));
}

TEST_F(IdentityStoreTest, aWrongPasswordOrNoSecretServiceKeepsNothing) {
  auto p12 = folder.write("signer.p12", test::p12Of(chain.leaf, {}, "right"));
  KeyringTestSecrets secrets;
  IdentityStore store(secrets);
  auto wrong = store.import(p12, "wrong");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), "The password doesn't open \u201Csigner.p12\u201D.");
  // From here the password is right but can't be kept. Import has to fail as a whole, since a
  // stored file without its password could not be opened later.
  secrets.available = false;
  auto refused = store.import(p12, "right");
  ASSERT_FALSE(refused);
  // Only the start is compared, because the text in the parentheses is the reason for the failure.
  EXPECT_TRUE(refused.error().starts_with("The password couldn't be kept in the keyring, so \u201Csigner.p12\u201D wasn't imported ("))
      << refused.error();
  std::error_code ec;
  // On a missing folder is_empty sets ec and returns false instead of throwing, and the second
  // condition then accepts it. Both an empty folder and one never created count as nothing kept.
  EXPECT_TRUE(std::filesystem::is_empty(IdentityStore::folder(), ec) || !std::filesystem::exists(IdentityStore::folder()));
  // Covers the first attempt too: the keyring was available during the import with the wrong
  // password, so an entry made then would still be here.
  EXPECT_TRUE(secrets.items.empty());
  auto notACertificate = store.import(folder.write("notes.p12", "not a certificate"), "");
  ASSERT_FALSE(notACertificate);
  EXPECT_EQ(notACertificate.error(), "\u201Cnotes.p12\u201D isn't a certificate file with its private key (PKCS #12).");
}

TEST_F(IdentityStoreTest, theListNeedsNoPasswordAndLeavesOutWhatCannotSign) {
  KeyringTestSecrets secrets;
  IdentityStore store(secrets);
  // Valid from ten days ago until one day ago, so it had run out by the time handed to
  // identities().
  auto expired = test::mintCert({.commonName = "Old Signer", .fromSeconds = -86400 * 10, .untilSeconds = -86400});
  // Still in date, but its extended usage names only server authentication, so the list leaves it
  // out for its purpose and not for its age.
  auto serverOnly = test::mintCert({.commonName = "Web Server", .extendedUsage = "serverAuth"});
  // The small b tests the sorting. By byte value "T" (84) comes before "b" (98), and import order
  // also puts Test Signer first, so finding bea first shows that names are sorted without regard
  // to case.
  auto bea = test::mintCert({.commonName = "bea Builder"});
  for (auto [name, cert] : {std::pair{"a", &chain.leaf}, {"b", &expired}, {"c", &serverOnly}, {"d", &bea}})
    ASSERT_TRUE(store.import(folder.write(std::string(name) + ".p12", test::p12Of(*cert, {}, "pw")), "pw"));
  // Starts the count after the imports, so that it measures the listing alone.
  secrets.lookups = 0;
  auto list = store.identities(std::time(nullptr));
  EXPECT_EQ(identityNames(list), (std::vector<std::string>{"bea Builder", "Test Signer"}));
  EXPECT_EQ(secrets.lookups, 0);
  // A second import of the same name gets a name of its own instead of replacing the first.
  auto again = store.import(folder.write("a.p12", test::p12Of(chain.leaf, {}, "pw")), "pw");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->filename(), "a 2.p12");
}

TEST_F(IdentityStoreTest, theFlagsPathIsSearchedAlone) {
  KeyringTestSecrets secrets;
  IdentityStore user(secrets);
  // Puts an identity in the user's own folder, which must not turn up in any of the lists below
  // that are given a path.
  ASSERT_TRUE(user.import(folder.write("user.p12", test::p12Of(chain.leaf, {}, "pw")), "pw"));
  auto other = test::mintCert({.commonName = "Flag Signer"});
  auto open = folder.write("flag/open.p12", test::p12Of(other, {}, ""));
  auto locked = folder.write("flag/locked.p12", test::p12Of(chain.leaf, {}, "kept"));
  // This file was not imported, so its password is entered by hand under the path the store will
  // ask for.
  secrets.items[std::string(IdentityStore::service) + "|" + locked.string()] = "kept";

  EXPECT_EQ(identityNames(IdentityStore(secrets, open).identities(std::time(nullptr))), std::vector<std::string>{"Flag Signer"});
  // Given a folder, the store lists the certificate files in it. Test Signer comes from locked.p12
  // here, not from the user's folder: it disappears below once the passwords are cleared.
  EXPECT_EQ(identityNames(IdentityStore(secrets, open.parent_path()).identities(std::time(nullptr))),
            (std::vector<std::string>{"Flag Signer", "Test Signer"}));
  EXPECT_TRUE(IdentityStore(secrets, folder.write("flag/notes.txt", "text")).identities(std::time(nullptr)).empty());
  // A path that leads nowhere gives an empty list. It neither fails nor falls back to the user's
  // folder.
  EXPECT_TRUE(IdentityStore(secrets, folder / "missing.p12").identities(std::time(nullptr)).empty());

  secrets.items.clear();  // a locked file without its password is left out, and can't sign
  EXPECT_EQ(identityNames(IdentityStore(secrets, open.parent_path()).identities(std::time(nullptr))),
            std::vector<std::string>{"Flag Signer"});
  // Only the file is filled in, which is enough for open() to find the password and name the file
  // in its error.
  auto key = IdentityStore(secrets, locked).open(signatures::Identity{.file = locked});
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), "The private key could not sign (the keyring holds no password for \u201Clocked.p12\u201D)");
}

TEST_F(IdentityStoreTest, theSignKeychainFlagNamesThePathAndOpensNoDocument) {
  KeyringTestSecrets secrets;
  auto flagged = folder.write("flag.p12", test::p12Of(test::mintCert({.commonName = "Flag Only"}), {}, ""));
  // The flag takes the argument after it as its value, so flag.p12 must not be left among the
  // documents to open.
  LaunchArgs args({"--sign-keychain", flagged.string(), "plan.pdf"});
  EXPECT_EQ(args.paths(), std::vector<std::string>{"plan.pdf"});
  EXPECT_EQ(identityNames(IdentityStore::forLaunch(secrets, args).identities(std::time(nullptr))), std::vector<std::string>{"Flag Only"});
  ASSERT_TRUE(IdentityStore(secrets).import(folder.write("user.p12", test::p12Of(chain.leaf, {}, "pw")), "pw"));
  // Without the flag the same call goes back to the user's folder, where user.p12 was just
  // imported.
  EXPECT_EQ(identityNames(IdentityStore::forLaunch(secrets, LaunchArgs({"plan.pdf"})).identities(std::time(nullptr))),
            std::vector<std::string>{"Test Signer"});
}
