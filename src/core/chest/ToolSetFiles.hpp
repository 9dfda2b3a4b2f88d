#pragma once
// Reading the files chosen for a tool-set import: plain tool-set files are decoded whole, zip
// archives (recognised by their signature, whatever the extension) give their ".btx" entries. What
// cannot be read becomes a note for the user; nothing here throws.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chest/ToolSetImport.hpp"

namespace quova {

// Lists and expands zip archives.
class ArchiveReader {
 public:
  virtual ~ArchiveReader() = default;
  // One entry name per line, as the archive holds them; none when the archive cannot be listed.
  virtual std::optional<std::string> list(const std::filesystem::path& archive) = 0;
  // The bytes of exactly the entry of that name; none when it cannot be expanded.
  virtual std::optional<std::string> extract(const std::filesystem::path& archive, const std::string& entry) = 0;
};

struct ToolSetTexts {
  std::vector<PendingText> texts;
  std::vector<std::string> notes;
  // Reading stopped because the texts together passed the import's limit; nothing is to be imported.
  bool tooLarge = false;
};

namespace ToolSetFiles {

// A plain file larger than this is not read; archive entries are held to the same size by the reader.
inline constexpr std::size_t kMaxTextBytes = 32u << 20;
// At most this many tool-set entries are expanded from one archive.
inline constexpr std::size_t kMaxEntries = 500;
// The texts of one import together: past this, reading stops and nothing is imported.
inline constexpr std::size_t kMaxTotalBytes = 256u << 20;
// What an import stopped for being too large says.
inline constexpr std::string_view kTooLarge = "The tool set is too large to import.";

// Told before each file and each archive entry: what is being read and the part of the work done
// (0 to 1). Answers false to stop reading.
using Progress = std::function<bool(const std::string& what, double done)>;

// The texts of the files, in order, and the notes of what could not be read. Stopped early, it
// answers what was read until then. Once the texts together pass `totalLimit` bytes it stops with no
// texts, the note kTooLarge and `tooLarge` set.
ToolSetTexts read(const std::vector<std::filesystem::path>& files, ArchiveReader& archives,
                  const Progress& progress = {}, std::size_t totalLimit = kMaxTotalBytes);

}  // namespace ToolSetFiles
}  // namespace quova
