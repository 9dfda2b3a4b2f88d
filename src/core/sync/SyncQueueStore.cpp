/*
 * Keeps sheets inserted while offline as separate PDF files in a folder of the drawing's own, with
 * an index that ties each identifier to its file and records the link the queue belongs to.
 * `apply` makes the folder match the engine's current inserts, and `load` gives the files back as
 * base64, but only for the same server, project and path. File names taken from an index are
 * checked with `isInsertFileName` before use, so the index can't point at anything but an insert
 * file in this folder.
 */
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

// The extension stays in the name, so "A.pdf" gets "A.pdf.sync-queue" and drawings that differ
// only in extension don't share a queue.
std::string syncQueueFolderName(const fs::path& document) { return document.filename().string() + std::string(kSyncQueueSuffix); }

bool syncQueueNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// FNV-1a of the identifier, as 8 lower-case hexadecimal digits.
std::string syncQueueHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  // The product wraps at 32 bits, which is well defined for unsigned numbers and part of the hash.
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  std::array<char, 9> out{};
  std::snprintf(out.data(), out.size(), "%08x", h);
  return out.data();
}

// The queue folder, under the hidden folder's rules: never through a link, this user's own.
std::expected<HiddenFolder, std::error_code> syncQueueOpen(const fs::path& document, bool create) {
  auto hidden = HiddenFolder::open(document, create);
  if (!hidden) return std::unexpected(hidden.error());
  return hidden->subfolder(syncQueueFolderName(document), create);
}

// The size of the regular file `name` in the folder.
std::optional<std::int64_t> syncQueueSize(const HiddenFolder& dir, const std::string& name) {
  struct stat st {};
  // A symbolic link is examined itself and not followed, so it counts as no regular file and gives
  // no size.
  if (::fstatat(dir.descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

// Every name in the folder but "." and "..".
std::vector<std::string> syncQueueNames(const HiddenFolder& dir) {
  std::vector<std::string> out;
  // `closedir` closes the descriptor it was given, so the listing works on a duplicate and the
  // folder's own stays open. Both share one read position, which is why the listing is rewound
  // before reading: a second pass would otherwise begin where the last one ended.
  int listing = ::dup(dir.descriptor());
  if (listing < 0) return out;
  DIR* entries = ::fdopendir(listing);
  // When `fdopendir` fails it hasn't taken over the duplicate, which must then be closed here.
  if (!entries) {
    ::close(listing);
    return out;
  }
  ::rewinddir(entries);
  while (dirent* entry = ::readdir(entries)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") out.push_back(std::move(name));
  }
  ::closedir(entries);
  return out;
}

std::expected<void, std::error_code> syncQueueWrite(const HiddenFolder& dir, const std::string& name, std::string_view bytes) {
  BytesInMemory source(bytes);
  return dir.replace(name, source, 0600);
}

// The earlier index's file of each identifier, names made here only.
std::map<std::string, std::string> syncQueueEarlierFiles(const HiddenFolder& dir) {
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

// Different identifiers can give the same name, so the result is not a unique key; `apply` settles
// clashes. For example "a b/é" becomes "insert-a_b__.pdf": the space and the slash give "_" each,
// and the two bytes of "é" give one "_" together.
std::string fileName(std::string_view identifier) {
  std::string out = "insert-";
  for (unsigned char c : identifier) {
    if (c < 0x80) out += syncQueueNameChar(c) ? char(c) : '_';
    else if (c >= 0xC0) out += '_';  // the first byte of a scalar; the bytes that follow it add nothing
  }
  return out + ".pdf";
}

// Only letters, digits, "_" and "-" may stand between the head and the tail, so a name with a
// slash or a further dot is refused. "insert-.pdf", the name of an empty identifier, passes.
bool isInsertFileName(std::string_view name) {
  constexpr std::string_view head = "insert-", tail = ".pdf";
  if (name.size() < head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
  for (unsigned char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
    if (!syncQueueNameChar(c)) return false;
  return true;
}

// A text value holds a sheet's bytes in base64; any other value means that the file listed earlier
// for that identifier is to be kept. Something that is no object changes nothing, while an empty
// object removes the whole folder. A sheet that can't be written is reported and skipped, so that
// the others are still kept.
std::vector<std::string> apply(const Json& inserts, const SyncLink& link, const fs::path& document) {
  std::vector<std::string> problems;
  if (!inserts.is_object()) return problems;
  if (inserts.empty()) {
    SyncQueueStore::remove(document);
    return problems;
  }
  auto dir = syncQueueOpen(document, true);
  if (!dir) {
    problems.push_back("\u201C" + folder(document).string() + "\u201D: " + dir.error().message());
    return problems;
  }
  // Read before anything is written, because the old index is replaced at the end.
  const auto earlier = syncQueueEarlierFiles(*dir);
  std::set<std::string> taken;
  Json index = Json::object();
  // First the inserts that keep their earlier file, so that a new insert never takes its name.
  for (const auto& [id, value] : inserts.items()) {
    if (value.is_string()) continue;
    auto was = earlier.find(id);
    // Two identifiers may not share a file: the first keeps it, and the second is left out of the
    // new index.
    if (was == earlier.end() || taken.contains(was->second)) continue;
    if (auto size = syncQueueSize(*dir, was->second)) {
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
    // A clash adds a hash of the identifier before ".pdf", and "#" is appended to the hashed text
    // until the name is free. With "a b" and "a_b" both new, the first takes "insert-a_b.pdf" and
    // the second gets "insert-a_b-", eight digits and ".pdf".
    for (std::string salt = id; taken.contains(name); salt += "#")
      name = plain.substr(0, plain.size() - 4) + "-" + syncQueueHash(salt) + ".pdf";
    auto written = syncQueueWrite(*dir, name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!written) {
      problems.push_back("the offline sheet \u201C" + id + "\u201D: " + written.error().message());
      continue;
    }
    if (auto size = syncQueueSize(*dir, name)) {
      taken.insert(name);
      index[id] = {{"file", name}, {"size", *size}};
    }
  }
  // The index counts as taken so that the clean-up below spares it. Whatever else isn't taken
  // goes, including files of inserts no longer in the queue.
  taken.insert(std::string(kSyncQueueIndex));
  for (const std::string& name : syncQueueNames(*dir))
    if (!taken.contains(name)) dir->remove(name);
  // The link's server, project and path are stored along with the inserts, for `load` to compare.
  const Json whole = {{"inserts", index}, {"path", link.path}, {"project", link.project}, {"server", link.server}};
  // Written after the sheets, so that the new index names only files already in place.
  if (auto written = syncQueueWrite(*dir, std::string(kSyncQueueIndex), whole.dump(-1, ' ', false, Json::error_handler_t::replace));
      !written)
    problems.push_back("the index of \u201C" + folder(document).string() + "\u201D: " + written.error().message());
  dir->sync();
  return problems;
}

std::map<std::string, std::string> load(const fs::path& document, const SyncLink& link) {
  std::map<std::string, std::string> out;
  auto dir = syncQueueOpen(document, false);
  if (!dir) return out;
  auto text = dir->read(std::string(kSyncQueueIndex));
  if (!text) return out;
  Json index = Json::parse(*text, nullptr, false);
  if (index.is_discarded() || !index.is_object()) return out;
  // A missing member never equals the link's text, not even an empty one.
  if (json::str(index, "project") != link.project || json::str(index, "path") != link.path) return out;
  // Both sides are normalized, so another spelling of the same server still matches.
  if (SyncServer::normalize(json::str(index, "server").value_or("")) != SyncServer::normalize(link.server)) return out;
  const Json* inserts = json::object(index, "inserts");
  if (!inserts) return out;
  for (const auto& [id, entry] : inserts->items()) {
    auto file = json::str(entry, "file");
    if (!file || !isInsertFileName(*file)) continue;
    // A file that can't be read drops only its own insert; the others are still returned.
    if (auto bytes = dir->read(*file)) out.emplace(id, SignatureCodec::base64(*bytes));
  }
  return out;
}

void remove(const fs::path& document) {
  auto hidden = HiddenFolder::open(document, false);
  if (!hidden) return;
  const std::string name = syncQueueFolderName(document);
  // A directory can be removed only when it is empty, so its entries go first.
  if (auto dir = hidden->subfolder(name, false)) {
    for (const std::string& entry : syncQueueNames(*dir)) dir->remove(entry);
  }
  // A link in the folder's place is removed itself, never followed.
  if (::unlinkat(hidden->descriptor(), name.c_str(), AT_REMOVEDIR) != 0) ::unlinkat(hidden->descriptor(), name.c_str(), 0);
}

}  // namespace quova::SyncQueueStore
