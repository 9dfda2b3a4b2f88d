// The key of the signature pictures in a real keyring: gnome-keyring on the test's private session bus
// (tests/support/xrun). A missing item is made and another process reads the same key back; an item
// that is not a key gives none, says so once, and is left as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/chest/SignatureVault.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "platform/secrets/SignatureKeyring.hpp"

using namespace quova;

namespace {

// What a command wrote on its standard output, without the last line break.
std::string keyringTestOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The item's secret and label, read by another process: secret-tool, or libsecret from Python without it.
std::pair<std::string, std::string> keyringTestItemElsewhere() {
  if (std::system("command -v secret-tool >/dev/null 2>&1") == 0) {
    std::string secret = keyringTestOutput("secret-tool lookup service com.brenmoor.Quova.signatures account key");
    std::string found = keyringTestOutput("secret-tool search service com.brenmoor.Quova.signatures account key 2>&1");
    std::string label;
    if (auto at = found.find("label = "); at != std::string::npos) label = found.substr(at + 8, found.find('\n', at) - at - 8);
    return {secret, label};
  }
  std::string both = keyringTestOutput(
      "/usr/bin/python3 -c \"import gi; gi.require_version('Secret', '1'); from gi.repository import Secret; "
      "s = Secret.Service.get_sync(Secret.ServiceFlags.LOAD_COLLECTIONS); "
      "i = s.search_sync(None, {'service': 'com.brenmoor.Quova.signatures', 'account': 'key'}, "
      "Secret.SearchFlags.LOAD_SECRETS | Secret.SearchFlags.UNLOCK, None)[0]; "
      "print(i.get_secret().get_text()); print(i.get_label())\"");
  auto cut = both.find('\n');
  if (cut == std::string::npos) return {both, ""};
  return {both.substr(0, cut), both.substr(cut + 1)};
}

class SignatureKeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The private session's keyring, unlocked with a throwaway password, unless one already answers there.
    ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                          "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true || "
                          "printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1"),
              0);
  }
  void SetUp() override { ASSERT_TRUE(keyring.remove(KeyringSignatureKeys::service, KeyringSignatureKeys::account)); }
  void TearDown() override {
    SignatureVault::install(nullptr);
    (void)keyring.remove(KeyringSignatureKeys::service, KeyringSignatureKeys::account);
  }

  SecretServiceStore keyring;
};

}  // namespace

TEST_F(SignatureKeyringTest, TheFirstLookUpMakesTheItemAndAnotherProcessReadsTheSameKey) {
  auto key = KeyringSignatureKeys(keyring).currentKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);
  auto [secret, label] = keyringTestItemElsewhere();
  EXPECT_EQ(secret.size(), 44u);
  EXPECT_EQ(secret, SignatureCodec::base64(*key));
  EXPECT_EQ(label, "Quova PDF signature pictures");
  EXPECT_EQ(KeyringSignatureKeys(keyring).currentKey(), key);
  // A picture sealed with it opens with the key read back.
  auto sealed = SignatureCodec::seal("data:image/png;base64,AAAA", *key);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(SignatureCodec::open(*sealed, *KeyringSignatureKeys(keyring).currentKey()), "data:image/png;base64,AAAA");
}

TEST_F(SignatureKeyringTest, AnItemOfSixteenBytesGivesNoKeyOneLineAndStaysAsItWas) {
  const std::string shortItem = SignatureCodec::base64(std::string(16, 'q'));
  ASSERT_TRUE(keyring.store(KeyringSignatureKeys::service, KeyringSignatureKeys::account, shortItem));
  SignatureVault::install(std::make_shared<SignatureSealer>(
      std::make_shared<OnceKeyProvider>(std::make_shared<KeyringSignatureKeys>(keyring))));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SignatureVault::currentKey(), std::nullopt);
  auto sealedAll = SignatureVault::sealAll({Json{{"type", "snapshot"}, {"preset", {{"image", "data:image/png;base64,AAAA"}}}}});
  EXPECT_EQ(SignatureVault::currentKey(), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[signatures] no key for the signature pictures; they are kept as they are\n");
  EXPECT_EQ(sealedAll[0]["preset"]["image"], "data:image/png;base64,AAAA");
  auto stored = keyring.lookup(KeyringSignatureKeys::service, KeyringSignatureKeys::account);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, shortItem);
  EXPECT_EQ(keyringTestItemElsewhere().first, shortItem);
}
