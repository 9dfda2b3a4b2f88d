#pragma once
// The one way a document file on disk is overwritten by a save. The bytes must be a whole PDF; the
// file and its folder must be writable; the first save of each document in a session leaves the
// previous file as ".quova/<name>.bak" (when that hidden folder is this user's own); the bytes stream
// into a temporary file beside the document, which is flushed, read back, compared and opened as a
// PDF with pages before it is renamed over the document. Whatever fails or stops the process, the
// document is the old file or the new one; the temporary files that a stopped save left are removed
// by the next save of the same document.
#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "core/document/DiskFile.hpp"
#include "core/document/SaveError.hpp"

namespace quova {

class SafeReplace {
 public:
  // True when the file opens as a PDF with at least one page.
  using PdfCheck = std::function<bool(const std::filesystem::path&)>;

  explicit SafeReplace(PdfCheck opensWithPages);

  // Replaces `url` with `data`. `backupID` names the backup slot: one backup attempt per slot for
  // the life of this object. A symbolic link at `url` stays; the file it names is replaced.
  std::expected<void, SaveError> replace(const std::filesystem::path& url, std::string_view data,
                                         const std::string& backupID);
  // The same with bytes that arrive in pieces (a request body), never held whole.
  std::expected<void, SaveError> replace(const std::filesystem::path& url, ByteSource& data,
                                         const std::string& backupID);

  // Makes the next replace of the process fail once. Starts true exactly when QUOVA_FAIL_SAVE is "1".
  static std::atomic<bool>& failNextWrite();
  // The value failNextWrite starts with for a value of QUOVA_FAIL_SAVE (null when unset).
  static bool failsFromEnvironment(const char* value);

  // "%PDF-" at the very start and "%%EOF" within the last 2048 bytes.
  static bool isCompletePdf(std::string_view data);
  // The same for the first bytes and the last 2048 bytes (all of them, for a shorter file).
  static bool isCompletePdf(std::string_view head, std::string_view tail);
  // The hidden folder ".quova" beside a document, and the backup in it.
  static std::filesystem::path hiddenFolder(const std::filesystem::path& url);
  static std::filesystem::path backupPath(const std::filesystem::path& url);

 private:
  void backUp(const std::filesystem::path& url, const std::filesystem::path& target, mode_t mode);

  PdfCheck opensWithPages_;
  std::set<std::string> backedUp_;
};

}  // namespace quova
