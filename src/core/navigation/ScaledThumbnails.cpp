/*
 * Keeps scaled pictures in `entries_` and unsized ones in `pending_`, with `bytes_` as the running
 * total of the entries alone. Storing, evicting, clearing and remapping adjust that total along
 * with the map, since the budget test relies on it. An evicted index stays in `evicted_` until it
 * is stored again, handed out by takeEvicted(), or forgotten by a clear or a remap.
 */
#include "core/navigation/ScaledThumbnails.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quova {

ScaledThumbnails::ScaledThumbnails(Resampler resample, std::int64_t budgetBytes)
    : budget(budgetBytes), resample_(std::move(resample)) {}

const ScaledThumbnails::Entry* ScaledThumbnails::entry(long long index) const {
  auto it = entries_.find(index);
  return it == entries_.end() ? nullptr : &it->second;
}

void ScaledThumbnails::set(long long index, const DeliveredThumb& delivered, std::optional<ThumbSize> pixels) {
  // Written as a negated `>=` so that a NaN size waits too; an entry already stored for the index
  // stays in use meanwhile.
  if (!pixels || !(pixels->width >= 1) || !(pixels->height >= 1)) {
    pending_[index] = delivered;
    return;
  }
  pending_.erase(index);
  if (!delivered.picture) return;
  const int w = static_cast<int>(SheetThumbnail::whole(pixels->width));
  const int h = static_cast<int>(SheetThumbnail::whole(pixels->height));
  ThumbPictureRef scaled = delivered.picture;
  if (w != delivered.picture->pixelWidth() || h != delivered.picture->pixelHeight()) {
    if (auto r = resample_ ? resample_(delivered.picture, w, h) : nullptr) scaled = std::move(r);
  }
  if (auto it = entries_.find(index); it != entries_.end()) bytes_ -= bytesOf(it->second.picture);
  entries_[index] = Entry{scaled, delivered.points};
  bytes_ += bytesOf(scaled);
  evicted_.erase(index);
  if (bytes_ > budget) evict(index);
  peak_ = std::max(peak_, bytes_);
}

void ScaledThumbnails::evict(long long stored) {
  const long long centre = near ? near() : stored;
  std::vector<long long> keys;
  keys.reserve(entries_.size());
  for (const auto& [k, e] : entries_) keys.push_back(k);
  // The sort is stable over ascending keys, so of two sheets equally far from the centre the lower
  // index goes first.
  std::stable_sort(keys.begin(), keys.end(),
                   [centre](long long a, long long b) { return std::llabs(a - centre) > std::llabs(b - centre); });
  // With a budget of 800 bytes, eviction begins above 800 and stops at 700 or less.
  const std::int64_t mark = budget * 7 / 8;
  for (long long k : keys) {
    if (bytes_ <= mark) break;
    auto it = entries_.find(k);
    bytes_ -= bytesOf(it->second.picture);
    entries_.erase(it);
    evicted_.insert(k);
  }
}

void ScaledThumbnails::scalePending(const Sizer& sizer) {
  // A copy, because set() erases from `pending_` during the loop.
  const auto waiting = pending_;
  for (const auto& [index, delivered] : waiting) {
    if (auto px = sizer(index, delivered.points)) set(index, delivered, px);
  }
}

std::vector<long long> ScaledThumbnails::takeEvicted(const std::vector<long long>& visible) {
  std::vector<long long> again;
  for (long long i : visible)
    if (evicted_.count(i)) again.push_back(i);
  for (long long i : again) evicted_.erase(i);
  return again;
}

void ScaledThumbnails::removeAll() {
  entries_.clear();
  pending_.clear();
  evicted_.clear();
  bytes_ = 0;
}

void ScaledThumbnails::remap(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh) {
  std::map<long long, Entry> entries;
  std::map<long long, DeliveredThumb> pending;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const auto now = static_cast<long long>(n);
    // With the order 2, none, 0, new sheet 0 takes old sheet 2's picture, sheet 1 gets nothing and
    // sheet 2 takes old sheet 0's, unless refreshed.
    if (!order[n] || refresh.count(now)) continue;
    if (auto it = entries_.find(*order[n]); it != entries_.end()) entries[now] = it->second;
    if (auto it = pending_.find(*order[n]); it != pending_.end()) pending[now] = it->second;
  }
  entries_ = std::move(entries);
  pending_ = std::move(pending);
  evicted_.clear();
  bytes_ = 0;
  for (const auto& [k, e] : entries_) bytes_ += bytesOf(e.picture);
}

}  // namespace quova
