#include "platform/ocr/OCREngine.hpp"

#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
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

// Idle recognisers, each with its language data loaded, kept for the life of the process: a reading
// thread takes one at its first tile and gives it back when the sheet is read, so that a later sheet (or
// a later thread) doesn't load the data again.
class RecogniserStock {
 public:
  using Recogniser = std::unique_ptr<tesseract::TessBaseAPI>;
  // An idle recogniser, or a new one; null when Tesseract couldn't start, so that a later call tries again.
  static Recogniser take() {
    {
      std::lock_guard lock(mutex());
      auto& idle = stock();
      if (!idle.empty()) {
        Recogniser api = std::move(idle.back());
        idle.pop_back();
        return api;
      }
    }
    static std::once_flag once;
    std::call_once(once, oneThreadForOpenMP);
    auto made = std::make_unique<tesseract::TessBaseAPI>();
    if (made->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    made->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    // Tesseract's cache of language data, made by the first set-up, must outlive the stock's recognisers:
    // they are let go of at exit before the cache is, since this is registered after it.
    static std::once_flag atExit;
    std::call_once(atExit, [] {
      std::atexit([] {
        std::lock_guard lock(mutex());
        stock().clear();
      });
    });
    return made;
  }
  static void give(Recogniser api) {
    if (!api) return;
    std::lock_guard lock(mutex());
    stock().push_back(std::move(api));
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<Recogniser>& stock() {
    static std::vector<Recogniser> idle;
    return idle;
  }
};

// The words Tesseract reads in one grey tile, each with its line's confidence. Tesseract copies the
// picture, so `release` lets the tile go before it is read.
std::expected<std::vector<TileWord>, std::string> readTile(tesseract::TessBaseAPI& api, const unsigned char* pixels,
                                                           int width, int height, int stride, int resolution,
                                                           const std::function<void()>& release) {
  api.SetImage(pixels, width, height, 1, stride);
  release();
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

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                   static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

std::unique_ptr<ScanPicture> scanOf(const std::filesystem::path& file, const FileStamp& stamp, int index, double dpi) {
  try {
    if (stampOf(file) != stamp) return nullptr;
    auto picture = ScanPicture::open(file, index, dpi);
    if (stampOf(file) != stamp) return nullptr;
    return picture;
  } catch (...) {
    return nullptr;
  }
}

PageCopies copiesOf(const std::filesystem::path& file, const FileStamp& stamp, int index) {
  return [file, stamp, index]() -> std::unique_ptr<PageCopy> {
    try {
      if (stampOf(file) != stamp) return nullptr;
      auto copy = std::make_unique<PageCopy>();
      copy->document.reset(poppler::document::load_from_file(file.string(), "", ""));
      if (!copy->document || (copy->document->is_locked() && copy->document->unlock("", ""))) return nullptr;
      if (stampOf(file) != stamp || index < 0 || index >= copy->document->pages()) return nullptr;
      copy->page.reset(copy->document->create_page(index));
      return copy->page ? std::move(copy) : nullptr;
    } catch (...) {
      return nullptr;
    }
  };
}

namespace {

// The cores this process may run on.
long usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return std::max(1L, long(std::thread::hardware_concurrency()));
}

// One sheet's reading, shared by its threads: the next tile to take, each tile's words (none for a tile
// that rendered nothing), and the first failure, which stops the others before their next tile.
struct SheetRun {
  SheetRun(const std::vector<PixelRect>& tiles, double viewHeight, double dpi, const std::function<bool()>& cancelled,
           const poppler::page& shared, const ScanPicture* picture)
      : tiles(tiles), viewHeight(viewHeight), dpi(dpi), cancelled(cancelled), words(tiles.size()), shared(shared),
        picture(picture) {}

  const std::vector<PixelRect>& tiles;
  double viewHeight;
  double dpi;
  const std::function<bool()>& cancelled;
  std::mutex mutex;
  std::size_t next = 0;
  std::optional<Failure> failure;
  std::vector<std::optional<std::vector<TileWord>>> words;
  // The caller's page, rendered by one thread at a time.
  const poppler::page& shared;
  std::mutex sharedRender;
  // The sheet's picture that tiles are cut from, when it is one.
  const ScanPicture* picture;

  // The next tile for a thread to read; none once all are taken, a thread failed or the caller cancelled.
  std::optional<std::size_t> take() {
    std::lock_guard lock(mutex);
    if (failure || next >= tiles.size()) return std::nullopt;
    if (cancelled()) {
      failure = Failure{true, "Text recognition was cancelled."};
      return std::nullopt;
    }
    return next++;
  }
  void fail(Failure f) {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::move(f);
  }

  // Reads tiles until none is left, rendering from `own` when given, else from the caller's page.
  void read(const poppler::page* own) {
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    RecogniserStock::Recogniser api;
    while (auto i = take()) {
      const PixelRect& t = tiles[*i];
      // Poppler counts rows from the top of the turned crop box; the area's pixels count them from its bottom.
      int row = int(std::lround(viewHeight - double(t.maxY())));
      poppler::image image;
      std::optional<ScanPicture::Tile> cut;
      const unsigned char* pixels = nullptr;
      int width = 0, height = 0, stride = 0;
      if (picture) {
        cut = picture->cut(t.x, row, t.width, t.height);
        if (!cut) continue;
        pixels = cut->pixels.data(), width = cut->width, height = cut->height, stride = cut->stride;
      } else {
        if (own) {
          image = renderer.render_page(own, dpi, dpi, int(t.x), row, int(t.width), int(t.height));
        } else {
          std::lock_guard lock(sharedRender);
          image = renderer.render_page(&shared, dpi, dpi, int(t.x), row, int(t.width), int(t.height));
        }
        if (!image.is_valid()) continue;
        pixels = reinterpret_cast<const unsigned char*>(image.const_data());
        width = image.width(), height = image.height(), stride = image.bytes_per_row();
      }
      if (!api) api = RecogniserStock::take();
      if (!api) {
        fail(Failure{false, "Tesseract couldn't start with its English language data."});
        break;
      }
      auto read = readTile(*api, pixels, width, height, stride, int(std::lround(dpi)), [&] {
        image = poppler::image();
        cut.reset();
      });
      if (!read) {
        fail(Failure{false, read.error()});
        break;
      }
      std::lock_guard lock(mutex);
      words[*i] = std::move(*read);
    }
    RecogniserStock::give(std::move(api));
  }
};

}  // namespace

std::expected<Result, Failure> recognize(const poppler::page& page, const std::optional<Rect>& region, double dpi,
                                         const std::function<bool()>& cancelled, const PageCopies& copies,
                                         int readers, const ScanPicture* picture) {
  View view = viewTransform(page);
  std::optional<PixelRect> area = pixelArea(view, region, dpi);
  if (!area) return Result{};
  const std::vector<PixelRect> tiles = tilesOf(*area);
  const double viewHeight = view.height * dpi / 72.0;

  SheetRun run(tiles, viewHeight, dpi, cancelled, page, picture);
  const int count = readers > 0 ? std::min(readers, std::max(1, int(tiles.size())))
                                : readersFor(tiles.size(), usableCores());
  // An exception must not leave a thread; the sheet fails with it as the caller's reading would.
  auto readOn = [&run, &copies, picture](bool copy) {
    try {
      std::unique_ptr<PageCopy> own;
      if (copy && copies && !picture) own = copies();
      run.read(own ? own->page.get() : nullptr);
    } catch (const std::exception& e) {
      run.fail(Failure{false, std::string("The text recogniser failed: ") + e.what()});
    } catch (...) {
      run.fail(Failure{false, "The text recogniser failed."});
    }
  };
  {
    std::vector<std::jthread> others;
    // A thread the system won't start leaves its share to the others.
    for (int k = 1; k < count; ++k) {
      try {
        others.emplace_back(readOn, true);
      } catch (const std::system_error&) {
        break;
      }
    }
    // The caller's thread reads too, from its own page, which the threads without a copy share.
    readOn(false);
  }
  if (run.failure) return std::unexpected(std::move(*run.failure));

  Result result;
  result.width = int(area->width);
  result.height = int(area->height);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (!run.words[i]) continue;
    ++result.tiles;
    const PixelRect& t = tiles[i];
    double row = std::lround(viewHeight - double(t.maxY()));
    for (const PageWord& w : ownedWords(*run.words[i], t, viewHeight - row, *area, view, dpi)) {
      result.words.push_back({{"text", w.text}, {"quad", w.quad}, {"conf", w.conf}});
    }
  }
  return result;
}

}  // namespace quova::OCREngine
