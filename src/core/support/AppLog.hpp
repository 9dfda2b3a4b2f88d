#pragma once
// This run's error and warning lines, kept in memory for a bug report's diagnostics. Linux keeps no log
// of one process for us, so the application keeps its own: our "[tag]" error lines, written through
// `AppLog::error`, and GLib's criticals and warnings, handed in by the log writer the application
// installs at start. The ring holds the entries of the last hour, at most `kKept` of them, each message
// cut at `kMessageLength` characters.
//
// Every function may be called from any thread; the ring is guarded by a lock of its own.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quova::AppLog {

using Clock = std::chrono::system_clock;

inline constexpr std::size_t kKept = 100;
inline constexpr std::size_t kMessageLength = 400;
inline constexpr std::chrono::seconds kWindow{3600};

struct Entry {
  Clock::time_point at;
  std::string level;   // "error", "critical" or "warning"
  std::string domain;  // who wrote it: "quova" for our own lines, else the GLib log domain
  std::string message;
};

// Keeps an entry, dropping those older than the window before `at` and the oldest beyond kKept.
void record(Entry entry);

// Writes "[tag] message" and a line feed to standard error in one write, and keeps it as an error line.
void error(std::string_view tag, std::string_view message);

// The lines of the entries of the window before `now`, oldest first: the time in ISO 8601 (UTC), a
// space, the level, a space, the domain, ": " and the message's first kMessageLength characters.
std::vector<std::string> lines(Clock::time_point now = Clock::now());

// Forgets every entry (tests).
void clear();

}  // namespace quova::AppLog
