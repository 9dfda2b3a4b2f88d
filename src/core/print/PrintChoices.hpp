#pragma once
// The choices of one print job (which sheets, what is drawn on them, scale and tiles, paper, colour,
// copies, pictures), read from a string-keyed dictionary (a preset, or what was remembered for a
// printer) and written back in the form remembered per printer in the user's standard defaults.
// Values only; no display, no print system.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova {

struct PrintChoices {
  enum class Sheets { current, all, range, selected };
  enum class Scale { fit, actual, custom };
  enum class Colour { color, gray, grayDrawing };

  static constexpr std::array<int, 3> rasterDpis{150, 300, 600};

  Sheets sheets = Sheets::all;
  std::string range;
  bool markups = true;
  bool summary = false;
  bool forms = true;
  Scale scale = Scale::fit;
  double percent = 50;  // 1 to 1000, for Scale::custom
  bool tile = false;
  bool autoRotate = true;
  std::string paper = "system";  // a PrintPaper key, or "system"
  Colour colour = Colour::color;
  int copies = 1;  // 1 to 999
  bool raster = false;
  int rasterDpi = 300;

  PrintChoices() = default;
  // Every key is read on its own: a missing key, or a value of the wrong type, gives the default.
  explicit PrintChoices(const Json& dictionary);
  // The twelve keys remembered for a printer ("range" and "copies" never are; any choice of sheets
  // but "all" is remembered as "current").
  Json remembered() const;

  static std::string_view name(Sheets value);
  static std::string_view name(Scale value);
  static std::string_view name(Colour value);

  bool operator==(const PrintChoices&) const = default;
};

// The choices remembered per printer under "printChoices" and the last printer under "printLastPrinter".
namespace PrintMemory {
inline constexpr std::string_view choicesKey = "printChoices";
inline constexpr std::string_view lastPrinterKey = "printLastPrinter";

// The choices remembered for the printer of that name, key by key over the defaults.
PrintChoices choicesFor(const DefaultsAccess& defaults, std::string_view printer);
// Remembers the choices for the printer (replacing its entry whole) and makes it the last printer;
// a developer run writes nothing.
void remember(const DefaultsAccess& defaults, bool devMode, const PrintChoices& choices, std::string_view printer);
std::optional<std::string> lastPrinter(const DefaultsAccess& defaults);
}  // namespace PrintMemory

}  // namespace quova
