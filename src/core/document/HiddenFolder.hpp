#pragma once
// The hidden folder ".quova" beside a document: its save log, backup and autosave copy. Drawings lie in
// folders that teams share, where another user may have made the folder or put links in it. So a
// ".quova" that is a symbolic link, no folder, or not this user's own is refused; a new one is made
// private (0700); and every file in it is reached from the open folder, never through a link.
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/document/DiskFile.hpp"

namespace quova {

class HiddenFolder {
 public:
  static constexpr std::string_view kName = ".quova";

  // "<the document's folder>/.quova"
  static std::filesystem::path pathFor(const std::filesystem::path& document);

  // Opens the hidden folder beside `document`, making it first when `create` is set and it is missing.
  // Fails with ELOOP for a link, ENOTDIR for something that is no folder and EPERM for a folder of
  // another user.
  static std::expected<HiddenFolder, std::error_code> open(const std::filesystem::path& document, bool create);

  // Why the folder at `folder` was refused, for a diagnostic line: "“…/.quova” is a symbolic link".
  static std::string refusal(const std::filesystem::path& folder, std::error_code error);

  HiddenFolder(HiddenFolder&& other) noexcept;
  HiddenFolder& operator=(HiddenFolder&& other) noexcept;
  HiddenFolder(const HiddenFolder&) = delete;
  HiddenFolder& operator=(const HiddenFolder&) = delete;
  ~HiddenFolder();

  // The folder `name` in this one, under the same rules; made (0700) first when `create` is set and
  // it is missing.
  std::expected<HiddenFolder, std::error_code> subfolder(const std::string& name, bool create) const;

  const std::filesystem::path& path() const { return path_; }
  int descriptor() const { return fd_; }

  // Opens the file `name` in the folder with `flags` (and `mode` when it is made), never through a link.
  std::expected<int, std::error_code> openFile(const std::string& name, int flags, mode_t mode = 0600) const;
  // The whole content of `name`.
  std::expected<std::string, std::error_code> read(const std::string& name) const;
  // Appends `bytes` to `name` in one write, making the file with `mode` when it is missing; an
  // existing file that others may read more widely than `mode` allows is narrowed to it.
  std::expected<void, std::error_code> append(const std::string& name, std::string_view bytes, mode_t mode) const;
  // Replaces `name` in one step with `mode`: a temporary file in the folder, flushed and renamed over
  // it. A link at `name` is replaced, never followed.
  std::expected<void, std::error_code> replace(const std::string& name, ByteSource& bytes, mode_t mode) const;
  // Moves `from` over `to`, both in the folder.
  std::expected<void, std::error_code> rename(const std::string& from, const std::string& to) const;
  void remove(const std::string& name) const;
  // Whether `name` is a regular file in the folder (a link is not).
  bool holdsFile(const std::string& name) const;
  // Flushes the folder's entries to the disk.
  void sync() const;

 private:
  HiddenFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace quova
