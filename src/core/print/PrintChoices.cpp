/*
 * Turns a print dictionary into a full set of choices and back, and keeps one such dictionary per
 * printer in the defaults. Each value is checked on its own, and one that is unknown or out of
 * bounds becomes a usable value instead of failing the whole read. remembered() writes the
 * spellings the constructor reads, so a stored entry can go straight back through it. PrintMemory
 * keeps the entries in a single object keyed by printer name.
 */
#include "core/print/PrintChoices.hpp"

#include <algorithm>
#include <cmath>

#include "core/print/PrintPaper.hpp"

namespace quova {

namespace {

std::optional<double> printChoicesNumber(const Json& dictionary, std::string_view key) {
  const Json* value = json::member(dictionary, key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

// A number as an integer, its fraction dropped and kept within [low, high].
std::optional<int> printChoicesWhole(const Json& dictionary, std::string_view key, int low, int high) {
  auto n = printChoicesNumber(dictionary, key);
  if (!n) return std::nullopt;
  // NaN has to go before the clamp: it passes through std::clamp unchanged, and casting it to int
  // is undefined. With limits 1 and 999, 2.9 gives 2 and 5000 gives 999.
  if (std::isnan(*n)) return low;
  const double t = std::trunc(std::clamp(*n, double(low), double(high)));
  return static_cast<int>(t);
}

}  // namespace

PrintChoices::PrintChoices(const Json& d) {
  if (auto s = json::str(d, "sheets")) {
    // An unknown word selects all sheets, as a missing key does.
    if (*s == "current") sheets = Sheets::current;
    else if (*s == "range") sheets = Sheets::range;
    else if (*s == "selected") sheets = Sheets::selected;
    else sheets = Sheets::all;
  }
  if (auto s = json::str(d, "range")) range = *s;
  markups = json::boolean(d, "markups").value_or(markups);
  summary = json::boolean(d, "summary").value_or(summary);
  forms = json::boolean(d, "forms").value_or(forms);
  tile = json::boolean(d, "tile").value_or(tile);
  autoRotate = json::boolean(d, "autoRotate").value_or(autoRotate);
  raster = json::boolean(d, "raster").value_or(raster);
  if (auto s = json::str(d, "scale")) scale = *s == "actual" ? Scale::actual : *s == "custom" ? Scale::custom : Scale::fit;
  if (auto n = printChoicesNumber(d, "percent")) percent = std::isnan(*n) ? 1.0 : std::clamp(*n, 1.0, 1000.0);
  // A key that PrintPaper does not know falls back to "system", so paper holds a findable key or
  // that word.
  if (auto s = json::str(d, "paper")) paper = PrintPaper::find(*s) ? *s : "system";
  if (auto s = json::str(d, "colour"))
    colour = *s == "gray" ? Colour::gray : *s == "grayDrawing" ? Colour::grayDrawing : Colour::color;
  if (auto n = printChoicesWhole(d, "copies", 1, 999)) copies = *n;
  if (auto n = printChoicesNumber(d, "rasterDpi")) {
    // NaN becomes 0, which is not in the list, and so ends at 300 like any other unlisted
    // resolution: 150.9 gives 150, 200 gives 300.
    const double whole = std::isnan(*n) ? 0 : std::trunc(*n);
    rasterDpi = std::ranges::find(rasterDpis, whole) != rasterDpis.end() ? static_cast<int>(whole) : 300;
  }
}

Json PrintChoices::remembered() const {
  // The range text is not written, so storing "range" would bring the choice back without its
  // sheets.
  return Json{{"sheets", sheets == Sheets::all ? "all" : "current"},
              {"markups", markups},
              {"summary", summary},
              {"forms", forms},
              {"scale", name(scale)},
              {"percent", percent},
              {"tile", tile},
              {"autoRotate", autoRotate},
              {"paper", paper},
              {"colour", name(colour)},
              {"raster", raster},
              {"rasterDpi", rasterDpi}};
}

std::string_view PrintChoices::name(Sheets value) {
  switch (value) {
    case Sheets::current: return "current";
    case Sheets::all: return "all";
    case Sheets::range: return "range";
    case Sheets::selected: return "selected";
  }
  // Reached only by a value outside the enumerators; it gives the member's default.
  return "all";
}

std::string_view PrintChoices::name(Scale value) {
  switch (value) {
    case Scale::fit: return "fit";
    case Scale::actual: return "actual";
    case Scale::custom: return "custom";
  }
  return "fit";
}

std::string_view PrintChoices::name(Colour value) {
  switch (value) {
    case Colour::color: return "color";
    case Colour::gray: return "gray";
    case Colour::grayDrawing: return "grayDrawing";
  }
  return "color";
}

namespace PrintMemory {

PrintChoices choicesFor(const DefaultsAccess& defaults, std::string_view printer) {
  auto stored = defaults.get ? defaults.get(choicesKey) : std::nullopt;
  if (!stored) return PrintChoices();
  const Json* entry = json::object(*stored, printer);
  // A printer without an entry reads an empty object, which leaves every default in place.
  return PrintChoices(entry ? *entry : Json::object());
}

void remember(const DefaultsAccess& defaults, bool devMode, const PrintChoices& choices, std::string_view printer) {
  if (devMode || !defaults.set) return;
  auto stored = defaults.get ? defaults.get(choicesKey) : std::nullopt;
  // Starting from the stored object keeps the other printers' entries; a stored value that is not
  // an object is dropped and begun anew.
  Json all = stored && stored->is_object() ? *stored : Json::object();
  all[std::string(printer)] = choices.remembered();
  defaults.set(choicesKey, all);
  defaults.set(lastPrinterKey, Json(std::string(printer)));
}

std::optional<std::string> lastPrinter(const DefaultsAccess& defaults) {
  auto stored = defaults.get ? defaults.get(lastPrinterKey) : std::nullopt;
  return stored ? json::asString(*stored) : std::nullopt;
}

}  // namespace PrintMemory

}  // namespace quova
