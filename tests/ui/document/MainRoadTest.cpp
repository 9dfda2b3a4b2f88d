// The main road through the real application pieces: open the sample sheet, mark it up through the
// engine, save through the document scheme and the safe replace, and open the saved file again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
bool runsClean(const std::string& command) { return test::commandOutput(command).has_value(); }

std::vector<std::string> idsOf(const std::vector<Json>& markups) {
  std::vector<std::string> ids;
  for (const auto& m : markups) ids.push_back(json::str(m, "id").value_or(""));
  std::sort(ids.begin(), ids.end());
  return ids;
}
}  // namespace

TEST(MainRoad, MarkupsDrawnAndSavedComeBackInAFreshWindow) {
  test::startGtk();
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-mainroad-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "A-101.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);

  auto doc = Doc::create(1200, 800);
  doc->window().present();
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->mirror().modelRev().has_value(); }, 60));

  doc->call(
      "window.quova.setScale(0, { name: '1/8\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.125, "
      "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })");
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'room-101', type: 'rect', page: 0, subject: 'Lobby', "
      "geometry: { rect: [240, 300, 816, 588] } } }, { op: 'put', markup: { id: 'len-1', type: 'measureLength', "
      "page: 0, geometry: { points: [[240, 1400], [528, 1400]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty() && doc->markups().size() == 2; }, 30));
  const Json* length = doc->mirror().markup("len-1");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(json::str(*length, "measureText"), "32'-0\"");

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_TRUE(fs::exists(dir / ".quova" / "A-101.pdf.bak"));
  EXPECT_TRUE(fs::exists(dir / ".quova" / "A-101.pdf.log.jsonl"));

  auto again = Doc::create(1200, 800);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return again->markups().size() == 2; }, 60));
  EXPECT_EQ(idsOf(again->markups()), (std::vector<std::string>{"len-1", "room-101"}));
  EXPECT_FALSE(again->isDirty());

  // Other PDF readers still read the saved file.
  EXPECT_TRUE(runsClean("pdfinfo '" + file.string() + "' >/dev/null"));
  EXPECT_TRUE(runsClean("pdftotext '" + file.string() + "' - | grep -q 'FIRST FLOOR PLAN'"));

  doc->window().destroy();
  again->window().destroy();
  doc.reset();
  again.reset();
  test::pump(0.05);
  fs::remove_all(dir);
}
