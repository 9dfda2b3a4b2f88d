// The spaces' own views against records and answers held by the test: the Properties pane's list of
// spaces (read-only too), and the Create Spaces from Rooms sheet through a search, its progress, a
// rename in place and Create.
#include <gtest/gtest.h>

#include "app/foundation/Sheet.hpp"
#include "app/spaces/SpacesFromRoomsSheet.hpp"
#include "app/spaces/SpacesPanel.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;

namespace {

// Holds the spaces' two views in a bare parent window, with the test standing in for the rest of
// the application. The rooms sheet gets a Host whose callbacks write what it asks for into
// searched, created and logged. Its search answers nothing by itself: the answer callback waits in
// pending until a test calls it with proposals or an error, which lets the state of a running
// search be checked first. The panel test needs only the parent window; the sheet's tests call
// openRooms before touching rooms or pending.
class SpacesWidgetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }

  void SetUp() override {
    parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(700, 500);
    parent->present();
  }

  // The sheet is released before the window it was built on. In the panel test rooms is null and
  // the reset does nothing. The short pump lets GTK work off the closing before the next test
  // opens its window.
  void TearDown() override {
    rooms.reset();
    parent->destroy();
    parent.reset();
    test::pump(0.05);
  }

  void openRooms(long long pages, long long spacesOnSheet) {
    SpacesFromRoomsSheet::Host host;
    host.search = [this](const Json& pages, SpacesFromRoomsSheet::Answer done) {
      searched.push_back(pages);
      pending = std::move(done);
    };
    host.create = [this](const Json& list) { created.push_back(list); };
    host.log = [this](const std::string& line) { logged.push_back(line); };
    // The counts are captured by value because the sheet keeps the host after this call has
    // returned.
    host.pageCount = [pages] { return pages; };
    host.pageIndex = [] { return 4LL; };
    host.spacesOnSheet = [spacesOnSheet] { return spacesOnSheet; };
    rooms = std::make_shared<SpacesFromRoomsSheet>(*parent, std::move(host));
    // Set before start(), so that no refresh from the start on goes uncounted; the tests wait for
    // refreshes > 0.
    rooms->onRefreshed = [this] { ++refreshes; };
    rooms->start();
    ASSERT_TRUE(test::runUntil([&] { return rooms->window().get_visible(); }, 10));
  }

  static Json proposal(const std::string& name, bool skip = false) {
    Json p = {{"name", name}, {"page", 4}, {"label", "A-105"}, {"areaText", "212.5 sq ft"}, {"points", {{1, 2}, {3, 2}, {3, 4}}}};
    if (skip) {
      p["skip"] = "already a Space";
      p["existing"] = "Hall";
    }
    return p;
  }

  std::unique_ptr<Gtk::Window> parent;
  std::shared_ptr<SpacesFromRoomsSheet> rooms;
  SpacesFromRoomsSheet::Answer pending;
  std::vector<Json> searched, created;
  std::vector<std::string> logged;
  int refreshes = 0;
};

TEST_F(SpacesWidgetsTest, ThePanelListsSpacesAndEditsThemUnlessReadOnly) {
  std::vector<std::string> renamed, removed;
  int copies = 0;
  SpacesPanel panel({.rename = [&](const std::string& id, const std::string& name) { renamed.push_back(id + "=" + name); },
                     .remove = [&](const std::string& id) { removed.push_back(id); },
                     .copy = [&] { ++copies; }});
  parent->set_child(panel.view());
  panel.show({}, false);
  EXPECT_TRUE(panel.empty().get_visible());
  EXPECT_FALSE(panel.copyButton().get_visible()) << "nothing to copy";

  panel.show({{{"id", "s1"}, {"name", "Lobby"}, {"colour", "#00A86B"}}, {{"id", "s2"}, {"name", "Hall"}, {"colour", "#00A86"}}}, false);
  test::pump(0.1);
  EXPECT_FALSE(panel.empty().get_visible());
  ASSERT_EQ(panel.nameFields().size(), 2u);
  EXPECT_EQ(panel.nameFields()[0]->get_text(), "Lobby");
  auto* field = panel.nameFields()[1];
  field->set_text("Main Hall");
  // Emitting the signal stands for Return in the field, without needing keyboard focus. Exactly
  // one rename is expected below, so setting the text must not report one of its own.
  g_signal_emit_by_name(field->gobj(), "activate");
  g_signal_emit_by_name(panel.deleteButtons()[0]->gobj(), "clicked");
  g_signal_emit_by_name(panel.copyButton().gobj(), "clicked");
  test::pump(0.1);
  EXPECT_EQ(renamed, (std::vector<std::string>{"s2=Main Hall"}));
  EXPECT_EQ(removed, (std::vector<std::string>{"s1"}));
  EXPECT_EQ(copies, 1);

  // Showing again replaces the rows, two becoming one, and a space without a colour is listed too.
  panel.show({{{"id", "s1"}, {"name", "Lobby"}}}, true);
  ASSERT_EQ(panel.nameFields().size(), 1u) << "read-only still lists every space";
  EXPECT_FALSE(panel.nameFields()[0]->get_editable());
  EXPECT_FALSE(panel.deleteButtons()[0]->get_sensitive());
  // Read-only greys the copy button but leaves it in place, whereas an empty list hides it.
  EXPECT_TRUE(panel.copyButton().get_visible());
  EXPECT_FALSE(panel.copyButton().get_sensitive());
}

TEST_F(SpacesWidgetsTest, TheRoomsSheetSearchesFollowsProgressAndCreatesTheTickedRoomsAsNamed) {
  openRooms(12, 2);
  EXPECT_EQ(searched, (std::vector<Json>{Json::array({4})})) << "this sheet first";
  EXPECT_EQ(rooms->summary().get_text(), "Looking for rooms on this sheet\u2026");
  EXPECT_FALSE(rooms->scope().get_sensitive());
  EXPECT_FALSE(rooms->createButton().get_sensitive());

  // Progress while the search runs; then its answer fills the table.
  rooms->progress({{"done", 2}, {"total", 12}, {"n", 17}});
  // The sheet being searched is the one after those done: done 2 of 12 reads as sheet 3.
  EXPECT_EQ(rooms->summary().get_text(), "Looking for rooms on sheet 3 of 12\u2026 17 rooms so far.");
  ASSERT_TRUE(pending);
  // The answer is a JSON string holding the serialised object, not the object itself, hence the
  // dump() inside Json.
  pending(Json(Json{{"proposals", {proposal("A"), proposal("B", true), proposal("C")}}}.dump()), std::nullopt);
  ASSERT_TRUE(test::runUntil([&] { return refreshes > 0 && rooms->rows().size() == 3; }, 5));
  EXPECT_EQ(logged.back(), "[spacesfromrooms] 3 proposals: A, B (already a Space), C");
  // Only the first 33 characters are compared, which is the whole first sentence; what may follow
  // it is left open.
  EXPECT_EQ(rooms->summary().get_text().substr(0, 33), "Found 3 rooms, 1 already a Space.");
  // Three rooms less the skipped B leaves two to create.
  EXPECT_EQ(rooms->createButton().get_label(), "Create 2 Spaces");
  EXPECT_TRUE(rooms->createButton().get_sensitive());
  EXPECT_TRUE(rooms->scope().get_sensitive());
  // The proposals carry no colour, so these are given by the sheet.
  EXPECT_EQ(rooms->rows()[0].colour, "#00A86B");
  EXPECT_EQ(rooms->rows()[2].colour, "#FF6A00");

  // The cells as shown: B unticked with its note.
  ASSERT_TRUE(test::runUntil([&] { return rooms->useBox(1) && rooms->textCell(1, SpacesFromRoomsSheet::Column::note); }, 5));
  EXPECT_FALSE(rooms->useBox(1)->get_active());
  // The note joins the proposal's skip reason and the existing space's name.
  EXPECT_EQ(rooms->textCell(1, SpacesFromRoomsSheet::Column::note)->get_text(), "already a Space: Hall");
  EXPECT_EQ(rooms->textCell(0, SpacesFromRoomsSheet::Column::area)->get_text(), "212.5 sq ft");

  // Unticking A leaves one; C renamed while still being edited is taken by Create.
  rooms->useBox(0)->set_active(false);
  ASSERT_TRUE(test::runUntil([&] { return rooms->createButton().get_label() == "Create 1 Space"; }, 5));
  auto* name = rooms->nameLabel(2);
  ASSERT_NE(name, nullptr);
  name->start_editing();
  // The edit is left uncommitted on purpose. The line break and the spaces after it must come out
  // as one space, giving "Main Kitchen".
  name->set_text("Main\n   Kitchen");
  rooms->createAction();
  ASSERT_EQ(created.size(), 1u);
  // One call carries the whole list: A was unticked and B skipped, so only C is in it, with its
  // row's colour and without the label and area text.
  EXPECT_EQ(created[0], (Json::array({{{"page", 4}, {"name", "Main Kitchen"}, {"points", {{1, 2}, {3, 2}, {3, 4}}}, {"colour", "#FF6A00"}}})));
  EXPECT_FALSE(rooms->window().get_visible());
}

TEST_F(SpacesWidgetsTest, TheScopeOfAOneSheetDocumentIsOffAndAFailedSearchSaysWhy) {
  openRooms(1, 0);
  EXPECT_FALSE(rooms->scope().get_sensitive());
  ASSERT_TRUE(pending);
  pending(std::nullopt, "The sheet could not be read.");
  ASSERT_TRUE(test::runUntil([&] { return refreshes > 0; }, 5));
  EXPECT_EQ(rooms->summary().get_text(), "Couldn't look for rooms: The sheet could not be read.");
  // Checked again now that the search is over: before the answer, the running search alone would
  // have disabled the scope.
  EXPECT_FALSE(rooms->scope().get_sensitive());
  EXPECT_EQ(rooms->scope().get_tooltip_text(), "This document has one sheet");
  EXPECT_FALSE(rooms->createButton().get_sensitive());
  EXPECT_EQ(rooms->createButton().get_tooltip_text(), "No rooms were found to make Spaces from");
  rooms->cancelAction();
  EXPECT_TRUE(created.empty());
}

}  // namespace
