#pragma once
// Folders of a test's own under the temporary folder, removed with everything in them, and a home folder
// for a whole test process.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quova::test {

class TempFolder {
 public:
  // Named "<prefix>.XXXXXX" with a unique tail.
  explicit TempFolder(const std::string& prefix = "quova-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes a file under the folder, making its parent folders.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// HOME and XDG_CONFIG_HOME pointed at a fresh folder, with the defaults suite `suite`. Made during static
// initialisation by a test executable that needs it, so the settings store is first made with it.
class TestHome {
 public:
  TestHome(const std::string& prefix, const std::string& suite) : folder_(prefix) {
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("QUOVA_DEFAULTS_SUITE", suite.c_str(), 1);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

}  // namespace quova::test
