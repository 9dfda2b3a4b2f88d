#pragma once
// The autosave copies of documents: one per document, in the hidden folder ".quova" beside it when
// that can be written ("<name>.autosave.pdf"), else in the per-user fallback folder under a name made
// from a hash of the document's path. "index.json" in the fallback folder maps every copy to its
// document; each read-modify-write of it holds one process-wide lock.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/document/DiskFile.hpp"

namespace quova {

struct Autosave {
  using Date = std::filesystem::file_time_type;

  // A copy that is newer than its document.
  struct Pending {
    std::filesystem::path doc;
    std::filesystem::path autosave;
    Date date;
  };
  struct Recoverable {
    std::filesystem::path url;
    Date date;
  };

  // Writes the copy for `doc` (local when possible, else the fallback), records it in the index and
  // returns where it went. Fails with the error of the fallback attempt when both places fail.
  static std::expected<std::filesystem::path, std::error_code> write(std::string_view bytes,
                                                                     const std::filesystem::path& doc);
  // The same with bytes that arrive in pieces. A local copy that fails once its bytes started to
  // arrive is not followed by the fallback: the failure is the answer. The local copy is only made in
  // a hidden folder of this user's own (see HiddenFolder); every copy gets the document's permission
  // bits (0600 when the document is not there).
  static std::expected<std::filesystem::path, std::error_code> write(ByteSource& bytes,
                                                                     const std::filesystem::path& doc);

  static std::filesystem::path local(const std::filesystem::path& doc);
  static std::filesystem::path fallback(const std::filesystem::path& doc);
  // QUOVA_AUTOSAVE_DIR exactly as given, else "<user data folder>/Quova PDF/Autosave" (the user data
  // folder is XDG_DATA_HOME, else HOME/.local/share), else the same under the temporary folder.
  static std::filesystem::path supportDir();

  // The copy to use: the local one, or the fallback one when it is strictly newer or alone.
  static std::optional<std::filesystem::path> existing(const std::filesystem::path& doc);
  // Which of two copies to use, by their dates (absent: no such copy); true means the fallback one.
  static std::optional<bool> prefersFallback(std::optional<Date> local, std::optional<Date> fallback);
  // A file's modification date; the earliest date when it does not exist.
  static Date modified(const std::filesystem::path& file);
  // The copy when it is strictly newer than the document (a missing document counts as oldest).
  static std::optional<Recoverable> recoverable(const std::filesystem::path& doc);
  // Every copy newer than its existing document, newest first. Index entries of copies that are gone
  // are dropped; entries whose document is gone are kept but not offered.
  static std::vector<Pending> pending();
  // Deletes both copies of `doc` and its index entries.
  static void remove(const std::filesystem::path& doc);

  // The absolute, lexically normalised path (what the index stores and the fallback name hashes).
  static std::filesystem::path standardized(const std::filesystem::path& path);
  // FNV-1a, 64 bits.
  static std::uint64_t fnv1a(std::string_view bytes);

 private:
  using Index = std::map<std::string, std::string>;
  static std::mutex& lock();
  static Index readIndex();
  static void writeIndex(const Index& index);
  static void note(const std::filesystem::path& copy, const std::filesystem::path& doc);
};

}  // namespace quova
