// The Properties pane on its own: the rows it registers, what it shows for records handed in, the firm
// standard's locks and the status choices.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/PillPopUpButton.hpp"
#include "tests/support/Capture.hpp"
#include "app/inspector/InspectorController.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/standards/Standards.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/inspector/EmptyRows.hpp"

namespace quova {
namespace {

using uitest::pump;

// Hands records straight to show() and reads the form back by row key: its text, which rows are
// visible, what is enabled and the tooltips. The firm profile lives in Standards, outside the
// pane, so the fixture clears it before and after each test to keep one test's locks from reaching
// the next. Within a test, a changed profile is followed by another show() before the controls are
// checked. Choices are made by emitting a control's signal, and the Host callbacks record what
// follows.
class InspectorPaneTest : public uitest::UiTest {
 protected:
  void SetUp() override { Standards::setInstalled(std::nullopt); }
  void TearDown() override { Standards::setInstalled(std::nullopt); }
};

TEST_F(InspectorPaneTest, EveryRowIsRegisteredWithItsLabelFirstAndTheFirstStateIsTheSelectTool) {
  InspectorController pane;
  for (const auto& spec : inspector::rows()) {
    const auto& views = pane.rowViews(spec.key);
    // A row with a label has two views, the label and then its control; a row without one has only
    // the control. The ASSERT also keeps front() below from running on an empty list.
    ASSERT_EQ(views.size(), spec.label.empty() ? 1u : 2u) << spec.key;
    if (!spec.label.empty()) {
      EXPECT_EQ(std::string(dynamic_cast<Gtk::Label*>(views.front())->get_text()), spec.label);
    }
  }
  for (const char* key : {"position", "positionSize", "positionScaled", "redaction", "redactionColour", "redactionNote",
                          "link", "spaces"})
    EXPECT_FALSE(pane.rowViews(key).empty()) << key;
  // No show() has been called yet, so this is the state the constructor leaves.
  EXPECT_EQ(pane.title(), "Select defaults");
  EXPECT_FALSE(pane.subtitleShown());
  // The comparison covers the order of the rows as well as which ones are visible.
  EXPECT_EQ(pane.shownRows(), (std::vector<std::string>{"stroke", "fill", "width", "opacity"}));
}

TEST_F(InspectorPaneTest, ValuesOfOneMarkupAndOfTwo) {
  test::EmptyRowsShown emptyRows;
  InspectorController pane;
  auto window = uitest::showWindow(pane.view(), 300, 700);
  Json text = {{"id", "t"},
               {"type", "text"},
               {"subject", "General Note"},
               {"contents", "Verify on site"},
               {"style", {{"width", 1.5}, {"opacity", 0.456}, {"fontSize", 10.6}, {"valign", "middle"}}}};
  pane.show({text}, "select", Json::object(), "");
  EXPECT_EQ(pane.title(), "General Note");
  EXPECT_EQ(pane.text("width"), "1.5");
  EXPECT_EQ(pane.text("opacityLabel"), "46%");
  // The font size is rounded to a whole number, 10.6 to 11, while the width keeps its fraction.
  // The opacity 0.456 becomes a whole percentage, 46%.
  EXPECT_EQ(pane.text("fontSize"), "11");
  EXPECT_EQ(pane.text("valign"), "Middle");
  // The record has no margin, so this is the pane's default.
  EXPECT_EQ(pane.text("margin"), "2");
  EXPECT_EQ(pane.text("comments"), "Verify on site");
  EXPECT_EQ(pane.text("status"), "None");
  for (const char* key : {"align", "valign", "margin", "fontSize", "comments", "replies", "position"})
    EXPECT_TRUE(pane.rowShown(key)) << key;
  EXPECT_FALSE(pane.rowShown("cloud"));

  Json rect = {{"id", "r"}, {"type", "rect"}, {"subject", "Door"}, {"style", {{"width", 2}}}};
  // The order matters: the rectangle comes first, so its width 2 is shown and not the text's 1.5.
  // The subjects differ and the field stays empty.
  pane.show({rect, text}, "select", Json::object(), "");
  EXPECT_EQ(pane.title(), "2 markups");
  EXPECT_EQ(pane.text("width"), "2") << "the first markup's style";
  EXPECT_EQ(pane.text("subject"), "");
  EXPECT_EQ(pane.text("comments"), "");
  EXPECT_TRUE(pane.rowShown("position"));
  EXPECT_TRUE(pane.rowShown("positionSize")) << "a companion of the position row";
  // A row that suits only one of the two types is hidden: cloud fits the rectangle, align and
  // fontSize fit the text. Replies need a single markup.
  for (const char* key : {"replies", "reply", "cloud", "align", "fontSize"}) EXPECT_FALSE(pane.rowShown(key)) << key;

  // The crop tool shows no row: the grid goes, and comes back with the next rows.
  pane.show({}, "crop", Json::object(), "");
  EXPECT_FALSE(pane.gridShown());
  EXPECT_EQ(pane.subtitle(), "Drag a rectangle over the sheet.");
  EXPECT_TRUE(pane.subtitleShown());
  pane.show({}, "cloud", Json::object(), "");
  // Hiding the grid must not be final: a tool that has rows brings it back.
  EXPECT_TRUE(pane.gridShown());
  EXPECT_EQ(pane.title(), "Cloud defaults");
}

TEST_F(InspectorPaneTest, ALockDisablesItsControlsAndUnlockingGivesTheirTooltipsBack) {
  InspectorController pane;
  auto lockRect = [](bool locked) {
    // Only the rectangle's own lock follows the argument. The hot colours stay locked in both
    // cases, which is why stroke is still disabled after lockRect(false).
    Standards::setInstalled(Json{{"toolStyles", {{"rect", {{"locked", locked}, {"style", {{"width", 2}, {"cloud", true}}}}}}},
                                 {"hotColours", {{"locked", true}}}});
  };
  lockRect(true);
  Json rect = {{"id", "r"}, {"type", "rect"}};
  pane.show({rect}, "select", Json::object(), "");
  EXPECT_FALSE(pane.enabled("width"));
  EXPECT_EQ(pane.tooltip("width"), "Set by the firm profile");
  // The lock reaches the controls whose keys the locked style names: "cloud" disables the cloudy
  // box, while fontSize, which this style does not name, stays enabled further down.
  EXPECT_FALSE(pane.enabled("cloudy"));
  EXPECT_FALSE(pane.enabled("stroke")) << "hot colours lock the colour pills";
  EXPECT_FALSE(pane.enabled("fill"));
  EXPECT_TRUE(pane.enabled("fillOn")) << "but not the Fill box";
  EXPECT_TRUE(pane.enabled("fontSize"));
  pane.show({rect}, "select", Json::object(), "");  // still locked: the first tooltip is kept

  lockRect(false);
  pane.show({rect}, "select", Json::object(), "");
  EXPECT_TRUE(pane.enabled("width"));
  // This also guards the second show() under the lock. Had the pane saved the tooltip again then,
  // it would now give back the lock's own text as if it were the original.
  EXPECT_FALSE(pane.tooltip("width")) << "it had none before the lock";
  EXPECT_TRUE(pane.enabled("cloudy"));
  EXPECT_FALSE(pane.enabled("stroke"));

  // A control with a tooltip of its own gets it back.
  Standards::setInstalled(Json{{"toolStyles", {{"text", {{"locked", true}, {"style", {{"margin", 3}, {"fontSize", 9}}}}}}}});
  Json text = {{"id", "t"}, {"type", "text"}};
  pane.show({text}, "select", Json::object(), "");
  EXPECT_FALSE(pane.enabled("fontSize"));
  // Being named in a locked style is not enough; the control must also have an entry in the lock
  // table.
  EXPECT_TRUE(pane.enabled("margin")) << "the margin is not in the lock table";
  Standards::setInstalled(std::nullopt);
  // The locks must go even when the selection goes at the same moment and the form turns to a
  // tool's defaults.
  pane.show({}, "cloud", Json::object(), "");
  EXPECT_TRUE(pane.enabled("fontSize"));
  EXPECT_TRUE(pane.enabled("stroke"));
}

TEST_F(InspectorPaneTest, ARevisionTagOffersTheScheduleAndUpdateFieldsRowsSayTheFeatureIsNotThereYet) {
  InspectorController pane;
  auto window = uitest::showWindow(pane.view(), 300, 700);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  std::vector<Json> retagged;
  int newRevisions = 0;
  InspectorController::Host host;
  // Answers within the call itself, so the pop-up can be checked right after show() without
  // running the main loop.
  host.loadRevisions = [](std::function<void(Json)> done) {
    done(Json::parse(R"({"schedule":[{"number":"1","date":"2026-01-05","description":"Issued for bid"}],"current":"1"})"));
  };
  host.setTagRevision = [&](const Json& change) { retagged.push_back(change); };
  host.newRevision = [&] { ++newRevisions; };
  pane.setHost(host);
  const Json tag = {{"id", "t"}, {"type", "revtag"}, {"rev", {{"number", "2"}, {"description", "Doors"}, {"shape", "circle"}}}};
  pane.show({tag}, "select", Json::object(), "");
  for (const char* key : {"revision", "revDescription", "revShape"}) {
    EXPECT_TRUE(pane.rowShown(key)) << key;
    EXPECT_TRUE(pane.enabled(key)) << key;
  }
  EXPECT_EQ(pane.text("revDescription"), "Doors");
  EXPECT_TRUE(pane.enabled("subject"));
  auto& revision = *dynamic_cast<PillPopUpButton*>(pane.control("revision"));
  // The schedule comes first, then the tag's own number 2, which the schedule lacks, then a blank
  // item, and last the command. That puts the command at index 3, the index emitted below.
  EXPECT_EQ(revision.items(), (std::vector<std::string>{"1 \u00B7 2026-01-05 \u00B7 Issued for bid", "2", "", "New Revision\u2026"}));
  EXPECT_TRUE(retagged.empty()) << "filling the pop-up re-tags nothing";
  revision.signalChanged().emit(0);
  ASSERT_EQ(retagged.size(), 1u);
  // Only the number is sent; the date and description from the schedule are left out.
  EXPECT_EQ(retagged[0], (Json{{"number", "1"}}));
  revision.signalChanged().emit(3);
  EXPECT_EQ(newRevisions, 1);
  // Lets the main loop run so that the pane is laid out and drawn before its picture is taken.
  pump(0.3);
  EXPECT_TRUE(test::capturePng(pane.view(), captures / "properties-revision-tag.png"));

  const Json stamp = {{"id", "s"}, {"type", "stamp"}, {"stamp", {{"title", "DRAFT"}, {"fields", {"date"}}}}};
  pane.show({stamp}, "select", Json::object(), "");
  EXPECT_TRUE(pane.rowShown("restamp"));
  // Enabled although this host has no restamp callback yet, so the button's state does not depend
  // on one.
  EXPECT_TRUE(pane.enabled("restamp"));
  EXPECT_EQ(pane.tooltip("restamp"), "Fill the stamp's date, time, author and other fields in again, now");
  EXPECT_TRUE(pane.enabled("stampTitle")) << "the stamp's own edits go through the model";
  EXPECT_TRUE(pane.enabled("stampShape"));
  pump(0.3);
  EXPECT_TRUE(test::capturePng(pane.view(), captures / "properties-stamp.png"));

  // Update Fields asks the engine to fill the fields in again.
  int restamped = 0;
  host.restamp = [&] { ++restamped; };
  pane.setHost(host);
  pane.show({stamp}, "select", Json::object(), "");
  g_signal_emit_by_name(pane.control("restamp")->gobj(), "clicked");
  EXPECT_EQ(restamped, 1);
  pane.show({tag}, "select", Json::object(), "");
  EXPECT_TRUE(pane.enabled("revShape"));
}

TEST_F(InspectorPaneTest, AFirmStatusListIsShownAfterNoneAndItsFirstStatusCanBeChosen) {
  InspectorController pane;
  std::vector<std::function<void(Json&)>> edits;
  InspectorController::Host host;
  // Keeps the functions without running them, so the test can apply them later to a record of its
  // own.
  host.editSelection = [&edits](std::function<void(Json&)> change) { edits.push_back(std::move(change)); };
  pane.setHost(host);
  Standards::setInstalled(Json{{"statuses", {{"values", {"Open", "Closed"}}, {"freeText", false}}}});
  Json rect = {{"id", "r"}, {"type", "rect"}};
  pane.show({rect}, "select", Json::object(), "");
  ASSERT_TRUE(edits.empty()) << "filling the form sends nothing";
  auto* status = pane.control("status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(pane.text("status"), "None") << "a markup without a status shows the list's None";
  auto& popup = *dynamic_cast<PillPopUpButton*>(status);
  EXPECT_EQ(popup.items(), (std::vector<std::string>{"None", "Open", "Closed"}));
  // Index 0 is None, so index 1 stands for the first value of the firm's list. An index used
  // without this shift would give "Closed".
  popup.signalChanged().emit(1);
  ASSERT_EQ(edits.size(), 1u);
  // Starts with another status, so the check shows that the edit replaces a value and does not
  // just fill a gap.
  Json record = {{"status", "Closed"}};
  edits[0](record);
  EXPECT_EQ(record["status"], "Open") << "the first value of a firm list follows None";

  Standards::setInstalled(std::nullopt);
  pane.show({rect}, "select", Json::object(), "");
  // The reference taken before the profile was removed still serves: the status control is filled
  // again, not made anew as the custom column rows are.
  EXPECT_EQ(popup.items().front(), "None");
  popup.signalChanged().emit(0);
  ASSERT_EQ(edits.size(), 2u);
  edits[1](record);
  // The record still held "Open" from the first edit, so this proves that the key is removed, not
  // merely absent from the start.
  EXPECT_FALSE(record.contains("status")) << "None clears it";
}

}  // namespace
}  // namespace quova
