#pragma once
// Shared set-up of the settings tests. The whole executable runs with its own settings folder: HOME and
// XDG_CONFIG_HOME point at a fresh temporary folder and QUOVA_DEFAULTS_SUITE names the suite "t",
// before any test touches the settings (see TestEnvironment.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/chest/SignatureVault.hpp"
#include "core/keyboard/Shortcuts.hpp"
#include "core/shell/DevMode.hpp"
#include "core/standards/Standards.hpp"

namespace quova::test {

// The temporary folder that stands for the user's home and configuration folder.
const std::filesystem::path& settingsHome();

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Starts every test from empty settings (no firm standard either) with nothing installed by other
// subsystems.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }

  static void clear() {
    for (auto key : SettingsKey::all) {
      Settings::store().removeObject(key);
      FileSettingsStore::standard().removeObject(key);
    }
    SignatureVault::install(nullptr);
    Shortcuts::installToolBindings(nullptr);
    DevMode::install(nullptr);
  }
};

}  // namespace quova::test
