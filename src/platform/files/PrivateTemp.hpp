#pragma once
// The process's private temporary folder (mode 0700), for copies of documents (recovery, print,
// upload). Made on first use and removed with its contents when the process ends normally.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quova::PrivateTemp {

std::optional<std::filesystem::path> folder();
// A path for a new file in the folder, with a unique prefix before `name`.
std::optional<std::filesystem::path> uniquePath(std::string_view prefix, std::string_view name);

}  // namespace quova::PrivateTemp
