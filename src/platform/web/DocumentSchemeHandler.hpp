#pragma once
// A window's handler of "quova-doc": serves registered files to the engine with byte ranges, receives
// the bytes the engine saves (the document through the safe replace, autosaves, print and export
// copies, output files) and signs bytes for it. A save of the document may send only the bytes that
// follow the file ("base" = the length of the file they follow): they are added to the file on disk
// when it is still the one the engine read or last wrote, and answered 409 otherwise. Reads, writes and signing run one at a time on the
// window's own queue "quova.doc"; answers and callbacks come back on the main loop.
#include <sys/types.h>
#include <webkit/webkit.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/DiskFile.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/document/SafeReplace.hpp"
#include "core/document/SaveError.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/signatures/SignRequest.hpp"
#include "core/signatures/SignedRanges.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/web/RequestBody.hpp"

namespace quova {

class DocumentSchemeHandler {
 public:
  static constexpr std::string_view scheme = "quova-doc";
  using SaveError = quova::SaveError;
  // The bytes to sign in, as pieces, the signature (CMS) and the digest of what it signed out, or the
  // sentence of the failure.
  using Signer = signatures::SignerSlot;
  struct Move {
    std::filesystem::path from;
    std::filesystem::path to;
  };

  DocumentSchemeHandler();  // saves are checked with the PDF reader
  explicit DocumentSchemeHandler(SafeReplace::PdfCheck opensWithPages);
  ~DocumentSchemeHandler();  // waits for the writes already queued
  DocumentSchemeHandler(const DocumentSchemeHandler&) = delete;
  DocumentSchemeHandler& operator=(const DocumentSchemeHandler&) = delete;

  // Registers a document (or an input file) under a fresh identifier (an upper-case UUID). Saves of
  // it always go through the safe replace.
  std::string registerFile(const std::filesystem::path& file);
  // Registers a file the engine reads whole for what it holds, keeping nothing of it (each of a set's
  // files, read for its text, markups or sheets): each read opens the file and closes it after, and
  // nothing is kept as read for it. Saves of it go through the safe replace.
  std::string registerInput(const std::filesystem::path& file);
  // Registers a file the engine writes whole with the "file" flag (an export of another subsystem).
  std::string registerOutput(const std::filesystem::path& file);
  // The same for a name that comes from a document: nothing unless it is one plain file name in `folder`.
  std::optional<std::string> registerOutput(const std::filesystem::path& folder, std::string_view name);

  // Opens `file` for the reads to come and has the system start reading it ahead, off the main
  // thread; for a document that is opened once the engine is ready.
  void prefetch(const std::filesystem::path& file);

  // The save target of the identifier, else its registered file.
  std::optional<std::filesystem::path> document(const std::string& id) const;
  // The file name registered under the identifier at the end of a document URL.
  std::optional<std::string> name(std::string_view urlText) const;
  // Ends the engine's read access to the file registered under the identifier at the end of a document
  // URL (an input it no longer needs).
  void forget(std::string_view urlText);
  // After files were moved: registered files and save targets that were at a move's `from` follow it.
  void rebase(const std::vector<Move>& moves);
  // "quova-doc://doc/<id>"
  static std::string url(const std::string& id);

  // Makes the next safe replace of the process fail once (QUOVA_FAIL_SAVE=1 sets it at start).
  static std::atomic<bool>& failNextWrite() { return SafeReplace::failNextWrite(); }

  // WebKit's entry point for a request of this window's web view (main thread).
  void start(WebKitURISchemeRequest* request);

  // Saves of an identifier go to its entry here instead of the registered file (Save As).
  std::map<std::string, std::filesystem::path> saveTargets;
  // Where the next export is written; taken (and cleared) by the export request that uses it.
  std::optional<std::filesystem::path> exportTarget;
  std::function<void(const std::filesystem::path&)> onSaved;
  std::function<void(const std::optional<std::filesystem::path>& written, const std::optional<std::string>& message)>
      onAutosaved;
  // Told of each print copy, written under a name of its own in the private temporary folder; the copy
  // is then the receiver's to delete. Without a receiver it is removed at once, and in any case with
  // the folder when the process ends.
  std::function<void(const std::filesystem::path&)> onPrintCopy;
  // Bodies longer than this are refused; they are read in pieces off the main loop whatever their size.
  std::uint64_t maxBodyBytes = RequestBody::kMaxBytes;
  // Present only while a signing call of the engine runs, and taken by the first sign request that
  // comes meanwhile: it signs only the ranges of the signature in the update that request sends, over
  // the document as read from disk (the file the engine holds, unchanged since) and that update. With
  // `signerFor`, only a request for that identifier is signed.
  Signer signer;
  std::optional<std::string> signerFor;

 private:
  struct Registered {
    std::filesystem::path file;
    bool output = false;
    bool input = false;  // registerInput's
  };
  std::string add(const std::filesystem::path& file, bool output, bool input = false);
  // How a read is served: from the file kept open for the document ("Document"), which the engine then
  // holds whole when it read it all; from the file kept as read ("AsRead"); or, for an input, from the
  // file opened for that read alone and closed after it, nothing kept ("Once").
  enum class ReadAs { Document, AsRead, Once };
  void serveRead(WebKitURISchemeRequest* request, const std::string& id, const std::filesystem::path& file,
                 ReadAs how);
  void handleSave(WebKitURISchemeRequest* request, const std::string& id, const Registered& registered,
                  std::optional<std::string_view> query);
  void handleSign(WebKitURISchemeRequest* request, const std::string& id, std::optional<std::string_view> query);
  // Signs the `base` bytes of the registered file `id` (read from disk while it is signed, when it is
  // `base` bytes long and unchanged on disk since the page read it) and `update` with `sign`, over
  // `ranges` (on the queue).
  std::expected<signatures::DetachedSignature, std::string> signKnownDocument(
      const std::string& id, std::uint64_t base, std::string_view update, const signatures::SignedRanges& ranges,
      const Signer& sign);

  // A file kept open across the ranged reads of it; reopened when the path names another file.
  struct OpenFile {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
  };
  // The open file at `file` for a read (on the queue), or -1.
  int openForReading(const std::filesystem::path& file);
  // Closes the file kept open for `file`, once a save put another in its place (on the queue).
  void closeOpen(const std::filesystem::path& file);

  std::map<std::string, Registered> files_;
  SafeReplace replace_;  // used on the queue only
  std::map<std::filesystem::path, OpenFile> open_;  // used on the queue only
  // The file the engine last had whole under each identifier (read whole, or written by its save): the
  // file its appended saves follow. Used on the queue only.
  struct Known {
    std::filesystem::path file;
    FileIdentity identity;
  };
  std::map<std::string, Known> known_;
  // The file the engine last read whole under each identifier, kept open so that the engine can let
  // its bytes go and read them again ("asread=1") even after the path names another file; answered
  // only while its size and modification time are those it had when read. Used on the queue only.
  struct AsRead {
    int fd = -1;
    FileIdentity identity;
  };
  std::map<std::string, AsRead> asRead_;
  // Closes the file kept as read under `id` (on the queue).
  void forgetAsRead(const std::string& id);
  // Keeps `file`, just written under `id`, open as read while it is the file known under `id` (on the queue).
  void keepAsRead(const std::string& id, const std::filesystem::path& file);
  // The outputs being written in pieces, by identifier: each until its last piece or a drop; one not
  // ended when the handler goes leaves nothing behind. Used on the queue only.
  std::map<std::string, PiecedFile> pieces_;
  // Takes one piece of the output `id` (on the queue): the path written once its last piece ended it,
  // none while it goes on (or after a drop), or the sentence of the failure (which drops it).
  std::expected<std::optional<std::filesystem::path>, std::string> writePiece(
      const std::string& id, SavePiece piece, SaveAction planned, const std::filesystem::path& written,
      const std::filesystem::path& file, ByteSource& body);
  Lifetime lifetime_;  // written results reach the callbacks only while the handler lives
  std::unique_ptr<SerialQueue> queue_;  // declared last: joined before the members its tasks use go
};

}  // namespace quova
