// The main road through the real application pieces: open the sample sheet, mark it up with the pointer
// on the drawing, save through the document scheme and the safe replace (the save log naming the author
// setting), and open the saved file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
// Only whether the command gave a result counts; its text is dropped, so callers can send it to
// /dev/null or end with a quiet grep.
bool runsClean(const std::string& command) { return test::commandOutput(command).has_value(); }

// Sorted, so the comparison doesn't depend on the order the markups come in. A markup without a
// type stays in the list as an empty string and fails the comparison instead of going unnoticed.
std::vector<std::string> typesOf(const std::vector<Json>& markups) {
  std::vector<std::string> types;
  for (const auto& m : markups) types.push_back(json::str(m, "type").value_or(""));
  std::sort(types.begin(), types.end());
  return types;
}

}  // namespace

TEST(MainRoad, MarkupsDrawnWithThePointerAndSavedComeBackInAFreshWindow) {
  test::startGtk();
  test::TempFolder folder("quova-mainroad");
  const fs::path& dir = folder.path();
  fs::path file = dir / "A-101.pdf";
  // The test works on a copy, since saving rewrites the file and puts a .quova folder beside it.
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);

  auto doc = test::openWindow(file, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*doc));

  doc->call(
      "window.quova.setScale(0, { name: '1/8\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.125, "
      "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })");
  // Fitting moves and scales the sheet, so it comes before `calibrate`, which reads the sheet's
  // place and transform.
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  // The tools are chosen as the Tools menu chooses them; the drawing gets pointer drags.
  doc->commands().chooseTool("rect", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10));
  test::pump(0.2);
  // Measured again in case choosing the tool shifted the sheet; the pointer offset found by
  // `calibrate` is kept.
  ASSERT_TRUE(sheet.measure());
  // `drag` goes in eight steps, here 72 points across and 36 up the sheet's y axis each.
  sheet.drag(240, 300, 816, 588);
  doc->commands().chooseTool("measureLength", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "measureLength"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  // 528 - 240 = 288 points, which is 4 inches of paper; at 0.125 inch to the foot that makes 32
  // feet.
  sheet.drag(240, 1400, 528, 1400);
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty() && doc->markups().size() == 2; }, 30))
      << "markups drawn: " << doc->markups().size();
  EXPECT_EQ(typesOf(doc->markups()), (std::vector<std::string>{"measureLength", "rect"}));
  const Json* length = test::markupOfType(doc->markups(), "measureLength");
  ASSERT_NE(length, nullptr);
  // 288 points at 1/8" = 1'-0" are 32 feet; the pointer lands on whole screen pixels.
  auto text = json::str(*length, "measureText").value_or("");
  // A line a pixel short reads 31 feet and some inches, so both readings pass.
  EXPECT_TRUE(text.starts_with("31'-") || text.starts_with("32'-")) << text;

  const std::string author = "Rae Okafor";
  // Kept so that the setting can be put back below, or removed if there was none.
  std::optional<std::string> authorBefore = Settings::store().string(SettingsKey::authorName);
  Settings::setAuthorName(author);
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_TRUE(fs::exists(dir / ".quova" / "A-101.pdf.bak"));
  const fs::path log = dir / ".quova" / "A-101.pdf.log.jsonl";
  // The file can exist before its first line is written, so the size is waited for too.
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; }, 10));
  std::ifstream logIn(log);
  std::string firstLine;
  std::getline(logIn, firstLine);
  auto entry = json::parse(firstLine);
  ASSERT_TRUE(entry.has_value()) << firstLine;
  EXPECT_EQ(json::str(*entry, "by"), author) << "the save log names the author setting";
  if (authorBefore) Settings::setAuthorName(*authorBefore);
  else Settings::store().removeObject(SettingsKey::authorName);

  // The second window has only the path to go by, so its markups must come from the saved file.
  auto again = Doc::create(1200, 800);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return again->markups().size() == 2; }, 60));
  EXPECT_EQ(typesOf(again->markups()), (std::vector<std::string>{"measureLength", "rect"}));
  EXPECT_FALSE(again->isDirty());

  // Other PDF readers still read the saved file.
  EXPECT_TRUE(runsClean("pdfinfo '" + file.string() + "' >/dev/null"));
  // The pipeline's status is grep's, so this passes only if the sheet's title is found in the
  // text.
  EXPECT_TRUE(runsClean("pdftotext '" + file.string() + "' - | grep -q 'FIRST FLOOR PLAN'"));

  // Both windows go while `folder`, declared before them, still exists.
  doc->window().destroy();
  again->window().destroy();
  doc.reset();
  again.reset();
  test::pump(0.05);
}
