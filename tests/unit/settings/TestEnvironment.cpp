#include <stdlib.h>

#include <filesystem>

#include "SettingsTestSupport.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {

namespace {

// A fresh home and configuration folder for the whole process, removed when the process ends. Made
// during static initialisation, so the settings store is first made with this environment.
const TestHome home = [] {
  ::unsetenv("QUOVA_AUTOSAVE_SECONDS");
  return TestHome("quova-settings", "t");
}();

}  // namespace

const std::filesystem::path& settingsHome() { return home.path(); }

}  // namespace quova::test
