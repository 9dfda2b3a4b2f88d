#pragma once
// Zip archives read with the unzip program: "-Z1" lists the entry names, "-p" expands one entry to
// standard output, never to disk. The archive reaches the program as an open descriptor and each
// entry name as a pattern that matches that name only, so no name of a file or an entry is ever
// read as a wildcard or an option; an entry is expanded only when exactly one entry has its name.
#include <gio/gio.h>

#include <string>
#include <string_view>

#include "core/chest/ToolSetFiles.hpp"

namespace quova {

class Unzip : public ArchiveReader {
 public:
  static constexpr std::string_view defaultProgram = "/usr/bin/unzip";
  // The listing of an archive is read up to this size.
  static constexpr std::size_t kMaxListingBytes = 8u << 20;

  explicit Unzip(std::string program = std::string(defaultProgram), GCancellable* cancellable = nullptr);

  std::optional<std::string> list(const std::filesystem::path& archive) override;
  std::optional<std::string> extract(const std::filesystem::path& archive, const std::string& entry) override;

  // The pattern unzip matches against exactly this name: the wildcard characters and the backslash
  // are escaped, and so is a leading "-" (unzip takes options after the archive too).
  static std::string literalPattern(std::string_view name);

 private:
  std::optional<std::string> run(std::vector<std::string> arguments, const std::filesystem::path& archive,
                                 std::size_t limit);
  std::string program_;
  GCancellable* cancellable_;
};

}  // namespace quova
