// How the Properties pane's edits leave it: style changes and record edits handed to its document (a
// recording stand-in here), one per commit, and what the pane refuses.
#include <gtest/gtest.h>

#include "app/foundation/PillPopUpButton.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/inspector/SlopeSegmentsTable.hpp"
#include "core/foundation/Settings.hpp"
#include "core/standards/Standards.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

// Puts the pane in a window and plays the user on its controls, while the Host callbacks write
// what the pane sends into vectors for comparison. show() sets both the records on display and the
// ones a later edit runs on, so the two stay in step. Edits run on copies, so the pane still sees
// the old record after a commit unless the test calls show() again. The vectors are not cleared
// within a test, so the expected counts add up from step to step.
class InspectorEditsPaneTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    InspectorController::Host host;
    // The pane hands over a function, not finished records. It runs at once on a copy of each
    // shown record, and one call makes one entry: edits[i][j] is record j of commit i. A call with
    // nothing shown would still add an empty entry, so an empty edits proves that the pane made no
    // call.
    host.editSelection = [this](std::function<void(Json&)> body) {
      std::vector<Json> edited;
      for (auto record : shown) {
        body(record);
        edited.push_back(record);
      }
      edits.push_back(edited);
    };
    host.changeStyle = [this](const Json& change) { styles.push_back(change); };
    host.setDefaultDepth = [this](double depth, const std::string& unit) { depths.emplace_back(depth, unit); };
    host.beep = [this] { ++beeps; };
    pane.setHost(std::move(host));
    window = uitest::showWindow(pane.view(), 300, 900);
  }
  void show(std::vector<Json> records) {
    shown = records;
    pane.show(records, "select", Json::object(), "");
  }
  // Types the text into a field of the form and presses Return (the entry's "activate").
  static void commit(Gtk::Widget* field, const std::string& text) {
    // A failed ASSERT here leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(field, nullptr);
    dynamic_cast<Gtk::Editable&>(*field).set_text(text);
    // Setting the text alone commits nothing in these tests; the signal stands for the Return key,
    // so no key event or keyboard focus is needed.
    pressReturn(field);
  }
  static void pressReturn(Gtk::Widget* field) { g_signal_emit_by_name(field->gobj(), "activate"); }
  static void click(Gtk::Widget* button) { g_signal_emit_by_name(button->gobj(), "clicked"); }
  void commit(const std::string& name, const std::string& text) { commit(pane.control(name), text); }
  // Chooses an item of a pop-up as the user does.
  static void choose(Gtk::Widget* popUp, int index) {
    auto* p = dynamic_cast<PillPopUpButton*>(popUp);
    ASSERT_NE(p, nullptr);
    p->selectIndex(index);
    // The signal is emitted by hand with the index just selected, so a handler sees the same
    // choice in its argument and in the pop-up.
    p->signalChanged().emit(index);
  }
  // Looks the control up anew on each call, because show() makes the column rows again and an
  // older pointer may be stale. An unknown key gives null, which commit() reports as a failure.
  Gtk::Widget* column(const std::string& key) {
    for (const auto& [k, control] : pane.columnControls())
      if (k == key) return control;
    return nullptr;
  }

  InspectorController pane;
  // Declared after the pane, so it is destroyed before the pane whose view it holds.
  std::unique_ptr<Gtk::Window> window;
  std::vector<Json> shown;
  std::vector<std::vector<Json>> edits;
  std::vector<Json> styles;
  std::vector<std::pair<double, std::string>> depths;
  int beeps = 0;
};

TEST_F(InspectorEditsPaneTest, NumericStyleFieldsSendOneChangeOrNothing) {
  show({{{"id", "l"}, {"type", "measureLength"}, {"style", {{"width", 1.5}}}}});
  commit("width", "2 pt");
  commit("fontSize", "12 pt");
  commit("fontSize", "0");
  // The lower limit itself is accepted: -2000 goes out and -2000.5 does not. The margin has the
  // same kind of edge at the top, where 72 passes, even with its unit attached, and 73 does not.
  commit("dimOffset", "-2000");
  commit("dimOffset", "-2000.5");
  commit("margin", "72pt");
  commit("margin", "73");
  // Seven commits leave three changes, in the order they were typed. Each holds just the one key
  // that changed, as a number without its unit.
  EXPECT_EQ(styles, (std::vector<Json>{{{"width", 2.0}}, {{"dimOffset", -2000.0}}, {{"margin", 72.0}}}));
  EXPECT_TRUE(edits.empty());
  // Return and then leaving the field send the width once.
  pressReturn(pane.control("width"));
  // The shown record still says 1.5, yet a second Return on the width adds nothing to the three
  // changes already sent.
  EXPECT_EQ(styles.size(), 3u);
}

// The engine's answer to one edit can arrive while the user already types into the next field: what
// they typed stays and is committed when they press Return; another selection replaces it.
TEST_F(InspectorEditsPaneTest, TypedTextOutlivesAnUpdateOfTheSameMarkup) {
  Json line = {{"id", "l"}, {"type", "measureLength"}, {"subject", "Wall"}, {"style", {{"width", 1.5}}}};
  show({line});
  auto* width = pane.control("width");
  width->grab_focus();
  dynamic_cast<Gtk::Editable&>(*width).set_text("2 pt");
  // The id stays "l", so this counts as news about the same markup: the untouched subject field
  // takes the new value while the width keeps its uncommitted text.
  line["subject"] = "Wall A";
  show({line});
  EXPECT_EQ(pane.text("width"), "2 pt");
  EXPECT_EQ(pane.text("subject"), "Wall A");
  pressReturn(width);
  EXPECT_EQ(styles, (std::vector<Json>{{{"width", 2.0}}}));

  dynamic_cast<Gtk::Editable&>(*width).set_text("3");
  // A different id means another selection, so the typed "3" gives way to the stored 4.
  show({{{"id", "m"}, {"type", "measureLength"}, {"style", {{"width", 4}}}}});
  EXPECT_EQ(pane.text("width"), "4");
}

TEST_F(InspectorEditsPaneTest, TheDimensionStyleBringsSlashEndsOnlyToAMeasurementWithoutEnds) {
  // One end is enough to count as having ends: with only lineStart set, the choice sends the
  // dimension flag and leaves both ends alone.
  show({{{"id", "l"}, {"type", "measureLength"}, {"style", {{"lineStart", "openArrow"}}}}});
  choose(pane.control("measureStyle"), 1);
  show({{{"id", "m"}, {"type", "measureLength"}, {"style", Json::object()}}});
  choose(pane.control("measureStyle"), 1);
  // Going back to the plain style sends only the flag; it does not take the slash ends away again.
  choose(pane.control("measureStyle"), 0);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[0], (Json{{"dimension", true}}));
  EXPECT_EQ(styles[1], (Json{{"dimension", true}, {"lineStart", "slash"}, {"lineEnd", "slash"}}));
  EXPECT_EQ(styles[2], (Json{{"dimension", false}}));
}

TEST_F(InspectorEditsPaneTest, RecordEditsLayersSpacesRepliesAndNothingWithNothingSelected) {
  show({});
  // Changing the box fires its handler just as a click would, so this does reach the pane's own
  // check for an empty selection.
  dynamic_cast<Gtk::CheckButton*>(pane.control("locked"))->set_active(true);
  EXPECT_TRUE(edits.empty()) << "nothing selected, nothing edited";

  const Json pinned = {{"id", "a"}, {"type", "rect"}, {"space", "Lobby"}, {"spaceLocked", true}, {"layer", "A"}};
  const Json loose = {{"id", "b"}, {"type", "rect"}, {"space", "Lobby"}};
  show({pinned});
  commit("layer", "");
  ASSERT_EQ(edits.size(), 1u);
  // The key is sent as null, not as an empty string, so code that reads the layer must accept
  // null.
  EXPECT_TRUE(edits[0][0]["layer"].is_null()) << "an empty layer is none";
  show({pinned, loose});
  auto* reply = dynamic_cast<Gtk::Editable*>(pane.control("replyField"));
  reply->set_text("Agreed");
  click(pane.control("replyButton"));
  EXPECT_EQ(edits.size(), 1u) << "a reply needs exactly one markup";
  // A refused reply stays in the field, so the user does not lose the text; only a reply that was
  // sent empties it, as the check after the next click shows.
  EXPECT_EQ(std::string(reply->get_text()), "Agreed");

  show({loose});
  reply->set_text("  Agreed \n");
  click(pane.control("replyButton"));
  ASSERT_EQ(edits.size(), 2u);
  // The new reply goes at the end of the list, and its text has lost the spaces and line break
  // around it.
  const Json& added = edits[1][0]["replies"].back();
  EXPECT_EQ(added["contents"], "Agreed");
  // A missing id becomes an empty string here, so it fails the length check instead of throwing.
  EXPECT_EQ(json::str(added, "id").value_or("").size(), 34u);
  EXPECT_EQ(std::string(reply->get_text()), "");

  // The reply's author is written as the author rule in force has it.
  const std::string name = Settings::authorName();
  // Name and rule are shared settings that outlive this test. Both are put back before the next
  // ASSERT, which could otherwise end the test with them still changed.
  const std::string rule = Standards::authorRule();
  Settings::setAuthorName("Ann Lee");
  Standards::setAuthorRule("initials");
  reply->set_text("Noted");
  click(pane.control("replyButton"));
  Settings::setAuthorName(name);
  Standards::setAuthorRule(rule);
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[2][0]["replies"].back()["author"], "AL");
}

TEST_F(InspectorEditsPaneTest, DepthEditsTheSelectionAndSetsTheDefaultOnlyAboveZero) {
  show({{{"id", "v"}, {"type", "measureVolume"}, {"measure", {{"kind", "volume"}, {"depth", 1}, {"depthUnit", "ft"}}}}});
  // Zero is a valid depth for the selected volume but not for the default, so the edit arrives and
  // the list of defaults stays empty.
  commit("depth", "0");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0][0]["measure"]["depth"], 0.0);
  EXPECT_TRUE(depths.empty());
  // Another unit sends the typed depth again with it.
  choose(pane.control("depthUnit"), 3);
  ASSERT_EQ(edits.size(), 2u);
  // The depth comes from the field, not the record: the shown record still says 1, but the 0 typed
  // before goes out with the new unit. The other keys of the measure, here its kind, are kept.
  EXPECT_EQ(edits[1][0]["measure"], (Json{{"kind", "volume"}, {"depth", 0.0}, {"depthUnit", "m"}}));
  commit("depth", "2.5");
  EXPECT_EQ(edits.back()[0]["measure"]["depth"], 2.5);
  // The default takes its unit from the pop-up, so 2.5 is paired with "m" although the shown
  // record still says "ft".
  EXPECT_EQ(depths, (std::vector<std::pair<double, std::string>>{{2.5, "m"}}));
  commit("depth", "");
  commit("depth", "-1");
  EXPECT_EQ(depths.size(), 1u) << "empty and negative depths send nothing";
}

TEST_F(InspectorEditsPaneTest, CustomColumnRowsAreMadeAgainForEachSelectionAndEditTheirColumn) {
  // Set before show(), which builds the rows from these definitions. They cover the column types
  // and two odd cases: one without a key and one with nothing but a key.
  pane.columnDefs = Json::array({{{"key", "cost"}, {"name", "Cost"}, {"type", "number"}, {"unit", "$"}},
                                 {{"key", "trade"}, {"name", "Trade"}, {"type", "choice"}, {"options", {"Electrical", "Plumbing"}}},
                                 {{"key", "done"}, {"name", "Done"}, {"type", "checkbox"}},
                                 {{"key", "total"}, {"name", "Total"}, {"type", "formula"}, {"formula", "area * [Cost]"}},
                                 {{"name", "No key"}},
                                 {{"key", "note"}}});
  const Json record = {{"id", "r"},
                       {"type", "rect"},
                       {"columns", {{"cost", "5"}, {"trade", "Carpentry"}, {"done", "Yes "}}},
                       {"columnText", {{"total", "#ERR"}}}};
  show({record});
  const int views = pane.gridViewCount();
  show({record});
  EXPECT_EQ(pane.gridViewCount(), views) << "showing again leaves one set of rows";
  ASSERT_EQ(pane.columnControls().size(), 5u) << "a definition without a key has no row";
  EXPECT_EQ(column("note")->get_name(), "col:note");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(column("cost"))->get_placeholder_text(), "$ 0");
  // The stored "Yes " ticks the box in spite of its capital and its trailing space.
  EXPECT_TRUE(dynamic_cast<Gtk::CheckButton*>(column("done"))->get_active());
  EXPECT_TRUE(column("total")->has_css_class("error")) << "#ERR shows in red";
  auto* trade = dynamic_cast<PillPopUpButton*>(column("trade"));
  // The list is the dash for no value, then the defined options, then the stored value if it is
  // not among them. Without that last item "Carpentry" could not be shown.
  EXPECT_EQ(trade->items(), (std::vector<std::string>{"\u2014", "Electrical", "Plumbing", "Carpentry"}));
  EXPECT_EQ(trade->title(), "Carpentry");

  commit(column("cost"), "1 200.50 \u20AC");
  ASSERT_EQ(edits.size(), 1u);
  // The grouping space, the currency sign and the last zero are dropped, and the result is stored
  // as text: "1 200.50 €" becomes "1200.5". The sign need not match the column's own unit, which
  // is "$".
  EXPECT_EQ(edits[0][0]["columns"]["cost"], "1200.5");
  commit(column("cost"), "12abc");
  EXPECT_EQ(beeps, 1);
  // It is 5 and not 1200.5, because the earlier edit changed only a copy and the pane was not
  // shown the result.
  EXPECT_EQ(std::string(dynamic_cast<Gtk::Editable*>(column("cost"))->get_text()), "5") << "the stored value again";
  EXPECT_EQ(edits.size(), 1u);
  choose(trade, 0);
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_FALSE(edits[1][0]["columns"].contains("trade")) << "choosing the dash clears the column";
  dynamic_cast<Gtk::CheckButton*>(column("done"))->set_active(false);
  // Unticking removes the key instead of storing a word for no.
  EXPECT_FALSE(edits.back()[0]["columns"].contains("done"));

  show({});
  EXPECT_TRUE(pane.columnControls().empty());
}

TEST_F(InspectorEditsPaneTest, SlopesStampsAndLegends) {
  const Json poly = {{"id", "p"},
                     {"type", "measurePolylength"},
                     {"slopeText", "mixed"},
                     {"measure", {{"kind", "length"}}},
                     {"slopeSegments", {{{"planText", "10'"}}, {{"planText", "5'"}, {"slopeText", "1:12"}}, {{"planText", "4'"}}}}};
  show({poly});
  commit("slope", "mixed");
  EXPECT_TRUE(edits.empty()) << "the text the engine shows for mixed slopes is not a slope";
  auto& table = pane.slopeTable();
  ASSERT_EQ(table.rowCount(), 3u);
  commit(table.slopeField(2), "8 %");
  ASSERT_EQ(edits.size(), 1u);
  // The list has one entry for each segment, in order. Typing into the third row sends all three:
  // the first has no slope and goes as an empty string, the second keeps its "1:12".
  EXPECT_EQ(edits[0][0]["measure"]["slopes"], (Json{"", "1:12", "8 %"}));
  table.allField().set_text("1:20");
  click(&table.applyButton());
  EXPECT_EQ(edits.back()[0]["measure"]["slopes"], (Json{"1:20", "1:20", "1:20"}));

  show({{{"id", "s"}, {"type", "stamp"}, {"stamp", {{"title", "DRAFT"}}}}});
  commit("stampTitle", "approved ");
  commit("stampTitle", "  ");
  // Two edits came from the slopes, so just one of the two titles was sent. The blank one is
  // refused, and the other is trimmed and put in capitals.
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits.back()[0]["stamp"]["title"], "APPROVED");
  choose(pane.control("stampShape"), 3);
  EXPECT_EQ(edits.back()[0]["stamp"]["shape"], "none");
  // The shape "none" also switches the border off within the same edit.
  EXPECT_EQ(edits.back()[0]["stamp"]["border"], false);

  show({{{"id", "g"}, {"type", "legend"}, {"legend", {{"title", "Doors"}}}}});
  commit("legendTitle", " \t");
  // A blank legend title falls back to a standard word, unlike a blank stamp title, which sends
  // nothing.
  EXPECT_EQ(edits.back()[0]["legend"]["title"], "Legend");
  const auto count = edits.size();
  commit("legendFont", "49");
  commit("legendFont", "3");
  // Both 49 and 3 lie outside the accepted sizes, so the count taken just before must not move.
  EXPECT_EQ(edits.size(), count);
  commit("legendFont", "12pt");
  EXPECT_EQ(edits.back()[0]["legend"]["fontSize"], 12.0);
}

}  // namespace
}  // namespace quova
