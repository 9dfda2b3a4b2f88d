// Detect Revisions as a user works it in a document window with the real engine: Document ▸ Detect
// Revisions… reads the revision tables of three title blocks, a row is unticked with the pointer, a
// misspelt description is retyped in place and Apply is pressed with the edit still open; the schedule
// and the sheets' revisions are then read back from the engine, and one Undo takes it all back.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/revisions/DetectRevisionsSheet.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/shell/MenuValidation.hpp"
#include "core/sheetindex/DetectRevisionsMenu.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/revisions/RevisionsTestKit.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::XTest;
namespace fs = std::filesystem;

namespace {

using DetectColumn = DetectRevisionsSheet::Column;

bool detectEnabled(Doc& doc) {
  MenuState state;
  state.doc = MenuValidation::snapshot(doc);
  return DetectRevisionsMenu::validate(state).enabled;
}

// An engine answer read as JSON.
Json detectAsk(Doc& doc, const std::string& body) {
  std::optional<Json> out;
  doc.pageAsync(body, Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
    out = error ? Json(*error) : value.value_or(Json());
  });
  test::runUntil([&] { return out.has_value(); }, 20);
  return out.value_or(Json());
}

// Presses the pointer `times` times at a point of a widget (twice makes a double click).
void detectPress(Input& input, Gtk::Widget& widget, double x, double y, int times) {
  auto* native = gtk_widget_get_native(widget.gobj());
  graphene_point_t point = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
  graphene_point_t at;
  ASSERT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &point, &at));
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  auto [px, py] = input.onScreen(gdk_x11_surface_get_xid(gtk_native_get_surface(native)), static_cast<int>(at.x + sx),
                                 static_cast<int>(at.y + sy));
  input.moveTo(px, py);
  test::pump(0.1);
  for (int k = 0; k < times; k++) {
    input.press(true);
    test::pump(0.02);
    input.press(false);
    test::pump(0.05);
  }
}

}  // namespace

TEST(DetectRevisionsWindow, AProposalIsUntickedEditedInPlaceAndAppliedAsOneStep) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-detectrevisions");
  const fs::path& dir = folder.path();
  const fs::path file = dir / "TITLEBLOCKS.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-titleblocks.mjs' '" + file.string() + "'"));

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  ASSERT_TRUE(test::runUntil([&] { return detectEnabled(*doc); }, 20)) << "a document with its sheets known";

  test::revisionsCommand(*doc, DetectRevisionsMenu::detect);
  DetectRevisionsSheet* sheet = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (sheet = doc->revisions().detectSheet()) != nullptr; }, 5));
  ASSERT_TRUE(test::runUntil([&] { return !sheet->running() && sheet->proposal().rows().size() == 2; }, 30));
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active(); }, 10));
  test::pump(0.5);
  EXPECT_FALSE(detectEnabled(*doc)) << "not while the window shows a sheet";
  EXPECT_TRUE(sheet->summary().get_text().raw().starts_with("Found 2 revisions on 2 of 3 sheets. ")) << sheet->summary().get_text();
  EXPECT_EQ(sheet->sheetsLine().get_text(), "Sheets: A-101 \u2192 B (2026-02-01) \u00B7 A-102 \u2192 A (2026-01-05) \u00B7 A-103 none");
  EXPECT_EQ(sheet->applyButton().get_label(), "Apply 2 Revisions");

  // Unticking A with the pointer: one revision to apply, and A-102 keeps none.
  Gtk::CheckButton* use = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (use = sheet->useBox(0)) && use->get_width() > 0; }, 5));
  test::clickWidget(input, *use);
  ASSERT_TRUE(test::runUntil([&] { return !sheet->proposal().rows()[0].use && sheet->applyButton().get_label() == "Apply 1 Revision"; }, 5));
  EXPECT_EQ(sheet->sheetsLine().get_text(), "Sheets: A-101 \u2192 B (2026-02-01) \u00B7 A-102 none \u00B7 A-103 none");

  // A double click opens B's description; it is retyped and left open.
  Gtk::EditableLabel* description = sheet->cellLabel(1, DetectColumn::description);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->get_text(), "Issud for permit");
  test::pump(0.7);  // past the double-click time of the click on the box
  detectPress(input, *description, 10, description->get_height() / 2.0, 2);
  ASSERT_TRUE(test::runUntil([&] { return description->get_editing(); }, 5)) << "the double click opened the description";
  const XTest& keys = XTest::get();
  keys.key(XK_Control_L, true);
  keys.key(XK_a, true);
  keys.key(XK_a, false);
  keys.key(XK_Control_L, false);
  keys.flush();
  test::pump(0.1);
  test::revisionsType("Issued  for permit ");
  test::pump(0.3);
  ASSERT_TRUE(description->get_editing());
  EXPECT_EQ(description->get_text(), "Issued  for permit ") << "typed into the open cell";
  EXPECT_TRUE(test::capturePng(sheet->window(), test::revisionsCaptures() / "detect-revisions-sheet.png"));

  test::clickWidget(input, sheet->applyButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->revisions().detectSheet() == nullptr; }, 5)) << "Apply closes the sheet";
  sheet = nullptr;
  Json schedule;
  ASSERT_TRUE(test::runUntil(
      [&] {
        schedule = detectAsk(*doc, "return JSON.parse(window.quova.revisions())");
        return schedule.contains("schedule") && !schedule["schedule"].empty();
      },
      20));
  ASSERT_EQ(schedule["schedule"].size(), 1u) << schedule.dump();
  EXPECT_EQ(schedule["schedule"][0]["number"], "B");
  EXPECT_EQ(schedule["schedule"][0]["description"], "Issued for permit") << "the open edit was applied, its blanks collapsed";
  auto revs = [&] {
    std::vector<std::string> out;
    for (const auto& s : detectAsk(*doc, "return JSON.parse(window.quova.sheetRevisions())")) out.push_back(s.value("rev", "?"));
    return out;
  };
  EXPECT_EQ(revs(), (std::vector<std::string>{"B", "", ""}));
  EXPECT_TRUE(test::runUntil([&] { return detectEnabled(*doc); }, 10)) << "the command is back once the sheet is gone";

  doc->call("window.quova.undo()");
  test::pump(0.3);
  EXPECT_EQ(detectAsk(*doc, "return JSON.parse(window.quova.revisions())")["schedule"], Json::array()) << "one step takes it all back";
  EXPECT_EQ(revs(), (std::vector<std::string>{"", "", ""}));

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
