#pragma once
// What a document window asks the engine for thumbnails, and when: every sheet once its first model
// is known (sheet 0 first at the recents card's width), the visible sheets first after a size step, the
// visible sheets whose cached pictures were evicted, and the visible sheets as priorities, coalesced so
// that a burst of scrolling sends one "prioritizeThumbnails" 0.08 s after its last step. Requests go out
// only while the engine is ready. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/ModelScheduler.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova {

class ThumbnailRequests {
 public:
  static constexpr double coalesceSeconds = 0.08;
  static constexpr int recentsWidth = 200;

  struct Host {
    std::function<void(const std::string& js)> call;
    std::function<bool()> ready;
    std::function<double()> scale;    // the window's device pixels per point
    std::function<ThumbSize()> box;   // the size of one thumbnail, in points
  };

  ThumbnailRequests(Host host, std::unique_ptr<ModelTimer> timer);

  // The request of `indices` at a box, a device-pixel ratio and an oversampling, as script text.
  static std::string script(const std::vector<long long>& indices, ThumbSize box, double dpr, int oversample);
  // The oversampling for a box: that of the scale, one less (not below 2) for boxes 160 points tall or
  // more unless QUOVA_THUMB_OVERSAMPLE is set at all (`env`, whatever it holds).
  static int oversampleFor(ThumbSize box, double dpr, const char* env);
  // The visible sheets below `count` in their order, then every other sheet ascending.
  static std::vector<long long> visibleFirst(const std::vector<long long>& visible, long long count);

  // The request of `indices` at the window's current box, as script text.
  std::string requestScript(const std::vector<long long>& indices);
  // Asks for `indices` (nothing while the engine is not ready or the list is empty).
  void request(const std::vector<long long>& indices);
  // The first model with sheets: the recents card, then every sheet in order.
  void first(long long count);
  // A size step: every sheet, the visible first.
  void sizeChanged(const std::vector<long long>& visible, long long count);
  // The strip's visible sheets; sent as priorities once the scrolling pauses (while the engine is ready).
  void prioritize(std::vector<long long> visible);
  // The box width asked for last.
  double lastWidth() const { return lastWidth_; }

 private:
  Host host_;
  std::unique_ptr<ModelTimer> timer_;
  double lastWidth_ = 0;
};

}  // namespace quova
