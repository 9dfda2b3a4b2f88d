// The engine's picture of a sheet for picking points: whatever the text, a picture comes only with
// bytes and no failure text, otherwise with the failure text; a transform read is six finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/compare/OverlayPoints.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto answer = OverlayPoints::sourceImage(Json(text), std::nullopt);
  if (answer.png.has_value() == !answer.failure.empty()) std::abort();
  if (answer.png && answer.png->empty()) std::abort();
  if (answer.transform)
    for (double v : *answer.transform)
      if (!std::isfinite(v)) std::abort();
  return 0;
}
