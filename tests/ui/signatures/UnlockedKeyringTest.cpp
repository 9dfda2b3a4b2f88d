// A keyring read without unlocking it, as "--sign" reads it: what an unlocked keyring holds is found,
// and what it doesn't hold is none (gnome-keyring on the test's private session bus, tests/support/xrun).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/secrets/SecretStore.hpp"

using namespace quova;

TEST(UnlockedKeyring, aLookupWithoutUnlockingFindsWhatTheOpenKeyringHolds) {
  ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true || "
                        "printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1"),
            0);
  SecretServiceStore writer;
  SecretServiceStore reader(false);
  const std::string service = "com.brenmoor.Quova.identity", account = "/tmp/unlocked-keyring-test.p12";
  ASSERT_TRUE(writer.store(service, account, "p\u00e4ss word"));
  auto found = reader.lookup(service, account);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(*found, std::optional<std::string>("p\u00e4ss word"));
  ASSERT_TRUE(writer.remove(service, account));
  auto gone = reader.lookup(service, account);
  ASSERT_TRUE(gone) << gone.error();
  EXPECT_FALSE(gone->has_value());
}
