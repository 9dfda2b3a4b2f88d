#pragma once
// Signature pictures: a person's signature or initials, drawn, typed or scanned, cropped to the ink and
// kept as a tool entry of the picture tool ("snapshot") in the tool chest's set "Signatures". This is
// the logic without drawing: the entry format, saving, initials, the ink box and margin of the trimming
// step, the paper threshold of scans, thumbnails' width and the scripts that arm the engine's picture
// tool. The renderers that draw with cairo live in the application (app/signatures).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {
class SettingsStore;
}

namespace quova::Signatures {

inline constexpr std::string_view setName = "Signatures";

struct Ink {
  std::string_view title;
  std::string_view hex;
};
inline constexpr std::array<Ink, 2> inks{{{"Black", "#16181D"}, {"Blue", "#1F3FAF"}}};

// The script faces offered for typed signatures, in order; the first installed one is the default.
inline constexpr std::array<std::string_view, 4> scriptFaces{"Z003", "TeX Gyre Chorus", "Dancing Script",
                                                             "Kaushan Script"};
// The face of a typed signature when no script face is installed.
inline constexpr std::string_view plainFace = "Nimbus Sans";

// The preference whether a placed signature gets the date beside it, under this key of the standard settings.
inline constexpr std::string_view dateBesideKey = "signatureDateBeside";
// The preference: a developer run's value first (kept in memory only), else the stored one (absent: false).
bool dateBeside(const SettingsStore& standard);
// Writes the preference: in memory only in developer mode, else to `standard`.
void setDateBeside(SettingsStore& standard, bool on);
// Forgets a developer run's value (tests).
void forgetDevDateBeside();

bool isSignature(const Json& entry);

// The signatures of the tool chest, in whatever set they stand, in its order.
std::vector<Json> saved();

// The first letter or number of each piece of the name split at blanks and hyphens, at most three, upper-cased.
std::string initials(std::string_view name);

// The aspect as stored: three decimals, halves away from zero.
double storedAspect(double aspect);

// A signature entry: "drawn", "typed" or "image" for `kind`, the ink's hex text for `ink`.
Json entry(std::string_view name, std::string_view png, double aspect, std::string_view kind, bool initials,
           std::string_view ink);

// `chest` with the new entries appended after removing the signatures of the set "Signatures" that
// bear one of their names.
std::vector<Json> savedInto(std::vector<Json> chest, const std::vector<Json>& entries);
// Saves the new entries into the tool chest that way (which seals their pictures).
void save(const std::vector<Json>& entries);

// The ink box of a picture and the margin kept around it, in the picture's rows (first row first).
struct CropBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool operator==(const CropBox&) const = default;
};

// The margin around an ink box whose last column is `spanX` past its first and last row `spanY` past its first.
int trimMargin(int spanX, int spanY);

// The crop of a premultiplied ARGB32 picture (native 32-bit pixels, alpha their high byte) to its ink
// (alpha 9 or more) and the margin, clamped to the picture; none without ink.
std::optional<CropBox> cropToInk(const std::uint8_t* pixels, int width, int height, int stride);

// The aspect of a crop: width over height, a height of 0 or 1 counted as 1.
double aspectOf(int width, int height);

// Paper of a scan: pixels whose darkest channel is `threshold` or lighter become transparent, those 40
// or more below it stay, and the levels between fade in. Premultiplied ARGB32, changed in place.
void clearPaper(std::uint8_t* pixels, int width, int height, int stride, int threshold);

// A thumbnail's width for a picture of that size at a thumbnail height: in proportion, at most 90.
double thumbnailWidth(double pictureWidth, double pictureHeight, double height);

// The engine scripts that arm the picture tool with a signature entry: clear the selection, then set the
// tool with the entry's preset and "date".
std::array<std::string, 2> useScripts(const Json& entry, bool dateBeside);

}  // namespace quova::Signatures
