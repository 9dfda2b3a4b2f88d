#pragma once
// The sheet thumbnails the engine sends as "thumbnail" messages ({index, dataUrl, dpr}): the picture's
// bytes taken strictly out of the data URL, the picture's size in points, the oversampling the requests
// ask for, the budget of the strip's cache, and the aspect fit that places a thumbnail in its well.
// Stateless functions; any thread.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

struct ThumbSize {
  double width = 0;
  double height = 0;
  bool operator==(const ThumbSize&) const = default;
};

struct ThumbRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const ThumbRect&) const = default;
};

namespace SheetThumbnail {

// Standard Base64 (RFC 4648, padded): any character outside the alphabet, line breaks and blanks
// included, or a wrong length or padding, gives nothing.
std::optional<std::vector<std::uint8_t>> base64(std::string_view text);

// The picture's bytes: everything after the first comma of "dataUrl", as strict Base64.
std::optional<std::vector<std::uint8_t>> data(const Json& message);

// The device-pixel ratio the picture was rendered at: "dpr" when positive and finite, else 1.
double ratio(const Json& message);

// The oversampling of thumbnail requests for a window's backing scale: QUOVA_THUMB_OVERSAMPLE (given
// as `env`, absent when unset) when it is a positive decimal integer, at most 8; else 3 at a scale of 2
// or more and 4 below.
int oversample(double scale, const char* env);
// The same, read from the environment.
int oversample(double scale);

// The strip cache's budget in megabytes: QUOVA_THUMB_BUDGET_MB (`env`) when it is a decimal integer,
// at most 65,536; a negative value, or none, gives 160.
std::int64_t budgetMB(const char* env);
// Read once per process from the environment.
std::int64_t budgetMB();

// The rectangle in which to draw content of `content`'s size inside `in`: aspect-fitted (never
// enlarged unless `upscale`), centred, and aligned to the device pixels of `scale`.
ThumbRect fit(ThumbSize content, ThumbRect in, bool upscale, double scale);

// A value taken to the nearest integer, halves away from zero.
inline long long whole(double v) { return static_cast<long long>(v < 0 ? -static_cast<long long>(-v + 0.5) : v + 0.5); }

}  // namespace SheetThumbnail
}  // namespace quova
