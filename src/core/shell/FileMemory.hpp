#pragma once
// The zoom and scroll position last seen per file, stored under "fileMemory" newest first, at most
// 300 files. Files are keyed by their absolute path with "." and ".." resolved (links not followed).
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova {

struct FileView {
  std::optional<double> zoom;
  double scroll = 0;
  bool operator==(const FileView&) const = default;
};

namespace FileMemory {

inline constexpr std::string_view key = "fileMemory";
inline constexpr size_t limit = 300;

std::string standardPath(std::string_view path);

// The stored value with this file's view put first (replacing its older entry) and trimmed to the
// limit. Stored elements that are not objects are dropped; every other entry is kept as it is.
Json remember(const Json& stored, std::string_view path, std::optional<double> zoom, double scroll);
// The newest entry for the file: its zoom when a number, its scroll when a number (else 0).
std::optional<FileView> recall(const Json& stored, std::string_view path);

void remember(const DefaultsAccess& defaults, std::string_view path, std::optional<double> zoom, double scroll);
std::optional<FileView> recall(const DefaultsAccess& defaults, std::string_view path);

}  // namespace FileMemory
}  // namespace quova
