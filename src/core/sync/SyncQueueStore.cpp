#include "core/sync/SyncQueueStore.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>

#include "core/document/HiddenFolder.hpp"
#include "core/foundation/SystemError.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "core/sync/SyncServer.hpp"

namespace fs = std::filesystem;

namespace quova::SyncQueueStore {

namespace {

constexpr std::string_view kSyncQueueIndex = "index.json";
constexpr std::string_view kSyncQueueSuffix = ".sync-queue";

std::string syncQueueFolderName(const fs::path& document) { return document.filename().string() + std::string(kSyncQueueSuffix); }

bool syncQueueNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// FNV-1a of the identifier, as 8 lower-case hexadecimal digits.
std::string syncQueueHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  std::array<char, 9> out{};
  std::snprintf(out.data(), out.size(), "%08x", h);
  return out.data();
}

// The queue folder, opened from the hidden folder without following a link, this user's own.
class SyncQueueDir {
 public:
  static std::expected<SyncQueueDir, std::error_code> open(const fs::path& document, bool create) {
    auto hidden = HiddenFolder::open(document, create);
    if (!hidden) return std::unexpected(hidden.error());
    const std::string name = syncQueueFolderName(document);
    if (create && ::mkdirat(hidden->descriptor(), name.c_str(), 0700) != 0 && errno != EEXIST)
      return std::unexpected(lastSystemError());
    int fd = ::openat(hidden->descriptor(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::unexpected(lastSystemError());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
      ::close(fd);
      return std::unexpected(std::make_error_code(std::errc::operation_not_permitted));
    }
    return SyncQueueDir(fd);
  }
  SyncQueueDir(SyncQueueDir&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  SyncQueueDir& operator=(SyncQueueDir&&) = delete;
  ~SyncQueueDir() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The whole content of the regular file `name`, never through a link.
  std::optional<std::string> read(const std::string& name) const {
    int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      out.emplace();
      out->resize(static_cast<std::size_t>(st.st_size));
      std::size_t at = 0;
      for (;;) {
        if (at == out->size()) out->resize(out->size() + 65536);
        ssize_t n = ::read(fd, out->data() + at, out->size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          out.reset();
          break;
        }
        if (n == 0) break;
        at += static_cast<std::size_t>(n);
      }
      if (out) out->resize(at);
    }
    ::close(fd);
    return out;
  }

  // Replaces `name` in one step: a temporary file in the folder, flushed and renamed over it.
  std::expected<void, std::error_code> replace(const std::string& name, std::string_view bytes) const {
    const std::string temp = "." + name + "." + DiskFile::uuid().substr(0, 8) + ".tmp";
    auto fd = DiskFile::createLocked(fd_, temp, 0600);
    if (!fd) return std::unexpected(fd.error());
    BytesInMemory source(bytes);
    auto poured = DiskFile::pour(*fd, source);
    std::error_code error;
    if (!poured) error = poured.error();
    else if (::renameat(fd_, temp.c_str(), fd_, name.c_str()) != 0) error = lastSystemError();
    if (error) ::unlinkat(fd_, temp.c_str(), 0);
    ::close(*fd);
    if (error) return std::unexpected(error);
    return {};
  }

  // The size of the regular file `name`.
  std::optional<std::int64_t> size(const std::string& name) const {
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    int listing = ::dup(fd_);
    if (listing < 0) return out;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
      ::close(listing);
      return out;
    }
    ::rewinddir(dir);
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") out.push_back(std::move(name));
    }
    ::closedir(dir);
    return out;
  }

  void remove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }
  void sync() const { ::fsync(fd_); }

 private:
  explicit SyncQueueDir(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The earlier index's file of each identifier, names made here only.
std::map<std::string, std::string> syncQueueEarlierFiles(const SyncQueueDir& dir) {
  std::map<std::string, std::string> out;
  auto text = dir.read(std::string(kSyncQueueIndex));
  if (!text) return out;
  Json index = Json::parse(*text, nullptr, false);
  const Json* inserts = index.is_discarded() ? nullptr : json::object(index, "inserts");
  if (!inserts) return out;
  for (const auto& [id, entry] : inserts->items())
    if (auto file = json::str(entry, "file"); file && isInsertFileName(*file)) out.emplace(id, *file);
  return out;
}

}  // namespace

fs::path folder(const fs::path& document) { return HiddenFolder::pathFor(document) / syncQueueFolderName(document); }

std::string fileName(std::string_view identifier) {
  std::string out = "insert-";
  for (unsigned char c : identifier) {
    if (c < 0x80) out += syncQueueNameChar(c) ? char(c) : '_';
    else if (c >= 0xC0) out += '_';  // the first byte of a scalar; the bytes that follow it add nothing
  }
  return out + ".pdf";
}

bool isInsertFileName(std::string_view name) {
  constexpr std::string_view head = "insert-", tail = ".pdf";
  if (name.size() < head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
  for (unsigned char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
    if (!syncQueueNameChar(c)) return false;
  return true;
}

std::vector<std::string> apply(const Json& inserts, const SyncLink& link, const fs::path& document) {
  std::vector<std::string> problems;
  if (!inserts.is_object()) return problems;
  if (inserts.empty()) {
    SyncQueueStore::remove(document);
    return problems;
  }
  auto dir = SyncQueueDir::open(document, true);
  if (!dir) {
    problems.push_back("\u201C" + folder(document).string() + "\u201D: " + dir.error().message());
    return problems;
  }
  const auto earlier = syncQueueEarlierFiles(*dir);
  std::set<std::string> taken;
  Json index = Json::object();
  // First the inserts that keep their earlier file, so that a new insert never takes its name.
  for (const auto& [id, value] : inserts.items()) {
    if (value.is_string()) continue;
    auto was = earlier.find(id);
    if (was == earlier.end() || taken.contains(was->second)) continue;
    if (auto size = dir->size(was->second)) {
      taken.insert(was->second);
      index[id] = {{"file", was->second}, {"size", *size}};
    }
  }
  for (const auto& [id, value] : inserts.items()) {
    if (!value.is_string()) continue;
    auto bytes = SheetThumbnail::base64(value.get_ref<const std::string&>());
    if (!bytes) continue;
    const std::string plain = fileName(id);
    std::string name = plain;
    for (std::string salt = id; taken.contains(name); salt += "#")
      name = plain.substr(0, plain.size() - 4) + "-" + syncQueueHash(salt) + ".pdf";
    auto written = dir->replace(name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!written) {
      problems.push_back("the offline sheet \u201C" + id + "\u201D: " + written.error().message());
      continue;
    }
    if (auto size = dir->size(name)) {
      taken.insert(name);
      index[id] = {{"file", name}, {"size", *size}};
    }
  }
  taken.insert(std::string(kSyncQueueIndex));
  for (const std::string& name : dir->names())
    if (!taken.contains(name)) dir->remove(name);
  const Json whole = {{"inserts", index}, {"path", link.path}, {"project", link.project}, {"server", link.server}};
  if (auto written = dir->replace(std::string(kSyncQueueIndex), whole.dump(-1, ' ', false, Json::error_handler_t::replace));
      !written)
    problems.push_back("the index of \u201C" + folder(document).string() + "\u201D: " + written.error().message());
  dir->sync();
  return problems;
}

std::map<std::string, std::string> load(const fs::path& document, const SyncLink& link) {
  std::map<std::string, std::string> out;
  auto dir = SyncQueueDir::open(document, false);
  if (!dir) return out;
  auto text = dir->read(std::string(kSyncQueueIndex));
  if (!text) return out;
  Json index = Json::parse(*text, nullptr, false);
  if (index.is_discarded() || !index.is_object()) return out;
  if (json::str(index, "project") != link.project || json::str(index, "path") != link.path) return out;
  if (SyncServer::normalize(json::str(index, "server").value_or("")) != SyncServer::normalize(link.server)) return out;
  const Json* inserts = json::object(index, "inserts");
  if (!inserts) return out;
  for (const auto& [id, entry] : inserts->items()) {
    auto file = json::str(entry, "file");
    if (!file || !isInsertFileName(*file)) continue;
    if (auto bytes = dir->read(*file)) out.emplace(id, SignatureCodec::base64(*bytes));
  }
  return out;
}

void remove(const fs::path& document) {
  auto hidden = HiddenFolder::open(document, false);
  if (!hidden) return;
  const std::string name = syncQueueFolderName(document);
  if (auto dir = SyncQueueDir::open(document, false)) {
    for (const std::string& entry : dir->names()) dir->remove(entry);
  }
  // A link in the folder's place is removed itself, never followed.
  if (::unlinkat(hidden->descriptor(), name.c_str(), AT_REMOVEDIR) != 0) ::unlinkat(hidden->descriptor(), name.c_str(), 0);
}

}  // namespace quova::SyncQueueStore
