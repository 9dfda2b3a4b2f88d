#pragma once
// The Tool Chest file: a whole tool chest (every saved tool of every set) in one JSON file that goes
// from one user or computer to another. The file is an object of four members, "exported" (the moment
// of writing, UTC, whole seconds, "…Z"), "format" ("quova-tools"), "tools" (the tool entries, each
// carried member for member) and "version" (1), written pretty-printed with the keys of every object
// in ascending order, as UTF-8 with no byte-order mark and no line break at the end.
//
// The reader is strict about the frame and looks no further: the top level must be an object whose
// "format" is exactly "quova-tools" and whose "tools" is an array of objects; "version", "exported"
// and any other member are ignored, and the entries are handed back as they stand. Nothing here
// throws or keeps state; any thread.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

struct ToolChestError {
  enum class Kind {
    Unreadable,    // the file could not be read (missing, a folder, no permission)
    TooLarge,      // larger than kMaxBytes: refused before it was read
    NotJson,       // the text is not JSON (an object or an array)
    NotToolChest,  // JSON, but not a Tool Chest file
    Unwritable,    // the file could not be written; a previous file there is left as it was
    Unencodable,   // an entry holds text that has no JSON form; nothing was written
  };
  Kind kind;
  // A sentence for the user that names the file.
  std::string message;
};

namespace ToolChestFile {

inline constexpr std::string_view format = "quova-tools";
// Larger files are refused unread: no tool chest comes near this.
inline constexpr std::uintmax_t kMaxBytes = std::uintmax_t{64} << 20;

// The file's text for these entries, exported at `at`; fails only for an entry that has no JSON form
// (text that is not UTF-8). `fileName` names the file in the sentence.
std::expected<std::string, ToolChestError> encode(const std::vector<Json>& tools, std::chrono::system_clock::time_point at,
                                                  std::string_view fileName);
// The entries of a file's text; `fileName` (the file's name with its extension) names it in the error.
std::expected<std::vector<Json>, ToolChestError> decode(std::string_view text, std::string_view fileName);

// Writes the entries to `file` in one step (a temporary file renamed over it), exported now.
std::expected<void, ToolChestError> write(const std::vector<Json>& tools, const std::filesystem::path& file);
// Reads the entries of `file`; the file is not changed.
std::expected<std::vector<Json>, ToolChestError> read(const std::filesystem::path& file);

}  // namespace ToolChestFile
}  // namespace quova
