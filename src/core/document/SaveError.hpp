#pragma once
// The error of a refused or failed save: one complete sentence for the user, which goes back to the
// engine as the body of the failed answer.
#include <filesystem>
#include <string>
#include <system_error>

namespace quova {

struct SaveError {
  std::string message;

  // The sentence for a platform error met while writing `file`.
  static SaveError describe(std::error_code error, const std::filesystem::path& file);
};

}  // namespace quova
