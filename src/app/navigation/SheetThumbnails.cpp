/*
 * Passes sheet pictures from the engine's messages to the filmstrip and the sheets list, and asks
 * for new ones when those held are missing or out of date. A "thumbnail" message is decoded once
 * and given to the list and then to the strip. A "pages" message first remaps what both hold and
 * then requests the changed sheets. All requests go through requests_, which is fed by the strip's
 * callbacks, the first model and size changes.
 */
#include "app/navigation/SheetThumbnails.hpp"

#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/ThumbnailPicture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/navigation/ThumbnailSizes.hpp"

namespace quova {

namespace {
ThumbnailRequests::Host requestHost(const SheetThumbnails::Host& host) {
  ThumbnailRequests::Host h;
  h.call = host.call;
  h.ready = host.ready;
  h.scale = host.scale;
  // Handed over as a function, so a change of place or size in the settings shows in the next
  // call.
  h.box = [] { return SheetThumbnails::box(); };
  return h;
}
}  // namespace

ThumbSize SheetThumbnails::box() {
  if (Settings::sheetsAtBottom())
    return {static_cast<double>(FilmstripController::thumbnailWidth()), FilmstripController::thumbHeight()};
  const auto list = ListThumbnailSize::of(Settings::sheetsListThumbnails());
  return {list.wellWidth, list.wellHeight};
}

// host_ is filled before requests_, as they are declared in that order, because requestHost copies
// functions out of it.
SheetThumbnails::SheetThumbnails(FilmstripController& strip, MessageRouter& messages, Host host,
                                 std::unique_ptr<ModelTimer> timer)
    : strip_(strip), host_(std::move(host)), requests_(requestHost(host_), std::move(timer)) {
  messages_.push_back(messages.add({"thumbnail"}, [this](const Json& body, const std::string&) { thumbnail(body); }));
  messages_.push_back(messages.add({"pages"}, [this](const Json& body, const std::string&) { pages(body); }));
  strip_.onVisibleTiles = [this](const std::vector<long long>& sheets) { requests_.prioritize(sheets); };
  strip_.onNeedThumbnails = [this](const std::vector<long long>& sheets) { requests_.request(sheets); };
  strip_.onStep = [](int direction) {
    if (!SheetThumbnailSize::step(direction))
      if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
  };
  if (std::getenv("QUOVA_BENCH_STRIP")) {
    bench_ = std::make_unique<Bench>();
    // The monotonic clock counts microseconds; the benchmark works in milliseconds throughout.
    bench_->start = static_cast<double>(g_get_monotonic_time()) / 1000.0;
  }
  sizeObserver_ = NotificationCenter::defaultCenter().observe(std::string(SheetThumbnailSize::didChange),
                                                              [this](const Notification&) { sizeChanged(); });
}

// The strip's callbacks hold this object's address, so they are taken back here; the strip must
// still exist at this point.
SheetThumbnails::~SheetThumbnails() {
  strip_.onVisibleTiles = nullptr;
  strip_.onNeedThumbnails = nullptr;
  strip_.onStep = nullptr;
}

void SheetThumbnails::firstSheetsKnown(long long count) { requests_.first(count); }

void SheetThumbnails::clear() { strip_.clearThumbnails(); }

// A message without an index or a picture that can be decoded is dropped before anything is told,
// so the benchmark counts delivered pictures only.
void SheetThumbnails::thumbnail(const Json& body) {
  auto index = json::integer(body, "index");
  if (!index) return;
  auto delivered = ThumbnailPicture::fromMessage(body);
  if (!delivered) return;
  if (host_.listThumbnail) host_.listThumbnail(*index, *delivered);
  strip_.setThumbnail(*index, *delivered);
  if (bench_) benchThumbnail(body);
}

void SheetThumbnails::benchThumbnail(const Json& body) {
  ++bench_->received;
  bench_->engineMs += json::num(body, "ms").value_or(0);
  // The test is for equality, so the line is printed and the scrolling started once; with fewer
  // than 20 deliveries neither happens.
  if (bench_->received == 20) {
    std::fprintf(stderr, "[bench-strip] first 20 thumbnails %.0f ms\n",
                 static_cast<double>(g_get_monotonic_time()) / 1000.0 - bench_->start);
    bench_->scrolling = true;
    benchScroll();
  }
}

void SheetThumbnails::benchScroll() {
  // The timer may fire after this object is gone. The weak pointer is tested before any member is
  // read.
  std::weak_ptr<char> alive = alive_;
  Glib::signal_timeout().connect_once([this, alive] {
    if (alive.expired() || !bench_) return;
    auto h = strip_.hadjustment();
    const double end = h->get_upper() - h->get_page_size();
    if (h->get_value() < end) {
      // Each tick moves half a page and stops at the end: with a page of 800 and an upper bound of
      // 3000 the strip goes 400, 800 and so on to 2000, then 2200.
      h->set_value(std::min(end, h->get_value() + h->get_page_size() / 2));
      benchScroll();
      return;
    }
    const long long count = host_.pageCount ? host_.pageCount() : 0;
    const double waited = static_cast<double>(g_get_monotonic_time()) / 1000.0 - bench_->start;
    // Every sheet once, and sheet 0 once more for the recents card.
    if (bench_->received < count + 1 && waited < 300000) {
      benchScroll();
      return;
    }
    if (bench_->reported) return;
    bench_->reported = true;
    auto& cache = strip_.strip().thumbs();
    std::fprintf(stderr,
                 "[bench-strip] sheets %lld thumbnails %lld peak cache bytes %lld budget %lld held %lld in %zu entries "
                 "engine %.1f ms per thumbnail paper %.0f\n",
                 count, bench_->received, static_cast<long long>(cache.peakBytes()), static_cast<long long>(cache.budget),
                 static_cast<long long>(cache.bytes()), cache.size(),
                 bench_->received ? bench_->engineMs / static_cast<double>(bench_->received) : 0.0,
                 strip_.strip().paperHeight());
  }, 100);
}

void SheetThumbnails::pages(const Json& body) {
  auto change = SheetCommands::pagesChange(body);
  if (change.map.empty()) {
    // Without the new order the sheets are where they were: only those turned or resized are drawn again.
    if (change.refresh.empty()) return;
    // A count of 4 with refresh {1, 9} gives the map 0, 1, 2, 3 and requests sheet 1 alone, as 9
    // is out of range.
    const long long n = change.count.value_or(host_.pageCount ? host_.pageCount() : 0);
    for (long long i = 0; i < n; ++i) change.map.push_back(i);
    for (long long i : change.refresh)
      if (i >= 0 && i < n) change.thumbnails.push_back(i);
  }
  // Both stores are remapped before the request goes out, so a picture that answers it is not
  // moved again by this change.
  strip_.remapThumbnails(change.map, change.refresh);
  if (host_.listRemap) host_.listRemap(change.map, change.refresh);
  requests_.request(change.thumbnails);
}

void SheetThumbnails::sizeChanged() {
  strip_.applyHeight();
  if (host_.listResized) host_.listResized();
  const long long count = host_.pageCount ? host_.pageCount() : 0;
  // The strip and the list have taken the new size by now; pictures are requested only once the
  // host is ready and has sheets.
  if (!host_.ready || !host_.ready() || count <= 0) return;
  const auto visible = Settings::sheetsAtBottom() ? strip_.visibleSheets() : std::vector<long long>{};
  requests_.sizeChanged(visible, count);
}

}  // namespace quova
