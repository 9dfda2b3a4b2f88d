#pragma once
// Folders of files made on the spot and zip archives made from them with the zip program.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quova::testing {

class ChestFolder {
 public:
  ChestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quova-chest.XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ChestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ChestFolder(const ChestFolder&) = delete;
  ChestFolder& operator=(const ChestFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes a file under the folder, making its parent folders.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const {
    auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

  // Zips `members` (files or folders under `from`, stored with those names) into `archive`.
  bool zip(const std::string& from, const std::filesystem::path& archive, const std::vector<std::string>& members) const {
    std::string command = "cd '" + (path_ / from).string() + "' && zip -q -r '" + archive.string() + "' --";
    for (const auto& m : members) command += " '" + m + "'";
    return std::system(command.c_str()) == 0;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quova::testing
