#include "platform/ocr/OCREngine.hpp"

#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace quova::OCREngine {

namespace {

using namespace OCRGeometry;

// Tesseract's Debian build runs parts of its LSTM on OpenMP threads that spin while they wait: a letter
// sheet reads in 1.7 s with them and in 0.6 s without, and many times slower with them when other
// processes share the cores. With no active levels every parallel region of the process runs on the thread
// that enters it. The function is looked up rather than linked, since a build of Tesseract without OpenMP
// has none.
void oneThreadForOpenMP() {
  using SetLevels = void (*)(int);
  if (auto set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
}

// The thread's Tesseract, made at its first use; null when it could not start, so a later call tries again.
tesseract::TessBaseAPI* threadTesseract() {
  thread_local std::unique_ptr<tesseract::TessBaseAPI> api;
  if (!api) {
    static std::once_flag once;
    std::call_once(once, oneThreadForOpenMP);
    auto made = std::make_unique<tesseract::TessBaseAPI>();
    if (made->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    made->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    api = std::move(made);
  }
  return api.get();
}

// The words Tesseract reads in one grey tile, each with its line's confidence.
std::expected<std::vector<TileWord>, std::string> readTile(tesseract::TessBaseAPI& api, const poppler::image& image,
                                                           int resolution) {
  api.SetImage(reinterpret_cast<const unsigned char*>(image.const_data()), image.width(), image.height(), 1,
               image.bytes_per_row());
  api.SetSourceResolution(resolution);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return std::unexpected(std::string("Tesseract couldn't read a part of the sheet."));
  }
  std::vector<TileWord> words;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it && !it->Empty(tesseract::RIL_WORD)) {
    // A line's confidence as Tesseract gives it averages the words from the iterator's word to the line's
    // end, so it is taken at the line's first word and kept for the others.
    double lineConf = 0;
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) lineConf = it->Confidence(tesseract::RIL_TEXTLINE) / 100.0;
      std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
      int left, top, right, bottom;
      if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
      words.push_back({text.get(), double(left), double(top), double(right), double(bottom), lineConf});
    } while (it->Next(tesseract::RIL_WORD));
  }
  api.Clear();
  return words;
}

}  // namespace

int rotationDegrees(const poppler::page& page) {
  switch (page.orientation()) {
    case poppler::page::landscape: return 90;
    case poppler::page::upside_down: return 180;
    case poppler::page::seascape: return 270;
    default: return 0;
  }
}

View viewTransform(const poppler::page& page) {
  poppler::rectf box = page.page_rect(poppler::crop_box);
  return OCRGeometry::viewTransform({box.x(), box.y(), box.width(), box.height()}, rotationDegrees(page));
}

std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<Rect>& region, double dpi,
                                         const std::atomic<bool>& cancelled) {
  return recognize(page, region, dpi, std::function<bool()>([&cancelled] { return cancelled.load(); }));
}

std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<Rect>& region, double dpi,
                                         const std::function<bool()>& cancelled) {
  View view = viewTransform(page);
  std::optional<PixelRect> area = pixelArea(view, region, dpi);
  if (!area) return Result{};

  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  // Poppler counts rows from the top of the turned crop box; the area's pixels count them from its bottom.
  double viewHeight = view.height * dpi / 72.0;

  Result result;
  result.width = int(area->width);
  result.height = int(area->height);
  for (const PixelRect& t : tilesOf(*area)) {
    if (cancelled()) return std::unexpected(Failure{true, "Text recognition was cancelled."});
    int row = int(std::lround(viewHeight - double(t.maxY())));
    poppler::image image = renderer.render_page(&page, dpi, dpi, int(t.x), row, int(t.width), int(t.height));
    if (!image.is_valid()) continue;
    ++result.tiles;
    tesseract::TessBaseAPI* api = threadTesseract();
    if (!api) return std::unexpected(Failure{false, "Tesseract couldn't start with its English language data."});
    auto words = readTile(*api, image, int(std::lround(dpi)));
    if (!words) return std::unexpected(Failure{false, words.error()});
    for (const PageWord& w : ownedWords(*words, t, viewHeight - row, *area, view, dpi)) {
      result.words.push_back({{"text", w.text}, {"quad", w.quad}, {"conf", w.conf}});
    }
  }
  return result;
}

}  // namespace quova::OCREngine
