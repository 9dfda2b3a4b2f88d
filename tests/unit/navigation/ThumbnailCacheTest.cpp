/*
 * Checks a cache that keeps one scaled picture per sheet within a byte budget, and the functions
 * that decode a thumbnail message, choose the oversampling and the budget, and place a picture in
 * a square. No image is decoded or drawn: the test pictures carry just a size and a row stride, so
 * byte totals can be worked out by hand. A cache test sets delivered pictures by sheet number,
 * then looks at entry, bytes and evicted. A picture whose pixel size isn't known yet waits until
 * scalePending supplies one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/navigation/ScaledThumbnails.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova {
namespace {

// A picture that is only its size; bytesPerRow may be padded.
class Sized : public ThumbPicture {
 public:
  // A stride of 0 stands for tightly packed rows of 4 bytes a pixel; 4LL makes that product 64
  // bits wide.
  Sized(int w, int h, std::int64_t stride = 0) : w_(w), h_(h), stride_(stride ? stride : 4LL * w) {}
  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  std::int64_t bytesPerRow() const override { return stride_; }

 private:
  int w_, h_;
  std::int64_t stride_;
};

ThumbPictureRef sized(int w, int h, std::int64_t stride = 0) { return std::make_shared<Sized>(w, h, stride); }
// The shape in points is half the pixel size, as at two pixels a point: 400 × 300 pixels have the
// shape 200 × 150.
DeliveredThumb delivered(int w, int h) { return {sized(w, h), {w / 2.0, h / 2.0}}; }
// Ignores the source and returns a new picture of exactly the size asked for, so an entry weighs 4
// × w × h bytes and is never the same object as the delivered one.
ScaledThumbnails::Resampler byteCounting() {
  return [](const ThumbPictureRef&, int w, int h) { return sized(w, h); };
}

TEST(ScaledThumbnails, EvictsTheFarthestDownToSevenEighths) {
  // 1 MB, entries of 300,000 bytes (250 × 300 pixels): the fourth passes the budget and the mark is 917,504.
  ScaledThumbnails cache(byteCounting(), 1 << 20);
  // Distances are measured from sheet 1: sheets 0 and 2 are 1 away and sheet 5 is 4 away, so the
  // newest picture is the one to go.
  cache.near = [] { return 1LL; };
  for (long long i : {0, 1, 2}) cache.set(i, delivered(500, 600), ThumbSize{250, 300});
  EXPECT_EQ(cache.bytes(), 900000);
  // 1,200,000 bytes exceed the budget of 1,048,576; dropping one entry leaves 900,000, already
  // under the mark, so eviction stops there.
  cache.set(5, delivered(500, 600), ThumbSize{250, 300});
  EXPECT_EQ(cache.bytes(), 900000);
  EXPECT_EQ(cache.entry(5), nullptr) << "sheet 5 is farthest from sheet 1";
  EXPECT_EQ(cache.evicted(), (std::set<long long>{5}));
  // The peak is taken after eviction: the passing total of 1,200,000 doesn't show in it.
  EXPECT_EQ(cache.peakBytes(), 900000);
}

TEST(ScaledThumbnails, WithoutNearEvictionCentresOnTheSheetJustStored) {
  ScaledThumbnails cache(byteCounting(), 1 << 20);
  for (long long i : {0, 1, 2}) cache.set(i, delivered(500, 600), ThumbSize{250, 300});
  // With near unset, distances count from sheet 3, which makes sheet 0 the farthest at 3.
  cache.set(3, delivered(500, 600), ThumbSize{250, 300});
  EXPECT_EQ(cache.evicted(), (std::set<long long>{0}));
}

TEST(ScaledThumbnails, AZeroBudgetEvictsEverythingTheNewestIncluded) {
  ScaledThumbnails cache(byteCounting(), 0);
  cache.set(0, delivered(10, 10), ThumbSize{10, 10});
  cache.set(1, delivered(10, 10), ThumbSize{10, 10});
  EXPECT_EQ(cache.bytes(), 0);
  EXPECT_EQ(cache.size(), 0u);
  // An evicted sheet stays on record after its picture is gone, so that takeEvicted can report it
  // later.
  EXPECT_EQ(cache.evicted(), (std::set<long long>{0, 1}));
}

TEST(ScaledThumbnails, PixelSizes) {
  struct Case {
    std::optional<ThumbSize> pixels;
    bool stored;
    int width, height;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {ThumbSize{99.5, 49.5}, true, 100, 50},  // halves away from zero
      {ThumbSize{0.4, 100}, false, 0, 0},      // below a pixel: waits aside
      {ThumbSize{nan, 100}, false, 0, 0},
      {std::nullopt, false, 0, 0},
      {ThumbSize{400, 300}, true, 400, 300},  // its own size: the delivered picture itself
  };
  for (const auto& c : cases) {
    // A budget of 1 GB keeps eviction out of the way, so a missing entry can only mean that the
    // picture is waiting for a size.
    ScaledThumbnails cache(byteCounting(), 1 << 30);
    const DeliveredThumb d = delivered(400, 300);
    cache.set(7, d, c.pixels);
    // A waiting picture counts as had, although entry returns null for it and it adds nothing to
    // bytes.
    EXPECT_TRUE(cache.has(7));
    ASSERT_EQ(cache.entry(7) != nullptr, c.stored);
    if (!c.stored) {
      EXPECT_EQ(cache.bytes(), 0);
      continue;
    }
    EXPECT_EQ(cache.entry(7)->picture->pixelWidth(), c.width);
    EXPECT_EQ(cache.entry(7)->picture->pixelHeight(), c.height);
    // The shape stays in the points of the delivery, whatever pixel size the picture was scaled
    // to.
    EXPECT_EQ(cache.entry(7)->shape, (ThumbSize{200, 150}));
    if (c.width == 400) {
      // Compares the pointers, not the sizes: the resampler would have made another object, so
      // equality shows it was passed over.
      EXPECT_EQ(cache.entry(7)->picture, d.picture);
    }
  }
}

TEST(ScaledThumbnails, CountsRowBytesAndOnlyTheLatestPictureOfASheet) {
  // A resampler whose rows are padded: the bytes held are its bytes per row × height.
  ScaledThumbnails cache([](const ThumbPictureRef&, int w, int h) { return sized(w, h, 4LL * w + 64); }, 1 << 30);
  cache.set(0, delivered(400, 300), ThumbSize{100, 50});
  // Replaces the first picture of sheet 0, whose (400 + 64) × 50 = 23,200 bytes must leave the
  // total; 1,040 remain.
  cache.set(0, delivered(400, 300), ThumbSize{10, 10});
  EXPECT_EQ(cache.bytes(), (40 + 64) * 10);
  // A failed resampling keeps the delivered picture, counted at its own size.
  ScaledThumbnails failing([](const ThumbPictureRef&, int, int) { return ThumbPictureRef(); }, 1 << 30);
  failing.set(0, delivered(400, 300), ThumbSize{100, 50});
  // 480,000 bytes, not the 20,000 that the requested 100 × 50 would have taken.
  EXPECT_EQ(failing.bytes(), 400 * 300 * 4);
}

TEST(ScaledThumbnails, PendingPicturesTakeTheirSizeLater) {
  ScaledThumbnails cache(byteCounting(), 1 << 30);
  cache.set(3, delivered(400, 300), std::nullopt);
  cache.set(4, delivered(400, 300), std::nullopt);
  // The callback gets the sheet and its shape in points, here 200 × 150, and answers in pixels.
  // Returning nullopt leaves that sheet waiting for a later call.
  cache.scalePending([](long long index, ThumbSize points) -> std::optional<ThumbSize> {
    if (index == 4) return std::nullopt;
    return ThumbSize{points.width, points.height};
  });
  ASSERT_NE(cache.entry(3), nullptr);
  EXPECT_EQ(cache.entry(3)->picture->pixelWidth(), 200);
  EXPECT_EQ(cache.entry(4), nullptr);
  EXPECT_TRUE(cache.has(4));
}

TEST(ScaledThumbnails, TakeEvictedAndRemap) {
  ScaledThumbnails cache(byteCounting(), 1 << 20);
  cache.near = [] { return 0LL; };
  // Sheets 4 and 9 each bring the total to 1,200,000 bytes and, being farthest from sheet 0, are
  // dropped by their own set.
  for (long long i : {0, 1, 2, 4, 9}) cache.set(i, delivered(500, 600), ThumbSize{250, 300});
  // 0, 1 and 2 stay; 9 then 4 went.
  EXPECT_EQ(cache.evicted(), (std::set<long long>{4, 9}));
  // Returns those of the asked sheets that were evicted and strikes them off the record; 9 wasn't
  // asked for and stays on it.
  EXPECT_EQ(cache.takeEvicted({3, 4, 5}), (std::vector<long long>{4}));
  EXPECT_EQ(cache.evicted(), (std::set<long long>{9}));

  // New sheet 0 was sheet 2, sheet 1 is new, sheet 2 (was 0) was rotated; old sheet 1 is gone.
  const auto* two = cache.entry(2)->picture.get();
  // The position in the list is the new sheet and the value its old one. The second argument names
  // new sheets whose pictures no longer fit, so the picture of old sheet 0 is dropped, not moved.
  cache.remap({2, std::nullopt, 0}, {2});
  ASSERT_NE(cache.entry(0), nullptr);
  EXPECT_EQ(cache.entry(0)->picture.get(), two);
  EXPECT_EQ(cache.entry(1), nullptr);
  EXPECT_EQ(cache.entry(2), nullptr);
  EXPECT_TRUE(cache.evicted().empty());
  EXPECT_EQ(cache.bytes(), 300000);
  cache.removeAll();
  EXPECT_EQ(cache.bytes(), 0);
  EXPECT_FALSE(cache.has(0));
}

TEST(SheetThumbnail, DataUrls) {
  struct Case {
    Json message;
    // nullopt means the whole message is refused: the cut-short "YWJ" doesn't yield the bytes that
    // could still be decoded.
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  const std::vector<std::uint8_t> abc{'a', 'b', 'c'}, ab{'a', 'b'};
  const Case cases[] = {
      {{{"dataUrl", "data:image/png;base64,YWJj"}}, abc},
      {{{"dataUrl", "data:image/png;base64,YWI="}}, ab},
      {{{"dataUrl", "x,YWJj,"}}, std::nullopt},                  // a comma is no Base64
      {{{"dataUrl", "data:image/png;base64,YW\nJj"}}, std::nullopt},  // a line break
      {{{"dataUrl", "data:image/png;base64, YWJj"}}, std::nullopt},   // a blank
      {{{"dataUrl", "data:image/png;base64,YWJ"}}, std::nullopt},     // cut short
      {{{"dataUrl", "data:image/png;base64,YW=j"}}, std::nullopt},    // padding inside
      {{{"dataUrl", "data:image/png;base64YWJj"}}, std::nullopt},     // no comma
      {{{"dataUrl", 12}}, std::nullopt},
      {Json::object(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetThumbnail::data(c.message), c.bytes) << c.message.dump();
}

TEST(SheetThumbnail, Ratios) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<Json, double> cases[] = {
      {{{"dpr", 2}}, 2}, {{{"dpr", 0}}, 1}, {{{"dpr", -2}}, 1}, {{{"dpr", inf}}, 1}, {{{"dpr", "2"}}, 1}, {Json::object(), 1},
  };
  // A finite number above zero is taken as it is; anything else, a number written as a string
  // included, gives 1.
  for (const auto& [message, ratio] : cases) EXPECT_EQ(SheetThumbnail::ratio(message), ratio) << message.dump();
}

TEST(SheetThumbnail, OversampleAndBudgetFromTheEnvironment) {
  struct Over {
    const char* env;
    double scale;
    int expected;
  };
  const Over overs[] = {{nullptr, 2, 3}, {nullptr, 1, 4}, {"0", 2, 3}, {"-2", 1, 4}, {"abc", 2, 3}, {"", 1, 4},
                        {"+5", 1, 5},   {"5", 2, 5},     {"64", 2, 8}, {"999999999999999999999", 1, 4}};
  // Without a usable setting the scale decides: 3 at 2 and 4 at 1. A positive number overrides it
  // up to 8, but one too long for an integer counts as unusable and gives 4 here, not 8.
  for (const auto& o : overs) EXPECT_EQ(SheetThumbnail::oversample(o.scale, o.env), o.expected) << (o.env ? o.env : "unset");

  const std::pair<const char*, std::int64_t> budgets[] = {
      {nullptr, 160}, {"", 160}, {"x", 160}, {"0", 0}, {"-5", 160}, {"+64", 64}, {"65536", 65536}, {"9000000000000", 65536},
  };
  // Unlike the oversample, 0 is a valid budget. Negative or unreadable text gives 160, and a
  // number that is merely too large is cut to 65536.
  for (const auto& [env, mb] : budgets) EXPECT_EQ(SheetThumbnail::budgetMB(env), mb) << (env ? env : "unset");
  EXPECT_EQ(SheetThumbnail::budgetMB(nullptr) << 20, 167772160);
}

TEST(SheetThumbnail, Fit) {
  struct Case {
    ThumbSize content;
    bool upscale;
    ThumbRect expected;
  };
  const ThumbRect square{0, 0, 40, 40};
  const Case cases[] = {
      {{100, 50}, false, {0, 10, 40, 20}},
      {{10, 5}, false, {15, 17.5, 10, 5}},
      {{10, 5}, true, {0, 10, 40, 20}},
      {{0, 5}, true, square},
  };
  // 100 × 50 shrinks by 0.4 to 40 × 20 and is centred at y = (40 − 20) / 2 = 10. A content without
  // width has no ratio to keep and gets the whole square. At two pixels a point, 17.5 is pixel 35
  // and can stay.
  for (const auto& c : cases) EXPECT_EQ(SheetThumbnail::fit(c.content, square, c.upscale, 2), c.expected);
  // At one pixel a point the half point is taken to a whole one.
  EXPECT_EQ(SheetThumbnail::fit({10, 5}, square, false, 1), (ThumbRect{15, 18, 10, 5}));
}

}  // namespace
}  // namespace quova
