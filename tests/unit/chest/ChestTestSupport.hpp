#pragma once
// Folders of files made on the spot and zip archives made from them with the zip program.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.hpp"

namespace quova::test {

class ChestFolder : public test::TempFolder {
 public:
  ChestFolder() : TempFolder("quova-chest") {}

  // Zips `members` (files or folders under `from`, stored with those names) into `archive`.
  bool zip(const std::string& from, const std::filesystem::path& archive, const std::vector<std::string>& members) const {
    std::string command = "cd '" + (path() / from).string() + "' && zip -q -r '" + archive.string() + "' --";
    for (const auto& m : members) command += " '" + m + "'";
    return std::system(command.c_str()) == 0;
  }
};

}  // namespace quova::test
