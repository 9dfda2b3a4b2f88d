// Spaces as a user works them in a document window with the real engine, on a generated plan of four
// labelled rooms (one door between two of them): a space drawn corner by corner with the X server's
// pointer and named "Lobby" by typing and Return, a rectangle drawn inside it that the Markups List
// then shows in Lobby, a second space drawn and cancelled (it goes again), and Create Spaces from Rooms
// proposing the four rooms by their labels, making them, and one Edit ▸ Undo taking all four away.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/spaces/DocSpaces.hpp"
#include "app/spaces/SpacesFromRoomsSheet.hpp"
#include "app/spaces/SpacesPanel.hpp"
#include "core/shell/Commands.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/revisions/RevisionsTestKit.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

std::vector<Json> spacesOf(Doc& doc) {
  std::vector<Json> out;
  for (const auto& m : doc.markups())
    if (json::str(m, "type") == "space") out.push_back(m);
  return out;
}

// Where the captures go: QUOVA_SPACES_CAPTURES, else the build's folder.
fs::path spacesCaptures() {
  const char* named = std::getenv("QUOVA_SPACES_CAPTURES");
  fs::path out = named ? fs::path(named) : fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(out);
  return out;
}

// Clicks the corners and closes the outline with a double click on the last.
void spacesDraw(PointerSheet& sheet, const std::vector<std::pair<double, double>>& corners) {
  for (size_t i = 0; i + 1 < corners.size(); ++i) sheet.click(corners[i].first, corners[i].second);
  sheet.doubleClickEnd(corners.back().first, corners.back().second);
}

}  // namespace

TEST(SpacesWindow, ASpaceIsDrawnNamedAndFilledAndRoomsBecomeSpacesInOneUndoStep) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-spaces");
  const fs::path& dir = folder.path();
  fs::path file = dir / "A-101 Plan.pdf";
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-rooms.mjs' 1 '" + file.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  DocSpaces& spaces = doc->linkEditing().spaces();

  // A space beside the plan, its corners clicked; the naming alert takes "Lobby" and Return.
  doc->commands().chooseTool("space", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "space"; }, 10));
  test::pump(0.8);  // the Properties pane follows the tool before the sheet is measured
  ASSERT_TRUE(sheet.measure());
  spacesDraw(sheet, {{600, 150}, {760, 150}, {760, 300}, {600, 300}});
  ASSERT_TRUE(test::runUntil([&] { return spaces.alert() && spaces.alert()->window().is_active(); }, 20));
  EXPECT_EQ(spaces.alert()->title(), "Name This Space");
  test::pump(0.3);
  test::revisionsType("Lobby");
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(spaces.alert()->window(), spacesCaptures() / "name-this-space.png"));
  input.type(XK_Return);
  ASSERT_TRUE(test::runUntil([&] { return spacesOf(*doc).size() == 1 && json::str(spacesOf(*doc)[0], "name") == "Lobby"; }, 20));
  EXPECT_EQ(spaces.spaces().size(), 1u) << "the sheet's spaces were reported";
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10)) << "the window has the keyboard again";
  test::pump(0.5);

  // A rectangle drawn inside it is in Lobby, in the Markups List's Space column too.
  doc->commands().chooseTool("rect", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10));
  test::pump(0.8);  // the Properties pane follows the tool before the sheet is measured
  ASSERT_TRUE(sheet.measure());
  sheet.drag(640, 180, 700, 240);
  const Json* rect = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (rect = test::markupOfType(doc->markups(), "rect")) != nullptr; }, 20));
  EXPECT_EQ(json::str(*rect, "space"), "Lobby");
  const Json rectRow = *rect;
  EXPECT_EQ(doc->list().model().value(rectRow, "space"), "Lobby");

  // Another space, cancelled: it is taken away again. With nothing selected, the space tool shows the
  // sheet's spaces in the Properties pane.
  doc->call("window.quova.select([])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().empty(); }, 10));
  doc->commands().chooseTool("space", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "space"; }, 10));
  ASSERT_TRUE(test::runUntil([&] { return spaces.panel() && spaces.panel()->nameFields().size() == 1; }, 10));
  EXPECT_EQ(spaces.panel()->nameFields()[0]->get_text(), "Lobby");
  EXPECT_TRUE(spaces.panel()->copyButton().get_visible());
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(spaces.panel()->view(), spacesCaptures() / "spaces-panel.png"));
  test::pump(0.8);  // the Properties pane follows the tool before the sheet is measured
  ASSERT_TRUE(sheet.measure());
  spacesDraw(sheet, {{600, 350}, {700, 350}, {700, 450}});
  ASSERT_TRUE(test::runUntil([&] { return spaces.alert() && spaces.alert()->window().is_active(); }, 20));
  ASSERT_TRUE(test::runUntil([&] { return spacesOf(*doc).size() == 2; }, 20));
  test::clickWidget(input, spaces.alert()->button(1));
  ASSERT_TRUE(test::runUntil([&] { return spacesOf(*doc).size() == 1 && !spaces.alert(); }, 20));
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));

  // Create Spaces from Rooms: the four rooms by their labels, made in one step.
  doc->commands().chooseTool("select", false);
  spaces.createFromRooms();
  SpacesFromRoomsSheet* rooms = spaces.roomsSheet();
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return !rooms->running() && !rooms->rows().empty(); }, 60));
  std::vector<std::string> names;
  for (const auto& p : rooms->rows()) names.push_back(p.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KITCHEN", "LOBBY", "OFFICE", "STORAGE"}));
  EXPECT_EQ(rooms->createButton().get_label(), "Create 4 Spaces");
  EXPECT_FALSE(rooms->scope().get_sensitive()) << "a one-sheet document";
  test::pump(0.8);
  EXPECT_TRUE(test::capturePng(rooms->window(), spacesCaptures() / "spaces-from-rooms-sheet.png"));
  test::clickWidget(input, rooms->createButton());
  ASSERT_TRUE(test::runUntil([&] { return spacesOf(*doc).size() == 5; }, 30));
  EXPECT_EQ(spaces.roomsSheet(), nullptr);

  test::revisionsCommand(*doc, Commands::undo);
  ASSERT_TRUE(test::runUntil([&] { return spacesOf(*doc).size() == 1; }, 20)) << "one undo takes the four away";
  EXPECT_EQ(json::str(spacesOf(*doc)[0], "name"), "Lobby");

  doc->setDirty(false);
  doc->close();
  test::pump(0.3);
}
