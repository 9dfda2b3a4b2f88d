#pragma once
// Small, careful file operations shared by the writers of documents and their side files: whole
// writes that reach the disk before they count, atomic replacement, and link resolution.
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quova {

struct DiskFile {
  // The whole content of a file.
  static std::expected<std::string, std::error_code> read(const std::filesystem::path& file);

  // Creates `file` (it must not exist), writes all bytes and flushes them to the disk. `mode` gives the
  // permission bits (not narrowed by the umask); without it the file is made 0666 less the umask.
  // On failure a file that this call created is removed again.
  static std::expected<void, std::error_code> writeNew(const std::filesystem::path& file, std::string_view bytes,
                                                       std::optional<mode_t> mode = std::nullopt);

  // Copies `from` to the new file `to` (which must not exist), flushed to the disk, with `mode`.
  static std::expected<void, std::error_code> copyNew(const std::filesystem::path& from,
                                                      const std::filesystem::path& to,
                                                      std::optional<mode_t> mode = std::nullopt);

  // Writes `file` in one step: a temporary file beside it, flushed, renamed over it, then the folder
  // flushed. Readers see the old content or the new, never a part. A symbolic link at `file` is
  // followed, so the link stays and its target gets the new content. Without `mode` an existing file
  // keeps its permission bits.
  static std::expected<void, std::error_code> writeAtomically(const std::filesystem::path& file,
                                                              std::string_view bytes,
                                                              std::optional<mode_t> mode = std::nullopt);

  // Flushes a folder's entries (a rename inside it) to the disk; failures are ignored.
  static void syncFolder(const std::filesystem::path& folder);

  // `file` made absolute, with symbolic links at its last component followed to the file they name
  // (also when that file does not exist yet). A path that is no link comes back absolute and unchanged.
  static std::filesystem::path resolveLinks(const std::filesystem::path& file);

  // The permission bits of an existing file.
  static std::optional<mode_t> permissions(const std::filesystem::path& file);

  // A folder of this process under the temporary folder, private to the user (0700), made on first
  // use; temporary copies of documents go there. Absent when it cannot be made.
  static std::optional<std::filesystem::path> privateFolder();

  // A new random UUID in upper-case hexadecimal groups ("8-4-4-4-12").
  static std::string uuid();
};

}  // namespace quova
