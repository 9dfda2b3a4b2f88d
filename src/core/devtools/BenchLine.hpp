#pragma once
// The bench's figures and lines: durations in milliseconds to a tenth, read from a steady clock, and
// the line "[benchnative] " + the record with "what" naming it, as compact JSON.
//
// Pure functions apart from the clock; any thread.
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::BenchLine {

// Seconds on a steady clock.
double now();
// The milliseconds from `start` to `end` (seconds), to a tenth, halves away from zero.
double ms(double start, double end);
// The milliseconds since `start`.
inline double ms(double start) { return ms(start, now()); }
// One line, with its line feed; "what" replaces any "what" the record holds.
std::string line(std::string_view what, Json record);

}  // namespace quova::BenchLine
