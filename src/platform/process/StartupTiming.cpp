#include "platform/process/StartupTiming.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace quova::StartupTiming {

namespace {

double millisecondsOf(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's start in milliseconds since the epoch: its start in clock ticks after boot (the 22nd
// field of /proc/self/stat), carried over to the wall clock.
double startEpochMs() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');
  double sinceBoot = -1;
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields after the name start with the 3rd (state); the start time is the 22nd.
    for (int i = 3; i <= 22 && fields >> field; ++i)
      if (i == 22) sinceBoot = std::strtod(field.c_str(), nullptr) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  double now = millisecondsOf(CLOCK_REALTIME);
  if (sinceBoot < 0) return now;
  return now - (millisecondsOf(CLOCK_BOOTTIME) - sinceBoot);
}

double start() {
  static const double at = startEpochMs();
  return at;
}

void print(double epochMs, std::string_view moment) {
  std::fprintf(stderr, "[timing] %.0f ms %.*s\n", epochMs - start(), static_cast<int>(moment.size()), moment.data());
}

}  // namespace

bool enabled() {
  static const bool on = std::getenv("QUOVA_TIMING") != nullptr;
  return on;
}

void mark(std::string_view moment) {
  if (enabled()) print(millisecondsOf(CLOCK_REALTIME), moment);
}

void markAt(double epochMs, std::string_view moment) {
  if (enabled()) print(epochMs, moment);
}

}  // namespace quova::StartupTiming
