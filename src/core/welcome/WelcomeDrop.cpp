/*
 * Filters dragged paths in one pass that keeps their order and any duplicates. The one-argument
 * form passes a file system probe to the other, which can thus run on a made-up probe without
 * touching the disk.
 */
#include "core/welcome/WelcomeDrop.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quova::WelcomeDrop {

namespace {

bool welcomeDropIsPdf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".pdf";
}

}  // namespace

std::vector<std::string> accepted(const std::vector<std::string>& paths, const IsFolder& isFolder) {
  std::vector<std::string> out;
  for (const auto& path : paths) {
    // The probe is not asked about such a path, so a PDF name is accepted even when the file is
    // gone.
    if (welcomeDropIsPdf(path)) {
      out.push_back(path);
    } else if (auto folder = isFolder(path); folder && *folder) {
      out.push_back(path);
    }
  }
  return out;
}

std::vector<std::string> accepted(const std::vector<std::string>& paths) {
  return accepted(paths, [](const std::string& path) -> std::optional<bool> {
    std::error_code ec;
    // status follows links, so a link to a folder counts as a folder.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return std::nullopt;
    return std::filesystem::is_directory(status);
  });
}

}  // namespace quova::WelcomeDrop
