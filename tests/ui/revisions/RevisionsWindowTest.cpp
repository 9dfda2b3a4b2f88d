// Revisions as a user works them in a document window with the real engine: a revision cloud drawn with
// the X server's pointer, the Revision Schedule sheet opened from the Markups menu's command, a revision
// added by typing its description and pressing Return, its number edited in place after a double
// click, set current and its table inserted; then the file saved, checked by qpdf and opened in a new
// window.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/revisions/RevisionDialog.hpp"
#include "app/revisions/RevisionScheduleSheet.hpp"
#include "core/shell/Commands.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/revisions/RevisionsTestKit.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
using quova::test::XTest;
using quova::test::revisionsCaptures;
using quova::test::revisionsCommand;
using quova::test::revisionsType;
namespace fs = std::filesystem;

namespace {

using RevisionColumn = RevisionSchedule::Column;

// The window's markups of this type.
std::vector<Json> revisionsMarkupsOf(Doc& doc, std::string_view type) {
  std::vector<Json> out;
  for (const auto& m : doc.markups())
    if (json::str(m, "type") == type) out.push_back(m);
  return out;
}

// The schedule object the window reads from its engine.
Json revisionsRead(Doc& doc) {
  std::optional<Json> read;
  doc.revisions().loadRevisions([&](Json object) { read = std::move(object); });
  test::runUntil([&] { return read.has_value(); }, 20);
  return read.value_or(Json());
}

}  // namespace

TEST(RevisionsWindow, ACloudItsScheduleAndTheTableAreDrawnEditedSavedAndReadBack) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-revisions");
  const fs::path& dir = folder.path();
  fs::path file = dir / "R-101.pdf";
  ASSERT_TRUE(test::makeSheets(file, 1));

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());

  // Markups ▸ Revision Cloud, then a box dragged on the sheet: a cloud and its tag, grouped.
  revisionsCommand(*doc, Commands::revisionCloud);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "revcloud"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(150, 150, 300, 250);
  ASSERT_TRUE(test::runUntil([&] { return revisionsMarkupsOf(*doc, "revtag").size() == 1; }, 20));
  ASSERT_EQ(revisionsMarkupsOf(*doc, "cloud").size(), 1u);
  EXPECT_EQ(json::str(revisionsMarkupsOf(*doc, "cloud")[0], "group"), json::str(revisionsMarkupsOf(*doc, "revtag")[0], "group"));
  EXPECT_EQ(doc->tool(), "select") << "the tool draws one cloud";

  // Markups ▸ Revision Schedule…: an empty schedule, nothing to remove or set current.
  revisionsCommand(*doc, Commands::revisionSchedule);
  RevisionScheduleSheet* schedule = nullptr;
  int reloads = 0;
  ASSERT_TRUE(test::runUntil([&] { return (schedule = doc->revisions().scheduleSheet()) != nullptr; }, 5));
  schedule->onReloaded = [&] { ++reloads; };
  ASSERT_TRUE(test::runUntil([&] { return schedule->window().is_active(); }, 10));
  test::pump(0.5);
  EXPECT_EQ(schedule->schedule().size(), 0u);
  EXPECT_FALSE(schedule->removeButton().get_sensitive());
  EXPECT_FALSE(schedule->setCurrentButton().get_sensitive());
  revisionsCommand(*doc, Commands::revisionSchedule);
  EXPECT_EQ(doc->revisions().scheduleSheet(), schedule) << "one sheet at a time";

  // Add…: the suggestion is 1, the description takes the keyboard, Return adds.
  test::clickWidget(input, schedule->addButton());
  RevisionDialog* adding = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (adding = schedule->adding()) && adding->window().is_active(); }, 10));
  EXPECT_EQ(adding->number().get_text(), "1");
  EXPECT_EQ(adding->date().get_text().size(), 10u);
  test::pump(0.3);
  int before = reloads;
  revisionsType("Issued for bid");
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(adding->window(), revisionsCaptures() / "add-revision-dialog.png"));
  input.type(XK_Return);
  ASSERT_TRUE(test::runUntil([&] { return reloads > before && schedule->schedule().size() == 1; }, 20));
  EXPECT_EQ(schedule->schedule().number(0), "1");
  EXPECT_EQ(schedule->schedule().text(0, RevisionColumn::description), "Issued for bid");
  EXPECT_EQ(schedule->selectedRow(), 0u) << "the added revision is selected";

  // A double click on the number edits it in place; Return takes the new number.
  Gtk::EditableLabel* numberCell = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (numberCell = schedule->cellLabel(0, RevisionColumn::number)) != nullptr; }, 5));
  ASSERT_TRUE(test::runUntil([&] { return numberCell->get_width() > 0; }, 5));
  test::pump(0.7);  // past the double-click time of the click on Add…
  {
    auto* native = gtk_widget_get_native(GTK_WIDGET(numberCell->gobj()));
    graphene_point_t mid = GRAPHENE_POINT_INIT(8.0f, static_cast<float>(numberCell->get_height() / 2.0));
    graphene_point_t at;
    ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(numberCell->gobj()), GTK_WIDGET(native), &mid, &at));
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    auto [x, y] = input.onScreen(gdk_x11_surface_get_xid(gtk_native_get_surface(native)), static_cast<int>(at.x + sx),
                                 static_cast<int>(at.y + sy));
    input.moveTo(x, y);
    test::pump(0.1);
    for (int k = 0; k < 2; k++) {
      input.press(true);
      test::pump(0.02);
      input.press(false);
      test::pump(0.05);
    }
  }
  ASSERT_TRUE(test::runUntil([&] { return numberCell->get_editing(); }, 5)) << "the double click opened the number";
  const XTest& keys = XTest::get();
  keys.key(XK_Control_L, true);
  keys.key(XK_a, true);
  keys.key(XK_a, false);
  keys.key(XK_Control_L, false);
  keys.flush();
  test::pump(0.1);
  before = reloads;
  revisionsType("A");
  input.type(XK_Return);
  ASSERT_TRUE(test::runUntil([&] { return reloads > before && schedule->schedule().number(0) == "A"; }, 20));
  EXPECT_EQ(schedule->schedule().current(), "") << "the double click on the number edited it, nothing else";

  // Set Current marks the row and is then disabled.
  schedule->select(0);
  test::pump(0.2);
  before = reloads;
  test::clickWidget(input, schedule->setCurrentButton());
  ASSERT_TRUE(test::runUntil([&] { return reloads > before && schedule->schedule().current() == "A"; }, 20));
  EXPECT_EQ(schedule->schedule().text(0, RevisionColumn::current), "\u25CF");
  EXPECT_FALSE(schedule->setCurrentButton().get_sensitive());
  EXPECT_TRUE(schedule->removeButton().get_sensitive());

  // Insert Table: a live table of the schedule on the sheet; the sheet stays open.
  test::clickWidget(input, schedule->insertButton());
  ASSERT_TRUE(test::runUntil(
      [&] {
        for (const auto& m : revisionsMarkupsOf(*doc, "legend"))
          if (const Json* legend = json::object(m, "legend"); legend && json::str(*legend, "kind") == "revisions") return true;
        return false;
      },
      20));
  EXPECT_TRUE(schedule->window().get_visible());
  test::pump(0.5);
  EXPECT_TRUE(test::capturePng(schedule->window(), revisionsCaptures() / "revision-schedule-sheet.png"));

  test::clickWidget(input, schedule->doneButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->revisions().scheduleSheet() == nullptr; }, 5));
  schedule = nullptr;

  // A cloud drawn now is tagged with the current revision.
  revisionsCommand(*doc, Commands::revisionCloud);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "revcloud"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(350, 150, 450, 220);
  ASSERT_TRUE(test::runUntil([&] { return revisionsMarkupsOf(*doc, "revtag").size() == 2; }, 20));
  const Json read = revisionsRead(*doc);
  ASSERT_TRUE(read.contains("schedule")) << read.dump();
  EXPECT_EQ(read["schedule"][0]["clouds"], 1);

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  EXPECT_TRUE(test::commandOutput("qpdf --check '" + file.string() + "'")) << "the saved file is a sound PDF";

  auto again = Doc::create(1300, 900);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return revisionsMarkupsOf(*again, "revtag").size() == 2 && again->isReady(); }, 60));
  const Json reread = revisionsRead(*again);
  EXPECT_EQ(reread, read) << "the schedule, its current revision and the counts are read back";
  EXPECT_EQ(reread["current"], "A");
  std::vector<std::string> numbers;
  for (const auto& tag : revisionsMarkupsOf(*again, "revtag")) numbers.push_back(json::str(*json::object(tag, "rev"), "number").value_or("?"));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"", "A"}));
  bool table = false;
  for (const auto& m : revisionsMarkupsOf(*again, "legend"))
    if (const Json* legend = json::object(m, "legend"); legend && json::str(*legend, "kind") == "revisions")
      table = (*legend)["rows"].size() == 1 && (*legend)["rows"][0]["number"] == "A" && (*legend)["rows"][0]["description"] == "Issued for bid";
  EXPECT_TRUE(table) << "the table shows the schedule as saved";

  doc->window().destroy();
  again->window().destroy();
  doc.reset();
  again.reset();
  test::pump(0.05);
}

TEST(RevisionsWindow, ANewRevisionForTheSelectedCloudTagsItAndANumberInUseIsRefused) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-newrevision");
  const fs::path& dir = folder.path();
  fs::path file = dir / "R-102.pdf";
  ASSERT_TRUE(test::makeSheets(file, 1));
  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  doc->revisions().chooseRevisionCloud();
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "revcloud"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(150, 150, 300, 250);
  ASSERT_TRUE(test::runUntil([&] { return revisionsMarkupsOf(*doc, "revtag").size() == 1 && doc->selection().size() == 1; }, 20));

  // The drawn cloud is selected: a new revision, its description typed, tags it.
  auto ask = [&](const std::string& number, const std::string& description) {
    doc->revisions().newRevisionForSelection();
    RevisionDialog* dialog = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (dialog = doc->revisions().dialog()) && dialog->window().is_active(); }, 10));
    EXPECT_EQ(dialog->window().get_title(), "New Revision");
    if (!number.empty()) dialog->number().set_text(number);
    test::pump(0.2);
    revisionsType(description);
    input.type(XK_Return);
    ASSERT_TRUE(test::runUntil([&] { return !dialog->window().get_visible(); }, 10));
  };
  ask("", "Issued for bid");
  ASSERT_TRUE(test::runUntil(
      [&] {
        auto tags = revisionsMarkupsOf(*doc, "revtag");
        return tags.size() == 1 && json::str(*json::object(tags[0], "rev"), "number") == "1";
      },
      20));
  EXPECT_EQ(json::str(*json::object(revisionsMarkupsOf(*doc, "revtag")[0], "rev"), "description"), "Issued for bid");
  test::pump(0.7);  // the dialog goes once its Add can no longer become a double click

  // A number the schedule has already: the engine adds nothing and the tag stays.
  ask("1", "Again");
  test::pump(1.0);
  const Json read = revisionsRead(*doc);
  ASSERT_EQ(read["schedule"].size(), 1u) << read.dump();
  EXPECT_EQ(read["schedule"][0]["description"], "Issued for bid");
  EXPECT_EQ(json::str(*json::object(revisionsMarkupsOf(*doc, "revtag")[0], "rev"), "description"), "Issued for bid");

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
