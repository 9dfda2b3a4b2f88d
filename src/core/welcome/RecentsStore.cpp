/*
 * Reads the recents file whole and replaces it by rename, so that a reader finds either the old
 * bytes or the new ones. Each save goes through writeAtomically; when keepUnreadable_ was raised
 * beforehand, the save first moves the old file aside. The flag stays up after a failed move, so
 * the next save tries again before overwriting anything.
 */
#include "core/welcome/RecentsStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quova {

namespace fs = std::filesystem;

std::optional<std::string> FileRecentsStore::loadRecents() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

bool FileRecentsStore::writeAtomically(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  // Rename cannot cross file systems, hence the temporary in the target's own folder.
  std::string tmpl = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  bool ok = true;
  // A write may take fewer bytes than offered, so each round goes on from done.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the final name does not point at data still unwritten.
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmpl.c_str(), file.c_str()) != 0) {
    ::unlink(tmpl.c_str());
    return false;
  }
  return true;
}

void FileRecentsStore::saveRecents(std::string_view bytes) {
  if (keepUnreadable_) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    fs::path aside = file_;
    aside += ".unreadable";
    // ENOENT means there is no old file to lose, so the save goes ahead.
    if (::rename(file_.c_str(), aside.c_str()) == 0 || errno == ENOENT) {
      keepUnreadable_ = false;
    } else {
      std::fprintf(stderr, "[recents] could not keep the unreadable %s aside; it is left as it is\n", file_.c_str());
      return;
    }
  }
  if (!writeAtomically(file_, bytes)) std::fprintf(stderr, "[recents] could not write %s\n", file_.c_str());
}

}  // namespace quova
