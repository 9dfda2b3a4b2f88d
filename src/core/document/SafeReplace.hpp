#pragma once
// The one way a document file on disk is overwritten by a save. The bytes must be a whole PDF; the
// file and its folder must be writable; the first save of each document in a session leaves the
// previous file as ".quova/<name>.bak" (when that hidden folder is this user's own: the previous file
// itself under a second name where it has no other name and is this user's, else a copy); the bytes stream
// into a temporary file beside the document, which is flushed, read back, compared and opened as a
// PDF with pages before it is renamed over the document. An appended save builds the temporary file
// from the document's own blocks and the bytes that follow them. Whatever fails or stops the process, the
// document is the old file or the new one; the temporary files that a stopped save left are removed
// by the next save of the same document.
#include <sys/stat.h>

#include <array>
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

  // The sentence of an appended save refused because the file on disk changed.
  static constexpr std::string_view notTheFileRead = "The file on disk is not the one the page read.";

  // Replaces `url` with `data`. `backupID` names the backup slot: one backup attempt per slot for
  // the life of this object. A symbolic link at `url` stays; the file it names is replaced.
  std::expected<void, SaveError> replace(const std::filesystem::path& url, std::string_view data,
                                         const std::string& backupID);
  // The same with bytes that arrive in pieces (a request body), never held whole.
  std::expected<void, SaveError> replace(const std::filesystem::path& url, ByteSource& data,
                                         const std::string& backupID);
  // Replaces `url` with its present content followed by `appended`, when the file there is still
  // `known` (which the caller took when it handed the file out whole); otherwise fails with a `stale`
  // error and writes nothing. The present content is shared or copied by the file system, not
  // passed through here; the checks are those of replace, except that only the appended bytes are
  // read back.
  std::expected<void, SaveError> append(const std::filesystem::path& url, const FileIdentity& known,
                                        ByteSource& appended, const std::string& backupID);
  // Begins an appended save that is sure to follow (a signature's: its update is signed over the
  // document first and saved after): copies the document's present content into a new file without a
  // name beside it and flushes it to disk, while the caller does other work. The next append of `url`,
  // while the file there is still `known`, takes that copy and only adds its bytes; any other save
  // drops it. Nothing is kept where the file is no longer `known` or the file system has no unnamed
  // files; a process that ends meanwhile leaves nothing behind.
  void prepareAppend(const std::filesystem::path& url, const FileIdentity& known);
  // Drops a copy prepareAppend made that no save took.
  void dropPrepared();
  ~SafeReplace();
  SafeReplace(const SafeReplace&) = delete;
  SafeReplace& operator=(const SafeReplace&) = delete;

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

  // What a save put into its temporary file: its first and last bytes, and the digest of what it wrote
  // from `sentFrom` on (all of it, or the appended part), which is read back and compared.
  struct Filled {
    std::string head;
    std::string tail;
    off_t sentFrom = 0;
    std::array<unsigned char, 32> digest{};
  };
  // Fills the open temporary file; `existing` is the document's status, when there is one.
  using Fill = std::function<std::expected<Filled, SaveError>(int temp, const std::filesystem::path& target,
                                                              const struct stat* existing)>;
  // `prepared`: an open unnamed file beside the document that becomes the temporary file (or -1).
  std::expected<void, SaveError> write(const std::filesystem::path& url, const std::string& backupID, const Fill& fill,
                                       int prepared = -1);

  // The copy prepareAppend made: the document it copied, as it was, and the open file.
  struct Prepared {
    std::filesystem::path target;
    FileIdentity identity;
    int fd = -1;
  };
  // The prepared copy of `target` while it is `known` (its descriptor, then the caller's), else -1; any
  // other copy is dropped.
  int takePrepared(const std::filesystem::path& target, const FileIdentity& known);

  PdfCheck opensWithPages_;
  Prepared prepared_;
  std::set<std::string> backedUp_;
};

}  // namespace quova
