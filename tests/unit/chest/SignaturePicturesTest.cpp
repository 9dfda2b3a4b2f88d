// Signature pictures without drawing: initials, the entry format, saving among other tools, the ink
// box and margin of trimming, the paper threshold of scans, thumbnails and arming the picture tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/shell/DevMode.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova {
namespace {

// A premultiplied ARGB32 picture held as native 32-bit pixels, as cairo keeps it.
struct PicTestBitmap {
  int width, height;
  std::vector<std::uint32_t> pixels;
  // All pixels start at 0, which is fully transparent. Rows follow each other without padding, so
  // the stride passed along with the bytes is the width times four.
  PicTestBitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {}
  // The position isn't checked against the size, so callers have to stay within width and height.
  std::uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  // A view of the same memory, so what a function changes through it can be read back with at().
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
};

// Packs the channels as given, each from 0 to 255. It doesn't multiply the colours by the alpha,
// so for a translucent pixel the caller passes colours already multiplied.
std::uint32_t picTestArgb(int a, int r, int g, int b) {
  return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

TEST(SignaturePicturesTest, InitialsTakeTheFirstLetterOrNumberOfUpToThreePieces) {
  // Hyphens split pieces as spaces do, leading punctuation is skipped, and a number gives its
  // first digit. Capitals work beyond ASCII, as é shows, and a fourth piece is ignored.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"north-east river gate", "NER"}, {"(Dr.) alpha beta", "DAB"}, {"42 lane", "4L"},
      {"---", ""},                       {"  ada   lane ", "AL"},     {"émile zola", "ÉZ"},
      {"a b c d", "ABC"},
  };
  for (const auto& [name, initials] : cases) EXPECT_EQ(Signatures::initials(name), initials) << name;
}

TEST(SignaturePicturesTest, AnEntryCarriesTheTrimmedNameThePictureAndItsRecord) {
  // The picture is four raw bytes, which base64 writes as eight characters with two signs of
  // padding. The name loses the spaces and line end around it before it is used in three places.
  Json e = Signatures::entry("  Ada Lane\n", std::string("\x89PNG", 4), 2.34567, "typed", false, "#1F3FAF");
  EXPECT_EQ(e, (Json{{"name", "Ada Lane"},
                     {"type", "snapshot"},
                     {"set", "Signatures"},
                     {"style", {{"stroke", nullptr}, {"fill", nullptr}, {"width", 0}, {"opacity", 1}}},
                     {"preset",
                      {{"subject", "Signature"},
                       {"contents", "Ada Lane"},
                       {"layer", nullptr},
                       {"image", "data:image/png;base64,iVBORw=="},
                       {"aspect", 2.346},
                       {"signature", {{"name", "Ada Lane"}, {"kind", "typed"}, {"initials", false}, {"ink", "#1F3FAF"}}}}}}));
  EXPECT_TRUE(Signatures::isSignature(e));
  // A name of blanks only falls back to Signature. The mark for initials is added to the entry's
  // name but not to its contents, and the subject changes to Initials.
  Json blank = Signatures::entry(" \t ", "", 1, "drawn", true, "#16181D");
  EXPECT_EQ(blank["name"], "Signature (Initials)");
  EXPECT_EQ(blank["preset"]["contents"], "Signature");
  EXPECT_EQ(blank["preset"]["subject"], "Initials");
}

TEST(SignaturePicturesTest, AspectIsStoredWithThreeDecimalsHalvesAwayFromZero) {
  // 0.0625 is exact in binary and so a true half at the third decimal: rounding away from zero
  // gives 0.063, where rounding to even would give 0.062.
  for (auto [raw, stored] : std::vector<std::pair<double, double>>{{2.34567, 2.346}, {0.0625, 0.063}, {3, 3}, {0.0004, 0}})
    EXPECT_DOUBLE_EQ(Signatures::storedAspect(raw), stored) << raw;
}

TEST(SignaturePicturesTest, SavingReplacesSameNamedSignaturesOfItsSetOnly) {
  auto named = [](const std::string& name, const std::string& set, const std::string& picture) {
    return Json{{"name", name}, {"type", "snapshot"}, {"set", set}, {"preset", {{"image", "data:image/png;base64," + picture}}}};
  };
  // Only the first entry matches in name, set and type. Each of the others differs in one of these
  // and has to survive.
  std::vector<Json> chest = {named("Alpha Beta", "Signatures", "OLD"), named("Alpha Beta", "Markups", "TOOL"),
                             named("Alpha Beta (Initials)", "Signatures", "INI"),
                             {{"name", "Alpha Beta"}, {"type", "cloud"}, {"set", "Signatures"}}};
  Json fresh = named("Alpha Beta", "Signatures", "NEW");
  auto saved = Signatures::savedInto(chest, {fresh});
  // The new entry goes to the end instead of taking the place of the one it replaces; the rest
  // keep their order.
  EXPECT_EQ(saved, (std::vector<Json>{chest[1], chest[2], chest[3], fresh}));
}

TEST(SignaturePicturesTest, TheMarginIsThreePercentOfTheLargerSpanPlusTwo) {
  // The share is cut to a whole number before 2 is added: a span of 33 gives 0.99, so 0 and a
  // margin of 2, while 200 gives 6 and a margin of 8.
  for (auto [x, y, margin] : std::vector<std::tuple<int, int, int>>{{100, 40, 5}, {33, 10, 2}, {0, 0, 2}, {20, 200, 8}})
    EXPECT_EQ(Signatures::trimMargin(x, y), margin) << x << "x" << y;
}

TEST(SignaturePicturesTest, CropKeepsTheInkAndItsMarginWithinThePicture) {
  PicTestBitmap bitmap(200, 60);
  bitmap.at(50, 20) = picTestArgb(255, 22, 24, 29);
  // An alpha of 9 is the faintest that counts as ink. The ink spans 100 by 10, so the margin is 3
  // + 2 = 5, and the box runs from 50 - 5 to 150 + 5 and from 20 - 5 to 30 + 5.
  bitmap.at(150, 30) = picTestArgb(9, 0, 0, 0);
  bitmap.at(10, 2) = picTestArgb(8, 0, 0, 0);  // too faint to be ink
  auto box = Signatures::cropToInk(bitmap.bytes(), 200, 60, 200 * 4);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (Signatures::CropBox{45, 15, 155, 35}));

  PicTestBitmap edge(120, 10);
  // The span of 118 also gives a margin of 5, which would reach past the picture on every side.
  // The box stops at 0 and at the last column and row, 119 and 9, so its far edges are inclusive.
  edge.at(1, 0) = edge.at(119, 9) = picTestArgb(255, 0, 0, 0);
  EXPECT_EQ(*Signatures::cropToInk(edge.bytes(), 120, 10, 120 * 4), (Signatures::CropBox{0, 0, 119, 9}));

  PicTestBitmap empty(30, 30);
  // With nothing above the limit for ink there is no box at all, rather than an empty one.
  empty.at(3, 3) = picTestArgb(8, 8, 8, 8);
  EXPECT_EQ(Signatures::cropToInk(empty.bytes(), 30, 30, 30 * 4), std::nullopt);
  EXPECT_DOUBLE_EQ(Signatures::aspectOf(37, 1), 37);
  // A height of 0 is treated as 1, which avoids a division by zero.
  EXPECT_DOUBLE_EQ(Signatures::aspectOf(37, 0), 37);
}

TEST(SignaturePicturesTest, PaperAtTheThresholdGoesAndInkBelowItStays) {
  struct Case {
    int grey;
    std::uint32_t after;
  };
  // Alpha falls from 255 to 0 over the 40 levels below the threshold of 205. Grey 185 is halfway:
  // 20 / 40 of 255, cut to 127. Colours are then multiplied by the new alpha, so 185 is stored as
  // 92. Grey 165 and darker stays as it was.
  const std::vector<Case> cases = {
      {255, 0},
      {205, 0},
      {185, picTestArgb(127, 185 * 127 / 255, 185 * 127 / 255, 185 * 127 / 255)},
      {166, picTestArgb(248, 166 * 248 / 255, 166 * 248 / 255, 166 * 248 / 255)},
      {165, picTestArgb(255, 165, 165, 165)},
      {20, picTestArgb(255, 20, 20, 20)},
  };
  PicTestBitmap bitmap(static_cast<int>(cases.size()), 1);
  for (size_t i = 0; i < cases.size(); ++i) bitmap.at(int(i), 0) = picTestArgb(255, cases[i].grey, cases[i].grey, cases[i].grey);
  Signatures::clearPaper(bitmap.bytes(), bitmap.width, 1, bitmap.width * 4, 205);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(bitmap.at(int(i), 0), cases[i].after) << cases[i].grey;
  // The darkest channel decides: a blue ink's red and green do not make it paper.
  PicTestBitmap blue(1, 1);
  // The lowest channel, 60, is far below 165, so the pixel stays opaque. The average of 180 would
  // have made it partly clear.
  blue.at(0, 0) = picTestArgb(255, 240, 240, 60);
  Signatures::clearPaper(blue.bytes(), 1, 1, 4, 205);
  EXPECT_EQ(blue.at(0, 0), picTestArgb(255, 240, 240, 60));
}

TEST(SignaturePicturesTest, ThumbnailsAreInProportionUpToNinetyWide) {
  // The shape asks for 1000 / 100 × 16 = 160, which is held to 90; the next one needs 48 and keeps
  // it. A height of 0 gives a width of 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(Signatures::thumbnailWidth(1000, 100, 16), 90);
  EXPECT_DOUBLE_EQ(Signatures::thumbnailWidth(300, 100, 16), 48);
  EXPECT_DOUBLE_EQ(Signatures::thumbnailWidth(300, 0, 16), 0);
}

TEST(SignaturePicturesTest, ArmingThePictureToolSendsThePresetWithTheDate) {
  Json e = Signatures::entry("Ada Lane", "png", 2, "drawn", false, "#16181D");
  auto scripts = Signatures::useScripts(e, true);
  // The selection is emptied first, and the tool is set by the second script.
  EXPECT_EQ(scripts[0], "window.quova.select([])");
  const std::string prefix = "window.quova.setTool('snapshot', ";
  ASSERT_TRUE(scripts[1].starts_with(prefix));
  ASSERT_TRUE(scripts[1].ends_with(")"));
  // Takes off the call and its closing bracket, so the argument is compared as JSON and the order
  // of its keys doesn't matter.
  Json sent = Json::parse(scripts[1].substr(prefix.size(), scripts[1].size() - prefix.size() - 1));
  Json preset = e["preset"];
  preset["date"] = true;
  EXPECT_EQ(sent, (Json{{"preset", preset}, {"sticky", false}}));

  // No preset: one with only the date. A name that would end the script stays inside its JSON text.
  Json bare = {{"name", "x'); alert(1); ('"}, {"type", "snapshot"}, {"preset", "</script>');"}};
  auto bareScripts = Signatures::useScripts(bare, false);
  EXPECT_EQ(bareScripts[1], prefix + R"({"preset":{"date":false},"sticky":false})" + ")");
}

TEST(SignaturePicturesTest, ADeveloperRunKeepsTheDatePreferenceInMemory) {
  InMemorySettingsStore standard;
  EXPECT_FALSE(Signatures::dateBeside(standard));
  // The mode is installed for the whole process, so it has to be taken out again below or later
  // tests would run in it.
  DevMode::install([] { return true; });
  Signatures::setDateBeside(standard, true);
  EXPECT_TRUE(Signatures::dateBeside(standard));
  // The value just read as true came from memory: the store it was set on still has no entry.
  EXPECT_EQ(standard.object(Signatures::dateBesideKey), std::nullopt);
  DevMode::install(nullptr);
  // Clears the value kept in memory, so the last checks rest on what is written to the store.
  Signatures::forgetDevDateBeside();
  Signatures::setDateBeside(standard, true);
  EXPECT_EQ(standard.object(Signatures::dateBesideKey), Json(true));
  EXPECT_TRUE(Signatures::dateBeside(standard));
}

}  // namespace
}  // namespace quova
