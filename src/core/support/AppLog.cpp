/*
 * Holds recent log entries for the whole process behind one mutex. An error line goes to standard
 * error first and then to record, which shortens the message, appends it and prunes under the
 * lock. Reading takes the same lock, filters by age once more and formats each entry.
 */
#include "core/support/AppLog.hpp"

#include <unistd.h>

#include <deque>
#include <mutex>

#include "core/support/BugReport.hpp"

namespace quova::AppLog {

namespace {

struct AppLogRing {
  std::mutex lock;
  std::deque<Entry> entries;
};

AppLogRing& appLogRing() {
  // Never destroyed: GLib may still log from its threads while the process ends.
  static auto* ring = new AppLogRing;
  return *ring;
}

// Removes from the front only, so an entry stamped out of order can outlive the window here; lines
// therefore checks each entry's age again.
void appLogPrune(std::deque<Entry>& entries, Clock::time_point now) {
  while (!entries.empty() && entries.front().at < now - kWindow) entries.pop_front();
  while (entries.size() > kKept) entries.pop_front();
}

}  // namespace

void record(Entry entry) {
  entry.message = BugReport::prefix(entry.message, kMessageLength);
  auto& ring = appLogRing();
  std::lock_guard guard(ring.lock);
  const auto at = entry.at;
  ring.entries.push_back(std::move(entry));
  appLogPrune(ring.entries, at);
}

void error(std::string_view tag, std::string_view message) {
  std::string line = "[" + std::string(tag) + "] " + std::string(message) + "\n";
  // A write may take only part of the line, so the loop resumes at done; a failed write ends it,
  // and the entry is still recorded.
  for (std::size_t done = 0; done < line.size();) {
    auto n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  line.pop_back();
  record({Clock::now(), "error", "quova", std::move(line)});
}

std::vector<std::string> lines(Clock::time_point now) {
  auto& ring = appLogRing();
  std::lock_guard guard(ring.lock);
  std::vector<std::string> out;
  for (const auto& e : ring.entries) {
    if (e.at < now - kWindow) continue;
    out.push_back(BugReport::isoTime(e.at) + " " + e.level + " " + e.domain + ": " +
                  BugReport::prefix(e.message, kMessageLength));
  }
  if (out.size() > kKept) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kKept));
  return out;
}

void clear() {
  auto& ring = appLogRing();
  std::lock_guard guard(ring.lock);
  ring.entries.clear();
}

}  // namespace quova::AppLog
