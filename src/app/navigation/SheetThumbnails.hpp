#pragma once
// The sheet thumbnails of one document window: takes the engine's "thumbnail" messages (decoded once,
// then kept by the strip's cache at the tiles' pixel size), asks the engine for thumbnails when the
// first model arrives, after a size step in any window, for visible sheets whose pictures were evicted
// and for sheets that were inserted, rotated or resized ("pages"), and passes the strip's visible sheets
// on as priorities. It follows "QuovaSheetThumbnailSizeChanged" by resizing the strip.
//
// Owned by the document window, made with it and dropped with it; it sees the window through Host and
// registers its messages on the window's router. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/document/ModelScheduler.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/navigation/ScaledThumbnails.hpp"
#include "core/navigation/ThumbnailRequests.hpp"

namespace quova {

class FilmstripController;

class SheetThumbnails {
 public:
  struct Host {
    std::function<void(const std::string& js)> call;
    std::function<bool()> ready;
    std::function<double()> scale;  // the window's device pixels per point
    std::function<long long()> pageCount;
    // The sheets list's share: each thumbnail, the remapping after sheets moved, a size change.
    std::function<void(long long index, const DeliveredThumb& thumb)> listThumbnail;
    std::function<void(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh)> listRemap;
    std::function<void()> listResized;
  };

  SheetThumbnails(FilmstripController& strip, MessageRouter& messages, Host host, std::unique_ptr<ModelTimer> timer);
  ~SheetThumbnails();
  SheetThumbnails(const SheetThumbnails&) = delete;
  SheetThumbnails& operator=(const SheetThumbnails&) = delete;

  // The first model of a file with sheets: every sheet is asked for.
  void firstSheetsKnown(long long count);
  // A new file: the pictures of the old one go.
  void clear();
  // The size of one requested thumbnail in points: the strip's widest paper with the sheets at the
  // bottom, else the sheets list's well.
  static ThumbSize box();
  ThumbnailRequests& requests() { return requests_; }

 private:
  void thumbnail(const Json& body);
  void pages(const Json& body);
  void sizeChanged();
  // The strip benchmark (QUOVA_BENCH_STRIP): times the first 20 thumbnails, then scrolls the strip end
  // to end and reports the cache's peak bytes and the engine's time per thumbnail.
  void benchThumbnail(const Json& body);
  void benchScroll();

  FilmstripController& strip_;
  Host host_;
  ThumbnailRequests requests_;
  std::vector<Subscription> messages_;
  NotificationCenter::Observation sizeObserver_;
  struct Bench {
    double start = 0;
    long long received = 0;
    double engineMs = 0;
    bool scrolling = false;
    bool reported = false;
  };
  std::unique_ptr<Bench> bench_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quova
