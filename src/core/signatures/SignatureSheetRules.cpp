/*
 * Answers the signature sheet's questions from the values handed in and keeps no state between
 * calls. The caller owns the strokes: press opens a stroke and drag extends the last one, so a
 * press has to come before its drags. canSave learns of the drawing and the scan through flags and
 * does not look at the strokes itself.
 */
#include "core/signatures/SignatureSheetRules.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/UnicodeText.hpp"

namespace quova::SignatureSheetRules {

namespace {
constexpr double kPadMinStep = 0.8;
}

void press(std::vector<PadStroke>& strokes, PadPoint at) { strokes.push_back({at}); }

bool drag(std::vector<PadStroke>& strokes, PadPoint at, double width, double height) {
  if (strokes.empty()) return false;
  PadStroke& last = strokes.back();
  // The distance is taken from the pointer as it came, before clamping: from (0, 0) a move to
  // (0.5, 0.5) is about 0.71 points and adds nothing.
  if (!last.empty() && std::hypot(at.x - last.back().x, at.y - last.back().y) < kPadMinStep) return false;
  // The inner max keeps the upper bound at 0 or more, since std::clamp is undefined when its
  // bounds are reversed.
  last.push_back({std::clamp(at.x, 0.0, std::max(0.0, width)), std::clamp(at.y, 0.0, std::max(0.0, height))});
  return true;
}

bool isEmpty(const std::vector<PadStroke>& strokes) {
  return std::all_of(strokes.begin(), strokes.end(), [](const PadStroke& s) { return s.empty(); });
}

bool canSave(Mode mode, std::string_view name, bool hasSource, bool signatureDrawn) {
  if (unicode::trimmed(name, false).empty()) return false;
  switch (mode) {
    case Mode::type: return true;
    case Mode::image: return hasSource;
    case Mode::draw: return signatureDrawn;
  }
  return false;
}

std::string initialsTitle(Mode mode) { return mode == Mode::draw ? "Save the initials drawn" : "Save initials too"; }

std::vector<std::string> faceList(const std::vector<std::string>& families, const std::vector<std::string_view>& scriptFaces) {
  std::vector<std::string> out;
  for (auto face : scriptFaces)
    if (std::find(families.begin(), families.end(), face) != families.end()) out.emplace_back(face);
  // The count marks where the script faces end, so the two searches below pass over the separator.
  const std::size_t scripts = out.size();
  if (scripts > 0) out.emplace_back();
  for (const auto& f : families) {
    if (f.empty() || f.front() == '.') continue;
    if (std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(scripts), f) != out.begin() + static_cast<std::ptrdiff_t>(scripts)) continue;
    if (std::find(out.begin() + static_cast<std::ptrdiff_t>(scripts), out.end(), f) != out.end()) continue;
    out.push_back(f);
  }
  return out;
}

bool acceptsScan(long long width, long long height) {
  // Dividing instead of multiplying cannot overflow, and height is known to be positive by then: a
  // height of 10,000 allows a width up to 12,000.
  return width > 0 && height > 0 && width <= scanMaxPixels / height;
}

}  // namespace quova::SignatureSheetRules
