#include <stdlib.h>

#include <filesystem>
#include <string>

#include "SettingsTestSupport.hpp"

namespace quova::test {

namespace {

// A fresh home and configuration folder for the whole process, removed when the process ends. Made
// during static initialisation, so the settings store is first made with this environment.
struct TemporaryHome {
  std::filesystem::path path;

  TemporaryHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quova-settings-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
    ::setenv("HOME", tmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmpl + "/config").c_str(), 1);
    ::setenv("QUOVA_DEFAULTS_SUITE", "t", 1);
    ::unsetenv("QUOVA_AUTOSAVE_SECONDS");
  }
  ~TemporaryHome() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const TemporaryHome home;

}  // namespace

const std::filesystem::path& settingsHome() { return home.path; }

}  // namespace quova::test
