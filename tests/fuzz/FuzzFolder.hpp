#pragma once
// A private folder for a fuzz target's files, made once per process as "quova-fuzz-<name>.XXXXXX" in the
// temporary folder, with the hidden ".quova" folder drawings keep their side files in when asked.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quova::fuzz {

inline std::filesystem::path makeFolder(const std::string& name, bool withHiddenFolder) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("quova-fuzz-" + name + ".XXXXXX")).string();
  std::filesystem::path dir(::mkdtemp(pattern.data()));
  if (withHiddenFolder) ::mkdir((dir / ".quova").c_str(), 0700);
  return dir;
}

}  // namespace quova::fuzz
