/*
 * Turns the text of a save request's URL into decisions, without touching a file. The raw query is
 * cut out undecoded, then flags walks its items, action picks one write from those flags, and
 * effects lists what follows it. Signing and as-read requests are recognised by separate walks
 * over the same query. Nothing is kept between calls.
 */
#include "core/document/DocumentRequest.hpp"

#include "core/document/ResourceFiles.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// Calls `item(name, value)` for every "&"-separated item; a value is absent without "=".
template <typename F>
void forEachItem(std::string_view query, F item) {
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    // The last piece needs its own case: npos + 1 wraps to 0, which would give the same query
    // again without end.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    auto eq = piece.find('=');
    // Split first, decoded after, so an encoded "&" or "=" stays inside its item. Only the first
    // "=" divides: "mode=a=b" gives the value "a=b".
    std::string name = percentDecode(piece.substr(0, eq));
    std::optional<std::string> value;
    if (eq != std::string_view::npos) value = percentDecode(piece.substr(eq + 1));
    item(name, value);
  }
}

// A length in decimal digits; anything else is a length that no file has.
std::uint64_t lengthOf(const std::optional<std::string>& value) {
  constexpr std::uint64_t none = ~std::uint64_t{0};
  // 18 digits reach at most 10^18 - 1, which fits in 64 bits, so the sum below can neither
  // overflow nor equal `none`.
  if (!value || value->empty() || value->size() > 18) return none;
  std::uint64_t n = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return none;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// A "piece" item without "=" matches no literal and becomes Unknown; None is left to mean that no
// such item came.
SavePiece pieceOf(const std::optional<std::string>& value) {
  if (value == "first") return SavePiece::First;
  if (value == "next") return SavePiece::Next;
  if (value == "last") return SavePiece::Last;
  if (value == "drop") return SavePiece::Drop;
  return SavePiece::Unknown;
}

// Keeps a value that goes onto a diagnostic line on that one line.
std::string oneLine(std::string text) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and turn
  // into spaces.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}
}  // namespace

std::string DocumentRequest::tooLarge(std::uint64_t limit) {
  std::string size;
  // Names the largest unit that divides the limit exactly: 2^32 gives "4 GB", 3 * 2^29 gives "1536
  // MB", and 1000 gives "1000 bytes".
  if (limit >= (std::uint64_t{1} << 30) && limit % (std::uint64_t{1} << 30) == 0) size = std::to_string(limit >> 30) + " GB";
  else if (limit >= (1u << 20) && limit % (1u << 20) == 0) size = std::to_string(limit >> 20) + " MB";
  else size = std::to_string(limit) + " bytes";
  return "The page sent more than " + size + " to save; nothing was written.";
}

std::optional<std::string> DocumentRequest::rawQuery(std::string_view urlText) {
  // The fragment goes first, so a "?" behind "#" starts no query.
  auto hash = urlText.find('#');
  if (hash != std::string_view::npos) urlText = urlText.substr(0, hash);
  auto mark = urlText.find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  return std::string(urlText.substr(mark + 1));
}

std::string DocumentRequest::identifier(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return percentDecode(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

SaveFlags DocumentRequest::flags(std::optional<std::string_view> rawQuery) {
  SaveFlags f;
  if (!rawQuery) return f;
  // For mode, reason, base and piece the first accepted item wins. A malformed base is accepted
  // too, so "base=x&base=5" keeps the length that no file has. An empty reason is passed over, an
  // empty mode is kept.
  forEachItem(*rawQuery, [&](const std::string& name, const std::optional<std::string>& value) {
    if (name == "print") f.print = true;
    else if (name == "export") f.exportCopy = true;
    else if (name == "batch") f.batch = true;
    else if (name == "autosave") f.autosave = true;
    else if (name == "file") f.file = true;
    else if (name == "mode" && value && !f.mode) f.mode = *value;
    else if (name == "reason" && value && !value->empty() && !f.reason) f.reason = *value;
    else if (name == "base" && !f.base) f.base = lengthOf(value);
    else if (name == "asread" && value == "1") f.keepAsRead = true;
    else if (name == "piece" && f.piece == SavePiece::None) f.piece = pieceOf(value);
  });
  return f;
}

bool DocumentRequest::isSigning(std::optional<std::string_view> rawQuery) {
  bool signing = false;
  if (rawQuery)
    forEachItem(*rawQuery, [&](const std::string& name, const std::optional<std::string>& value) {
      if (name == "sign" && value == "1") signing = true;
    });
  return signing;
}

bool DocumentRequest::isAsRead(std::optional<std::string_view> rawQuery) {
  bool asRead = false;
  if (rawQuery)
    forEachItem(*rawQuery, [&](const std::string& name, const std::optional<std::string>& value) {
      if (name == "asread" && value == "1") asRead = true;
    });
  return asRead;
}

// The order of the tests is the precedence: "print&autosave" is a print. Batch falls through to
// Replace and matters only in effects; base and piece are not looked at here.
SaveAction DocumentRequest::action(const SaveFlags& f, bool hasBytes, bool isOutput) {
  if (!hasBytes) return SaveAction::NoBytes;
  if (f.print) return SaveAction::Print;
  if (f.exportCopy) return SaveAction::Export;
  if (f.file) return isOutput ? SaveAction::File : SaveAction::FileReplace;
  if (f.autosave) return SaveAction::Autosave;
  return SaveAction::Replace;
}

SaveEffects DocumentRequest::effects(SaveAction action, const SaveFlags& f) {
  SaveEffects e;
  switch (action) {
    case SaveAction::NoBytes: break;
    case SaveAction::Print:
      e.reportPrintCopy = true;
      e.logWrote = true;
      break;
    case SaveAction::Export:
    case SaveAction::File:
    case SaveAction::FileReplace: e.logWrote = true; break;
    case SaveAction::Autosave: e.reportAutosaved = true; break;
    case SaveAction::Replace:
      e.removeAutosaves = true;
      e.reportSaved = !f.batch;
      e.logWrote = true;
      break;
  }
  return e;
}

std::string DocumentRequest::wroteLine(std::size_t bytes, const fs::path& written,
                                      const std::optional<std::string>& mode,
                                      const std::optional<std::string>& reason) {
  std::string line = "[save] wrote " + std::to_string(bytes) + " bytes to " + oneLine(written.string());
  if (mode) line += " (" + oneLine(*mode) + ")";
  if (reason) line += ": " + oneLine(*reason);
  return line;
}

fs::path DocumentRequest::flattenedCopy(const fs::path& document) {
  fs::path copy = document;
  // Only the last extension goes: "plan.v2.pdf" becomes "plan.v2.flattened.pdf".
  copy.replace_extension("flattened.pdf");
  return copy;
}

std::optional<fs::path> DocumentRequest::printCopy(const fs::path& folder, const fs::path& document) {
  return inFolder(folder, "Quova print " + document.filename().string());
}

std::optional<fs::path> DocumentRequest::inFolder(const fs::path& folder, std::string_view name) {
  // An absolute `name` would replace `folder` in the join below, ".." would climb out of it, and a
  // NUL would end the path early in a system call.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  return folder / std::string(name);
}

}  // namespace quova
