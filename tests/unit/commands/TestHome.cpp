// The whole executable runs with its own settings folder, set before the settings store is first made.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TemporaryHome {
  std::filesystem::path path;
  TemporaryHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quova-commands-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
    ::setenv("HOME", tmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmpl + "/config").c_str(), 1);
    ::setenv("QUOVA_DEFAULTS_SUITE", "commands", 1);
  }
  ~TemporaryHome() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const TemporaryHome home;

}  // namespace
