/*
 * Reads a steady clock for timing spans and formats records as tagged benchmark lines.
 */
#include "core/devtools/BenchLine.hpp"

#include <chrono>
#include <cmath>

namespace quova::BenchLine {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Seconds become milliseconds with one decimal: 0.01234 s rounds to 123 tenths, giving 12.3.
double ms(double start, double end) { return std::round((end - start) * 10000.0) / 10.0; }

std::string line(std::string_view what, Json record) {
  if (!record.is_object()) record = Json::object();
  record["what"] = std::string(what);
  return "[benchnative] " + json::containerText(record) + "\n";
}

}  // namespace quova::BenchLine
