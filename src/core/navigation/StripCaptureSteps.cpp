/*
 * Parses the comma-separated steps of the capture aid and formats the lines printed after them.
 * parse splits the value and passes each piece to stripStep, which sets the kind and its number or
 * direction. Pieces are not trimmed, and one that is not understood stays in the list as `other`,
 * so it still takes up a position and with it a delay.
 */
#include "core/navigation/StripCaptureSteps.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>


namespace quova::StripCaptureSteps {

namespace {

std::optional<double> stripNumber(std::string_view text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it cannot use, so the whole text counts as a number
  // only if `ptr` reached the end. It also reads "inf" and "nan", which isfinite turns away.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> stripInteger(std::string_view text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

bool stripStartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Converting NaN or an infinity to an integer is undefined in C++, so these become 0.
long long stripWhole(double v) { return std::isfinite(v) ? static_cast<long long>(v) : 0; }

Step stripStep(std::string piece) {
  Step s;
  s.piece = piece;
  // A view into `s.piece`, which must stay unchanged while `p` is in use.
  const std::string_view p = s.piece;
  // Only the last character decides, so "step:" with nothing after it counts as −1.
  const int sign = !p.empty() && p.back() == '+' ? 1 : -1;
  if (stripStartsWith(p, "drag:")) {
    // If the number does not parse, control falls through the tests below, none of which match,
    // and the kind stays `other`.
    if (auto n = stripNumber(p.substr(5))) {
      s.kind = Step::Kind::drag;
      s.number = *n;
      return s;
    }
  }
  if (p == "grip") s.kind = Step::Kind::grip;
  else if (p == "reset") s.kind = Step::Kind::reset;
  else if (stripStartsWith(p, "go:")) {
    if (auto n = stripInteger(p.substr(3))) {
      s.kind = Step::Kind::go;
      // Sheets are written from 1 and stored from 0: "go:3" gives 2. No range is checked here, so
      // "go:0" gives −1.
      s.number = static_cast<double>(*n - 1);
    }
  } else if (stripStartsWith(p, "step:")) {
    s.kind = Step::Kind::step;
    s.direction = sign;
  } else if (stripStartsWith(p, "page:")) {
    s.kind = Step::Kind::page;
    s.direction = sign;
  } else if (stripStartsWith(p, "key:")) {
    s.kind = Step::Kind::key;
    s.direction = sign;
  }
  return s;
}

}  // namespace

std::vector<Step> parse(std::string_view value) {
  std::vector<Step> out;
  std::size_t from = 0;
  while (from <= value.size()) {
    // When no comma is left, find returns npos and min turns it into the end of the text. `from`
    // then becomes size + 1, which ends the loop.
    const std::size_t comma = std::min(value.find(',', from), value.size());
    // In "go:3,,grip" the second comma sits right at `from`, so the empty piece is skipped and
    // "grip" becomes step 1.
    if (comma > from) out.push_back(stripStep(std::string(value.substr(from, comma - from))));
    from = comma + 1;
  }
  return out;
}

// Step 0 runs at 1600 ms and step 2 at 2400 ms.
unsigned delayMs(std::size_t k) { return static_cast<unsigned>(1600 + 400 * k); }

std::string thumbsLine(const std::string& piece, double paneHeight, double paper, const std::string& list, double zoom) {
  // `zoom` is a factor, so 1.25 prints as 125%.
  return "[thumbs] " + piece + ": strip " + std::to_string(stripWhole(paneHeight)) + " pt, paper " +
         std::to_string(stripWhole(paper)) + ", list " + list + ", zoom " + std::to_string(stripWhole(zoom * 100)) +
         "%";
}

std::string afterLine(const std::string& piece, const std::string& arrows) {
  return "[strip] after " + piece + ": " + arrows;
}

}  // namespace quova::StripCaptureSteps
