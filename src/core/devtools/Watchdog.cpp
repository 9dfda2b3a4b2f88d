/*
 * Ends a hung run by writing one line to standard error and leaving with _exit. arm() looks up the
 * table row for a kind, applies the caller's overrides and picks one of two paths: a detached
 * sleeping thread, or a job handed to the caller's main-loop timer. Both end in fire(), unless a
 * main-loop job was given something to run instead.
 */
#include "core/devtools/Watchdog.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>

namespace quova::Watchdog {

namespace {

using enum Kind;
constexpr Queue kBackground = Queue::Background;
constexpr Queue kMain = Queue::MainLoop;

// A new Kind needs a row here and a larger array size, because entry() dereferences its search
// result directly. Row order is free, since the lookup goes by kind.
constexpr std::array<Entry, 20> kTable{{
    {App, "[app] hard timeout", 120, kBackground},
    {AxDump, "[axdump] timed out", 60, kBackground},
    {Corpus, "[corpus] hard timeout", 900, kBackground},
    {ModelDelta, "[modeldelta] hard timeout", 60, kBackground},
    {PageScript, "[pagejs] hard timeout", 90, kBackground},
    {Split, "[split] timed out", 90, kMain},
    {Overlay, "[overlay] timed out", 90, kMain},
    {Ocr, "[ocr] hard timeout", 140, kBackground},
    {Compact, "[compact] hard timeout", 90, kBackground},
    {Signatures, "[signatures] hard timeout", 90, kBackground},
    {Sign, "[sign] hard timeout", 90, kBackground},
    {DocTools, "[doctools] hard timeout", 600, kBackground},
    {Headers, "[headers] hard timeout", 120, kBackground},
    {Exchange, "[exchange] hard timeout", 120, kBackground},
    {History, "[history] hard timeout", 90, kBackground},
    {PageTools, "[pagetools] hard timeout", 180, kBackground},
    {Redact, "[redact] hard timeout", 90, kBackground},
    {Search, "[search] hard timeout", 240, kBackground},
    {CompareSets, "[comparesets] hard timeout", 600, kBackground},
    {Bench, "[bench] timed out", 60, kMain},
}};

// One write, so that the line is never torn by other output; nothing to do if it fails.
void writeLine(std::string_view line) {
  // The line and its feed are joined first so that a single write carries both.
  std::string text(line);
  text.push_back('\n');
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

std::span<const Entry> table() { return kTable; }

const Entry& entry(Kind kind) {
  return *std::find_if(kTable.begin(), kTable.end(), [kind](const Entry& s) { return s.kind == kind; });
}

int benchSeconds(bool full) { return full ? 300 : entry(Bench).seconds; }

void fire(std::string_view line, int status) {
  writeLine(line);
  _exit(status);
}

void armBackground(std::string_view line, double seconds, int status) {
  // The text is copied into the thread because the caller's view may be gone when the sleep ends.
  std::thread([text = std::string(line), seconds, status] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    fire(text, status);
  }).detach();
}

void arm(Kind kind, const MainLoopTimer& mainLoop, Arming arming) {
  const Entry& s = entry(kind);
  // Any given value wins, 0 included; without one, Ocr waits its 140 seconds.
  const int seconds = arming.seconds.value_or(s.seconds);
  // This path does not use arming.instead: the process ends with the default status 2.
  if (s.queue == Queue::Background || !mainLoop) return armBackground(s.line, seconds);
  // Capturing the view is enough here, as table lines are string literals that live as long as the
  // program.
  mainLoop(seconds, [line = s.line, instead = std::move(arming.instead)] {
    // fire() does not return, so the two calls below run only when a replacement is set.
    if (!instead) fire(line, 2);
    writeLine(line);
    instead();
  });
}

}  // namespace quova::Watchdog
