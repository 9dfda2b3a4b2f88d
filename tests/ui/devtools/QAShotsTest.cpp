/*
 * Checks the capture helpers of QAShots and the Sheet queries on live GTK windows. Picture results
 * are judged by the line printed on stderr, which captured() collects, as well as by the file on
 * disk; the naming of companion pictures is checked on plain strings, and sheets are followed from
 * begin() to end().
 */
#include "tests/support/UiTest.hpp"

#include <filesystem>
#include <regex>

#include "app/devtools/QAShots.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

using uitest::runUntil;

class QAShotsTest : public uitest::UiTest {};

// Returns just what this one call prints, so the line must be out before QAShots::capture returns.
// GoogleTest allows one stderr capture at a time, so calls must not be nested.
std::string captured(Gtk::Window* window, const std::string& path) {
  testing::internal::CaptureStderr();
  QAShots::capture(window, path);
  return testing::internal::GetCapturedStderr();
}

TEST_F(QAShotsTest, AWindowsPictureIsWrittenAndItsSizeOrItsFailureIsPrinted) {
  Gtk::Label label("Sheet A-101");
  auto window = uitest::showWindow(label, 320, 120);
  // Showing a window does not size it at once; the capture waits until it is mapped and has a
  // width.
  ASSERT_TRUE(runUntil([&] { return window->get_mapped() && window->get_width() > 0; }));
  test::TempFolder folder("quova-qashots");

  const std::string png = (folder / "dialog.png").string();
  const std::string line = captured(window.get(), png);
  std::smatch size;
  // regex_match must cover the entire output, so any additional line fails the test. The first
  // group is the width, the second the height.
  ASSERT_TRUE(std::regex_match(line, size, std::regex("\\[screenshot\\] " + png + " ([0-9]+)x([0-9]+)\n"))) << line;
  // A lower bound, as the window may come out wider than the 320 asked for.
  EXPECT_GE(std::stoi(size[1]), 320);
  EXPECT_TRUE(std::filesystem::exists(png));

  // A folder that does not exist: the picture was taken, the file was not written.
  const std::string missing = (folder / "none" / "dialog.png").string();
  EXPECT_EQ(captured(window.get(), missing), "[screenshot] " + missing + " write failed\n");
  EXPECT_FALSE(std::filesystem::exists(missing));

  // No window to capture, and a window never shown.
  EXPECT_EQ(captured(nullptr, png), "[screenshot] " + png + " capture failed\n");
  Gtk::Window hidden;
  EXPECT_EQ(captured(&hidden, png), "[screenshot] " + png + " capture failed\n");
}

TEST_F(QAShotsTest, AnAidsPictureStandsBesideTheCapture) {
  struct Case {
    std::string out;
    std::string picture;
  };
  // Each ".png" in the path becomes "-columns.png", folders included; a path without one gets the
  // ending appended, so "/tmp/shot" gives "/tmp/shot-columns.png".
  for (const auto& c : std::vector<Case>{
           {"/tmp/shot.png", "/tmp/shot-columns.png"},
           {"/tmp/a.png/shot.png", "/tmp/a-columns.png/shot-columns.png"},  // every ".png"
           {"/tmp/shot", "/tmp/shot-columns.png"},                         // never the capture's own file
       })
    EXPECT_EQ(QAShots::picturePath(c.out, "columns"), c.picture) << c.out;
}

TEST_F(QAShotsTest, AWindowAnswersTheSheetItShowsAndAPanelIsMarked) {
  Gtk::Label content("Body");
  auto parent = uitest::showWindow(content, 400, 300);
  EXPECT_EQ(Sheet::shownBy(*parent), nullptr);
  Gtk::Label body("Scale");
  auto* sheet = new Sheet(parent.get(), "Scale", body);
  sheet->begin();
  ASSERT_TRUE(runUntil([&] { return sheet->get_visible(); }));
  EXPECT_EQ(Sheet::shownBy(*parent), sheet);
  sheet->end(0);
  // Checked without running the main loop: end() must detach the sheet from its parent before it
  // returns. The test made the sheet with new and deletes it only after that.
  EXPECT_EQ(Sheet::shownBy(*parent), nullptr);
  delete sheet;

  EXPECT_FALSE(Sheet::isPanel(*parent));
  Gtk::Window palette;
  Sheet::markPanel(palette);
  EXPECT_TRUE(Sheet::isPanel(palette));
}

}  // namespace
}  // namespace quova
