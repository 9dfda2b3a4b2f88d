// Every drawing tool of the catalogue used as a user uses it: pointer presses, drags and key presses made
// by the X server's test extension over the drawing, the file saved and opened in a fresh window, and
// the saved file read by poppler and drawn by pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/document/Doc.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
using quova::test::evaluate;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> byType(const std::vector<Json>& markups) {
  std::map<std::string, std::string> out;
  for (const auto& m : markups) out[json::str(m, "type").value_or("?")] = json::str(m, "measureText").value_or("");
  return out;
}

}  // namespace

TEST(ToolsWindow, EveryToolDrawnWithThePointerIsSavedAndReadBack) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-tools");
  const fs::path& dir = folder.path();
  fs::path file = dir / "T-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call(test::kQuarterInchScale);
  doc->call("window.quova.setDefaultDepth(1, 'ft')");
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  // The sheet moves when panes come and go: it is measured again for every tool.
  auto tool = [&](const std::string& id, const std::string& options = "{sticky: false}") {
    doc->call("window.quova.setTool('" + id + "', " + options + ")");
    ASSERT_TRUE(test::runUntil([&] { return doc->tool() == id; }, 10)) << id;
    test::pump(0.2);
    ASSERT_TRUE(sheet.measure());
  };

  tool("measureVolume");
  sheet.click(100, 100);
  sheet.click(250, 100);
  sheet.click(250, 200);
  sheet.click(100, 200);
  sheet.doubleClickEnd(100, 200);
  tool("measureAngle");
  sheet.click(350, 250);
  sheet.click(300, 250);
  sheet.click(300, 300);
  tool("measureRadius");
  sheet.drag(680, 150, 716, 150);
  tool("callout", "{preset: {contents: 'Check lintel'}, sticky: false}");
  sheet.drag(700, 500, 640, 560);
  tool("note", "{preset: {contents: 'Ask the engineer'}, sticky: false}");
  sheet.click(680, 260);
  tool("dynamicfill");
  sheet.click(510, 372);
  tool("dynamicfill");
  sheet.click(490, 160);  // the room open on its right is refused
  {
    // The refusal is shown with the engine's reason, and the user dismisses it.
    Gtk::MessageDialog* refusal = nullptr;
    ASSERT_TRUE(test::runUntil(
        [&] {
          for (auto* w : Gtk::Window::list_toplevels())
            if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
                d && d->get_visible() && std::string(d->property_text().get_value()) == "Couldn't fill the region")
              refusal = d;
          return refusal != nullptr;
        },
        10));
    EXPECT_TRUE(std::string(refusal->property_secondary_text().get_value()).starts_with("The region is not closed"))
        << std::string(refusal->property_secondary_text().get_value());
    refusal->response(Gtk::ResponseType::OK);
    test::pump(0.3);
    // A drag while the window is still taking the focus back from the dialog only activates it.
    ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
    test::pump(0.2);
  }
  // On a loaded machine the first press after the dialog can still go to taking the focus back; a drag
  // that made no markup is made again.
  auto dragMaking = [&](int x0, int y0, int x1, int y1) {
    size_t before = doc->markups().size();
    for (int attempt = 0; attempt < 2; ++attempt) {
      sheet.drag(x0, y0, x1, y1);
      if (test::runUntil([&] { return doc->markups().size() > before; }, 8)) return;
      ASSERT_TRUE(sheet.measure());
    }
  };
  tool("highlight");
  dragMaking(65, 536, 300, 556);
  tool("underline");
  dragMaking(65, 496, 320, 516);
  tool("strikeout");
  dragMaking(65, 456, 320, 476);
  tool("edittext");
  sheet.click(100, 424);
  ASSERT_TRUE(test::runUntil([&] { return doc->editingText(); }, 10)) << "the text editor opened";
  for (unsigned long k : {0x72ul, 0x65ul, 0x76ul, 0x20ul, 0x62ul}) {  // "rev b"
    input.type(k);
    test::pump(0.05);
  }
  input.type(0xff0d);  // Return

  const std::vector<std::string> types{"callout",   "dynamicfill",   "edittext",      "highlight",
                                       "measureAngle", "measureRadius", "measureVolume", "note",
                                       "strikeout", "underline"};
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == types.size(); }, 20))
      << "markups drawn: " << ::testing::PrintToString(byType(doc->markups()));
  auto drawn = byType(doc->markups());
  std::vector<std::string> seen;
  for (auto& [type, text] : drawn) seen.push_back(type);
  EXPECT_EQ(seen, types);
  EXPECT_EQ(drawn["measureAngle"].substr(0, 2), "90") << drawn["measureAngle"];
  EXPECT_EQ(drawn["measureRadius"].substr(0, 2), "R ") << drawn["measureRadius"];
  EXPECT_NE(drawn["measureVolume"].find("cu ft"), std::string::npos) << drawn["measureVolume"];
  EXPECT_NE(drawn["dynamicfill"].find("sq ft"), std::string::npos) << drawn["dynamicfill"];
  for (const auto& m : doc->markups()) {
    auto type = json::str(m, "type").value_or("");
    if (type == "callout") {
      EXPECT_EQ(json::str(m, "contents"), "Check lintel");
    } else if (type == "note") {
      EXPECT_EQ(json::str(m, "contents"), "Ask the engineer");
    } else if (type == "highlight") {
      EXPECT_EQ(json::str(m, "contents"), "GENERAL NOTES");
    } else if (type == "edittext") {
      EXPECT_EQ(json::str(m, "contents"), "rev b");
      EXPECT_EQ(json::str(m, "was"), "DOOR SCHEDULE REV A");
    }
  }

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));

  auto again = Doc::create(1300, 900);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return again->markups().size() == types.size(); }, 60));
  again->call("window.quova.setDefaultDepth(1, 'ft')");
  // The volume is measured again once the depth arrives.
  test::runUntil([&] { return byType(again->markups()) == drawn; }, 30);
  EXPECT_EQ(byType(again->markups()), drawn) << "each markup reads back as the same type with the same measurement";

  // Poppler lists the standard annotation kinds.
  auto listed = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
      "print(' '.join(sorted(m.annot.get_annot_type().value_nick for m in d.get_page(0).get_annot_mapping())))\" '" +
      file.string() + "'");
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed,
            "circle free-text free-text highlight poly-line polygon polygon strike-out text underline\n");

  // The sheet as another reader draws it, kept for review when QUOVA_TOOLS_CAPTURE names a file.
  fs::path png = dir / "sheet.png";
  ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 100 -singlefile '" + file.string() + "' '" + (dir / "sheet").string() + "'"));
  EXPECT_GT(fs::file_size(png), 1000u);
  if (const char* keep = std::getenv("QUOVA_TOOLS_CAPTURE")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  doc->window().destroy();
  again->window().destroy();
  doc.reset();
  again.reset();
  test::pump(0.05);
}
