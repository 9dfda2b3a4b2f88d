#include "platform/web/DocumentSchemeHandler.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "core/document/Autosave.hpp"
#include "core/document/ByteRange.hpp"
#include "core/document/DiskFile.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/signatures/SignedRanges.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/pdf/PdfProbe.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/RequestBody.hpp"
#include "platform/web/SchemeResponse.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
std::size_t fileSize(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  return ec ? 0 : static_cast<std::size_t>(size);
}

std::optional<std::string_view> queryOf(const std::optional<std::string>& query) {
  if (!query) return std::nullopt;
  return std::string_view(*query);
}

// A plain-text answer: the sentence of a failure, or nothing for a done write.
void respond(WebKitURISchemeRequest* request, int status, const std::string& text) {
  finishSchemeRequest(request, status,
                      {{"Content-Type", "text/plain; charset=utf-8"}, {"Content-Length", std::to_string(text.size())}},
                      text);
}
}  // namespace

DocumentSchemeHandler::DocumentSchemeHandler() : DocumentSchemeHandler(PdfProbe::check()) {}

DocumentSchemeHandler::DocumentSchemeHandler(SafeReplace::PdfCheck opensWithPages)
    : replace_(std::move(opensWithPages)), queue_(std::make_unique<SerialQueue>("quova.doc")) {}

DocumentSchemeHandler::~DocumentSchemeHandler() {
  // Writes already queued are finished: a save the engine sent is never dropped.
  queue_.reset();
  for (auto& [file, open] : open_) ::close(open.fd);
  for (auto& [id, held] : asRead_) ::close(held.fd);
}

std::string DocumentSchemeHandler::add(const fs::path& file, bool output, bool input) {
  std::string id(GCharPtr(g_uuid_string_random()).get());
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  files_[id] = Registered{file, output, input};
  return id;
}

std::string DocumentSchemeHandler::registerFile(const fs::path& file) { return add(file, false); }

std::string DocumentSchemeHandler::registerInput(const fs::path& file) { return add(file, false, true); }

std::string DocumentSchemeHandler::registerOutput(const fs::path& file) { return add(file, true); }

std::optional<std::string> DocumentSchemeHandler::registerOutput(const fs::path& folder, std::string_view name) {
  auto file = DocumentRequest::inFolder(folder, name);
  if (!file) return std::nullopt;
  return add(*file, true);
}

std::optional<fs::path> DocumentSchemeHandler::document(const std::string& id) const {
  if (auto t = saveTargets.find(id); t != saveTargets.end()) return t->second;
  if (auto f = files_.find(id); f != files_.end()) return f->second.file;
  return std::nullopt;
}

namespace {
// The identifier at the end of a document URL; none when the text is not a URL.
std::optional<std::string> identifierOf(std::string_view urlText) {
  GUriPtr uri(g_uri_parse(std::string(urlText).c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  return DocumentRequest::identifier(g_uri_get_path(uri.get()));
}
}  // namespace

std::optional<std::string> DocumentSchemeHandler::name(std::string_view urlText) const {
  auto id = identifierOf(urlText);
  if (!id) return std::nullopt;
  auto it = files_.find(*id);
  if (it == files_.end()) return std::nullopt;
  return it->second.file.filename().string();
}

void DocumentSchemeHandler::forget(std::string_view urlText) {
  auto id = identifierOf(urlText);
  if (!id) return;
  files_.erase(*id);
  // Nor is the file kept open as read for it.
  queue_->async([this, held = std::string(*id)] {
    forgetAsRead(held);
    pieces_.erase(held);
  });
}

void DocumentSchemeHandler::rebase(const std::vector<Move>& moves) {
  auto follow = [&](fs::path& file) {
    const fs::path current = Autosave::standardized(file);
    for (const auto& move : moves) {
      if (Autosave::standardized(move.from) == current) {
        file = move.to;
        return;
      }
    }
  };
  for (auto& [id, registered] : files_) follow(registered.file);
  for (auto& [id, target] : saveTargets) follow(target);
}

std::string DocumentSchemeHandler::url(const std::string& id) { return std::string(scheme) + "://doc/" + id; }

void DocumentSchemeHandler::start(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto it = files_.find(DocumentRequest::identifier(path ? path : ""));
  if (it == files_.end()) return failSchemeRequest(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string verb = method ? method : "GET";
  if (verb == "OPTIONS") {
    // The engine's page (quova-res://app) reads and writes these URLs across origins.
    finishSchemeRequest(request, 200,
                        {{"Access-Control-Allow-Methods", "GET, PUT, OPTIONS"},
                         {"Access-Control-Allow-Headers", "Range, Content-Type"},
                         {"Content-Length", "0"}},
                        {});
    return;
  }
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto query = DocumentRequest::rawQuery(uri ? uri : "");
  if (verb == "PUT" && DocumentRequest::isSigning(queryOf(query))) return handleSign(request, it->first, queryOf(query));
  if (verb == "PUT") return handleSave(request, it->first, it->second, queryOf(query));
  const auto how = DocumentRequest::isAsRead(queryOf(query)) ? ReadAs::AsRead
                   : it->second.input                          ? ReadAs::Once
                                                               : ReadAs::Document;
  serveRead(request, it->first, it->second.file, how);
}

void DocumentSchemeHandler::prefetch(const fs::path& file) {
  queue_->async([this, file] {
    const int fd = openForReading(file);
    if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  });
}

int DocumentSchemeHandler::openForReading(const fs::path& file) {
  // At most this many documents stay open; the one opened first is closed for another.
  constexpr std::size_t kKeptOpen = 8;
  struct stat now {};
  const bool exists = ::stat(file.c_str(), &now) == 0 && S_ISREG(now.st_mode);
  auto it = open_.find(file);
  if (it != open_.end()) {
    if (exists && it->second.device == now.st_dev && it->second.inode == now.st_ino) return it->second.fd;
    // A save or another program put a new file in its place, or it is gone.
    ::close(it->second.fd);
    open_.erase(it);
  }
  if (!exists) return -1;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (open_.size() >= kKeptOpen) {
    ::close(open_.begin()->second.fd);
    open_.erase(open_.begin());
  }
  open_[file] = OpenFile{fd, opened.st_dev, opened.st_ino};
  return fd;
}

void DocumentSchemeHandler::closeOpen(const fs::path& file) {
  if (auto it = open_.find(file); it != open_.end()) {
    ::close(it->second.fd);
    open_.erase(it);
  }
}

void DocumentSchemeHandler::keepAsRead(const std::string& id, const fs::path& file) {
  auto known = known_.find(id);
  if (known == known_.end()) return;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || FileIdentity::of(st) != known->second.identity) {
    ::close(fd);
    return;
  }
  forgetAsRead(id);
  asRead_[id] = AsRead{fd, FileIdentity::of(st)};
}

void DocumentSchemeHandler::forgetAsRead(const std::string& id) {
  if (auto it = asRead_.find(id); it != asRead_.end()) {
    ::close(it->second.fd);
    asRead_.erase(it);
  }
}

void DocumentSchemeHandler::serveRead(WebKitURISchemeRequest* request, const std::string& id, const fs::path& file,
                                      ReadAs how) {
  const auto header = requestHeader(request, "Range");
  if (StartupTiming::enabled()) StartupTiming::mark("document read asked for: " + header.value_or("whole"));
  g_object_ref(request);
  // The file is opened, measured and read on the queue; the main loop only answers.
  queue_->async([this, request, id, file, header, how] {
    const bool asRead = how == ReadAs::AsRead;
    const bool once = how == ReadAs::Once;
    int fd = -1;
    bool changed = false;  // asked for the file as read, which is no longer what it was
    if (asRead) {
      // The file as read, wherever its path points now: refused once it was written since (in place,
      // truncated or grown), so that the engine never takes other bytes for the ones it let go.
      struct stat held {};
      auto kept = asRead_.find(id);
      if (kept != asRead_.end() && ::fstat(kept->second.fd, &held) == 0 && FileIdentity::of(held) == kept->second.identity)
        fd = kept->second.fd;
      else
        changed = true;
    } else if (once) {
      // Opened for this read alone, and closed after it: a set of files read one after the other
      // leaves none open.
      fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } else {
      fd = openForReading(file);
    }
    struct stat st {};
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    ByteRange range;
    GBytes* bytes = nullptr;
    bool read = ok;
    if (ok) {
      range = ByteRange::parse(header, static_cast<std::int64_t>(st.st_size));
      const std::size_t want = range.status != 416 && range.length > 0 ? static_cast<std::size_t>(range.length) : 0;
      auto* buffer = static_cast<char*>(g_malloc(want ? want : 1));
      std::size_t got = 0;
      while (got < want) {
        ssize_t n = ::pread(fd, buffer + got, want - got, static_cast<off_t>(range.start + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      // The file grew shorter while it was read (another program truncated it): the range measured
      // before is not there to answer.
      if (got < want) read = false;
      bytes = g_bytes_new_take(buffer, got);
      // The engine now holds this file whole: its appended saves follow it, while it stays unchanged.
      if (!asRead && !once && read && range.status != 416 && range.start == 0 && static_cast<std::int64_t>(got) == st.st_size) {
        known_[id] = Known{file, FileIdentity::of(st)};
        // Kept open as read, for the engine to read again once it has let the bytes go.
        const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        forgetAsRead(id);
        if (kept >= 0) asRead_[id] = AsRead{kept, FileIdentity::of(st)};
      }
      // Written between the check and the read: what was read may mix both.
      if (asRead && read) {
        struct stat after {};
        if (::fstat(fd, &after) != 0 || !(FileIdentity::of(after) == FileIdentity::of(st))) {
          read = false;
          changed = true;
        }
      }
    }
    if (once && fd >= 0) ::close(fd);
    runOnMain([request, range, read, bytes, changed] {
      if (changed) {
        respond(request, 412, std::string(DocumentRequest::changedSinceRead));
      } else if (!read) {
        failSchemeRequest(request);
      } else {
        HeaderList headers{{"Content-Type", "application/pdf"},
                           {"Content-Length", std::to_string(g_bytes_get_size(bytes))},
                           {"Accept-Ranges", "bytes"}};
        if (range.status != 200) headers.emplace_back("Content-Range", range.contentRange());
        finishSchemeRequest(request, range.status, headers, bytes);
        StartupTiming::mark("document read answered");
      }
      if (bytes) g_bytes_unref(bytes);
      g_object_unref(request);
    });
  });
}

void DocumentSchemeHandler::handleSave(WebKitURISchemeRequest* request, const std::string& id,
                                       const Registered& registered, std::optional<std::string_view> query) {
  // Everything the write depends on is taken now, on the main thread; the body is read on the queue.
  const SaveFlags flags = DocumentRequest::flags(query);
  const fs::path file = registered.file;
  const fs::path target = saveTargets.contains(id) ? saveTargets.at(id) : file;
  // The write a body with bytes asks for; an empty body is told apart once it is read.
  const SaveAction planned = DocumentRequest::action(flags, true, registered.output);

  fs::path written = target;
  std::optional<fs::path> takenExport;
  if (planned == SaveAction::Export) {
    written = exportTarget.value_or(DocumentRequest::flattenedCopy(file));
    takenExport = exportTarget;
    exportTarget.reset();
  } else if (planned == SaveAction::Print) {
    // Each copy has a name of its own in the private folder, so that two copies never meet.
    // Without its private folder nothing is written: the shared temporary folder is no place for it.
    written = PrivateTemp::uniquePath("Quova print ", file.filename().string()).value_or(fs::path());
  } else if (planned == SaveAction::Autosave) {
    written = Autosave::local(target);  // the name a failure is described with
  }

  auto body = std::make_shared<RequestBody>(webkit_uri_scheme_request_get_http_body(request), maxBodyBytes);
  g_object_ref(request);
  auto life = lifetime_.witness();
  queue_->async([this, request, id, planned, flags, file, target, written, takenExport, life, body] {
    const SaveAction action = body->empty() ? SaveAction::NoBytes : planned;
    std::expected<fs::path, std::string> result;
    bool stale = false;  // answered 409: the engine sends the whole file
    auto atomically = [&](const fs::path& to, std::optional<mode_t> mode) -> std::expected<fs::path, std::string> {
      if (auto ok = DiskFile::writeAtomically(to, *body, mode); !ok)
        return std::unexpected(SaveError::describe(ok.error(), to).message);
      return to;
    };
    // Bytes that follow a file are only ever added to the document itself.
    const bool addsToCopy = flags.base && action != SaveAction::NoBytes && action != SaveAction::Replace &&
                            action != SaveAction::FileReplace;
    bool pending = false;  // a piece taken that does not end its output
    if (flags.piece != SavePiece::None) {
      auto piece = writePiece(id, flags.piece, planned, written, file, *body);
      if (!piece) result = std::unexpected(piece.error());
      else if (*piece) result = **piece;
      else pending = true;
    } else if (addsToCopy) {
      result = std::unexpected(std::string("Only a save of the document can add to the file."));
      stale = true;
    } else {
      switch (action) {
        case SaveAction::NoBytes: result = std::unexpected(std::string(DocumentRequest::noBytes)); break;
        case SaveAction::Print:
        case SaveAction::Export:
          // Copies of the drawing are no easier to read than the drawing.
          result = atomically(written, DiskFile::permissions(file));
          break;
        case SaveAction::File: result = atomically(written, std::nullopt); break;
        case SaveAction::Autosave: {
          auto copy = Autosave::write(*body, target);
          if (copy) result = *copy;
          else result = std::unexpected(SaveError::describe(copy.error(), written).message);
          break;
        }
        case SaveAction::FileReplace:
        case SaveAction::Replace: {
          std::expected<void, SaveError> replaced;
          if (flags.base) {
            // Only the same file the engine holds can take what follows it.
            auto known = known_.find(id);
            if (known == known_.end() || known->second.file != target || known->second.identity.size != std::int64_t(*flags.base))
              replaced = std::unexpected(SaveError{std::string(SafeReplace::notTheFileRead), true});
            else
              replaced = replace_.append(target, known->second.identity, *body, id);
          } else {
            replaced = replace_.replace(target, *body, id);
          }
          // The old file is not held open: its space is freed now.
          if (replaced || !replaced.error().stale) closeOpen(target);
          // The engine now holds what it saved: the file it read before is not read again.
          if (replaced) forgetAsRead(id);
          struct stat st {};
          if (replaced && ::stat(target.c_str(), &st) == 0) known_[id] = Known{target, FileIdentity::of(st)};
          // An engine that let the file's bytes go and appended to it reads the file as now written
          // when it needs it: that file is kept as read, while it is the one just written.
          if (replaced && flags.base && flags.keepAsRead) keepAsRead(id, target);
          if (replaced) result = target;
          else result = std::unexpected(replaced.error().message);
          stale = !replaced && replaced.error().stale;
          break;
        }
      }
    }
    if (!result && body->tooLarge()) result = std::unexpected(DocumentRequest::tooLarge(maxBodyBytes));
    const std::size_t bytes = result && !pending && action != SaveAction::NoBytes ? fileSize(*result) : 0;
    runOnMain([this, request, action = flags.piece == SavePiece::None ? action : planned, flags, file, written,
               takenExport, life, bytes, stale, pending, result = std::move(result)] {
      if (pending) {
        respond(request, 200, {});
        g_object_unref(request);
        return;
      }
      const bool alive = life.alive();
      // An empty export leaves the chosen target for the export that comes with bytes.
      if (alive && action == SaveAction::NoBytes && takenExport && !exportTarget) exportTarget = takenExport;
      if (stale) {
        std::fprintf(stderr, "[save] not appended: %s\n", result.error().c_str());
        respond(request, 409, result.error());
        g_object_unref(request);
        return;
      }
      if (!result) {
        std::fprintf(stderr, "[save] failed: %s\n", result.error().c_str());
        if (alive && action == SaveAction::Autosave && onAutosaved) onAutosaved(std::nullopt, result.error());
        respond(request, 500, result.error());
        g_object_unref(request);
        return;
      }
      const SaveEffects effects = DocumentRequest::effects(action, flags);
      if (alive && effects.reportAutosaved && onAutosaved) onAutosaved(*result, std::nullopt);
      if (effects.removeAutosaves) {
        Autosave::remove(*result);
        if (Autosave::standardized(*result) != Autosave::standardized(file)) Autosave::remove(file);
      }
      // The engine hears of its save first; the save log, which reads the model back from the page,
      // follows.
      respond(request, 200, {});
      if (alive && effects.reportSaved && onSaved) onSaved(*result);
      if (effects.reportPrintCopy) {
        // The copy is its receiver's from now on; one nobody is told of is removed at once.
        if (alive && onPrintCopy) onPrintCopy(*result);
        else PrivateTemp::removeLater(*result, std::chrono::milliseconds(0));
      }
      if (effects.logWrote)
        std::fprintf(stderr, "%s\n", DocumentRequest::wroteLine(bytes, *result, flags.mode, flags.reason).c_str());
      g_object_unref(request);
    });
  });
}

std::expected<std::optional<fs::path>, std::string> DocumentSchemeHandler::writePiece(
    const std::string& id, SavePiece piece, SaveAction planned, const fs::path& written, const fs::path& file,
    ByteSource& body) {
  if (planned != SaveAction::Print && planned != SaveAction::File)
    return std::unexpected(std::string(DocumentRequest::piecesOfOutputs));
  if (piece == SavePiece::Unknown) {
    pieces_.erase(id);
    return std::unexpected(std::string(DocumentRequest::unknownPiece));
  }
  if (piece == SavePiece::Drop) {
    pieces_.erase(id);
    return std::optional<fs::path>();
  }
  auto it = pieces_.find(id);
  if (piece == SavePiece::First) {
    if (it != pieces_.end()) pieces_.erase(it);
    // A print copy is no easier to read than the drawing.
    const auto mode = planned == SaveAction::Print ? DiskFile::permissions(file) : std::nullopt;
    auto begun = PiecedFile::begin(written, mode);
    if (!begun) return std::unexpected(SaveError::describe(begun.error(), written).message);
    it = pieces_.emplace(id, std::move(*begun)).first;
  } else if (it == pieces_.end()) {
    return std::unexpected(std::string(DocumentRequest::noFirstPiece));
  }
  if (auto added = it->second.append(body); !added) {
    const fs::path to = it->second.file();
    pieces_.erase(it);
    return std::unexpected(SaveError::describe(added.error(), to).message);
  }
  if (piece != SavePiece::Last) return std::optional<fs::path>();
  PiecedFile ended = std::move(it->second);
  pieces_.erase(it);
  if (auto committed = ended.commit(); !committed)
    return std::unexpected(SaveError::describe(committed.error(), ended.file()).message);
  return std::optional<fs::path>(ended.file());
}

void DocumentSchemeHandler::handleSign(WebKitURISchemeRequest* request, const std::string& id,
                                       std::optional<std::string_view> query) {
  auto body = std::make_shared<RequestBody>(webkit_uri_scheme_request_get_http_body(request), maxBodyBytes);
  // The slot signs once: the signature of the save it was armed for, and nothing after it.
  Signer sign = std::exchange(signer, nullptr);
  const auto armedFor = std::exchange(signerFor, std::nullopt);
  const auto base = DocumentRequest::flags(query).base;
  g_object_ref(request);
  queue_->async([this, request, id, armedFor, base, sign = std::move(sign), body] {
    std::expected<std::string, std::string> result;
    auto update = body->readAll();
    std::string record;
    const std::string refused(signatures::kNotASignatureUpdate);
    if (!sign) {
      result = std::unexpected(std::string(DocumentRequest::noSigner));
    } else if (!update && body->tooLarge()) {
      result = std::unexpected(DocumentRequest::tooLarge(maxBodyBytes));
    } else if (!update || update->empty()) {
      result = std::unexpected(std::string(DocumentRequest::nothingToSign));
    } else if ((armedFor && *armedFor != id) || !base) {
      result = std::unexpected(refused);
    } else {
      // The document as the engine holds it, read here from disk as it is signed: the page's bytes are
      // only the update.
      auto ranges = signatures::signedRanges(*update, *base);
      if (!ranges) {
        result = std::unexpected(ranges.error());
      } else {
        std::expected<signatures::DetachedSignature, std::string> signature;
        try {
          signature = signKnownDocument(id, *base, *update, *ranges, sign);
        } catch (const std::exception& e) {
          signature = std::unexpected(std::string(e.what()));
        } catch (...) {
          signature = std::unexpected(std::string("The signature could not be made."));
        }
        if (!signature) {
          result = std::unexpected(signature.error());
        } else {
          record = "bytes 0\u2013" + std::to_string(ranges->gapStart) + " and " + std::to_string(ranges->gapEnd) +
                   "\u2013" + std::to_string(ranges->total) + ", SHA-256 " + signature->sha256;
          result = std::move(signature->der);
        }
      }
    }
    runOnMain([request, record, result = std::move(result)] {
      if (!result) {
        std::fprintf(stderr, "[sign] failed: %s\n", result.error().c_str());
        respond(request, 500, result.error());
      } else {
        finishSchemeRequest(request, 200,
                            {{"Content-Length", std::to_string(result->size())},
                             {"Content-Type", "application/pkcs7-signature"}},
                            *result);
        std::fprintf(stderr, "[sign] signed %s: CMS of %zu bytes\n", record.c_str(), result->size());
      }
      g_object_unref(request);
    });
  });
}

std::expected<signatures::DetachedSignature, std::string> DocumentSchemeHandler::signKnownDocument(
    const std::string& id, std::uint64_t base, std::string_view update, const signatures::SignedRanges& ranges,
    const Signer& sign) {
  const std::string changed = "The document changed since the page read it; nothing was signed.";
  auto known = known_.find(id);
  if (known == known_.end() || known->second.identity.size != static_cast<std::int64_t>(base))
    return std::unexpected(changed);
  const FileIdentity identity = known->second.identity;
  const int fd = ::open(known->second.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(changed);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || FileIdentity::of(st) != identity) {
    ::close(fd);
    return std::unexpected(changed);
  }
  bool unreadable = false;
  const signatures::ReadAt readAt = [fd, &unreadable](std::uint64_t offset, char* into, std::size_t count) -> long long {
    ssize_t n;
    do n = ::pread(fd, into, count, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    if (n <= 0) unreadable = true;
    return n;
  };
  // The save of the signed update follows the signature: the new file it puts in the document's place
  // is copied and flushed to disk meanwhile, beside the digest that reads the same file.
  std::jthread copying([this, file = known->second.file, identity] {
    replace_.prepareAppend(file, identity);
    StartupTiming::mark("sign: the new file copied and flushed");
  });
  // The bytes go to the signer's digest straight from the file, a piece at a time.
  auto signature = sign([&](const signatures::ContentWrite& write) {
    return signatures::feedSignedBytes(readAt, base, update, ranges, write);
  });
  StartupTiming::mark("sign: the ranges digested and signed");
  copying.join();
  struct stat after {};
  const bool same = !unreadable && ::fstat(fd, &after) == 0 && FileIdentity::of(after) == identity;
  ::close(fd);
  if (!same || !signature) replace_.dropPrepared();
  if (!same) return std::unexpected(changed);
  return signature;
}

}  // namespace quova
