/*
 * Reads, copies and replaces files so that a failure is reported and a half-written file is not
 * left under the final name. Replacement follows one path: resolve links, create a temporary file
 * beside the target, pour the bytes in, flush, rename over the target, then flush the folder.
 * `writeAtomically` does this in one call, while `PiecedFile` spreads the same steps over `begin`,
 * `append` and `commit`. Errors come from errno, so each one is saved before any cleanup call that
 * could overwrite it. Files created under a lock and the removal of leftovers work as a pair
 * through `flock`.
 */
#include "core/document/DiskFile.hpp"

#include "core/foundation/SystemError.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace quova {

namespace {
// Writes every byte, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes; the rest goes into the next round.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens a new file for writing with its final permission bits.
std::expected<int, std::error_code> createNew(const fs::path& file, std::optional<mode_t> mode) {
  // O_EXCL makes an existing name, even a dangling link, an error instead of something to
  // overwrite. With a given mode the file starts as 0600 and gets its bits from fchmod, which the
  // umask does not reduce; until then no other user can open it. Without one, the umask cuts 0666
  // down as usual.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) return std::unexpected(lastSystemError());
  if (mode && ::fchmod(fd, *mode & 07777) != 0) {
    auto error = lastSystemError();
    ::close(fd);
    ::unlink(file.c_str());
    return std::unexpected(error);
  }
  return fd;
}

// Flushes and closes a file made by createNew; removes it when anything failed.
std::expected<void, std::error_code> finish(int fd, const fs::path& file, bool ok) {
  // With `ok` false, errno must still be that of the failed write, so it is read before anything
  // else runs.
  std::error_code error;
  if (!ok) error = lastSystemError();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = lastSystemError();
  }
  // Closing can be the first call to report a failed write, so its result counts, but it does not
  // replace an earlier error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = lastSystemError();
  }
  if (ok) return {};
  ::unlink(file.c_str());
  return std::unexpected(error);
}
}  // namespace

std::expected<std::string, std::error_code> DiskFile::read(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(lastSystemError());
  std::string out;
  struct stat st {};
  // The size is only a hint for the allocation. The loop reads until the end, so a file that grows
  // or reports size 0 is still read in full.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  std::array<char, 65536> buffer;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      auto error = lastSystemError();
      ::close(fd);
      return std::unexpected(error);
    }
    if (n == 0) break;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::expected<void, std::error_code> DiskFile::writeNew(const fs::path& file, std::string_view bytes,
                                                        std::optional<mode_t> mode) {
  auto fd = createNew(file, mode);
  if (!fd) return std::unexpected(fd.error());
  return finish(*fd, file, writeAll(*fd, bytes));
}

std::expected<void, std::error_code> DiskFile::copyNew(const fs::path& from, const fs::path& to,
                                                       std::optional<mode_t> mode) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return std::unexpected(lastSystemError());
  auto out = createNew(to, mode);
  if (!out) {
    ::close(in);
    return std::unexpected(out.error());
  }
  auto copied = copyContent(in, *out);
  ::close(in);
  // Does not go through `finish`, which would take its error from errno after the close above; the
  // saved error is returned instead.
  if (!copied) {
    ::close(*out);
    ::unlink(to.c_str());
    return std::unexpected(copied.error());
  }
  return finish(*out, to, true);
}

// Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
FileIdentity FileIdentity::of(const struct stat& st) {
  return FileIdentity{st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Tries the cheapest way first: shared blocks, then a copy inside the kernel, then reading and
// writing. `from` is read at explicit offsets, so its own position doesn't move; `to` is written
// at its current position, and ends up positioned after the content on each path.
std::expected<void, std::error_code> DiskFile::copyContent(int from, int to, bool flush) {
  // The same blocks shared by both files: nothing is copied until one of them changes.
  const bool cloned = ::ioctl(to, FICLONE, from) == 0;
  // Shared by both ways of copying: when the kernel copy gives up part-way, the plain loop goes on
  // from the byte it had reached.
  off_t at = 0;
  bool kernel = true;  // copy_file_range, until it is found not to serve these files
  std::array<char, 65536> buffer;
  while (!cloned) {
    if (kernel) {
      off_t in = at;
      ssize_t n = ::copy_file_range(from, &in, to, nullptr, std::size_t{1} << 30, 0);
      if (n > 0) {
        at = in;
        continue;
      }
      if (n == 0) break;
      if (errno == EINTR) continue;
      // These errors say that the call can't serve this pair of files. Others, such as a full
      // disk, would hit the plain loop as well and are returned.
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
        return std::unexpected(lastSystemError());
      kernel = false;
    }
    ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(lastSystemError());
    if (n == 0) break;
    if (!writeAll(to, std::string_view(buffer.data(), static_cast<size_t>(n)))) return std::unexpected(lastSystemError());
    at += n;
  }
  // A clone leaves the offset where it was.
  if (cloned && ::lseek(to, 0, SEEK_END) < 0) return std::unexpected(lastSystemError());
  if (flush && ::fsync(to) != 0) return std::unexpected(lastSystemError());
  return {};
}

std::expected<void, std::error_code> DiskFile::writeAtomically(const fs::path& file, std::string_view bytes,
                                                               std::optional<mode_t> mode) {
  BytesInMemory source(bytes);
  return writeAtomically(file, source, mode);
}

// Readers of the target see either the old content or the complete new one, since the name changes
// hands only in the rename.
std::expected<void, std::error_code> DiskFile::writeAtomically(const fs::path& file, ByteSource& bytes,
                                                               std::optional<mode_t> mode) {
  // Renaming onto a link would replace the link itself and leave the file it points to unchanged.
  const fs::path target = resolveLinks(file);
  // The temporary file is in the target's own folder because rename can't cross file systems.
  // "Plans.pdf" gives a name like ".Plans.pdf.1A2B3C4D.tmp".
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + "." + uuid().substr(0, 8) + ".tmp");
  // A replaced file keeps its permission bits; a new one gets the umask's default.
  if (!mode) mode = permissions(target);
  auto fd = createNew(temp, mode);
  if (!fd) return std::unexpected(fd.error());
  auto poured = pour(*fd, bytes);
  // The error of `pour` goes first: it may come from the source, which errno knows nothing about.
  if (auto closed = finish(*fd, temp, bool(poured)); !closed) return std::unexpected(poured ? closed.error() : poured.error());
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    auto error = lastSystemError();
    ::unlink(temp.c_str());
    return std::unexpected(error);
  }
  // The rename itself is lasting only once the folder is flushed. A failure of that is not
  // reported, as the new content is already in place.
  syncFolder(target.parent_path());
  return {};
}

// `fd_` is the state of the object: 0 or above means that it owns an open temporary file, -1 that
// there is nothing left to append, commit or delete.
std::expected<PiecedFile, std::error_code> PiecedFile::begin(const fs::path& file, std::optional<mode_t> mode) {
  const fs::path target = DiskFile::resolveLinks(file);
  const fs::path temp =
      target.parent_path() / ("." + target.filename().string() + "." + DiskFile::uuid().substr(0, 8) + ".tmp");
  if (!mode) mode = DiskFile::permissions(target);
  auto fd = createNew(temp, mode);
  if (!fd) return std::unexpected(fd.error());
  return PiecedFile(target, temp, *fd);
}

// Setting the source's descriptor to -1 keeps its destructor from deleting the file that now
// belongs to this object.
PiecedFile::PiecedFile(PiecedFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(std::exchange(other.fd_, -1)),
      size_(other.size_) {}

PiecedFile& PiecedFile::operator=(PiecedFile&& other) noexcept {
  if (this != &other) {
    // The unfinished file held so far is given up first; otherwise its descriptor and temporary
    // file would stay behind.
    drop();
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

// Without a successful `commit` the temporary file is deleted and the target stays as it was.
PiecedFile::~PiecedFile() { drop(); }

std::expected<void, std::error_code> PiecedFile::append(ByteSource& bytes) {
  if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    auto n = bytes.read(buffer.data(), buffer.size());
    if (!n) {
      // A failed append ends the whole file: later calls to `append` or `commit` answer
      // bad_file_descriptor, so content with a gap can't be committed.
      drop();
      return std::unexpected(n.error());
    }
    if (*n == 0) return {};
    if (!writeAll(fd_, std::string_view(buffer.data(), *n))) {
      auto error = lastSystemError();
      drop();
      return std::unexpected(error);
    }
    size_ += *n;
  }
}

std::expected<void, std::error_code> PiecedFile::commit() {
  if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
  // `finish` closes the descriptor and removes the file on failure, so ownership ends here; `drop`
  // would otherwise close the same number a second time.
  const int fd = std::exchange(fd_, -1);
  if (auto closed = finish(fd, temp_, true); !closed) return std::unexpected(closed.error());
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    auto error = lastSystemError();
    ::unlink(temp_.c_str());
    return std::unexpected(error);
  }
  DiskFile::syncFolder(target_.parent_path());
  return {};
}

void PiecedFile::drop() {
  if (fd_ < 0) return;
  ::close(std::exchange(fd_, -1));
  ::unlink(temp_.c_str());
}

// Returns 0 once everything has been handed out, which the reading loops take as the end.
std::expected<std::size_t, std::error_code> BytesInMemory::read(char* buffer, std::size_t capacity) {
  const std::size_t n = std::min(capacity, rest_.size());
  std::copy_n(rest_.data(), n, buffer);
  rest_.remove_prefix(n);
  return n;
}

// Writes, hashes and collects the first and last bytes in a single pass, so the file needn't be
// read back. On failure the descriptor stays open and the partial file stays in place; both are
// the caller's to clean up.
std::expected<Poured, std::error_code> DiskFile::pour(int fd, ByteSource& bytes) {
  Poured out;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    auto n = bytes.read(buffer.data(), buffer.size());
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    const std::string_view piece(buffer.data(), *n);
    if (!writeAll(fd, piece)) return std::unexpected(lastSystemError());
    EVP_DigestUpdate(sha.get(), piece.data(), piece.size());
    // Takes only what the head still lacks, so small pieces fill it over several rounds.
    if (out.head.size() < Poured::kHead) out.head += piece.substr(0, Poured::kHead - out.head.size());
    // A large piece adds only its end, which keeps the tail below twice its limit before the trim.
    // Were the limit 4, "abcd" and the piece "xy" would make "abcdxy", then "cdxy".
    out.tail += piece.size() >= Poured::kTail ? piece.substr(piece.size() - Poured::kTail) : piece;
    if (out.tail.size() > Poured::kTail) out.tail.erase(0, out.tail.size() - Poured::kTail);
    out.size += *n;
  }
  if (::fsync(fd) != 0) return std::unexpected(lastSystemError());
  unsigned int length = 0;
  EVP_DigestFinal_ex(sha.get(), out.digest.data(), &length);
  return out;
}

// Hashes from `from` to the end of the file without moving the descriptor's position. Starting at
// or past the end gives the hash of empty input.
std::expected<std::array<unsigned char, 32>, std::error_code> DiskFile::digest(int fd, off_t from) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr) != 1) return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
  std::vector<char> buffer(1 << 20);
  off_t at = from;
  for (;;) {
    ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(lastSystemError());
    if (n == 0) break;
    EVP_DigestUpdate(sha.get(), buffer.data(), static_cast<size_t>(n));
    at += n;
  }
  std::array<unsigned char, 32> out{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(sha.get(), out.data(), &length);
  return out;
}

std::expected<std::size_t, std::error_code> BytesOfFile::read(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(lastSystemError());
    return static_cast<std::size_t>(n);
  }
}

// The lock marks the file as in use for `removeLeftovers`. It lasts while the returned descriptor,
// which the caller owns, is open, and the kernel releases it when the process ends, even after a
// crash.
std::expected<int, std::error_code> DiskFile::createLocked(int folderFd, const std::string& name,
                                                           std::optional<mode_t> mode) {
  int fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) return std::unexpected(lastSystemError());
  if (::flock(fd, LOCK_EX) != 0 || (mode && ::fchmod(fd, *mode & 07777) != 0)) {
    auto error = lastSystemError();
    ::close(fd);
    ::unlinkat(folderFd, name.c_str(), 0);
    return std::unexpected(error);
  }
  return fd;
}

void DiskFile::removeLeftovers(int folderFd, const std::function<bool(std::string_view name)>& ours) {
  // `closedir` closes the descriptor it was given, so a duplicate is used and `folderFd` stays
  // open for the caller. The two share one read position, hence the rewind before listing.
  int listing = ::dup(folderFd);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  ::rewinddir(dir);
  // The names are collected first, so that no file is deleted while the folder is still being
  // listed.
  std::vector<std::string> candidates;
  while (dirent* entry = ::readdir(dir))
    if (ours(entry->d_name)) candidates.emplace_back(entry->d_name);
  ::closedir(dir);
  const time_t now = ::time(nullptr);
  for (const auto& name : candidates) {
    // O_NONBLOCK keeps a named pipe from blocking the open, and O_NOFOLLOW refuses links.
    int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A file made a moment ago may not be locked by its maker yet.
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       now - st.st_mtime >= 2 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Only a regular file of this user, at least 2 seconds old and locked by nobody, gets here.
    // The lock just taken is held until the close.
    if (stale) ::unlinkat(folderFd, name.c_str(), 0);
    ::close(fd);
  }
}

void DiskFile::syncFolder(const fs::path& folder) {
  // An empty path is the parent of a bare file name, meaning the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Follows links only in the last component; linked folders on the way are left to the kernel. A
// missing file is not a link, so its path comes back as it is.
fs::path DiskFile::resolveLinks(const fs::path& file) {
  std::error_code ec;
  fs::path current = fs::absolute(file, ec).lexically_normal();
  if (ec) current = file;
  // The kernel's own limit on links followed in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
    fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    // A relative target counts from the link's own folder: "/a/link" to "../b/f" gives "/b/f".
    current = (next.is_absolute() ? next : current.parent_path() / next).lexically_normal();
  }
  return current;
}

std::optional<mode_t> DiskFile::permissions(const fs::path& file) {
  struct stat st {};
  // Follows links, so the bits are those of the target. Any failure gives no value, not only a
  // missing file.
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

std::string DiskFile::uuid() {
  std::array<unsigned char, 16> b{};
  // If OpenSSL can't supply random bytes, the standard library's source is used, so a name is
  // still produced.
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::random_device rd;
    for (auto& byte : b) byte = static_cast<unsigned char>(rd());
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // 32 digits, 4 dashes and the closing NUL. The temporary names use the first 8 digits, which the
  // fixed version and variant bits don't touch.
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace quova
