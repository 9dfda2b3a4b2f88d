/*
 * Opens the folder once, checks it on the open descriptor, and then reaches files by plain names
 * relative to that descriptor, so a later swap of the path does not redirect the work. Both open
 * and subfolder go through openOwnFolderAt, and the object they return owns the descriptor until
 * it is moved from or destroyed. Reading and appending check that the opened file is regular
 * before touching its content, while replace fills a temporary file and renames it over the old
 * one.
 */
#include "core/document/HiddenFolder.hpp"

#include "core/foundation/SystemError.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace fs = std::filesystem;

namespace quova {

namespace {
// A plain name of a file in the folder: no path, no "." or "..".
bool isPlainName(const std::string& name) {
  // A slash must be refused because openat ignores the folder descriptor for an absolute path,
  // "../x" would climb out, and O_NOFOLLOW guards only the last component.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
}  // namespace

fs::path HiddenFolder::pathFor(const fs::path& document) { return document.parent_path() / std::string(kName); }

namespace {
// Opens the folder `name` in the open folder `parentFd`, making it (0700) first when `create` is set and
// it is missing: never through a link (ELOOP), a folder (ENOTDIR) of this user's own (EPERM).
std::expected<int, std::error_code> openOwnFolderAt(int parentFd, const std::string& name, bool create) {
  // EEXIST is no failure: the folder may be there already or be made by another process meanwhile,
  // and the checks below judge whatever stands there.
  if (create && ::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(lastSystemError());
  // O_NOFOLLOW makes a link at `name` fail (ELOOP) instead of opening what it names.
  int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Kept at once, because the fstatat below may overwrite errno.
  int openError = errno;
  if (fd < 0) {
    struct stat st {};
    // With O_DIRECTORY set, a link can be reported as ENOTDIR; looking at the entry itself turns
    // that into ELOOP, which refusal words as a link.
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) openError = ELOOP;
    return std::unexpected(std::error_code(openError, std::system_category()));
  }
  struct stat st {};
  // Asked of the descriptor and not of the name, so the folder checked is the very one that later
  // calls use.
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    const int error = !S_ISDIR(st.st_mode) ? ENOTDIR : EPERM;
    ::close(fd);
    return std::unexpected(std::error_code(error, std::system_category()));
  }
  return fd;
}
}  // namespace

std::expected<HiddenFolder, std::error_code> HiddenFolder::open(const fs::path& document, bool create) {
  // A bare name such as "plan.pdf" has an empty parent, and opening "" would fail, so the current
  // folder stands in.
  const fs::path parent = document.parent_path().empty() ? fs::path(".") : document.parent_path();
  int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) return std::unexpected(lastSystemError());
  const std::string name(kName);
  // The parent serves only this lookup; the new descriptor stays valid after the parent is closed.
  auto fd = openOwnFolderAt(parentFd, name, create);
  ::close(parentFd);
  if (!fd) return std::unexpected(fd.error());
  return HiddenFolder(*fd, parent / name);
}

std::expected<HiddenFolder, std::error_code> HiddenFolder::subfolder(const std::string& name, bool create) const {
  if (!isPlainName(name)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  auto fd = openOwnFolderAt(fd_, name, create);
  if (!fd) return std::unexpected(fd.error());
  return HiddenFolder(*fd, path_ / name);
}

std::string HiddenFolder::refusal(const fs::path& folder, std::error_code error) {
  const std::string named = "\u201C" + folder.string() + "\u201D";
  // The named cases are the codes openOwnFolderAt picks itself; others, such as ENOENT for a
  // folder not made yet, get the system's message.
  switch (error.value()) {
    case ELOOP: return named + " is a symbolic link";
    case EPERM: return named + " belongs to another user";
    case ENOTDIR: return named + " is not a folder";
    default: return named + " could not be opened: " + error.message();
  }
}

HiddenFolder::HiddenFolder(HiddenFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  // -1 marks the moved-from object as owning nothing; otherwise both destructors would close the
  // same number, which may by then belong to another file.
  other.fd_ = -1;
}

HiddenFolder& HiddenFolder::operator=(HiddenFolder&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or overwriting it would leak it; the self check
    // keeps a self-move from closing the folder.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

HiddenFolder::~HiddenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<int, std::error_code> HiddenFolder::openFile(const std::string& name, int flags, mode_t mode) const {
  if (!isPlainName(name)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  // Both flags are added whatever the caller passes; `mode` counts only with O_CREAT and is cut by
  // the umask.
  int fd = ::openat(fd_, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return std::unexpected(lastSystemError());
  return fd;
}

std::expected<std::string, std::error_code> HiddenFolder::read(const std::string& name) const {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, which the
  // regular-file check then refuses.
  auto fd = openFile(name, O_RDONLY | O_NONBLOCK);
  if (!fd) return std::unexpected(fd.error());
  struct stat st {};
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(*fd);
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  std::string out;
  std::array<char, 65536> buffer;
  for (;;) {
    ssize_t n = ::read(*fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      auto error = lastSystemError();
      ::close(*fd);
      return std::unexpected(error);
    }
    // Zero bytes is the end of the file, so an empty file gives an empty string and not an error.
    if (n == 0) break;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(*fd);
  return out;
}

std::expected<void, std::error_code> HiddenFolder::append(const std::string& name, std::string_view bytes,
                                                          mode_t mode) const {
  // O_APPEND puts each write at the file's current end, so several writers do not overwrite one
  // another's records. A FIFO without a reader fails here instead of blocking.
  auto fd = openFile(name, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0600);
  if (!fd) return std::unexpected(fd.error());
  struct stat st {};
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(*fd);
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  // Made now (0600 above) or left wider by an earlier version: never easier to read than `mode`.
  const mode_t wanted = (st.st_size == 0 ? mode : st.st_mode & mode) & 0666;
  // With `mode` 0640, an empty file goes from 0600 to 0640, one with content at 0666 is narrowed
  // to 0640, and one with content at 0600 stays, since the mask only takes bits away.
  if ((st.st_mode & 07777) != wanted) ::fchmod(*fd, wanted);
  BytesInMemory record(bytes);
  auto written = DiskFile::pour(*fd, record);
  ::close(*fd);
  if (!written) return std::unexpected(written.error());
  return {};
}

std::expected<void, std::error_code> HiddenFolder::replace(const std::string& name, ByteSource& bytes,
                                                           mode_t mode) const {
  if (!isPlainName(name)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  // The temporary file lies in the same folder because a rename replaces in one step only within
  // one file system; the random part keeps concurrent writers apart.
  const std::string temp = "." + name + "." + DiskFile::uuid().substr(0, 8) + ".tmp";
  auto fd = DiskFile::createLocked(fd_, temp, mode);
  if (!fd) return std::unexpected(fd.error());
  auto poured = DiskFile::pour(*fd, bytes);
  std::error_code error;
  // The rename runs only after all bytes are written, so a failure leaves the old file as it was
  // and only the temporary one is removed.
  if (!poured) error = poured.error();
  else if (::renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0) error = lastSystemError();
  if (error) ::unlinkat(fd_, temp.c_str(), 0);
  ::close(*fd);
  if (error) return std::unexpected(error);
  // The rename changes the folder's entries, which need a flush of their own to outlast a power
  // cut.
  sync();
  return {};
}

std::expected<void, std::error_code> HiddenFolder::rename(const std::string& from, const std::string& to) const {
  if (!isPlainName(from) || !isPlainName(to)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  // An existing `to` is replaced in one step. The folder is not flushed here, unlike in replace.
  if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return std::unexpected(lastSystemError());
  return {};
}

void HiddenFolder::remove(const std::string& name) const {
  // Without AT_REMOVEDIR this removes no folder; a missing file or a refused name passes silently.
  if (isPlainName(name)) ::unlinkat(fd_, name.c_str(), 0);
}

bool HiddenFolder::holdsFile(const std::string& name) const {
  struct stat st {};
  return isPlainName(name) && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

void HiddenFolder::sync() const { ::fsync(fd_); }

}  // namespace quova
