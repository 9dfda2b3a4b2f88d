#pragma once
// The text index a set search keeps beside each drawing: ".quova/text-index/<file>.json", stamped with
// the drawing's modification time and size so that it is used only while the drawing is unchanged.
// The file's text, its stamp read back from the first 400 bytes, the "searchIndex" messages the engine
// posts, and reading and writing the file through the hidden folder. No state; usable from any thread.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/sets/SetOps.hpp"

namespace quova::TextIndex {

inline constexpr const char* kFolder = "text-index";
// How much of an index file is read to find its stamp.
inline constexpr std::size_t kHeadBytes = 400;

// "%.3f:%d" of the modification time and size: 12.250:480.
std::string stampText(const FileStamp& stamp);
// "%.3f" of a time in seconds: the time of an OCR sidecar.
std::string secondsText(double seconds);

// "A-101.pdf.json" for A-101.pdf.
std::string fileName(const std::filesystem::path& drawing);
// <drawing's folder>/.quova/text-index/<drawing's name>.json
std::filesystem::path path(const std::filesystem::path& drawing);

// The drawing's file name as a JSON string literal, a slash written "\/"; "\"\"" when it is not UTF-8.
std::string nameLiteral(std::string_view name);

// The whole text of an index file, with no white space between members and no final line break:
// {"stamp":…,"format":"quova-text-index","version":1,"file":…,"mtime":…,"size":…,"written":…,"index":…}
// `index` is spliced in as the engine sent it; mtime and size are the first and last pieces of the
// stamp split at ":", "0" when there is none.
std::string fileText(std::string_view drawingName, std::string_view stamp, std::string_view written,
                     std::string_view index);

// The stamp stored in the first bytes of an index file: none when those bytes are not UTF-8 (a head
// cut inside a character included) or hold no "stamp":"<seconds>:<size>".
std::optional<std::string> storedStamp(std::string_view head);

// The whole index file of `drawing` when its stored stamp is `stamp`; none otherwise, and when the
// file, the hidden folder or the index folder cannot be read.
std::optional<std::string> read(const std::filesystem::path& drawing, std::string_view stamp);
// Writes the index file of `drawing` in one step (a temporary file renamed over it), making the
// hidden folder and the index folder when missing. False when nothing was written.
bool write(const std::filesystem::path& drawing, std::string_view stamp, std::string_view index,
           std::string_view written);

// A "searchIndex" message the engine posted: the file key, the stamp it came with and the index text.
struct IndexMessage {
  std::string key;
  std::string stamp;
  std::string index;
};
// The message when "key", "stamp" and "index" are strings, the key is one the running search sent
// (`sent`: key to the stamp sent with it), the stamp is the one sent for it, and the index is JSON;
// none otherwise, so that nothing is written for it.
std::optional<IndexMessage> acceptMessage(const Json& message, const std::map<std::string, std::string>& sent);

}  // namespace quova::TextIndex
