#pragma once
// The watchdogs of the developer runs: one-shot jobs that end a run that hangs. Each is armed once
// when its run starts and never cancelled; when it fires it writes its line to standard error and
// ends the process with status 2. A background watchdog is a thread of its own, so it fires even
// while the main thread is blocked; it does one write(2) and calls _exit(2), never exit(), which would
// run the static destructors while GTK and WebKit threads still run. A main-loop watchdog fires only
// while the main loop turns, between other main-loop work.
//
// Any thread may arm a watchdog; the fired job touches no shared state.
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace quova::Watchdog {

enum class Queue { Background, MainLoop };

enum class Kind {
  App,         // the launch, for the hard-timeout flags
  AxDump,
  Corpus,
  ModelDelta,
  PageScript,
  Split,
  Overlay,
  Ocr,
  Compact,
  Signatures,
  Sign,
  DocTools,
  Headers,
  Exchange,
  History,
  PageTools,
  Redact,
  Search,
  CompareSets,
  Bench,       // the unattended window's timer; it ends the application normally
};

struct Entry {
  Kind kind;
  std::string_view line;
  int seconds;
  Queue queue;
};

// Every watchdog, in one table: its line, its delay and where it runs.
std::span<const Entry> table();
const Entry& entry(Kind kind);
// The bench timer waits longer in the bench's full mode.
int benchSeconds(bool full);

// Schedules `fire` on the main loop after `seconds`.
using MainLoopTimer = std::function<void(int seconds, std::function<void()> fire)>;

struct Arming {
  std::optional<int> seconds;     // replaces the table's delay
  std::function<void()> instead;  // a main-loop watchdog runs this after its line instead of exiting
};

// Arms a watchdog of the table. A main-loop watchdog without a timer runs in the background.
void arm(Kind kind, const MainLoopTimer& mainLoop, Arming arming = {});

// A background watchdog of any line: after `seconds`, one write(2) of the line and a line feed to
// standard error, then _exit(status).
void armBackground(std::string_view line, double seconds, int status = 2);

// Writes the line and a line feed in one write(2) and ends the process with _exit(status).
[[noreturn]] void fire(std::string_view line, int status);

}  // namespace quova::Watchdog
