#pragma once
// Small, careful file operations shared by the writers of documents and their side files: whole
// writes that reach the disk before they count, atomic replacement, and link resolution.
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace quova {

// Bytes that arrive in pieces, such as the body of a request, so that a large one never has to be
// held whole.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `capacity` bytes into `buffer`: how many came (0 at the end), or the error that stopped them.
  virtual std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) = 0;
};

// Bytes already in memory, in one piece.
class BytesInMemory final : public ByteSource {
 public:
  explicit BytesInMemory(std::string_view bytes) : rest_(bytes) {}
  std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) override;

 private:
  std::string_view rest_;
};

// The bytes of an open file from where it stands; the descriptor stays the caller's.
class BytesOfFile final : public ByteSource {
 public:
  explicit BytesOfFile(int fd) : fd_(fd) {}
  std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
};

// Which file an open file or a path is, and whether it changed: its device and inode, size and time of
// last change. A file written in place or put in its place by a rename no longer matches.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  static FileIdentity of(const struct stat& st);
  bool operator==(const FileIdentity&) const = default;
};

// What went into a file: how many bytes, the first and the last of them, and their SHA-256 digest.
struct Poured {
  static constexpr std::size_t kHead = 8;
  static constexpr std::size_t kTail = 2048;
  std::uint64_t size = 0;
  std::string head;  // the first kHead bytes at most
  std::string tail;  // the last kTail bytes at most
  std::array<unsigned char, 32> digest{};
};

// A file written in one step from pieces that come over time, such as a joined print that is written
// file by file: the pieces go to a temporary file beside it, and `commit` flushes that and renames it
// over the file (as writeAtomically does). Until then the file stays as it was; one dropped or
// destroyed before its commit leaves nothing behind.
class PiecedFile {
 public:
  // Starts a new temporary file beside `file` (symbolic links followed); `mode` as writeAtomically's.
  static std::expected<PiecedFile, std::error_code> begin(const std::filesystem::path& file,
                                                          std::optional<mode_t> mode = std::nullopt);
  PiecedFile(PiecedFile&& other) noexcept;
  PiecedFile& operator=(PiecedFile&& other) noexcept;
  PiecedFile(const PiecedFile&) = delete;
  PiecedFile& operator=(const PiecedFile&) = delete;
  ~PiecedFile();

  // Adds everything the source gives; a failure of the source or of the write drops the file.
  std::expected<void, std::error_code> append(ByteSource& bytes);
  // Flushes the pieces to the disk and puts them in the file's place; afterwards nothing is open.
  std::expected<void, std::error_code> commit();
  // Removes the temporary file; the file stays as it was.
  void drop();

  const std::filesystem::path& file() const { return target_; }
  const std::filesystem::path& temporary() const { return temp_; }
  std::uint64_t size() const { return size_; }
  bool open() const { return fd_ >= 0; }

 private:
  PiecedFile(std::filesystem::path target, std::filesystem::path temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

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

  // The same with bytes that arrive in pieces; a failure of the source is the failure of the write.
  static std::expected<void, std::error_code> writeAtomically(const std::filesystem::path& file, ByteSource& bytes,
                                                              std::optional<mode_t> mode = std::nullopt);

  // Copies the whole content of the open file `from` (from its start) to the open, empty file `to` and,
  // unless `flush` is false, flushes it to the disk: shared blocks (a reflink) where the file system
  // allows, else a copy in the kernel (copy_file_range), else read and written here. Afterwards `to`
  // stands at its end.
  static std::expected<void, std::error_code> copyContent(int from, int to, bool flush = true);

  // Writes everything the source gives to the open file `fd` and flushes it to the disk.
  static std::expected<Poured, std::error_code> pour(int fd, ByteSource& bytes);
  // The SHA-256 digest of the content of the open file `fd`, read from `from` (its start) to its end.
  static std::expected<std::array<unsigned char, 32>, std::error_code> digest(int fd, off_t from = 0);

  // Creates the file `name` in the open folder `folderFd` (it must not exist, and a link there is not
  // followed) with `mode`, and holds an exclusive lock on it for as long as the answer stays open: a
  // temporary file of a save that is running is never taken for a leftover (see removeLeftovers).
  // Without `mode` the file is made 0666 less the umask.
  static std::expected<int, std::error_code> createLocked(int folderFd, const std::string& name,
                                                          std::optional<mode_t> mode);
  // Removes the files in the open folder `folderFd` whose names `ours` recognises and that are
  // leftovers: regular files of this user, not locked, and not made in the last two seconds.
  static void removeLeftovers(int folderFd, const std::function<bool(std::string_view name)>& ours);

  // Flushes a folder's entries (a rename inside it) to the disk; failures are ignored.
  static void syncFolder(const std::filesystem::path& folder);

  // `file` made absolute, with symbolic links at its last component followed to the file they name
  // (also when that file does not exist yet). A path that is no link comes back absolute and unchanged.
  static std::filesystem::path resolveLinks(const std::filesystem::path& file);

  // The permission bits of an existing file.
  static std::optional<mode_t> permissions(const std::filesystem::path& file);

  // A new random UUID in upper-case hexadecimal groups ("8-4-4-4-12").
  static std::string uuid();
};

}  // namespace quova
