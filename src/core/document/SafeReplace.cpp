#include "core/document/SafeReplace.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "core/document/DiskFile.hpp"
#include "core/document/HiddenFolder.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
constexpr std::string_view kNotComplete = "The page produced bytes that are not a complete PDF; nothing was written.";
constexpr std::string_view kSimulated = "Simulated write failure (QUOVA_FAIL_SAVE).";

std::string inQuotes(const std::string& name) { return "“" + name + "”"; }

std::unexpected<SaveError> fail(std::string message) { return std::unexpected(SaveError{std::move(message)}); }

// The temporary file of a save, open and locked in the document's folder: removed on every way out
// unless it was put in place; closing it releases the lock.
// A file without a name in the open folder `folderFd` (O_TMPFILE), made with `mode` as
// DiskFile::createLocked makes its files and locked the same way, with the path that reaches it
// ("/proc/self/fd/N": it reads the file and links it into a folder); nothing where the file system or
// the system has no such files. A process that ends before it is linked in leaves nothing behind.
struct Unnamed {
  int fd = -1;
  fs::path path;
};

std::optional<Unnamed> createUnnamed(int folderFd, std::optional<mode_t> mode) {
  int fd = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) return std::nullopt;
  Unnamed file{fd, fs::path("/proc/self/fd") / std::to_string(fd)};
  // Without /proc the file could neither be checked by its path nor linked in.
  if (::flock(fd, LOCK_EX) != 0 || (mode && ::fchmod(fd, *mode & 07777) != 0) || ::access(file.path.c_str(), R_OK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return file;
}

// Gives the unnamed file the name `name` in `folderFd`, where it must not exist.
int linkIn(const Unnamed& file, int folderFd, const std::string& name) {
  return ::linkat(AT_FDCWD, file.path.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW);
}

// The new file of a save: unnamed until it is moved over the document where the file system allows
// (nothing is left of it when the process ends before), else under its temporary name from the start.
class TemporaryFile {
 public:
  TemporaryFile(int folderFd, std::string name, int fd, bool named) : folderFd_(folderFd), name_(std::move(name)), fd_(fd), named_(named) {}
  ~TemporaryFile() {
    if (named_ && !placed_) ::unlinkat(folderFd_, name_.c_str(), 0);
    ::close(fd_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  void named() { named_ = true; }
  void placed() { placed_ = true; }

 private:
  int folderFd_;
  std::string name_;
  int fd_;
  bool named_;
  bool placed_ = false;
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// ".<name>.quova-XXXXXXXX.tmp": the temporary file of a save of <name>, beside it.
bool isTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".quova-";
  constexpr std::string_view suffix = ".tmp";
  if (entry.size() != prefix.size() + 8 + suffix.size() || !entry.starts_with(prefix) || !entry.ends_with(suffix))
    return false;
  const auto id = entry.substr(prefix.size(), 8);
  return std::all_of(id.begin(), id.end(), isUpperHex);
}

// ".<name>.bak-copy-<UUID>": the backup of <name> while it is copied, in the hidden folder.
bool isBackupCopyOf(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".bak-copy-";
  if (entry.size() != prefix.size() + 36 || !entry.starts_with(prefix)) return false;
  const auto id = entry.substr(prefix.size());
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !isUpperHex(id[i])) return false;
  }
  return true;
}

// Up to `length` bytes of the open file `fd` from `at` (fewer at its end or on a failure).
std::string readAt(int fd, off_t at, std::size_t length) {
  std::string out(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd, out.data() + got, length - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

// Moves `from` to `to`, which must not exist: a file that appeared there meanwhile is not overwritten.
int moveToNewName(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the no-replace rename: a hard link fails the same way when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}
}  // namespace

SafeReplace::SafeReplace(PdfCheck opensWithPages) : opensWithPages_(std::move(opensWithPages)) {}

SafeReplace::~SafeReplace() { dropPrepared(); }

namespace {
// The file a save of `given` writes: the absolute path, behind its symbolic links.
fs::path targetOf(const fs::path& given) {
  std::error_code ec;
  fs::path url = fs::absolute(given, ec).lexically_normal();
  if (ec) url = given;
  return DiskFile::resolveLinks(url);
}
}  // namespace

void SafeReplace::dropPrepared() {
  if (prepared_.fd >= 0) ::close(prepared_.fd);
  prepared_ = Prepared{};
}

void SafeReplace::prepareAppend(const fs::path& given, const FileIdentity& known) {
  dropPrepared();
  const fs::path target = targetOf(given);
  Descriptor document(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (document.get() < 0 || ::fstat(document.get(), &st) != 0 || FileIdentity::of(st) != known) return;
  Descriptor folderFd(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return;
  auto unnamed = createUnnamed(folderFd.get(), st.st_mode & 07777);
  if (!unnamed) return;
  Descriptor copy(unnamed->fd);
  // Flushed now, so that the save's own flush has only its appended bytes left to write.
  if (!DiskFile::copyContent(document.get(), copy.get(), true)) return;
  struct stat after {};
  if (::fstat(document.get(), &after) != 0 || FileIdentity::of(after) != known) return;
  prepared_ = Prepared{target, known, copy.release()};
}

int SafeReplace::takePrepared(const fs::path& target, const FileIdentity& known) {
  if (prepared_.fd < 0 || prepared_.target != target || prepared_.identity != known) {
    dropPrepared();
    return -1;
  }
  const int fd = prepared_.fd;
  prepared_ = Prepared{};
  return fd;
}

bool SafeReplace::failsFromEnvironment(const char* value) { return value && std::string_view(value) == "1"; }

std::atomic<bool>& SafeReplace::failNextWrite() {
  static std::atomic<bool> flag{failsFromEnvironment(std::getenv("QUOVA_FAIL_SAVE"))};
  return flag;
}

bool SafeReplace::isCompletePdf(std::string_view data) {
  if (!data.starts_with("%PDF-")) return false;
  std::string_view tail = data.size() > 2048 ? data.substr(data.size() - 2048) : data;
  return tail.find("%%EOF") != std::string_view::npos;
}

fs::path SafeReplace::hiddenFolder(const fs::path& url) { return url.parent_path() / ".quova"; }

fs::path SafeReplace::backupPath(const fs::path& url) {
  return hiddenFolder(url) / (url.filename().string() + ".bak");
}

bool SafeReplace::isCompletePdf(std::string_view head, std::string_view tail) {
  return head.starts_with("%PDF-") && tail.find("%%EOF") != std::string_view::npos;
}

void SafeReplace::backUp(const fs::path& url, const fs::path& target, mode_t mode) {
  auto hidden = HiddenFolder::open(url, true);
  if (!hidden) {
    std::fprintf(stderr, "[save] no backup kept: %s\n",
                 HiddenFolder::refusal(HiddenFolder::pathFor(url), hidden.error()).c_str());
    return;
  }
  const std::string name = url.filename().string();
  const std::string copy = "." + name + ".bak-copy-" + DiskFile::uuid();
  Descriptor in(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return;
  // A save never writes into the document: it puts a new file in its place. So the document itself
  // becomes the backup, under a second name, and nothing is copied or flushed again. A file that has
  // another name already (a hard link made elsewhere) or another owner is copied instead, so that the
  // backup is this user's own and never changes with another name; so is one where links fail.
  struct stat st {};
  bool filled = ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
                ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(in.get())).c_str(), hidden->descriptor(),
                         copy.c_str(), AT_SYMLINK_FOLLOW) == 0;
  std::optional<Descriptor> out;
  if (!filled) {
    auto created = DiskFile::createLocked(hidden->descriptor(), copy, mode);
    if (!created) return;
    out.emplace(*created);
    filled = bool(DiskFile::copyContent(in.get(), out->get()));
  }
  bool kept = false;
  if (filled) {
    const std::string backup = name + ".bak";
    kept = bool(hidden->rename(copy, backup));
    if (!kept) {
      hidden->remove(backup);
      kept = bool(hidden->rename(copy, backup));
    }
    hidden->sync();
  }
  if (!kept) hidden->remove(copy);
}

std::expected<void, SaveError> SafeReplace::replace(const fs::path& given, std::string_view data,
                                                    const std::string& backupID) {
  BytesInMemory bytes(data);
  return replace(given, bytes, backupID);
}

std::expected<void, SaveError> SafeReplace::replace(const fs::path& given, ByteSource& data,
                                                    const std::string& backupID) {
  dropPrepared();
  return write(given, backupID, [&](int temp, const fs::path& url, const struct stat*) -> std::expected<Filled, SaveError> {
    auto poured = DiskFile::pour(temp, data);
    if (!poured) return std::unexpected(SaveError::describe(poured.error(), url));
    return Filled{poured->head, poured->tail, 0, poured->digest};
  });
}

std::expected<void, SaveError> SafeReplace::append(const fs::path& given, const FileIdentity& known,
                                                   ByteSource& appended, const std::string& backupID) {
  // A copy begun ahead of this save already holds the present content.
  const int prepared = takePrepared(targetOf(given), known);
  return write(given, backupID, [&](int temp, const fs::path& url, const struct stat* existing) -> std::expected<Filled, SaveError> {
    const auto stale = [] { return std::unexpected(SaveError{std::string(notTheFileRead), true}); };
    if (!existing) return stale();
    Descriptor document(::open(DiskFile::resolveLinks(url).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (document.get() < 0 || ::fstat(document.get(), &st) != 0 || FileIdentity::of(st) != known) return stale();
    if (prepared >= 0) {
      if (::lseek(temp, 0, SEEK_END) < 0) return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));
    } else if (auto copied = DiskFile::copyContent(document.get(), temp, false); !copied) {
      return std::unexpected(SaveError::describe(copied.error(), url));
    }
    // A program that added to the file in the meantime.
    const off_t base = static_cast<off_t>(known.size);
    if (::lseek(temp, 0, SEEK_CUR) != base) return stale();
    auto poured = DiskFile::pour(temp, appended);
    if (!poured) return std::unexpected(SaveError::describe(poured.error(), url));
    const off_t size = base + static_cast<off_t>(poured->size);
    Filled filled{readAt(temp, 0, Poured::kHead), {}, base, poured->digest};
    const off_t tail = std::min<off_t>(size, static_cast<off_t>(Poured::kTail));
    filled.tail = readAt(temp, size - tail, static_cast<std::size_t>(tail));
    return filled;
  }, prepared);
}

std::expected<void, SaveError> SafeReplace::write(const fs::path& given, const std::string& backupID, const Fill& fill,
                                                   int prepared) {
  // Closed on every way out before it becomes the temporary file below.
  Descriptor preparedCopy(prepared);
  std::error_code ec;
  fs::path url = fs::absolute(given, ec).lexically_normal();
  if (ec) url = given;
  const std::string name = url.filename().string();
  // Behind a symbolic link the file it names is written; the link itself stays.
  const fs::path target = DiskFile::resolveLinks(url);
  const std::string targetName = target.filename().string();
  fs::path folder = target.parent_path();

  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && ::access(target.c_str(), W_OK) != 0)
    return fail(inQuotes(name) + " is locked or read-only, so it can't be changed. Save a copy with File ▸ Save As….");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    std::string folderName = folder.filename().string();
    if (folderName.empty()) folderName = folder.string();
    return fail("You don't have permission to save in the folder " + inQuotes(folderName) +
                ". Save a copy elsewhere with File ▸ Save As….");
  }
  Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));

  // What an earlier save of this document left when it was stopped.
  DiskFile::removeLeftovers(folderFd.get(), [&](std::string_view entry) { return isTemporaryOf(entry, targetName); });
  if (auto hidden = HiddenFolder::open(url, false))
    DiskFile::removeLeftovers(hidden->descriptor(), [&](std::string_view entry) { return isBackupCopyOf(entry, name); });

  // The new file keeps the document's permission bits, and its owner where this process may set it.
  std::optional<mode_t> mode;
  if (existed) mode = st.st_mode & 07777;
  const std::string tempName = "." + targetName + ".quova-" + DiskFile::uuid().substr(0, 8) + ".tmp";
  const fs::path tempPath = folder / tempName;
  // Written and checked without a name, the new file is linked in under its temporary name only to be
  // moved over the document: a process killed meanwhile leaves no temporary file.
  const auto unnamed = preparedCopy.get() >= 0
                           ? std::optional<Unnamed>(Unnamed{preparedCopy.get(), fs::path("/proc/self/fd") / std::to_string(preparedCopy.get())})
                           : createUnnamed(folderFd.get(), mode);
  preparedCopy.release();
  std::expected<int, std::error_code> fd = unnamed ? unnamed->fd : DiskFile::createLocked(folderFd.get(), tempName, mode);
  if (!fd) return std::unexpected(SaveError::describe(fd.error(), url));
  TemporaryFile temp(folderFd.get(), tempName, *fd, !unnamed);
  if (prepared >= 0 && mode && ::fchmod(temp.fd(), *mode) != 0)
    return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));
  const fs::path checked = unnamed ? unnamed->path : tempPath;

  auto filled = fill(temp.fd(), url, existed ? &st : nullptr);
  if (!filled) return std::unexpected(filled.error());
  if (!isCompletePdf(filled->head, filled->tail)) return fail(std::string(kNotComplete));

  if (existed && !backedUp_.contains(backupID)) {
    backUp(url, target, st.st_mode & 07777);
    backedUp_.insert(backupID);
  }

  if (failNextWrite().exchange(false)) return fail(std::string(kSimulated));

  if (existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(temp.fd(), st.st_uid, st.st_gid) == 0 && mode) ::fchmod(temp.fd(), *mode);
  }

  auto readBack = DiskFile::digest(temp.fd(), filled->sentFrom);
  if (!readBack || *readBack != filled->digest)
    return fail("The saved copy of " + inQuotes(name) + " didn't read back the same; the original is unchanged.");

  if (!opensWithPages_ || !opensWithPages_(checked))
    return fail("The saved copy of " + inQuotes(name) + " didn't open as a PDF; the original is unchanged.");

  if (unnamed) {
    if (linkIn(*unnamed, folderFd.get(), tempName) != 0)
      return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));
    temp.named();
  }
  const int moved = existed ? ::rename(tempPath.c_str(), target.c_str()) : moveToNewName(tempPath, target);
  if (moved != 0) return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));
  temp.placed();
  DiskFile::syncFolder(folder);
  return {};
}

}  // namespace quova
