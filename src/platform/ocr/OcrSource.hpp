#pragma once
// The PDF file a text recognition run reads: opened with poppler-cpp (an encrypted file with the empty
// password) and kept only when its pages still show the sheets the engine named (OcrRun::sheetsMatch).
// Its sheets are read one at a time, on one thread at a time: the run queues the next sheet only after
// the last one's words were handed over.
#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/search/OCRGeometry.hpp"

namespace poppler {
class document;
}

namespace quova {

class OcrSource {
 public:
  // One sheet's words ({"text", "quad", "conf"} records), the tiles read and the pixels of the area.
  struct Sheet {
    Json words = Json::array();
    int tiles = 0;
    int width = 0;
    int height = 0;
  };
  // Why a sheet gave no words: cancelled, or the recogniser's message.
  struct Failure {
    bool cancelled = false;
    std::string message;
  };
  // The recogniser's name, sent to the engine with every sheet's words.
  static std::string_view engineName();

  // The file when it opens and matches the records; none otherwise.
  static std::unique_ptr<OcrSource> open(const std::filesystem::path& file, long long documentSheets,
                                         const std::vector<Json>& records);
  ~OcrSource();
  OcrSource(const OcrSource&) = delete;
  OcrSource& operator=(const OcrSource&) = delete;

  // The words of the sheet at `index` (the whole sheet, or `region`); a page the file lacks counts as
  // cancelled.
  std::expected<Sheet, Failure> read(long long index, const std::optional<OCRGeometry::Rect>& region,
                                     const std::atomic<bool>& cancelled);

 private:
  explicit OcrSource(std::unique_ptr<poppler::document> document);
  std::unique_ptr<poppler::document> document_;
};

}  // namespace quova
