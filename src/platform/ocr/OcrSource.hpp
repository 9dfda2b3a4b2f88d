#pragma once
// The PDF file a text recognition run reads: opened with poppler-cpp (an encrypted file with the empty
// password) and kept only when its pages still show the sheets the engine named (OcrRun::sheetsMatch).
// Reading and recognising happen in the text recogniser's module (quova-ocr.so beside the program, see
// OcrModuleAbi.h), opened at the first run and kept for the life of the process.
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

struct QuovaOcrModule;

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
  // The title of the alert that tells why text recognition can't run.
  static constexpr const char* kUnavailableTitle = "Text recognition isn't available";

  // The program's recogniser module, opened at the first call; the message why it can't be used otherwise.
  // Safe to call from any thread.
  static std::expected<const QuovaOcrModule*, std::string> module();
  // The module at `file`, or the message why it can't be used (missing, not a library, no table, a table
  // of another version). Opened once per path and never closed.
  static std::expected<const QuovaOcrModule*, std::string> loadModule(const std::filesystem::path& file);
  // Where the program looks for its module: beside the running program.
  static std::filesystem::path modulePath();

  // The file when the module is there and the file opens and matches the records; none otherwise.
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
  // The file through the given module.
  static std::unique_ptr<OcrSource> open(const QuovaOcrModule& module, const std::filesystem::path& file,
                                         long long documentSheets, const std::vector<Json>& records);
  OcrSource(const QuovaOcrModule& module, void* document);
  const QuovaOcrModule& module_;
  void* document_;
};

}  // namespace quova
