/*
 * Turns lists of sheet indexes into JavaScript calls for the engine and hands them to the host's
 * callbacks. A size step goes through request, which checks readiness and then builds its script
 * from the box and scale of that moment; the first request makes the same checks itself.
 * Priorities wait in a timer that a new list restarts. Building a request also records its width,
 * the only state kept besides the host and the timer.
 */
#include "core/navigation/ThumbnailRequests.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "core/foundation/Json.hpp"

namespace quova {

ThumbnailRequests::ThumbnailRequests(Host host, std::unique_ptr<ModelTimer> timer)
    : host_(std::move(host)), timer_(std::move(timer)) {}

std::string ThumbnailRequests::script(const std::vector<long long>& indices, ThumbSize box, double dpr, int oversample) {
  Json list = Json::array();
  for (long long i : indices) list.push_back(i);
  const Json options{{"height", box.height}, {"dpr", dpr}, {"oversample", oversample}};
  // The width is rounded up to a whole number, so 211.2 is sent as 212; the height goes out
  // unrounded.
  return "window.quova.requestThumbnails(" + json::containerText(list) + ", " +
         std::to_string(static_cast<long long>(std::ceil(box.width))) + ", " + json::containerText(options) + ")";
}

int ThumbnailRequests::oversampleFor(ThumbSize box, double dpr, const char* env) {
  int n = SheetThumbnail::oversample(dpr, env);
  if (box.height >= 160 && !env) n = std::max(n - 1, 2);
  return n;
}

// Out-of-range and repeated indexes are dropped, and the set keeps the second loop from adding the
// visible ones again: visible 4, 2, 4, 9 with 5 sheets gives 4, 2, 0, 1, 3.
std::vector<long long> ThumbnailRequests::visibleFirst(const std::vector<long long>& visible, long long count) {
  std::vector<long long> out;
  std::set<long long> seen;
  for (long long i : visible)
    if (i >= 0 && i < count && seen.insert(i).second) out.push_back(i);
  for (long long i = 0; i < count; ++i)
    if (!seen.count(i)) out.push_back(i);
  return out;
}

std::string ThumbnailRequests::requestScript(const std::vector<long long>& indices) {
  const ThumbSize box = host_.box ? host_.box() : ThumbSize{};
  const double dpr = host_.scale ? host_.scale() : 1;
  lastWidth_ = box.width;
  return script(indices, box, dpr, oversampleFor(box, dpr, std::getenv("QUOVA_THUMB_OVERSAMPLE")));
}

void ThumbnailRequests::request(const std::vector<long long>& indices) {
  // Checked before the script is built, so a request that is not sent leaves lastWidth_ as it was.
  if (indices.empty() || !host_.ready || !host_.ready() || !host_.call) return;
  host_.call(requestScript(indices));
}

void ThumbnailRequests::first(long long count) {
  if (count <= 0 || !host_.ready || !host_.ready() || !host_.call) return;
  std::vector<long long> all;
  for (long long i = 0; i < count; ++i) all.push_back(i);
  // Both calls travel in one script, sheet 0 at 200 ahead of the rest; lastWidth_ gets the box's
  // width, not 200.
  host_.call("window.quova.requestThumbnails([0], " + std::to_string(recentsWidth) + "); " + requestScript(all));
}

void ThumbnailRequests::sizeChanged(const std::vector<long long>& visible, long long count) {
  if (count <= 0) return;
  request(visibleFirst(visible, count));
}

void ThumbnailRequests::prioritize(std::vector<long long> visible) {
  if (!timer_) return;
  // Cancelling comes first, so an empty list also drops priorities still waiting.
  timer_->cancel();
  timer_->schedule(coalesceSeconds, [this, visible = std::move(visible)] {
    // Readiness is tested when the timer fires, since it may have changed since scheduling. The
    // callback holds this, so it must not run after the object is gone.
    if (visible.empty() || !host_.ready || !host_.ready()) return;
    Json list = Json::array();
    for (long long i : visible) list.push_back(i);
    if (host_.call) host_.call("window.quova.prioritizeThumbnails(" + json::containerText(list) + ")");
  });
}

}  // namespace quova
