#pragma once
// Reads the words of one sheet of a PDF: renders the sheet, or a region of it, in 8-bit grey at 300 dots
// per inch one tile of at most 4096 × 4096 pixels at a time (16 MiB; tiles overlap by 384 pixels), reads
// each tile with Tesseract (English, the LSTM engine, sparse text, since drawings are not prose), keeps
// every word once, and gives each word's quad in the sheet's own PDF coordinates. No state of its own but
// one Tesseract object per thread, made at the thread's first call and kept for its life. It may be called
// on any thread; a caller must not use the same poppler document on two threads at once. It never touches
// a window or the drawing engine.
// poppler-glib has headers of the same names: name poppler-cpp's by their folder.
#include <poppler/cpp/poppler-page.h>

#include <atomic>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/search/OCRGeometry.hpp"

namespace quova::OCREngine {

inline constexpr double dpi = 300;
inline constexpr long tile = OCRGeometry::tile;
inline constexpr long overlap = OCRGeometry::overlap;
// The recogniser's name, sent to the drawing engine with every sheet's words.
inline constexpr std::string_view engineName = "Tesseract (LSTM)";

// One sheet's outcome. `words` holds records {"text", "quad": [8 numbers], "conf"} in the order found:
// tile rows from the bottom up, tiles from left to right, words in Tesseract's order. `width` and
// `height` are the rendered area's pixels (0 when nothing was rendered).
struct Result {
  nlohmann::json words = nlohmann::json::array();
  int tiles = 0;
  int width = 0;
  int height = 0;
};

// Why a sheet gave no result: the caller cancelled it, or Tesseract could not start or read a tile.
struct Failure {
  bool cancelled = false;
  std::string message;
};

// The page's rotation in degrees: 0, 90, 180 or 270.
int rotationDegrees(const poppler::page& page);

// The sheet's view: its crop box turned upright by its rotation.
OCRGeometry::View viewTransform(const poppler::page& page);

// Reads the sheet, or the part of it under `region` (PDF coordinates). `cancelled` is read before each
// tile; once it is true the call ends with a cancelled Failure and the words read so far are dropped.
std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<OCRGeometry::Rect>& region,
                                         double dpi, const std::atomic<bool>& cancelled);
// The same, asking `cancelled` before each tile.
std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<OCRGeometry::Rect>& region,
                                         double dpi, const std::function<bool()>& cancelled);

}  // namespace quova::OCREngine
