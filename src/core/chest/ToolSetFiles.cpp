/*
 * Turns chosen files into decoded texts, one file after another. The first bytes of a file decide
 * its path: a plain file is read again in full, while an archive is listed, filtered to its .btx
 * entries and expanded entry by entry. Both paths end in the same lambda, which keeps the running
 * byte total and decodes. A file or entry that fails adds a note and the loop goes on; a refused
 * progress call or a passed total ends the whole reading.
 */
#include "core/chest/ToolSetFiles.hpp"

#include <fstream>

#include "core/foundation/Utf8.hpp"

namespace quova::ToolSetFiles {

namespace fs = std::filesystem;

namespace {

// The first `limit` + 1 bytes at most, so that a longer file shows as longer; none when unreadable.
std::optional<std::string> readHead(const fs::path& file, std::size_t limit) {
  std::error_code ec;
  // The error_code overload keeps the check from throwing. Directories are turned away first
  // because some platforms let a stream open one.
  if (fs::is_directory(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= limit) {
    // Asks for no more than what is missing up to limit + 1, so a huge file costs at most one byte
    // beyond the limit.
    in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, limit + 1 - bytes.size())));
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // The end of the file has to be tested first: a short last read sets the fail bit too, and
    // would otherwise pass for an error.
    if (in.eof()) return bytes;
    if (!in) return std::nullopt;
  }
  return bytes;
}

std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

}  // namespace

ToolSetTexts read(const std::vector<fs::path>& files, ArchiveReader& archives, const Progress& progress,
                  std::size_t totalLimit) {
  ToolSetTexts out;
  std::size_t total = 0;
  // Takes one text in; false once the import holds more than its limit, which ends the reading.
  auto take = [&](std::string name, std::string_view bytes) {
    // Counts the bytes as read, before decoding. The text that passes the limit is not stored, and
    // those stored earlier are dropped with it.
    total += bytes.size();
    if (total > totalLimit) {
      out = ToolSetTexts{{}, {std::string(kTooLarge)}, true};
      return false;
    }
    out.texts.push_back({std::move(name), ToolSetImport::decodeText(bytes)});
    return true;
  };
  const double count = files.empty() ? 1.0 : static_cast<double>(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    const std::string fileName = file.filename().string();
    if (progress && !progress("Reading " + quoted(fileName) + "\u2026", static_cast<double>(i) / count)) return out;

    // A limit of 3 yields up to 4 bytes, the length of the signature isZip compares.
    auto head = readHead(file, 3);
    if (!head) {
      out.notes.push_back("Couldn't read " + fileName + ".");
      continue;
    }
    if (!ToolSetImport::isZip(*head)) {
      auto bytes = readHead(file, kMaxTextBytes);
      // A size above the limit means the file was longer than allowed, as readHead stops one byte
      // past it.
      if (!bytes || bytes->size() > kMaxTextBytes) {
        out.notes.push_back("Couldn't read " + fileName + ".");
        continue;
      }
      if (!take(fileName, *bytes)) return out;
      continue;
    }

    std::vector<std::string> entries;
    if (auto listing = archives.list(file))
      for (auto& name : ToolSetImport::fileEntries(*listing))
        if (ToolSetImport::isToolSetEntry(name)) entries.push_back(std::move(name));
    if (entries.empty()) {
      out.notes.push_back(fileName + " holds no .btx file.");
      continue;
    }
    if (entries.size() > kMaxEntries) {
      out.notes.push_back(fileName + " holds more than " + std::to_string(kMaxEntries) +
                          " .btx files; only the first " + std::to_string(kMaxEntries) + " were read.");
      entries.resize(kMaxEntries);
    }
    for (std::size_t e = 0; e < entries.size(); ++e) {
      // For display and notes only; the archive is asked for the entry by its unaltered name.
      const std::string shown = utf8::lossy(entries[e]);
      // Each file has an equal share, divided among its entries. With 2 files, the third of 4
      // entries in the second reports (1 + 2/4) / 2 = 0.75.
      double done = (static_cast<double>(i) + static_cast<double>(e) / static_cast<double>(entries.size())) / count;
      if (progress && !progress("Expanding " + quoted(shown) + "\u2026", done)) return out;
      std::optional<std::string> bytes;
      // A refused name is not passed to the archive reader and ends in the same note as a failed
      // expansion.
      if (ToolSetImport::isSafeEntryName(entries[e])) bytes = archives.extract(file, entries[e]);
      if (!bytes || bytes->size() > kMaxTextBytes) {
        out.notes.push_back("Couldn't expand " + shown + ".");
        continue;
      }
      if (!take(shown, *bytes)) return out;
    }
  }
  // Reached when the reading ran to its end; its answer is ignored as there is nothing left to
  // stop.
  if (progress) progress("", 1.0);
  return out;
}

}  // namespace quova::ToolSetFiles
