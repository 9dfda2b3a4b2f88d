// Tool choice, styles and the options bar in a real document window.
#include <functional>
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "SampleDoc.hpp"

using namespace quova;

namespace {
// Runs tool, style and totals commands on a real document and checks both the calls recorded from
// the engine and the state that comes back. Tool defaults live in Settings, outside the fixture's
// document, so tests that change them put an empty object back at the end. Style edits and
// measurements need a markup first, which is added through applyEdits and waited for before the
// command runs.
class ToolCommandsTest : public test::SampleDoc {
 protected:
  // True for the widget itself or anything inside it, since an entry's focus is held by a child.
  bool focusInside(Gtk::Widget& widget) {
    for (Gtk::Widget* w = doc->window().get_focus(); w; w = w->get_parent())
      if (w == &widget) return true;
    return false;
  }
};
}  // namespace

TEST_F(ToolCommandsTest, ChoosingAToolLeavesAFieldBeingEditedAndOtherwiseFocusesTheDrawing) {
  auto* field = Gtk::make_managed<Gtk::Entry>();
  auto* button = Gtk::make_managed<Gtk::Button>("Other");
  // The field and the button go into the first box inside the Properties pane.
  std::function<Gtk::Box*(Gtk::Widget&)> firstBox = [&](Gtk::Widget& widget) -> Gtk::Box* {
    // Depth first: the widget itself, then each child's whole subtree before the next sibling.
    // Null means no box anywhere below.
    if (auto* box = dynamic_cast<Gtk::Box*>(&widget)) return box;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
      if (auto* box = firstBox(*child)) return box;
    return nullptr;
  };
  auto* box = firstBox(doc->inspector().view());
  ASSERT_NE(box, nullptr);
  auto& pane = *box;
  pane.append(*field);
  pane.append(*button);
  Gtk::Widget* web = Glib::wrap(GTK_WIDGET(doc->web()));

  // Grabbing focus can fail at first, so it is repeated until the focus is really there.
  ASSERT_TRUE(test::runUntil([&] { return field->grab_focus() && focusInside(*field); }));
  commands().chooseTool("cloud", false);
  // Leaves time for the focus to move wrongly before checking that it stayed.
  test::pump(0.1);
  EXPECT_TRUE(focusInside(*field));

  ASSERT_TRUE(test::runUntil([&] { return button->grab_focus() && focusInside(*button); }));
  commands().chooseTool("arrow", true);
  ASSERT_TRUE(test::runUntil([&] { return focusInside(*web); }));
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "arrow"; }));
  EXPECT_EQ(calls("setTool"), Json::array({Json::array({"cloud", {{"sticky", false}}}),
                                           Json::array({"arrow", {{"sticky", true}}})}));
}

TEST_F(ToolCommandsTest, SavedToolDefaultsComeBackAfterASettingsChange) {
  // Starts from empty defaults, so widths stored earlier cannot affect the checks.
  Settings::setToolDefaults(Json::object());
  NotificationCenter::defaultCenter().post(Settings::didChange);
  commands().usePreset({{"type", "cloud"}, {"style", {{"width", 6}}}});
  EXPECT_EQ(commands().style("cloud")["width"], 6);

  Settings::setToolDefaults({{"cloud", {{"width", 2.5}}}});
  NotificationCenter::defaultCenter().post(Settings::didChange);
  // The stored 2.5 replaces the preset's 6 once the change is posted.
  EXPECT_EQ(commands().style("cloud")["width"], 2.5);

  commands().chooseTool("cloud", true);
  ASSERT_TRUE(waitForCalls("setStyle", 2));
  EXPECT_EQ(calls("setStyle")[1], Json::array({{{"width", 2.5}}}));
  Settings::setToolDefaults(Json::object());
}

TEST_F(ToolCommandsTest, AStrokeChangeReachesTheSelectedMarkup) {
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'c1', type: 'cloud', page: 0, "
      "geometry: { points: [[100, 100], [300, 100], [300, 300]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 1; }));
  doc->call("window.quova.select(['c1'])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().size() == 1; }));

  commands().changeStyle({{"stroke", "#0055FF"}});
  ASSERT_TRUE(test::runUntil([&] {
    // The markup lookup is used without a null check because the wait above has already seen the
    // markup arrive.
    const Json* style = json::object(*doc->mirror().markup("c1"), "style");
    return style && json::str(*style, "stroke") == "#0055FF";
  }));
  EXPECT_EQ(Settings::recentColors().front(), "#0055FF");
  EXPECT_EQ(calls("setStyle").back(), Json::array({{{"stroke", "#0055FF"}}, {{"edit", true}}}));
  Settings::setToolDefaults(Json::object());
}

TEST_F(ToolCommandsTest, RevealAndTotalsThroughTheEngine) {
  doc->call(
      "window.quova.setScale(0, { name: '1/8\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.125, "
      "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })");
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, "
      "geometry: { points: [[240, 1400], [528, 1400]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 1; }));

  std::optional<Json> answer;
  // Three groups give three answers: an unknown id and an empty group still take their places. The
  // callback writes to a local variable, so the test waits for it before reading.
  commands().totals({{"len-1"}, {"len-1", "nothing"}, {}}, [&](Json a) { answer = std::move(a); });
  ASSERT_TRUE(test::runUntil([&] { return answer.has_value(); }));
  ASSERT_EQ(answer->size(), 3u);
  ASSERT_FALSE((*answer)[0].empty());
  EXPECT_EQ((*answer)[0][0]["unit"], "ft");
  // The line is 528 - 240 = 288 points, or 4 inches at 72 points an inch. At 1/8 inch to the foot
  // that is 4 / 0.125 = 32 feet.
  EXPECT_NEAR((*answer)[0][0]["value"].get<double>(), 32.0, 1e-9);

  commands().showAndSelect(0, {"len-1"});
  ASSERT_TRUE(waitForCalls("reveal", 1));
  // The markup is shown with reveal alone, without a separate page change.
  EXPECT_TRUE(calls("goTo").empty());
}
