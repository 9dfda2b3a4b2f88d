#pragma once
// The start-up breakdown for the benchmarks: with the developer variable QUOVA_TIMING set, each moment
// of the start-up is printed on standard error as "[timing] <ms> ms <moment>", the milliseconds counted
// from the start of the process (as the benchmarks count them). Without it nothing is printed. Any
// thread.
#include <string_view>

namespace quova::StartupTiming {

bool enabled();
// Prints the moment with the time now.
void mark(std::string_view moment);
// Prints a moment stamped elsewhere (the web process), given in milliseconds since the Unix epoch.
void markAt(double epochMs, std::string_view moment);

}  // namespace quova::StartupTiming
