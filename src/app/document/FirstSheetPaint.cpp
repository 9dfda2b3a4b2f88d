#include "app/document/FirstSheetPaint.hpp"

#include <dlfcn.h>
#include <malloc.h>
#include <poppler.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <string>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/support/BackgroundThreads.hpp"
#include "core/shell/DevMode.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/process/StartupTiming.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {
void firstSheetDrawPicturesAsTheEngine(cairo_t* cr, cairo_pattern_t* source);
// The device pixels to a stage pixel of the first sheet being rendered on this thread; 0 on the others.
thread_local int firstSheetRenderScale = 0;
}  // namespace
}  // namespace quova

// Every caller's cairo_set_source comes here (the program's own definition is found before cairo's);
// only a thread rendering a first sheet does more than pass it on.
extern "C" void cairo_set_source(cairo_t* cr, cairo_pattern_t* source) {
  using SetSource = void (*)(cairo_t*, cairo_pattern_t*);
  static const auto next = reinterpret_cast<SetSource>(dlsym(RTLD_NEXT, "cairo_set_source"));
  if (quova::firstSheetRenderScale && cr && source) quova::firstSheetDrawPicturesAsTheEngine(cr, source);
  next(cr, source);
}

namespace quova {

// What one render produced: the sheet's size in points and its picture at the frame for the stage.
struct FirstSheetRendered {
  int request = 0;
  bool opened = false;
  double sheetWidth = 0, sheetHeight = 0;
  cairo_surface_t* surface = nullptr;
  int stageWidth = 0, stageHeight = 0, scale = 1;
  // The file's pages as read for the sheet strip (the painting's first render only).
  std::optional<filesheets::Report> sheets;
};

namespace {

// The pictures alive: counted up when one is made, down when cairo destroys it, whoever lets go last.
std::atomic<int> firstSheetPictures{0};
cairo_user_data_key_t firstSheetPictureKey;

void firstSheetSetColour(const Cairo::RefPtr<Cairo::Context>& cr, unsigned rgb, double alpha = 1) {
  cr->set_source_rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Poppler smooths every picture it does not enlarge fourfold or more, where the engine draws a picture
// enlarged past 4/3 of a stage pixel with its pixels as they are (firstsheet::smoothsPicture): a
// low-resolution underlay looked blurred, with other dark pixels than the engine's, until the engine took
// over. Poppler sets each picture as the source of its context, with its matrix and its filter chosen; on
// a thread rendering a first sheet a smoothed picture the engine would not smooth is drawn unsmoothed
// instead. A file's request to interpolate a picture is not told apart here: poppler smooths it, and so
// does the engine, unless it is enlarged past 4/3 of a pixel.
void firstSheetDrawPicturesAsTheEngine(cairo_t* cr, cairo_pattern_t* source) {
  if (cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SURFACE) return;
  if (cairo_pattern_get_filter(source) != CAIRO_FILTER_GOOD) return;
  cairo_surface_t* picture = nullptr;
  if (cairo_pattern_get_surface(source, &picture) != CAIRO_STATUS_SUCCESS || !picture) return;
  if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const auto format = cairo_image_surface_get_format(picture);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return;
  cairo_matrix_t toUser, toDevice, pictureToDevice;
  cairo_pattern_get_matrix(source, &toUser);
  if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return;
  cairo_get_matrix(cr, &toDevice);
  cairo_matrix_multiply(&pictureToDevice, &toUser, &toDevice);
  if (!firstsheet::smoothsPicture(pictureToDevice.xx, pictureToDevice.yx, pictureToDevice.xy, pictureToDevice.yy,
                                  firstSheetRenderScale))
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
}

// Reads the document's pages for the sheet strip up to `upTo` (at most its page count) into `report`,
// after those read already: their labels and sizes (about 25 µs a page on a busy machine: 50 ms for
// 2,000, against 1.5 ms for the first 64).
void firstSheetReadPages(PopplerDocument* document, filesheets::Report& report, std::size_t upTo) {
  upTo = std::min(upTo, report.count);
  report.pages.reserve(upTo);
  for (std::size_t i = report.pages.size(); i < upTo; ++i) {
    // The application's end waits for this thread: it stops here, its pages left unread.
    if (BackgroundThreads::stopping()) return;
    filesheets::Page read;
    GObjectPtr<PopplerPage> page(poppler_document_get_page(document, static_cast<int>(i)));
    if (page) {
      poppler_page_get_size(page.get(), &read.width, &read.height);
      GCharPtr label(poppler_page_get_label(page.get()));
      if (label) read.label = std::string(label.get());
    }
    report.pages.push_back(std::move(read));
  }
}

// Opens the file and renders its first page for a stage of the given size (device pixels per stage
// pixel: `scale`). With `rest`, it then reads the page count and the first pages the sheet strip shows,
// and hands the document to `rest` when it has more pages, for them to be read once the picture is on
// its way. Runs on a thread of its own: the document is made, used and let go there.
FirstSheetRendered firstSheetRender(const fs::path& file, int request, int width, int height,
                                    firstsheet::Insets insets, int scale, GObjectPtr<PopplerDocument>* rest = nullptr) {
  FirstSheetRendered out;
  out.request = request;
  out.stageWidth = width;
  out.stageHeight = height;
  out.scale = scale;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return out;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!document || poppler_document_get_n_pages(document.get()) < 1) return out;
  GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), 0));
  if (!page) return out;
  out.opened = true;
  poppler_page_get_size(page.get(), &out.sheetWidth, &out.sheetHeight);
  auto frame = firstsheet::frameOf(width, height, out.sheetWidth, out.sheetHeight, insets);
  if (!frame) return out;
  const int pixelsWide = frame->width * scale, pixelsHigh = frame->height * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return out;
  }
  ++firstSheetPictures;
  cairo_surface_set_user_data(surface, &firstSheetPictureKey, &firstSheetPictures,
                              [](void* count) { --*static_cast<std::atomic<int>*>(count); });
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, static_cast<double>(pixelsWide) / out.sheetWidth, static_cast<double>(pixelsHigh) / out.sheetHeight);
  firstSheetRenderScale = std::max(1, scale);
  poppler_page_render(page.get(), cr);
  firstSheetRenderScale = 0;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  out.surface = surface;
  if (rest) {
    filesheets::Report sheets;
    sheets.count = static_cast<std::size_t>(std::max(0, poppler_document_get_n_pages(document.get())));
    firstSheetReadPages(document.get(), sheets, filesheets::firstPagesRead);
    if (sheets.pages.size() < sheets.count) *rest = std::move(document);
    out.sheets = std::move(sheets);
  }
  return out;
}
}  // namespace

struct FirstSheetPaint::Shared {
  FirstSheetPaint* owner;
};

// The render started ahead of its window: done (its result kept here) or under way (its painting, once
// one has asked for it, is handed the result when it is done).
struct FirstSheetPaint::Ahead {
  std::mutex lock;
  fs::path file;
  bool launch = true;
  bool done = false;
  std::unique_ptr<FirstSheetRendered> result;
  std::weak_ptr<Shared> owner;
  int request = 0;
  // Every page read for the sheet strip, once read, until its painting takes them.
  std::optional<filesheets::Report> sheets;
  ~Ahead() {
    if (result && result->surface) cairo_surface_destroy(result->surface);
  }
};

std::shared_ptr<FirstSheetPaint::Ahead>& FirstSheetPaint::aheadSlot() {
  static std::shared_ptr<Ahead> ahead;
  return ahead;
}

namespace {
void firstSheetDiscard(std::unique_ptr<FirstSheetRendered>& result) {
  if (result && result->surface) cairo_surface_destroy(result->surface);
  result.reset();
}
}  // namespace

void FirstSheetPaint::renderAheadForWindow(const fs::path& file, int windowWidth, int windowHeight, bool launch) {
  const auto stage = firstsheet::aheadStage(
      windowWidth, windowHeight, firstsheet::stageChromeFrom(FileSettingsStore::standard().object(firstsheet::stageChromeKey)));
  renderAhead(file, stage.width, stage.height, stage.insets, stage.scale, launch);
}

void FirstSheetPaint::renderAhead(const fs::path& file, int width, int height, firstsheet::Insets insets, int scale,
                                  bool launch) {
  if (!enabled() || InvertDrawing::shared().isOn() || width <= 0 || height <= 0) return;
  auto ahead = std::make_shared<Ahead>();
  ahead->file = file;
  ahead->launch = launch;
  if (auto& earlier = aheadSlot()) {
    std::lock_guard hold(earlier->lock);
    firstSheetDiscard(earlier->result);
  }
  aheadSlot() = ahead;
  StartupTiming::mark("first sheet rendered ahead of its window");
  BackgroundThreads::run([ahead, file, width, height, insets, scale] {
    GObjectPtr<PopplerDocument> rest;
    auto result = std::make_unique<FirstSheetRendered>(firstSheetRender(file, 0, width, height, insets, std::max(1, scale), &rest));
    std::optional<filesheets::Report> sheets = rest ? result->sheets : std::nullopt;
    {
      std::lock_guard hold(ahead->lock);
      ahead->done = true;
      if (ahead->owner.expired() && !ahead->request) {
        ahead->result = std::move(result);
      } else {
        result->request = ahead->request;
        handBack(ahead->owner, result.release());
      }
    }
    if (!rest) return;
    firstSheetReadPages(rest.get(), *sheets, sheets->count);
    rest.reset();
    // Kept for the painting that takes the render, or handed to the one that took it.
    std::lock_guard hold(ahead->lock);
    if (ahead->owner.expired()) ahead->sheets = std::move(sheets);
    else handBackSheets(ahead->owner, std::move(*sheets));
  });
}

bool FirstSheetPaint::aheadWaitingForLaunch() {
  auto ahead = aheadSlot();
  return ahead && ahead->launch;
}

bool FirstSheetPaint::renderedAhead() {
  auto ahead = aheadSlot();
  if (!ahead) return false;
  std::lock_guard hold(ahead->lock);
  return ahead->done;
}

void FirstSheetPaint::forgetAhead() {
  auto ahead = std::exchange(aheadSlot(), nullptr);
  if (!ahead) return;
  std::lock_guard hold(ahead->lock);
  firstSheetDiscard(ahead->result);
}

void FirstSheetPaint::handBack(std::weak_ptr<Shared> weak, FirstSheetRendered* done) {
  auto* hand = new std::pair<std::weak_ptr<Shared>, FirstSheetRendered*>(std::move(weak), done);
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::pair<std::weak_ptr<Shared>, FirstSheetRendered*>> back(
            static_cast<std::pair<std::weak_ptr<Shared>, FirstSheetRendered*>*>(data));
        std::unique_ptr<FirstSheetRendered> result(back->second);
        auto shared = back->first.lock();
        FirstSheetPaint* self = shared ? shared->owner : nullptr;
        if (!self || result->request != self->rendering_) {
          firstSheetDiscard(result);
          return G_SOURCE_REMOVE;
        }
        self->took(*result);
        return G_SOURCE_REMOVE;
      },
      hand, nullptr);
}

void FirstSheetPaint::handBackSheets(std::weak_ptr<Shared> weak, filesheets::Report sheets) {
  auto* hand = new std::pair<std::weak_ptr<Shared>, filesheets::Report>(std::move(weak), std::move(sheets));
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::pair<std::weak_ptr<Shared>, filesheets::Report>> back(
            static_cast<std::pair<std::weak_ptr<Shared>, filesheets::Report>*>(data));
        auto shared = back->first.lock();
        if (shared && shared->owner) shared->owner->moreSheets(back->second);
        return G_SOURCE_REMOVE;
      },
      hand, nullptr);
}

void FirstSheetPaint::moreSheets(const filesheets::Report& sheets) {
  if (!sheetsShown_ || finishing_ || !onSheets) return;
  onSheets(filesheets::rowsOf(sheets));
}

void FirstSheetPaint::took(FirstSheetRendered& result) {
  rendering_ = 0;
  if (!result.opened || !result.surface) {
    // Poppler cannot show it: the stage is left to the engine, as without this painting.
    if (result.surface) cairo_surface_destroy(result.surface);
    result.surface = nullptr;
    remove();
    return;
  }
  sheetWidth_ = result.sheetWidth;
  sheetHeight_ = result.sheetHeight;
  picture_ = Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(result.surface, true));
  result.surface = nullptr;
  renderedWidth_ = result.stageWidth;
  renderedHeight_ = result.stageHeight;
  renderedScale_ = result.scale;
  tellZoom();
  if (result.sheets && !sheetsShown_ && onSheets) {
    sheetsShown_ = true;
    onSheets(filesheets::rowsOf(*result.sheets));
  }
  StartupTiming::mark("first sheet painted natively");
  area_.queue_draw();
  // The stage has another size than the one rendered for: once more for the size it has now.
  render();
}

int FirstSheetPaint::picturesHeld() { return firstSheetPictures.load(); }

// The zoom the sheet is painted at on the stage as it is now (as rendered, before the stage has a size).
void FirstSheetPaint::tellZoom() {
  if (!onZoom || !picture_ || finishing_ || sheetWidth_ <= 0) return;
  const int width = area_.get_width() > 0 ? area_.get_width() : renderedWidth_;
  const int height = area_.get_height() > 0 ? area_.get_height() : renderedHeight_;
  if (auto frame = firstsheet::frameOf(width, height, sheetWidth_, sheetHeight_, insets_ ? insets_() : firstsheet::Insets{}))
    onZoom(frame->width / sheetWidth_);
}

bool FirstSheetPaint::enabled() {
  const char* value = std::getenv("QUOVA_NATIVE_FIRST_SHEET");
  return !value || std::string(value) != "0";
}

FirstSheetPaint::FirstSheetPaint(Gtk::Overlay& stage, MessageRouter& messages)
    : stage_(stage), shared_(std::make_shared<Shared>(Shared{this})) {
  area_.set_draw_func(sigc::mem_fun(*this, &FirstSheetPaint::draw));
  area_.set_hexpand(true);
  area_.set_vexpand(true);
  area_.set_cursor("progress");
  area_.set_name("first-sheet");
  area_.signal_resize().connect([this](int, int) {
    render();
    // Told at once: the band's new text is laid out again before the frame is painted, so that the frame
    // that shows the sheet tells the zoom it is painted at.
    tellZoom();
  });
  messages_ = messages.add({"sheetDrawn", "openFailed", "protected"}, [this](const Json&, const std::string& type) {
    // The strip's rows read from the file go with a file the engine cannot open.
    if (type != "sheetDrawn" && sheetsShown_ && !finishing_ && onSheets) onSheets({});
    finish();
  });
}

FirstSheetPaint::~FirstSheetPaint() {
  shared_->owner = nullptr;
  if (shown_) stage_.remove_overlay(area_);
}

void FirstSheetPaint::start(const fs::path& file, std::function<firstsheet::Insets()> insets) {
  // An inverted drawing is left to the engine, which alone inverts it.
  if (file_ || finishing_ || InvertDrawing::shared().isOn()) return;
  file_ = file;
  insets_ = std::move(insets);
  stage_.add_overlay(area_);
  // Just above the drawing, under the floating panels and their shade.
  if (auto* content = stage_.get_child()) gtk_widget_insert_after(GTK_WIDGET(area_.gobj()), GTK_WIDGET(stage_.gobj()), GTK_WIDGET(content->gobj()));
  shown_ = true;
  // A render started ahead for this file is taken: at once when done, else when it is.
  if (auto ahead = std::exchange(aheadSlot(), nullptr); ahead && ahead->file == file) {
    tookAhead_ = true;
    fromAhead_ = ahead->launch;
    std::unique_lock hold(ahead->lock);
    ahead->owner = shared_;
    if (ahead->done) {
      auto result = std::move(ahead->result);
      auto sheets = std::move(ahead->sheets);
      hold.unlock();
      if (result) took(*result);
      if (sheets) moreSheets(*sheets);
      return;
    }
    rendering_ = ahead->request = ++requests_;
    return;
  }
  render();
}

void FirstSheetPaint::render() {
  if (!shown_ || finishing_ || !file_) return;
  const int width = area_.get_width(), height = area_.get_height();
  if (width <= 0 || height <= 0) return;
  const int scale = std::max(1, area_.get_scale_factor());
  if (picture_ && width == renderedWidth_ && height == renderedHeight_ && scale == renderedScale_) return;
  // One render at a time: the one under way is shown scaled, and followed by one for the size then.
  if (rendering_) return;
  const int request = ++requests_;
  rendering_ = request;
  ++rendersAsked_;
  const auto insets = insets_ ? insets_() : firstsheet::Insets{};
  std::weak_ptr<Shared> weak = shared_;
  // The pages are read with the painting's first render (and again should that one be let go).
  const bool sheets = !sheetsShown_;
  BackgroundThreads::run([weak, file = *file_, request, width, height, insets, scale, sheets] {
    GObjectPtr<PopplerDocument> rest;
    auto* result = new FirstSheetRendered(firstSheetRender(file, request, width, height, insets, scale, sheets ? &rest : nullptr));
    std::optional<filesheets::Report> more = rest ? result->sheets : std::nullopt;
    handBack(weak, result);
    if (!rest) return;
    firstSheetReadPages(rest.get(), *more, more->count);
    rest.reset();
    handBackSheets(weak, std::move(*more));
  });
}

void FirstSheetPaint::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  firstSheetSetColour(cr, firstsheet::stageBackground);
  cr->paint();
  if (!picture_) return;
  auto frame = firstsheet::frameOf(width, height, sheetWidth_, sheetHeight_, insets_ ? insets_() : firstsheet::Insets{});
  if (!frame) return;
  drawnFrame_ = frame;
  const double x = frame->x, y = frame->y, w = frame->width, h = frame->height;
  // The sheet's shadow, as the engine's style sheet gives it: down 1 pixel, blurred over 4.
  for (int i = 4; i >= 1; --i) {
    firstSheetSetColour(cr, 0x000000, 0.25 / 5);
    cr->rectangle(x - i / 2.0, y + 1 - i / 2.0, w + i, h + i);
    cr->fill();
  }
  cr->save();
  cr->rectangle(x, y, w, h);
  cr->clip();
  cr->translate(x, y);
  cr->scale(w / picture_->get_width(), h / picture_->get_height());
  cr->set_source(picture_, 0, 0);
  cr->paint();
  cr->restore();
}

void FirstSheetPaint::finish() {
  if (!shown_ || finishing_) return;
  finishing_ = true;
  rendering_ = 0;
  rememberStage();
  // A stage not on screen has no frames to wait for.
  if (!area_.get_mapped()) return remove();
  // The engine's frame is on screen when it tells; one more frame of ours makes sure it is composited.
  std::weak_ptr<Shared> weak = shared_;
  area_.add_tick_callback([weak](const Glib::RefPtr<Gdk::FrameClock>&) {
    if (auto shared = weak.lock(); shared && shared->owner) shared->owner->remove();
    return false;
  });
}

// What the stage left of its window now, for the next launch's render ahead; written only when it changed.
// Only a launch's window tells it: a later window may be a tab of another, with a tab bar over its stage.
// A developer run leaves the user's settings as they were.
void FirstSheetPaint::rememberStage() {
  if (!fromAhead_ || DevMode::active()) return;
  auto* window = dynamic_cast<Gtk::Window*>(area_.get_root());
  const int width = area_.get_width(), height = area_.get_height();
  if (!window || width <= 0 || height <= 0) return;
  firstsheet::StageChrome chrome;
  chrome.width = window->get_width() - width;
  chrome.height = window->get_height() - height;
  if (chrome.width < 0 || chrome.height < 0) return;
  chrome.insets = insets_ ? insets_() : firstsheet::Insets{};
  chrome.scale = std::max(1, area_.get_scale_factor());
  auto& store = FileSettingsStore::standard();
  if (firstsheet::stageChromeFrom(store.object(firstsheet::stageChromeKey)) == chrome) return;
  store.set(firstsheet::stageChromeKey, std::optional<Json>(firstsheet::toJson(chrome)));
}

void FirstSheetPaint::remove() {
  if (!shown_) return;
  shown_ = false;
  finishing_ = true;
  stage_.remove_overlay(area_);
  picture_.reset();
  StartupTiming::mark("first sheet handed to the engine");
  // The sheet's picture, poppler's reading of the file and the document scheme's reads of it were freed
  // on threads of their own, whose heaps keep freed memory; once the engine shows the sheet it is
  // given back to the system, when the window has nothing else to do.
  g_idle_add_full(
      G_PRIORITY_LOW, [](gpointer) -> gboolean {
        malloc_trim(0);
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

}  // namespace quova
