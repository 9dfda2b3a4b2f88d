/*
 * Reads a 32-byte key from a private file, or creates that file with random bytes on first use.
 * scratchKeyFile only picks the path, making the per-user temporary folder if needed; currentKey
 * makes the remaining folders and the file. Every failure ends in nullopt, and an existing file is
 * never overwritten.
 */
#include "core/signatures/FileKeyProvider.hpp"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quova {

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileKeyBytes = 32;

// A folder of this user, not a link, that no one else may enter.
bool fileKeyPrivateFolder(const fs::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // Any group or other bit refuses the folder: 0750 & 0077 leaves 0050, while 0700 leaves 0.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

// Makes `folder` 0700 when missing (its parent must exist), then checks it.
bool fileKeyMakeFolder(const fs::path& folder) {
  // EEXIST is not trusted by itself: the name may be a link or belong to someone else, so the
  // check below decides.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return fileKeyPrivateFolder(folder);
}

std::optional<fs::path> fileKeyUserFolder() {
  // A relative or unsuitable runtime folder is passed over in favour of the temporary one.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    fs::path folder(runtime);
    if (fileKeyPrivateFolder(folder)) return folder;
  }
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  fs::path folder = temp / ("quova-" + std::to_string(::geteuid()));
  if (!fileKeyMakeFolder(folder)) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<fs::path> FileKeyProvider::scratchKeyFile(std::string_view suite) {
  // The suite becomes one path component, so it must not be able to climb or nest. Even "a..b" is
  // refused.
  if (suite.empty() || suite.find('/') != std::string_view::npos || suite.find("..") != std::string_view::npos)
    return std::nullopt;
  auto folder = fileKeyUserFolder();
  if (!folder) return std::nullopt;
  return *folder / std::string(suite) / "signatures.key";
}

std::optional<std::string> FileKeyProvider::currentKey() {
  int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    std::optional<std::string> key;
    // fstat looks at the opened descriptor, so the checks hold for the very file that is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 0777) == 0600) {
      // One byte of room beyond the key exposes a longer file: it gives 33 and fails the
      // comparison with 32.
      std::string bytes(kFileKeyBytes + 1, '\0');
      size_t got = 0;
      while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      if (got == kFileKeyBytes) key = bytes.substr(0, kFileKeyBytes);
    }
    ::close(fd);
    return key;
  }
  // Only a missing file is made; a link, a refused read or anything else gives no key.
  if (errno != ENOENT) return std::nullopt;
  std::error_code ec;
  fs::path folder = file_.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::path made;
    for (const auto& part : folder) {
      // Existing parents answer EEXIST and are passed over; only the last folder must be private,
      // as checked below.
      made /= part;
      if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    }
  }
  if (!folder.empty() && !fileKeyPrivateFolder(folder)) return std::nullopt;
  std::string key(kFileKeyBytes, '\0');
  // Drawn before the file is created, so a failure here leaves nothing behind.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) return std::nullopt;
  // O_EXCL makes creation fail if another process got there first; this call then gives no key,
  // and a later one can read theirs.
  fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  // The mode asked for, whatever the umask took away.
  if (::fchmod(fd, 0600) != 0) {
    ::close(fd);
    ::unlink(file_.c_str());
    return std::nullopt;
  }
  size_t put = 0;
  while (put < key.size()) {
    ssize_t n = ::write(fd, key.data() + put, key.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  const bool whole = put == key.size() && ::fsync(fd) == 0;
  ::close(fd);
  // A partial file must go, since later calls would find it, refuse its length and never replace
  // it.
  if (!whole) {
    ::unlink(file_.c_str());
    return std::nullopt;
  }
  return key;
}

}  // namespace quova
