// The strip capture aid's steps, read from an environment variable: whatever the text, every step keeps
// its piece, and a direction is only ever one step either way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/navigation/StripCaptureSteps.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& step : StripCaptureSteps::parse(text)) {
    if (step.piece.empty() || step.piece.find(',') != std::string::npos) __builtin_trap();
    if (step.direction < -1 || step.direction > 1) __builtin_trap();
    (void)StripCaptureSteps::thumbsLine(step.piece, step.number, step.number, step.piece, step.number);
  }
  return 0;
}
