/*
 * Decodes the picture in a thumbnail message and computes the numbers used to request, cache and
 * place thumbnails. data cuts the payload out of the data URL and hands it to base64, which gives
 * either the whole picture or nothing. The oversampling and the cache budget each come as a pair:
 * one overload takes the setting as text and holds the rules, the other reads the environment and
 * calls it.
 */
#include "core/navigation/SheetThumbnail.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/document/ModelDeltas.hpp"

namespace quova::SheetThumbnail {

namespace {
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // Padding lands here too, so an "=" anywhere but in the last two places of the text makes base64
  // fail.
  return -1;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
  // Empty text passes this test and gives an empty vector, which is not the same as no result.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad) return std::nullopt;  // a character after padding
      v[k] = sextet(c);
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values form 24 bits, and each "=" drops one byte from the end. "QQ==" gives 16,
    // 16, 0, 0, so n is 0x410000 and the single byte 0x41 is kept.
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> data(const Json& message) {
  auto url = json::str(message, "dataUrl");
  if (!url) return std::nullopt;
  const auto comma = url->find(',');
  if (comma == std::string::npos) return std::nullopt;
  return base64(std::string_view(*url).substr(comma + 1));
}

double ratio(const Json& message) {
  auto dpr = json::num(message, "dpr");
  return dpr && std::isfinite(*dpr) && *dpr > 0 ? *dpr : 1.0;
}

int oversample(double scale, const char* env) {
  if (env && *env) {
    // The cap is applied in 64 bits, before the cast to int.
    if (auto v = decimalInteger(env); v && *v > 0) return static_cast<int>(std::min<std::int64_t>(*v, 8));
  }
  return scale >= 2 ? 3 : 4;
}

int oversample(double scale) { return oversample(scale, std::getenv("QUOVA_THUMB_OVERSAMPLE")); }

std::int64_t budgetMB(const char* env) {
  if (!env || !*env) return 160;
  auto v = decimalInteger(env);
  // Unlike the oversampling, 0 is accepted here as a setting.
  if (!v || *v < 0) return 160;
  return std::min<std::int64_t>(*v, 65536);
}

std::int64_t budgetMB() {
  static const std::int64_t value = budgetMB(std::getenv("QUOVA_THUMB_BUDGET_MB"));
  return value;
}

ThumbRect fit(ThumbSize content, ThumbRect in, bool upscale, double scale) {
  // Written as a negated comparison so that NaN is caught along with zero and negative sizes; the
  // divisions below need positive sizes.
  if (!(content.width > 0) || !(content.height > 0)) return in;
  // The smaller ratio makes both sides fit. Content of 200 × 100 in a 100 × 100 well at the origin
  // gives 0.5, hence 100 × 50 at y 25.
  double s = std::min(in.width / content.width, in.height / content.height);
  if (!upscale) s = std::min(s, 1.0);
  const double w = content.width * s, h = content.height * s;
  const double x = in.x + in.width / 2 - w / 2, y = in.y + in.height / 2 - h / 2;
  if (!(scale > 0)) scale = 1;
  // Rounds in device pixels and converts back to points: at scale 2, 10.3 becomes 20.6, then 21,
  // then 10.5.
  auto px = [scale](double v) { return static_cast<double>(whole(v * scale)) / scale; };
  return {px(x), px(y), px(w), px(h)};
}

}  // namespace quova::SheetThumbnail
