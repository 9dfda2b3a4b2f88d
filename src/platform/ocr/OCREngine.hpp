#pragma once
// Reads the words of one sheet of a PDF: renders the sheet, or a region of it, in 8-bit grey at 300 dots
// per inch one tile of at most 4096 × 4096 pixels at a time (16 MiB; tiles overlap by 384 pixels), reads
// each tile with Tesseract (English, the LSTM engine, sparse text, since drawings are not prose), keeps
// every word once, and gives each word's quad in the sheet's own PDF coordinates. The tiles of a sheet
// are read by a few threads at once (OCRGeometry::readersFor), each holding one tile at a time; the words
// come back in the same order whatever their number. Tesseract's set-up (its language data) is made once
// and kept for the life of the process in a stock of idle recognisers that the threads take from and give
// back. It may be called on any thread; a caller must not use the same poppler document on two threads at
// once, and poppler renders one document on one thread at a time, so the threads render at once only from
// copies of the page a caller can open (PageCopies). A scanned sheet that is one picture has its tiles cut
// from the picture decoded once (ScanPicture, scanOf) instead, by the threads at once and with the bytes
// its render would give. It never touches a window or the drawing engine.
// poppler-glib has headers of the same names: name poppler-cpp's by their folder.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/search/OCRGeometry.hpp"
#include "platform/ocr/ScanPicture.hpp"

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

// A page of a document opened anew, for one reading thread to render from.
struct PageCopy {
  std::unique_ptr<poppler::document> document;
  std::unique_ptr<poppler::page> page;
};
// Opens a copy of the page being read; null when it can't (a thread without one renders from the
// caller's page, one at a time). Called on the reading threads, one copy per thread.
using PageCopies = std::function<std::unique_ptr<PageCopy>()>;

// What tells one state of a file from another: its device, inode, size and time of change.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

// Copies of page `index` of `file` (an encrypted file with the empty password), each made only while the
// file still has `stamp` before and after it is opened, so that a copy never shows another file than the
// one `stamp` was taken of (a save that replaced or rewrote it in between gives no copy).
PageCopies copiesOf(const std::filesystem::path& file, const FileStamp& stamp, int index);

// The picture of page `index` of `file` as rendered at `dpi` when the page is one scanned picture that
// tiles can be cut from (ScanPicture), read only while the file still has `stamp` before and after; none
// otherwise.
std::unique_ptr<ScanPicture> scanOf(const std::filesystem::path& file, const FileStamp& stamp, int index, double dpi);

// The page's rotation in degrees: 0, 90, 180 or 270.
int rotationDegrees(const poppler::page& page);

// The sheet's view: its crop box turned upright by its rotation.
OCRGeometry::View viewTransform(const poppler::page& page);

// Reads the sheet, or the part of it under `region` (PDF coordinates). `cancelled` is read before each
// tile; once it is true the call ends with a cancelled Failure and the words read so far are dropped.
std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<OCRGeometry::Rect>& region,
                                         double dpi, const std::atomic<bool>& cancelled);
// The same, asking `cancelled` before each tile (never on two threads at once, though not always on the
// caller's). The tiles are read by `readers` threads (0: OCRGeometry::readersFor the tiles and the cores
// the process may run on), the caller's among them, which render from copies made by `copies` when given.
// With `picture` (the same page's ScanPicture at the same `dpi`) the tiles are cut from it instead, each
// of the same bytes as its render.
std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<OCRGeometry::Rect>& region,
                                         double dpi, const std::function<bool()>& cancelled,
                                         const PageCopies& copies = {}, int readers = 0,
                                         const ScanPicture* picture = nullptr);

}  // namespace quova::OCREngine
