#pragma once
// The Add Signature sheet's rules without GTK: how the pad records the pointer's track, when the sheet
// may save, which faces its font list offers in which order, and which scans it takes.
#include <string>
#include <string_view>
#include <vector>

namespace quova::SignatureSheetRules {

// The pad's strokes, in points with the origin at the lower left (y up), as the renderer takes them.
struct PadPoint {
  double x = 0, y = 0;
  bool operator==(const PadPoint&) const = default;
};
using PadStroke = std::vector<PadPoint>;

// A press starts a stroke of that one point.
void press(std::vector<PadStroke>& strokes, PadPoint at);
// A drag adds its point to the last stroke, clamped to the pad's `width` × `height`, unless there is no
// stroke yet or it lies less than 0.8 points from the stroke's last point. Whether it added one.
bool drag(std::vector<PadStroke>& strokes, PadPoint at, double width, double height);
// No stroke holds a point.
bool isEmpty(const std::vector<PadStroke>& strokes);

enum class Mode { draw, type, image };

// Whether "Save Signature" is enabled: a name that is not blank (line ends do not count as blanks) and,
// in image mode, a chosen scan, in draw mode a point on the signature pad.
bool canSave(Mode mode, std::string_view name, bool hasSource, bool signatureDrawn);

// The title of the initials checkbox in that mode.
std::string initialsTitle(Mode mode);

// The font list: the installed script faces in their order, then, when any, a separator (an empty
// entry), then every other family in the given order except those listed and those beginning with ".".
std::vector<std::string> faceList(const std::vector<std::string>& families, const std::vector<std::string_view>& scriptFaces);

// The longer side a scan is reduced to, and the most pixels a scan may have to be read at all.
inline constexpr int scanSide = 1600;
inline constexpr long long scanMaxPixels = 120'000'000;
bool acceptsScan(long long width, long long height);

}  // namespace quova::SignatureSheetRules
