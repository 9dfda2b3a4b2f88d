#pragma once
// The sheet strip's thumbnail cache. Each delivered thumbnail is resampled once, to the pixel size at
// which its tile draws it, and kept by sheet index; pictures that arrive before the strip knows that
// size wait aside until it does. The pixel memory held stays within a budget: after an insertion that
// passes it, the sheets farthest from the one in view (`near`, else the sheet just stored) are dropped
// until seven eighths of the budget remain, and remembered so that the strip asks for them again when
// they become visible. Sheet moves carry the pictures to their new indices.
//
// The pictures are opaque here: the view layer decodes and resamples them (cairo), the cache only
// counts their bytes. One cache per strip; main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/navigation/SheetThumbnail.hpp"

namespace quova {

// A decoded picture in 32-bit premultiplied pixels.
class ThumbPicture {
 public:
  virtual ~ThumbPicture() = default;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // May exceed four times the width.
  virtual std::int64_t bytesPerRow() const = 0;
};
using ThumbPictureRef = std::shared_ptr<const ThumbPicture>;

// A picture as the engine delivered it, with its size in points (pixels divided by its ratio).
struct DeliveredThumb {
  ThumbPictureRef picture;
  ThumbSize points;
};

class ScaledThumbnails {
 public:
  // Gives the picture at the given pixel size, or none when that fails.
  using Resampler = std::function<ThumbPictureRef(const ThumbPictureRef& source, int width, int height)>;
  // A sheet and a picture's size in points; the pixel size it is drawn at, or none while unknown.
  using Sizer = std::function<std::optional<ThumbSize>(long long index, ThumbSize points)>;

  struct Entry {
    ThumbPictureRef picture;  // at the drawing's pixel size (as delivered when resampling failed)
    ThumbSize shape;          // the delivered picture's size in points
  };

  ScaledThumbnails(Resampler resample, std::int64_t budgetBytes);

  // Stores a delivered picture for `index`, resampled to `pixels`; without a usable pixel size it only
  // waits aside. May evict.
  void set(long long index, const DeliveredThumb& delivered, std::optional<ThumbSize> pixels);
  // Gives each waiting picture the size `sizer` answers, when it answers one.
  void scalePending(const Sizer& sizer);
  // Those of `visible` that were evicted, in that order; they no longer count as evicted.
  std::vector<long long> takeEvicted(const std::vector<long long>& visible);
  bool has(long long index) const { return entries_.count(index) || pending_.count(index); }
  const Entry* entry(long long index) const;
  void removeAll();
  // `order` holds, per new sheet index, the sheet's old index or none; `refresh` the new indices whose
  // pictures changed. Pictures follow their sheets; the rest are dropped, and no eviction is remembered.
  void remap(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh);

  std::int64_t bytes() const { return bytes_; }
  // The most bytes held after any insertion (its eviction done) since the cache was made.
  std::int64_t peakBytes() const { return peak_; }
  std::int64_t budget = 0;
  std::function<long long()> near;
  const std::set<long long>& evicted() const { return evicted_; }
  std::size_t size() const { return entries_.size(); }

 private:
  static std::int64_t bytesOf(const ThumbPictureRef& p) { return p ? p->bytesPerRow() * p->pixelHeight() : 0; }
  void evict(long long stored);

  Resampler resample_;
  std::map<long long, Entry> entries_;
  std::map<long long, DeliveredThumb> pending_;
  std::set<long long> evicted_;
  std::int64_t bytes_ = 0;
  std::int64_t peak_ = 0;
};

}  // namespace quova
