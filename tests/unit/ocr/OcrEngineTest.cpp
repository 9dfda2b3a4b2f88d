// Reading scanned drawings with the real poppler and Tesseract. The scans are made at build time by
// tests/support/make-ocr-scans.mjs, with the inked box of every word they show in words.json.
#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ocr/OCREngine.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using quova::OCRGeometry::Rect;
namespace ocr = quova::OCREngine;
using ocrjson = nlohmann::json;

const std::string ocrScans = std::string(QUOVA_BINARY_DIR) + "/ocr-scans/";

struct OcrSheet {
  std::unique_ptr<poppler::document> doc;
  std::unique_ptr<poppler::page> page;
  // Copies of the page for the reading threads, as the application opens them.
  ocr::PageCopies copies;
};

OcrSheet ocrOpen(const std::string& file) {
  OcrSheet s;
  auto stamp = ocr::stampOf(ocrScans + file);
  s.doc.reset(poppler::document::load_from_file(ocrScans + file));
  if (s.doc) s.page.reset(s.doc->create_page(0));
  if (stamp) s.copies = ocr::copiesOf(ocrScans + file, *stamp, 0);
  return s;
}

// The quad the scan maker measured for `text` on `file`.
std::vector<double> ocrDrawnQuad(const std::string& file, const std::string& text) {
  std::ifstream in(ocrScans + "words.json");
  ocrjson all = ocrjson::parse(in);
  for (const auto& w : all.at(file)) {
    if (w.at("text") == text) return w.at("quad").get<std::vector<double>>();
  }
  return {};
}

std::vector<ocrjson> ocrWordsNamed(const ocrjson& words, const std::string& text) {
  std::vector<ocrjson> out;
  for (const auto& w : words) {
    if (w.at("text") == text) out.push_back(w);
  }
  return out;
}

void ocrExpectQuadNear(const ocrjson& word, const std::vector<double>& drawn) {
  ASSERT_EQ(drawn.size(), 8u);
  auto quad = word.at("quad").get<std::vector<double>>();
  ASSERT_EQ(quad.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(quad[i], drawn[i], 2.0) << word.dump() << " corner value " << i;
}

std::expected<ocr::Result, ocr::Failure> ocrRead(const OcrSheet& s, std::optional<Rect> region = std::nullopt) {
  return ocr::recognize(*s.page, region, ocr::dpi, [] { return false; }, s.copies);
}

// Each of `texts` occurs once among the words read from `file`, where the generator drew it.
void ocrExpectEachOnceWhereDrawn(const ocrjson& words, const std::string& file,
                                 std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    auto found = ocrWordsNamed(words, text);
    ASSERT_EQ(found.size(), 1u) << text << " in " << words.dump();
    ocrExpectQuadNear(found[0], ocrDrawnQuad(file, text));
  }
}

}  // namespace

TEST(OcrEngine, ReadsALetterSheetInOneTileWithEachWordOfATitleLineOnItsOwn) {
  OcrSheet s = ocrOpen("scan.pdf");
  ASSERT_TRUE(s.page);
  auto r = ocrRead(s);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->tiles, 1);
  EXPECT_EQ(r->width, 2550);
  EXPECT_EQ(r->height, 3300);
  ocrExpectEachOnceWhereDrawn(r->words, "scan.pdf", {"KITCHEN", "STAIR", "NORTH"});
  // "A-101  FLOOR PLAN": three words, the blanks in none, all with the line's confidence.
  auto number = ocrWordsNamed(r->words, "A-101"), floor = ocrWordsNamed(r->words, "FLOOR"),
       plan = ocrWordsNamed(r->words, "PLAN");
  ASSERT_EQ(number.size(), 1u) << r->words.dump();
  ASSERT_EQ(floor.size(), 1u);
  ASSERT_EQ(plan.size(), 1u);
  double conf = number[0].at("conf");
  EXPECT_GT(conf, 0.5);
  EXPECT_LE(conf, 1.0);
  EXPECT_EQ(floor[0].at("conf"), conf);
  EXPECT_EQ(plan[0].at("conf"), conf);
  auto line = ocrDrawnQuad("scan.pdf", "A-101  FLOOR PLAN");
  EXPECT_NEAR(number[0]["quad"][0].get<double>(), line[0], 2.0);
  EXPECT_NEAR(plan[0]["quad"][2].get<double>(), line[2], 2.0);
  EXPECT_LT(number[0]["quad"][2].get<double>(), floor[0]["quad"][0].get<double>());
}

// Turned pages and a crop box off the origin: poppler draws the tiles turned and cropped, and the quads
// come back in the page's own unturned space, where the generator put the words.
class OcrScan : public testing::TestWithParam<std::string> {};

TEST_P(OcrScan, DoorComesBackWhereItWasDrawn) {
  OcrSheet s = ocrOpen(GetParam());
  ASSERT_TRUE(s.page);
  auto r = ocrRead(s);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->width, 2550);
  EXPECT_EQ(r->height, 3300);
  ocrExpectEachOnceWhereDrawn(r->words, GetParam(), {"DOOR"});
  // Ink outside the crop box is not read.
  EXPECT_TRUE(ocrWordsNamed(r->words, "OUTSIDE").empty());
}

INSTANTIATE_TEST_SUITE_P(Turned, OcrScan, testing::Values("scan-r90.pdf", "scan-crop.pdf"),
                         [](const auto& info) { return info.param == "scan-r90.pdf" ? "Rotated90" : "RotatedMinus90Cropped"; });

TEST(OcrEngine, ViewOfACroppedTurnedPageComesFromItsCropBoxAndRotation) {
  OcrSheet s = ocrOpen("scan-crop.pdf");
  ASSERT_TRUE(s.page);
  auto v = ocr::viewTransform(*s.page);
  auto want = quova::OCRGeometry::viewTransform({150, 90, 792, 612}, 270);
  EXPECT_EQ(v.width, 612);
  EXPECT_EQ(v.height, 792);
  EXPECT_EQ(v.t.b, want.t.b);
  EXPECT_EQ(v.t.c, want.t.c);
  EXPECT_EQ(v.t.tx, want.t.tx);
  EXPECT_EQ(v.t.ty, want.t.ty);
}

TEST(OcrEngine, ASheetOfTwelveTilesGivesEachWordInTheOverlapsOnce) {
  OcrSheet s = ocrOpen("scan-sheet.pdf");
  ASSERT_TRUE(s.page);
  auto r = ocrRead(s);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->tiles, 12);
  EXPECT_EQ(r->width, 10800);
  EXPECT_EQ(r->height, 14400);
  ocrExpectEachOnceWhereDrawn(r->words, "scan-sheet.pdf",
                              {"DOOR", "HALL", "ROOF", "DUCT", "BEAM", "WALL", "GRID", "SLAB", "PLAN"});
}

// The same sheet with its tiles cut from the scan's picture, decoded once, as the application reads it.
TEST(ScanPicture, TheTwelveTileSheetCutFromItsPictureGivesEachWordInTheOverlapsOnce) {
  OcrSheet s = ocrOpen("scan-sheet.pdf");
  ASSERT_TRUE(s.page);
  auto stamp = ocr::stampOf(ocrScans + "scan-sheet.pdf");
  ASSERT_TRUE(stamp);
  auto picture = ocr::scanOf(ocrScans + "scan-sheet.pdf", *stamp, 0, ocr::dpi);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(ocr::scanOf(ocrScans + "scan-sheet.pdf", ocr::FileStamp{}, 0, ocr::dpi)) << "another state of the file";
  auto r = ocr::recognize(*s.page, std::nullopt, ocr::dpi, [] { return false; }, {}, 0, picture.get());
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->tiles, 12);
  EXPECT_EQ(r->width, 10800);
  EXPECT_EQ(r->height, 14400);
  ocrExpectEachOnceWhereDrawn(r->words, "scan-sheet.pdf",
                              {"DOOR", "HALL", "ROOF", "DUCT", "BEAM", "WALL", "GRID", "SLAB", "PLAN"});
}

TEST(OcrEngine, ARegionReadsOnlyWhatItCovers) {
  OcrSheet s = ocrOpen("scan-r90.pdf");
  ASSERT_TRUE(s.page);
  auto drawn = ocrDrawnQuad("scan-r90.pdf", "DOOR");
  ASSERT_EQ(drawn.size(), 8u);
  // Around DOOR, in the page's space: its quad's bounds and 10 pt about them.
  double minX = std::min({drawn[0], drawn[2], drawn[4], drawn[6]}) - 10;
  double maxX = std::max({drawn[0], drawn[2], drawn[4], drawn[6]}) + 10;
  double minY = std::min({drawn[1], drawn[3], drawn[5], drawn[7]}) - 10;
  double maxY = std::max({drawn[1], drawn[3], drawn[5], drawn[7]}) + 10;
  auto r = ocrRead(s, Rect{minX, minY, maxX - minX, maxY - minY});
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->tiles, 1);
  ASSERT_EQ(r->words.size(), 1u) << r->words.dump();
  ocrExpectQuadNear(r->words[0], drawn);

  auto small = ocrRead(s, Rect{100, 100, 5, 5});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->tiles, 1);
  EXPECT_EQ(small->width, 21);
  EXPECT_EQ(small->height, 21);

  for (Rect empty : {Rect{100, 100, 1, 1}, Rect{2000, 2000, 50, 50}}) {
    auto none = ocrRead(s, empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->tiles, 0);
    EXPECT_EQ(none->width, 0);
    EXPECT_EQ(none->height, 0);
    EXPECT_TRUE(none->words.empty());
  }
}

TEST(OcrEngine, ACancelBeforeTheFirstTileEndsWithoutWords) {
  OcrSheet s = ocrOpen("scan.pdf");
  ASSERT_TRUE(s.page);
  std::atomic<bool> cancelled{true};
  auto r = ocr::recognize(*s.page, std::nullopt, ocr::dpi, cancelled);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().cancelled);
}

// The letter scan at 600 dpi covers four tiles. Several threads, rendering from copies of the page or
// sharing the caller's, read what one thread reads, word for word and in the same order.
TEST(OcrEngine, SeveralThreadsReadTheWordsOneThreadReadsInTheSameOrder) {
  OcrSheet s = ocrOpen("scan.pdf");
  ASSERT_TRUE(s.page);
  auto never = [] { return false; };
  auto one = ocr::recognize(*s.page, std::nullopt, 600, never, {}, 1);
  ASSERT_TRUE(one) << one.error().message;
  EXPECT_EQ(one->tiles, 4);
  EXPECT_EQ(ocrWordsNamed(one->words, "KITCHEN").size(), 1u) << one->words.dump();

  struct {
    const char* name;
    ocr::PageCopies copies;
    int readers;
  } cases[] = {
      {"four threads with copies", s.copies, 4},
      {"three threads sharing the caller's page", {}, 3},
      {"copies that can't be made", [] { return std::unique_ptr<ocr::PageCopy>(); }, 4},
      {"as many threads as the cores allow", s.copies, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ocr::recognize(*s.page, std::nullopt, 600, never, c.copies, c.readers);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->tiles, 4);
    EXPECT_EQ(r->width, 5100);
    EXPECT_EQ(r->height, 6600);
    EXPECT_EQ(r->words, one->words);
  }
}

// A cancel seen before the second tile: no thread starts another tile, and the words read are dropped.
TEST(OcrEngine, ACancelWhileThreadsReadStopsEveryThreadAndDropsTheWords) {
  OcrSheet s = ocrOpen("scan.pdf");
  ASSERT_TRUE(s.page);
  int asked = 0;
  auto r = ocr::recognize(*s.page, std::nullopt, 600, [&asked] { return ++asked > 1; }, s.copies, 4);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().cancelled);
  EXPECT_EQ(asked, 2);
}

// A copy shows the file the caller opened, or nothing: a save that replaced the file or rewrote it since
// leaves the threads without copies.
TEST(OcrEngine, APageIsCopiedOnlyFromTheFileAsItWasWhenItWasOpened) {
  namespace fs = std::filesystem;
  struct {
    const char* name;
    void (*change)(const fs::path& file, const fs::path& other);
  } cases[] = {
      {"replaced by another file", [](const fs::path& file, const fs::path& other) { fs::rename(other, file); }},
      {"rewritten in place",
       [](const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary | std::ios::app) << "%\n"; }},
      {"removed", [](const fs::path& file, const fs::path&) { fs::remove(file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quova::test::TempFolder folder("quova-ocr-copies");
    const fs::path file = folder / "A-101.pdf", other = folder / "other.pdf";
    fs::copy_file(ocrScans + "scan.pdf", file);
    fs::copy_file(ocrScans + "scan-r90.pdf", other);
    auto stamp = ocr::stampOf(file);
    ASSERT_TRUE(stamp);
    auto copies = ocr::copiesOf(file, *stamp, 0);
    auto copy = copies();
    ASSERT_TRUE(copy && copy->page);
    EXPECT_EQ(ocr::rotationDegrees(*copy->page), 0);
    EXPECT_FALSE(ocr::copiesOf(file, *stamp, 1)()) << "the file has one page";

    c.change(file, other);
    EXPECT_FALSE(copies());
  }
}
