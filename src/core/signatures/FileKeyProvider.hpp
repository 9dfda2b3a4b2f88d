#pragma once
// A signature key kept in a file of exactly its 32 raw bytes: the key of test settings suites, never
// of a user's own settings. The file lives in a folder private to the user ($XDG_RUNTIME_DIR, else a
// folder "quova-<uid>" of the temporary folder made 0700 and checked for owner and mode), is made
// 0600 without following links, and is read only when it is a regular file of this user with mode
// 0600. A file that exists but does not qualify gives no key and is never replaced.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/signatures/SignatureSealer.hpp"

namespace quova {

class FileKeyProvider final : public KeyProvider {
 public:
  explicit FileKeyProvider(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads the key, or makes the file (its folder 0700, the file 0600) when it is missing. No cache.
  std::optional<std::string> currentKey() override;

  // "signatures.key" in the suite's folder of the user's private folder; none for an empty suite name,
  // one holding "/" or "..", or when no private folder can be had.
  static std::optional<std::filesystem::path> scratchKeyFile(std::string_view suite);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace quova
