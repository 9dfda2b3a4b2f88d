// Where the key of the signature pictures comes from: the test suites' key file, private to the user,
// and the keyring item, made when missing and never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "core/signatures/FileKeyProvider.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "platform/secrets/SignatureKeyring.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Sets or unsets one environment variable for the life of the object.
class KeyTestEnv {
 public:
  // The old value is copied before the change, as the text from getenv may not survive setenv. The
  // name is kept as a bare pointer and must outlive the object; the tests pass literals.
  KeyTestEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Objects for the same variable have to be destroyed in reverse order, as locals are; then each
  // puts back what it found and the outermost restores the first value.
  ~KeyTestEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Nothing here means that the variable was unset, which differs from its being set to empty
  // text.
  std::optional<std::string> old_;
};

// A file that can't be opened gives an empty string, so a comparison with a 32-byte key still
// fails as it should.
std::string keyFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Gives the permission bits alone, without the file type. lstat looks at a link itself and not at
// its target; 0 stands for a path that can't be examined.
unsigned keyFileMode(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(FileKeyProviderTest, AMissingFileInAMissingFolderIsMadePrivateAndKeepsItsKey) {
  test::TempFolder folder("quova-keyfile");
  const fs::path file = folder / "suite" / "deeper" / "signatures.key";
  FileKeyProvider keys(file);
  // The first request makes both folders and the file. The key is held as 32 raw bytes, with no
  // encoding or line end.
  auto key = keys.currentKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);
  EXPECT_EQ(keyFileBytes(file), *key);
  EXPECT_EQ(keyFileMode(file), 0600u);
  EXPECT_EQ(keyFileMode(folder / "suite"), 0700u);
  EXPECT_EQ(keyFileMode(file.parent_path()), 0700u);
  EXPECT_EQ(keys.currentKey(), key);
  // A new provider has nothing in memory, so an equal key must have been read from the file.
  EXPECT_EQ(FileKeyProvider(file).currentKey(), key);
}

TEST(FileKeyProviderTest, AFileThatDoesNotQualifyGivesNoKeyAndIsLeftAlone) {
  struct Case {
    const char* what;
    std::string bytes;
    unsigned mode;
  };
  // The first three have the right mode and the wrong length; the last two have the right length
  // and a mode that lets others read. Each case therefore fails for one reason only.
  const std::vector<Case> cases = {
      {"31 bytes", std::string(31, 'k'), 0600},
      {"33 bytes", std::string(33, 'k'), 0600},
      {"empty", "", 0600},
      {"readable by others", std::string(32, 'k'), 0644},
      {"readable by the group", std::string(32, 'k'), 0640},
  };
  for (const auto& c : cases) {
    test::TempFolder folder("quova-keyfile");
    const fs::path file = folder.write("signatures.key", c.bytes);
    ::chmod(file.c_str(), c.mode);
    EXPECT_EQ(FileKeyProvider(file).currentKey(), std::nullopt) << c.what;
    // A refused file must keep its bytes and its mode: writing a new key over it would lose
    // whatever it held, and tightening the mode would hide that others could read it.
    EXPECT_EQ(keyFileBytes(file), c.bytes) << c.what;
    EXPECT_EQ(keyFileMode(file), c.mode) << c.what;
  }
}

TEST(FileKeyProviderTest, ALinkIsNeitherFollowedNorReplaced) {
  test::TempFolder folder("quova-keyfile");
  // The target has the right length and gets the right mode, so the link is the only reason for
  // the refusal.
  const fs::path target = folder.write("elsewhere.key", std::string(32, 'k'));
  ::chmod(target.c_str(), 0600);
  const fs::path link = folder / "signatures.key";
  fs::create_symlink(target, link);
  EXPECT_EQ(FileKeyProvider(link).currentKey(), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  const fs::path dangling = folder / "dangling.key";
  // Creating a file through this link would make nowhere.key, so the test also checks that the
  // target is still absent.
  fs::create_symlink(folder / "nowhere.key", dangling);
  EXPECT_EQ(FileKeyProvider(dangling).currentKey(), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "nowhere.key"));
}

TEST(FileKeyProviderTest, TheScratchFileIsInTheUsersPrivateFolderAndRefusesOtherSuites) {
  test::TempFolder runtime("quova-runtime");
  ::chmod(runtime.path().c_str(), 0700);
  KeyTestEnv xdg("XDG_RUNTIME_DIR", runtime.path().string());
  EXPECT_EQ(FileKeyProvider::scratchKeyFile("vt"), runtime.path() / "vt" / "signatures.key");
  // Besides empty names and names with a slash, any name containing two dots in a row is refused,
  // even x..y, which leads to no other folder.
  for (const char* refused : {"", "a/b", "..", "x..y", "/vt"})
    EXPECT_EQ(FileKeyProvider::scratchKeyFile(refused), std::nullopt) << refused;

  // Without a runtime folder: a folder of this user's own in the temporary folder.
  test::TempFolder temp("quova-tmp");
  // This hides the value set by xdg above; being declared later, it is destroyed first and hands
  // that value back before xdg restores the original.
  KeyTestEnv noXdg("XDG_RUNTIME_DIR", std::nullopt);
  KeyTestEnv tmpdir("TMPDIR", temp.path().string());
  const fs::path own = temp / ("quova-" + std::to_string(::geteuid()));
  EXPECT_EQ(FileKeyProvider::scratchKeyFile("vt"), own / "vt" / "signatures.key");
  // Asking for the path already makes the user's folder, with access for the user alone.
  EXPECT_EQ(keyFileMode(own), 0700u);
  // One that others may enter is not used.
  ::chmod(own.c_str(), 0755);
  EXPECT_EQ(FileKeyProvider::scratchKeyFile("vt"), std::nullopt);
  // fs::remove takes away only an empty folder and throws otherwise, so this also shows that the
  // calls above made no vt folder inside it.
  fs::remove(own);
  // A link standing where the user's folder should be is refused, just as a link in place of the
  // key file is.
  fs::create_symlink(temp.path(), own);
  EXPECT_EQ(FileKeyProvider::scratchKeyFile("vt"), std::nullopt);
}

// A keyring that keeps items in memory, or fails as a locked or absent one does.
class KeyTestKeyring final : public SecretStore {
 public:
  // While this is set, storing and looking up both return it as their error; remove ignores it.
  std::optional<std::string> failure;
  // Items and labels share the same keys: the service, a bar and the account.
  std::map<std::string, std::string> items;
  std::map<std::string, std::string> labels;
  std::expected<void, std::string> store(std::string_view service, std::string_view account,
                                         std::string_view secret) override {
    return storeLabelled(service, account, secret, "");
  }
  std::expected<void, std::string> storeLabelled(std::string_view service, std::string_view account,
                                                 std::string_view secret, std::string_view label) override {
    if (failure) return std::unexpected(*failure);
    items[std::string(service) + "|" + std::string(account)] = secret;
    labels[std::string(service) + "|" + std::string(account)] = label;
    return {};
  }
  // There are three outcomes: an error when the keyring fails, a success holding nothing when the
  // item is missing, and a success holding the secret. Only the second may lead to a new key.
  std::expected<std::optional<std::string>, std::string> lookup(std::string_view service,
                                                                std::string_view account) override {
    if (failure) return std::unexpected(*failure);
    auto it = items.find(std::string(service) + "|" + std::string(account));
    return it == items.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  }
  std::expected<void, std::string> remove(std::string_view, std::string_view) override { return {}; }
};

// Written in the form that KeyTestKeyring builds its keys, with service and account joined by a
// bar.
const char* const kKeyItem = "com.brenmoor.Quova.signatures|key";

TEST(KeyringSignatureKeysTest, AMissingItemIsMadeWithTheKeyInBase64) {
  KeyTestKeyring keyring;
  auto key = KeyringSignatureKeys(keyring).currentKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);
  ASSERT_EQ(keyring.items.count(kKeyItem), 1u);
  // Base64 turns each started group of three bytes into four characters: 32 bytes are eleven
  // groups, hence 44 characters.
  EXPECT_EQ(keyring.items[kKeyItem].size(), 44u);
  EXPECT_EQ(keyring.items[kKeyItem], SignatureCodec::base64(*key));
  EXPECT_EQ(keyring.labels[kKeyItem], "Quova PDF signature pictures");
  EXPECT_EQ(KeyringSignatureKeys(keyring).currentKey(), key);
}

TEST(KeyringSignatureKeysTest, AnItemThatIsNotAKeyGivesNoneAndStays) {
  // The 33 bytes also make 44 characters in base64, so the text's length alone can't tell a key;
  // the asterisks have that length but don't decode. An empty item counts as present and is not
  // filled.
  for (std::string item : {SignatureCodec::base64(std::string(16, 'k')), SignatureCodec::base64(std::string(33, 'k')),
                           std::string(44, '*'), std::string()}) {
    KeyTestKeyring keyring;
    keyring.items[kKeyItem] = item;
    EXPECT_EQ(KeyringSignatureKeys(keyring).currentKey(), std::nullopt) << item;
    EXPECT_EQ(keyring.items[kKeyItem], item);
  }
}

TEST(KeyringSignatureKeysTest, AKeyringThatFailsGivesNoKeyAndGetsNoItem) {
  KeyTestKeyring keyring;
  keyring.failure = "Cannot autolaunch D-Bus without X11 $DISPLAY";
  EXPECT_EQ(KeyringSignatureKeys(keyring).currentKey(), std::nullopt);
  keyring.failure.reset();
  EXPECT_TRUE(keyring.items.empty());
}

TEST(SignatureKeysTest, ATestSuiteUsesItsScratchFileAndDeveloperModeAloneHasNoKey) {
  test::TempFolder runtime("quova-runtime");
  ::chmod(runtime.path().c_str(), 0700);
  KeyTestEnv xdg("XDG_RUNTIME_DIR", runtime.path().string());
  auto suiteKey = SignatureKeys::forProcess("vt", true)->currentKey();
  ASSERT_TRUE(suiteKey);
  EXPECT_EQ(keyFileBytes(runtime / "vt/signatures.key"), *suiteKey);
  // A suite name that is refused gives no key at all, even outside developer mode; it doesn't fall
  // back to another source.
  EXPECT_EQ(SignatureKeys::forProcess("../vt", false)->currentKey(), std::nullopt);
  EXPECT_EQ(SignatureKeys::forProcess(std::nullopt, true)->currentKey(), std::nullopt);
  // An empty suite name in developer mode gives no key either, the same as having no suite name.
  EXPECT_EQ(SignatureKeys::forProcess(std::string(), true)->currentKey(), std::nullopt);
}

}  // namespace
}  // namespace quova
