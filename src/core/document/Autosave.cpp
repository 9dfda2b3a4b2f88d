/*
 * Gives each document two possible homes for its autosave copy, writes the copy to the first one
 * that works, and remembers where it went in a JSON index on disk. Every path goes through
 * `standardized` before it is turned into a file name or stored in the index, so the two agree on
 * what counts as the same document. A write ends in `note`, which adds the index entry that
 * `pending` later walks to offer newer copies. `readIndex` and `writeIndex` take no lock
 * themselves: a caller that changes the index holds `lock()` from the read to the write, or
 * another thread's entry could be lost.
 */
#include "core/document/Autosave.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/document/DiskFile.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/foundation/Json.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// HOME wins when it is set and not empty, then the password database is asked. An empty result
// sends `supportDir` on to the temporary folder.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return {};
}

// No padding: 0xab gives "ab". The longest value has 16 digits, which with the closing NUL fills
// the buffer.
std::string lowerHex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// Per-user folders are made private to their user (existing ones are left as they are).
void makeFolders(const fs::path& folder) {
  // Makes each level in turn: "/a/b" tries "/", "/a" and "/a/b". The results of mkdir are ignored
  // because most levels usually exist; a folder that could not be made shows up as the error of
  // the write that follows.
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    ::mkdir(partial.c_str(), 0700);
  }
}
}  // namespace

// The mutex is not recursive, so nothing called while it is held may take it again.
std::mutex& Autosave::lock() {
  static std::mutex m;
  return m;
}

// Works on the text alone, so the file need not exist and links are not followed: "/a/./b/../c/"
// becomes "/a/c", while a path through a link stays a different document from its target.
fs::path Autosave::standardized(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  p = p.lexically_normal();
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The result is part of file names already on disk: another constant or step order would leave
// existing fallback copies unfindable. The multiplication wraps modulo 2^64, and `unsigned char`
// keeps bytes above 127 from being sign-extended.
std::uint64_t Autosave::fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// "/docs/Plans.pdf" gives "/docs/.quova/Plans.pdf.autosave.pdf".
fs::path Autosave::local(const fs::path& doc) {
  const fs::path path = standardized(doc);
  return path.parent_path() / ".quova" / (path.filename().string() + ".autosave.pdf");
}

// The hash covers the whole path, so documents of the same name in different folders get different
// copies.
fs::path Autosave::fallback(const fs::path& doc) {
  const fs::path path = standardized(doc);
  return supportDir() / (lowerHex(fnv1a(path.string())) + " " + path.filename().string() + ".autosave.pdf");
}

fs::path Autosave::supportDir() {
  if (const char* dir = std::getenv("QUOVA_AUTOSAVE_DIR")) return fs::path(dir);
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (auto home = homeFolder(); !home.empty()) {
    data = fs::path(home) / ".local" / "share";
  }
  if (data.empty()) {
    std::error_code ec;
    data = fs::temp_directory_path(ec);
    if (ec) data = "/tmp";
  }
  return data / "Quova PDF" / "Autosave";
}

Autosave::Date Autosave::modified(const fs::path& file) {
  std::error_code ec;
  auto date = fs::last_write_time(file, ec);
  // The earliest date also stands for a date that can't be read, so such a copy never compares as
  // newer than its document.
  return ec ? Date::min() : date;
}

std::optional<bool> Autosave::prefersFallback(std::optional<Date> localDate, std::optional<Date> fallbackDate) {
  if (!localDate && !fallbackDate) return std::nullopt;
  if (!localDate) return true;
  if (!fallbackDate) return false;
  // Equal dates choose the local copy.
  return *fallbackDate > *localDate;
}

std::optional<fs::path> Autosave::existing(const fs::path& doc) {
  std::error_code ec;
  const fs::path l = local(doc), f = fallback(doc);
  std::optional<Date> ld, fd;
  // A local copy counts only as a file of this user's own hidden folder, never through a link.
  auto hidden = HiddenFolder::open(standardized(doc), false);
  if (hidden && hidden->holdsFile(l.filename().string())) ld = modified(l);
  if (fs::exists(f, ec)) fd = modified(f);
  auto choice = prefersFallback(ld, fd);
  if (!choice) return std::nullopt;
  return *choice ? f : l;
}

std::optional<Autosave::Recoverable> Autosave::recoverable(const fs::path& doc) {
  auto copy = existing(doc);
  if (!copy) return std::nullopt;
  Date date = modified(*copy);
  // A copy deleted since `existing` saw it has the earliest date here and is not offered.
  if (date > modified(doc)) return Recoverable{*copy, date};
  return std::nullopt;
}

std::expected<fs::path, std::error_code> Autosave::write(std::string_view bytes, const fs::path& doc) {
  BytesInMemory source(bytes);
  return write(source, doc);
}

namespace {
// Passes bytes on and notes whether any were taken, so that a place that failed before it read any
// can be followed by another.
class Counted final : public ByteSource {
 public:
  explicit Counted(ByteSource& inner) : inner_(inner) {}
  std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) override {
    auto n = inner_.read(buffer, capacity);
    // A read error counts as taken too, because the source may have moved on before it failed.
    if (!n || *n > 0) taken_ = true;
    return n;
  }
  bool taken() const { return taken_; }

 private:
  ByteSource& inner_;
  bool taken_ = false;
};
}  // namespace

// The source can be read only once, which decides the flow: the fallback is tried only while no
// byte has been asked for successfully and no read has failed. The mode keeps only read and write
// bits, so a document with 0755 gets a copy with 0644.
std::expected<fs::path, std::error_code> Autosave::write(ByteSource& bytes, const fs::path& doc) {
  // The copy holds the document's content, so it is no easier to read than the document.
  const mode_t mode = DiskFile::permissions(doc).value_or(0600) & 0666;
  const fs::path l = local(doc);
  Counted source(bytes);
  std::error_code ec;
  if (auto hidden = HiddenFolder::open(standardized(doc), true)) {
    auto written = hidden->replace(l.filename().string(), source, mode);
    if (written) {
      // The fallback copy is now out of date. Its index entry stays until `pending` finds the file
      // gone.
      fs::remove(fallback(doc), ec);
      note(l, doc);
      return l;
    }
    // Going on would write a fallback copy that lacks the bytes already consumed.
    if (source.taken()) return std::unexpected(written.error());
  } else if (hidden.error().value() == ELOOP || hidden.error().value() == EPERM) {
    // Only these two refusals are reported; other reasons for having no hidden folder lead to the
    // fallback without a message.
    std::fprintf(stderr, "[autosave] not beside the document: %s\n",
                 HiddenFolder::refusal(HiddenFolder::pathFor(standardized(doc)), hidden.error()).c_str());
  }
  // An older local copy may remain beside the document; `existing` passes over it because the
  // fallback is newer.
  const fs::path f = fallback(doc);
  makeFolders(f.parent_path());
  if (auto written = DiskFile::writeAtomically(f, source, mode); !written) return std::unexpected(written.error());
  note(f, doc);
  return f;
}

Autosave::Index Autosave::readIndex() {
  Index index;
  auto text = DiskFile::read(supportDir() / "index.json");
  if (!text) return index;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) return index;
  for (const auto& [key, value] : parsed->items()) {
    // One value that is not a string discards the whole index, including the entries already read.
    if (!value.is_string()) return {};
    index[key] = value.get<std::string>();
  }
  return index;
}

void Autosave::writeIndex(const Index& index) {
  const fs::path dir = supportDir();
  makeFolders(dir);
  Json object = Json::object();
  for (const auto& [copy, doc] : index) object[copy] = doc;
  std::string text = json::containerText(object);
  if (text == "null") return;
  // Slashes are written escaped, as the index has always been written; readers take both forms.
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (char c : text) {
    // Outside its strings JSON has no slash, so escaping each one in the finished text keeps it
    // valid: "/a" is stored as "\/a".
    if (c == '/') escaped += '\\';
    escaped += c;
  }
  (void)DiskFile::writeAtomically(dir / "index.json", escaped);
}

void Autosave::note(const fs::path& copy, const fs::path& doc) {
  std::lock_guard guard(lock());
  Index index = readIndex();
  const std::string docPath = standardized(doc).string();
  auto it = index.find(copy.string());
  // Repeated autosaves of one document stop here, without rewriting and flushing the index each
  // time.
  if (it != index.end() && it->second == docPath) return;
  index[copy.string()] = docPath;
  writeIndex(index);
}

// The files go before the entries: if the process stops in between, the remaining entries name
// missing files and `pending` drops them. Matching on the document's path removes the entries of
// both places at once.
void Autosave::remove(const fs::path& doc) {
  std::error_code ec;
  fs::remove(local(doc), ec);
  fs::remove(fallback(doc), ec);
  std::lock_guard guard(lock());
  Index index = readIndex();
  const std::string docPath = standardized(doc).string();
  const auto dropped = std::erase_if(index, [&](const auto& entry) { return entry.second == docPath; });
  if (dropped > 0) writeIndex(index);
}

std::vector<Autosave::Pending> Autosave::pending() {
  std::vector<Pending> result;
  {
    std::lock_guard guard(lock());
    Index index = readIndex();
    std::error_code ec;
    bool dropped = false;
    for (auto it = index.begin(); it != index.end();) {
      const fs::path copy = it->first, doc = it->second;
      if (!fs::exists(copy, ec)) {
        // `erase` returns the next entry, so this path must skip the increment below.
        it = index.erase(it);
        dropped = true;
        continue;
      }
      const Date date = modified(copy);
      if (fs::exists(doc, ec) && date > modified(doc)) result.push_back({doc, copy, date});
      ++it;
    }
    // Asked at every launch: the index is written (and flushed to disk) only when an entry went.
    if (dropped) writeIndex(index);
  }
  // Copies with equal dates keep the index's order, which is by copy path.
  std::stable_sort(result.begin(), result.end(), [](const Pending& a, const Pending& b) { return a.date > b.date; });
  return result;
}

}  // namespace quova
