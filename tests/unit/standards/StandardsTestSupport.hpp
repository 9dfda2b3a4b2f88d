#pragma once
// Each test starts with no firm standard, no profile name and no author rule or custom statuses in the
// settings store of the executable (see TestHome.cpp), and leaves none behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"

namespace quova::test {

class StandardsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  }
  // Installs the standard as the profiles subsystem does: the standard, then its profile's name.
  static void install(const Json& standard, std::optional<std::string> name = std::nullopt) {
    Standards::setInstalled(standard);
    Standards::setSourceName(name);
  }
};

}  // namespace quova::test
