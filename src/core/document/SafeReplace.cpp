#include "core/document/SafeReplace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/document/DiskFile.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
constexpr std::string_view kNotComplete = "The page produced bytes that are not a complete PDF; nothing was written.";
constexpr std::string_view kSimulated = "Simulated write failure (QUOVA_FAIL_SAVE).";

std::string inQuotes(const std::string& name) { return "“" + name + "”"; }

std::unexpected<SaveError> fail(std::string message) { return std::unexpected(SaveError{std::move(message)}); }

// Removes the temporary file on every way out once it was made, unless it was put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (made_ && !placed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }
  void made() { made_ = true; }
  void placed() { placed_ = true; }

 private:
  fs::path path_;
  bool made_ = false;
  bool placed_ = false;
};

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

void SafeReplace::backUp(const fs::path& url, const fs::path& target, mode_t mode) {
  std::error_code ec;
  const fs::path hidden = hiddenFolder(url);
  fs::create_directories(hidden, ec);
  const fs::path backup = backupPath(url);
  const fs::path copy = hidden / ("." + url.filename().string() + ".bak-copy-" + DiskFile::uuid());
  if (DiskFile::copyNew(target, copy, mode)) {
    if (::rename(copy.c_str(), backup.c_str()) != 0) {
      ::unlink(backup.c_str());
      ::rename(copy.c_str(), backup.c_str());
    }
    DiskFile::syncFolder(hidden);
  }
  ::unlink(copy.c_str());
}

std::expected<void, SaveError> SafeReplace::replace(const fs::path& given, std::string_view data,
                                                    const std::string& backupID) {
  if (!isCompletePdf(data)) return fail(std::string(kNotComplete));

  std::error_code ec;
  fs::path url = fs::absolute(given, ec).lexically_normal();
  if (ec) url = given;
  const std::string name = url.filename().string();
  // Behind a symbolic link the file it names is written; the link itself stays.
  const fs::path target = DiskFile::resolveLinks(url);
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

  if (existed && !backedUp_.contains(backupID)) {
    backUp(url, target, st.st_mode & 07777);
    backedUp_.insert(backupID);
  }

  TemporaryFile temp(folder / ("." + target.filename().string() + ".quova-" + DiskFile::uuid().substr(0, 8) + ".tmp"));

  if (failNextWrite().exchange(false)) return fail(std::string(kSimulated));

  // The new file keeps the document's permission bits, and its owner where this process may set it.
  std::optional<mode_t> mode;
  if (existed) mode = st.st_mode & 07777;
  if (auto written = DiskFile::writeNew(temp.path(), data, mode); !written)
    return std::unexpected(SaveError::describe(written.error(), url));
  temp.made();
  if (existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::chown(temp.path().c_str(), st.st_uid, st.st_gid) == 0 && mode) ::chmod(temp.path().c_str(), *mode);
  }

  auto readBack = DiskFile::read(temp.path());
  if (!readBack || *readBack != data)
    return fail("The saved copy of " + inQuotes(name) + " didn't read back the same; the original is unchanged.");

  if (!opensWithPages_ || !opensWithPages_(temp.path()))
    return fail("The saved copy of " + inQuotes(name) + " didn't open as a PDF; the original is unchanged.");

  const int moved = existed ? ::rename(temp.path().c_str(), target.c_str()) : moveToNewName(temp.path(), target);
  if (moved != 0) return std::unexpected(SaveError::describe(std::error_code(errno, std::system_category()), url));
  temp.placed();
  DiskFile::syncFolder(folder);
  return {};
}

}  // namespace quova
