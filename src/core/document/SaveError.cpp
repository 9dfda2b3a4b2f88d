/*
 * Turns an error code into one sentence that names the file without its folder and leaves stale
 * false; permission and space errors get fixed wording, others the error's own text.
 */
#include "core/document/SaveError.hpp"

#include <cerrno>

namespace quova {

SaveError SaveError::describe(std::error_code error, const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    switch (error.value()) {
      case EACCES:
      case EPERM:
      case EROFS: return {"You don't have permission to save “" + name + "” there."};
      case ENOSPC:
      case EDQUOT: return {"There isn't enough disk space to save “" + name + "”."};
      default: break;
    }
  }
  std::string description = error.message();
  // back() below needs a non-empty string, so the fallback has to come first.
  if (description.empty()) description = "Unknown error";
  if (description.back() != '.') description += '.';
  return {"“" + name + "” could not be written: " + description};
}

}  // namespace quova
