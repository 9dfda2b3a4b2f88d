#pragma once
// What a "quova-doc" request asks for, decided without the web view: the flags of a PUT's query,
// which write they choose and what follows a successful one, the sentences of refused requests, and
// the names of the files a save writes besides the document.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

// Which piece of an output written in pieces a PUT carries ("piece=first", "next", "last" or "drop"):
// the first starts the output anew (an earlier one not ended is dropped), each next one follows it, the
// last ends it and puts it in place, and "drop" removes what was sent. Any other value is Unknown.
enum class SavePiece { None, First, Next, Last, Drop, Unknown };

// The query items of a PUT that choose its target; each counts when an item of that name is present,
// whatever its value.
struct SaveFlags {
  bool print = false;
  bool exportCopy = false;  // "export"
  bool batch = false;
  bool autosave = false;
  bool file = false;
  std::optional<std::string> mode;    // the value of "mode", for the log line
  std::optional<std::string> reason;  // the value of "reason": why the engine wrote the file whole
  // "base": the body follows the first this many bytes of the document (an appended save). A value
  // that is no length counts as one that no file has.
  std::optional<std::uint64_t> base;
  // "asread=1" on an appended save: the page holds only the update, not the file it follows, and reads
  // the file again as written ("asread=1" reads) when it needs it.
  bool keepAsRead = false;
  SavePiece piece = SavePiece::None;
};

// What a PUT writes, the first that applies:
enum class SaveAction {
  NoBytes,      // an empty body: refused
  Print,        // the print copy, atomically
  Export,       // the export target, atomically
  File,         // an output file, atomically
  FileReplace,  // "file" for a document that is not an output: through the safe replace
  Autosave,     // the autosave store
  Replace,      // the safe replace of the document (also for "batch")
};

// What follows a successful write.
struct SaveEffects {
  bool removeAutosaves = false;  // of the URL written and of the registered file
  bool reportSaved = false;      // onSaved(URL written)
  bool reportAutosaved = false;  // onAutosaved(URL written, no message)
  bool reportPrintCopy = false;  // onPrintCopy(print URL)
  bool logWrote = false;         // "[save] wrote N bytes to …"
};

struct DocumentRequest {
  static constexpr std::string_view noBytes = "The page sent no bytes to save.";
  // Pieces are taken only for an output or a print copy, and only after a first.
  static constexpr std::string_view piecesOfOutputs = "Only an output or a print copy can be written in pieces.";
  static constexpr std::string_view noFirstPiece = "The output's first piece did not come; nothing was written.";
  static constexpr std::string_view unknownPiece = "The piece is none of first, next, last or drop; nothing was written.";
  // A signing request while no signer is installed: digital signing is not part of this build yet.
  static constexpr std::string_view noSigner = "No certificate was chosen for this signature.";
  static constexpr std::string_view nothingToSign = "The page sent nothing to sign.";
  // The answer (412) to a read of the file as read, once it was written since.
  static constexpr std::string_view changedSinceRead = "The file was changed since it was read.";
  // The answer to a body longer than `limit` bytes: "The page sent more than 4 GB to save; nothing was
  // written."
  static std::string tooLarge(std::uint64_t limit);

  // The raw query of a URL text: after the first "?", up to a "#"; absent without "?".
  static std::optional<std::string> rawQuery(std::string_view urlText);
  // The identifier of a request: the last component of the URL's path.
  static std::string identifier(std::string_view path);

  static SaveFlags flags(std::optional<std::string_view> rawQuery);
  // A signing request carries the query item "sign" with the value "1".
  static bool isSigning(std::optional<std::string_view> rawQuery);
  // A read of the file as the engine last read it whole carries the query item "asread" with the value
  // "1": it is answered from that file only while it is unchanged, else refused (412).
  static bool isAsRead(std::optional<std::string_view> rawQuery);

  static SaveAction action(const SaveFlags& flags, bool hasBytes, bool isOutput);
  static SaveEffects effects(SaveAction action, const SaveFlags& flags);

  // "[save] wrote N bytes to <path>" with " (<mode>)" when the query named a mode, and ": <reason>"
  // when it gave one (a rewrite's).
  static std::string wroteLine(std::size_t bytes, const std::filesystem::path& written,
                               const std::optional<std::string>& mode,
                               const std::optional<std::string>& reason = std::nullopt);

  // The default export file: the document with its extension replaced by "flattened.pdf".
  static std::filesystem::path flattenedCopy(const std::filesystem::path& document);
  // The print copy of a document in `folder`: "Quova print " + the document's name.
  static std::optional<std::filesystem::path> printCopy(const std::filesystem::path& folder,
                                                        const std::filesystem::path& document);
  // `folder/name` when `name` is one plain file name, so the file stays in the folder; else nothing.
  static std::optional<std::filesystem::path> inFolder(const std::filesystem::path& folder, std::string_view name);
};

}  // namespace quova
