#include "core/document/DiskFile.hpp"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace quova {

namespace {
std::error_code lastError() { return std::error_code(errno, std::system_category()); }

// Writes every byte, retrying short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens a new file for writing with its final permission bits.
std::expected<int, std::error_code> createNew(const fs::path& file, std::optional<mode_t> mode) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) return std::unexpected(lastError());
  if (mode && ::fchmod(fd, *mode & 07777) != 0) {
    auto error = lastError();
    ::close(fd);
    ::unlink(file.c_str());
    return std::unexpected(error);
  }
  return fd;
}

// Flushes and closes a file made by createNew; removes it when anything failed.
std::expected<void, std::error_code> finish(int fd, const fs::path& file, bool ok) {
  std::error_code error;
  if (!ok) error = lastError();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = lastError();
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = lastError();
  }
  if (ok) return {};
  ::unlink(file.c_str());
  return std::unexpected(error);
}
}  // namespace

std::expected<std::string, std::error_code> DiskFile::read(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(lastError());
  std::string out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  std::array<char, 65536> buffer;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      auto error = lastError();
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
  if (in < 0) return std::unexpected(lastError());
  auto out = createNew(to, mode);
  if (!out) {
    ::close(in);
    return std::unexpected(out.error());
  }
  std::array<char, 65536> buffer;
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!writeAll(*out, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
      ok = false;
      break;
    }
  }
  int savedErrno = errno;
  ::close(in);
  errno = savedErrno;
  return finish(*out, to, ok);
}

std::expected<void, std::error_code> DiskFile::writeAtomically(const fs::path& file, std::string_view bytes,
                                                               std::optional<mode_t> mode) {
  const fs::path target = resolveLinks(file);
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + "." + uuid().substr(0, 8) + ".tmp");
  if (!mode) mode = permissions(target);
  if (auto written = writeNew(temp, bytes, mode); !written) return written;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    auto error = lastError();
    ::unlink(temp.c_str());
    return std::unexpected(error);
  }
  syncFolder(target.parent_path());
  return {};
}

void DiskFile::syncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path DiskFile::resolveLinks(const fs::path& file) {
  std::error_code ec;
  fs::path current = fs::absolute(file, ec).lexically_normal();
  if (ec) current = file;
  // The kernel's own limit on links followed in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
    fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    current = (next.is_absolute() ? next : current.parent_path() / next).lexically_normal();
  }
  return current;
}

std::optional<mode_t> DiskFile::permissions(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

std::optional<fs::path> DiskFile::privateFolder() {
  static const std::optional<fs::path> folder = []() -> std::optional<fs::path> {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "quova-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return fs::path(pattern);
  }();
  return folder;
}

std::string DiskFile::uuid() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::random_device rd;
    for (auto& byte : b) byte = static_cast<unsigned char>(rd());
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace quova
