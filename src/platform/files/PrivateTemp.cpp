#include "platform/files/PrivateTemp.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova::PrivateTemp {

namespace {
constexpr std::string_view kPrefix = "quova-";
constexpr const char* kLock = ".lock";

std::optional<fs::path> made;

void removeAtExit() {
  if (made) {
    std::error_code ec;
    fs::remove_all(*made, ec);
  }
}

// "quova-" and the six characters mkdtemp puts in place of "XXXXXX".
bool namedAsOurs(const std::string& name) {
  if (name.size() != kPrefix.size() + 6 || !name.starts_with(kPrefix)) return false;
  return std::all_of(name.begin() + static_cast<long>(kPrefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c); });
}
}  // namespace

std::optional<fs::path> folder() {
  static std::once_flag once;
  std::call_once(once, [] {
    GCharPtr dir(g_dir_make_tmp("quova-XXXXXX", nullptr));  // created with mode 0700
    if (!dir) return;
    made = fs::path(dir.get());
    // Held (and never closed) for the life of the process; the kernel lets go of it when the process ends.
    int lock = ::open((*made / kLock).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::atexit(removeAtExit);
  });
  return made;
}

std::optional<fs::path> uniquePath(std::string_view prefix, std::string_view name) {
  auto dir = folder();
  if (!dir) return std::nullopt;
  std::string id(GCharPtr(g_uuid_string_random()).get(), 8);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string file = std::string(prefix) + id + " " + std::string(name);
  // A name taken from a document never leaves the folder.
  std::replace(file.begin(), file.end(), '/', '_');
  return *dir / file;
}

void removeStale(std::optional<fs::path> base) {
  const fs::path in = base ? *base : fs::path(g_get_tmp_dir());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(in, ec)) {
    const std::string name = entry.path().filename().string();
    if (!namedAsOurs(name) || (made && entry.path() == *made)) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A folder made a moment ago may not be locked by its run yet.
    if (::time(nullptr) - st.st_mtime < 2) continue;
    int lock = ::open((entry.path() / kLock).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) continue;  // not a folder of a run that locks it (or one still being made)
    // Held while its run goes on; removed under the lock, so no run can take it meanwhile.
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      std::error_code removed;
      fs::remove_all(entry.path(), removed);
    }
    ::close(lock);
  }
}

void removeLater(const fs::path& file, std::chrono::milliseconds delay) {
  if (!made || file.parent_path() != *made) return;
  auto* held = new fs::path(file);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(0, delay.count())),
      [](gpointer data) -> gboolean {
        std::error_code ec;
        fs::remove(*static_cast<fs::path*>(data), ec);
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<fs::path*>(data); });
}

}  // namespace quova::PrivateTemp
