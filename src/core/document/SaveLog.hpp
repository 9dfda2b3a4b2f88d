#pragma once
// The save log beside each document: ".quova/<file>.log.jsonl", one compact JSON object per save,
// only ever appended. Each line names the time, the author, this computer's sync client, the file and
// the saved markups (every record whose "type" is not "unknown", without its "measureText"); with the
// engine's mode of the save ("save") and, for a save that wrote the file whole, why ("reason").
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

struct SaveLog {
  // Who saved, and when.
  struct Stamp {
    std::string by;      // the author name
    std::string client;  // this computer's sync client identifier
    std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
  };

  static std::filesystem::path path(const std::filesystem::path& file);

  // The line (without its line feed) for a save of `file` whose model is `modelText`; nothing when the
  // model is not a JSON object or the line cannot be written as JSON.
  static std::optional<std::string> line(const std::filesystem::path& file, std::string_view modelText,
                                         const std::optional<std::string>& mode, const Stamp& stamp,
                                         const std::optional<std::string>& reason = std::nullopt);

  // Appends the line for this save to the file's log, making the hidden folder when needed. Never
  // reports failure: an unreadable model or an unwritable folder leaves the log as it was.
  static void write(const std::filesystem::path& file, std::string_view modelText,
                    const std::optional<std::string>& mode, const Stamp& stamp,
                    const std::optional<std::string>& reason = std::nullopt);

  // The last `count` lines of the file's log, oldest first, for a bug report: every text in them that
  // is a file path or file URL is cut down to its last component. Lines that are not JSON are skipped.
  static std::vector<std::string> recentLines(const std::filesystem::path& file, std::size_t count);

  // "2026-12-12T21:03:44Z"
  static std::string isoUtc(std::chrono::system_clock::time_point at);
};

}  // namespace quova
