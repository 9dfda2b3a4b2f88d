#pragma once
// The error of a refused or failed save: one complete sentence for the user, which goes back to the
// engine as the body of the failed answer.
#include <filesystem>
#include <string>
#include <system_error>

namespace quova {

struct SaveError {
  std::string message;
  // The save added to a file that is no longer the one on disk: nothing was written, and the whole
  // file is to be sent instead.
  bool stale = false;

  // The sentence for a platform error met while writing `file`.
  static SaveError describe(std::error_code error, const std::filesystem::path& file);
};

}  // namespace quova
