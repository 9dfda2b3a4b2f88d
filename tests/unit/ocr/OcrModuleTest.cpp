// The text recogniser reached through its module, as the program reaches it: the real quova-ocr.so built
// beside the test program, and modules that can't be used, which must give a message rather than a crash.
#include <dlfcn.h>
#include <gmodule.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ocr/OcrModuleAbi.h"
#include "platform/ocr/OcrSource.hpp"

namespace {

using quova::Json;
using quova::OcrSource;
namespace fs = std::filesystem;

const fs::path ocrModScans = fs::path(QUOVA_BINARY_DIR) / "ocr-scans";

// The record the engine gives for sheet `index` of a page of `width` × `height` points.
Json ocrModRecord(long long index, double width, double height) {
  return Json{{"index", index}, {"view", {0, 0, width, height}}, {"rotate", 0}};
}

// The drawn box of `text` on scan.pdf, from the scan maker's words.json: x, y, width, height.
std::array<double, 4> ocrModDrawnBox(const std::string& text) {
  std::ifstream in(ocrModScans / "words.json");
  const Json all = Json::parse(in);
  for (const auto& w : all.at("scan.pdf")) {
    if (w.at("text") != text) continue;
    auto q = w.at("quad").get<std::vector<double>>();
    double x0 = std::min({q[0], q[2], q[4], q[6]}), x1 = std::max({q[0], q[2], q[4], q[6]});
    double y0 = std::min({q[1], q[3], q[5], q[7]}), y1 = std::max({q[1], q[3], q[5], q[7]});
    return {x0, y0, x1 - x0, y1 - y0};
  }
  return {};
}

}  // namespace

TEST(OcrModule, TheProgramsModuleIsFoundBesideItAndNamesItsRecogniser) {
  EXPECT_EQ(OcrSource::modulePath().parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
  auto module = OcrSource::module();
  ASSERT_TRUE(module.has_value()) << module.error();
  EXPECT_EQ((*module)->abi, unsigned(QUOVA_OCR_ABI));
  EXPECT_EQ(OcrSource::engineName(), "Tesseract (LSTM)");
}

TEST(OcrModule, AModuleThatCantBeUsedGivesAMessageNamingIt) {
  const fs::path folder = fs::path(testing::TempDir()) / "ocr-module-test";
  fs::create_directories(folder);
  const fs::path text = folder / "text-ocr.so";
  std::ofstream(text) << "not a library\n";
  // A real library that lacks the recogniser's table: GModule's own.
  Dl_info gmodule{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&g_module_open), &gmodule), 0);
  struct Case {
    fs::path file;
    std::string says;
  } cases[] = {
      {folder / "missing-ocr.so", "couldn't be loaded"},
      {text, "couldn't be loaded"},
      {gmodule.dli_fname, "is not a text recogniser module"},
  };
  for (const auto& c : cases) {
    auto module = OcrSource::loadModule(c.file);
    ASSERT_FALSE(module.has_value()) << c.file;
    EXPECT_NE(module.error().find(c.file.filename().string()), std::string::npos) << module.error();
    EXPECT_NE(module.error().find(c.says), std::string::npos) << module.error();
    // Asked again, the same answer, without opening the file a second time.
    EXPECT_EQ(OcrSource::loadModule(c.file).error(), module.error());
  }
}

TEST(OcrModule, OpensOnlyAFileWhosePagesShowTheEnginesSheets) {
  auto module = OcrSource::module();
  ASSERT_TRUE(module.has_value()) << module.error();
  const fs::path scan = ocrModScans / "scan.pdf";
  const fs::path folder = fs::path(testing::TempDir()) / "ocr-module-test";
  fs::create_directories(folder);
  std::ofstream(folder / "not.pdf") << "%PDF-1.7 and nothing more\n";
  struct Case {
    const char* name;
    fs::path file;
    long long sheets;
    Json record;
    bool opens;
  } cases[] = {
      {"the scan as the engine shows it", scan, 1, ocrModRecord(0, 612, 792), true},
      {"a sheet of another size", scan, 1, ocrModRecord(0, 792, 612), false},
      {"a sheet the file lacks", scan, 1, ocrModRecord(1, 612, 792), false},
      {"another count of sheets", scan, 2, ocrModRecord(0, 612, 792), false},
      {"a file that is not a PDF", folder / "not.pdf", 1, ocrModRecord(0, 612, 792), false},
      {"a file that is not there", folder / "gone.pdf", 1, ocrModRecord(0, 612, 792), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OcrSource::open(c.file, c.sheets, {c.record}) != nullptr, c.opens) << c.name;
  }
}

TEST(OcrModule, ReadsTheWordsOfARegionWhereTheyAreDrawnAndStopsWhenCancelled) {
  auto source = OcrSource::open(ocrModScans / "scan.pdf", 1, {ocrModRecord(0, 612, 792)});
  ASSERT_NE(source, nullptr);
  auto box = ocrModDrawnBox("DOOR");
  ASSERT_GT(box[2], 0);
  quova::OCRGeometry::Rect region{box[0] - 12, box[1] - 12, box[2] + 24, box[3] + 24};
  std::atomic<bool> cancelled{false};
  auto read = source->read(0, region, cancelled);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  ASSERT_EQ(read->words.size(), 1u) << read->words.dump();
  const Json& word = read->words[0];
  EXPECT_EQ(word.at("text"), "DOOR");
  auto quad = word.at("quad").get<std::vector<double>>();
  ASSERT_EQ(quad.size(), 8u);
  EXPECT_NEAR(quad[0], box[0], 2.0);
  EXPECT_NEAR(quad[1], box[1], 2.0);
  EXPECT_GT(word.at("conf").get<double>(), 0.5);
  EXPECT_EQ(read->tiles, 1);

  cancelled = true;
  auto stopped = source->read(0, region, cancelled);
  ASSERT_FALSE(stopped.has_value());
  EXPECT_TRUE(stopped.error().cancelled);
  // A sheet the file no longer holds counts as cancelled too.
  cancelled = false;
  auto gone = source->read(3, std::nullopt, cancelled);
  ASSERT_FALSE(gone.has_value());
  EXPECT_TRUE(gone.error().cancelled);
}
