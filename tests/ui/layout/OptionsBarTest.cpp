// The options bar's widgets: groups that give way as the window narrows, the values the controls show,
// the changes they send, the firm standard's locks and the fill gap.
#include "tests/support/UiTest.hpp"

#include "app/layout/OptionsBar.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/Theme.hpp"
#include "core/standards/Standards.hpp"

namespace quova {
namespace {

using Opt = OptionsBar::Opt;
using uitest::pump;

// Joins with commas and no spaces, as the bar's own descriptions do, so the result can be searched
// for in them. An empty list gives an empty string.
std::string names(const std::vector<Opt>& list) {
  std::string out;
  for (auto opt : list) out += (out.empty() ? "" : ",") + std::string(OptionsBarModel::name(opt));
  return out;
}

class OptionsBarTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    // The fill gap is the one stored setting these tests write, so it is the only key removed
    // before and after.
    Settings::store().removeObject(SettingsKey::fillGap);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  }
  void TearDown() override {
    // The installed standard belongs to the whole process. Removing it here, not at the end of a
    // test, also covers a test that stopped at a failed assertion.
    Standards::setInstalled(std::nullopt);
    Settings::store().removeObject(SettingsKey::fillGap);
  }
};

TEST_F(OptionsBarTest, TheTextToolsGroupsGiveWayInOrderAsTheWindowNarrows) {
  OptionsBar bar(OptionsBar::Mode::row);
  bar.update("text", Json::array(), {{"stroke", "#E00000"}}, false);
  auto window = uitest::showWindow(bar, 1400, 32);
  // Resizes the window, waits up to five seconds for the bar to get that width, then gives the
  // layout a moment before reading which groups are gone.
  auto at = [&](int width) {
    window->set_default_size(width, 32);
    uitest::runUntil([&] { return bar.get_width() == width; }, 5);
    pump(0.1);
    return bar.gaveWay();
  };
  EXPECT_EQ(names(at(1400)), "") << bar.rowDescription();
  const auto mid = at(700);
  // The description is of the bar as it stands now, so it is saved before the next resize.
  const std::string midLine = bar.rowDescription();
  const auto narrow = at(400);
  const std::string narrowLine = bar.rowDescription();

  // Groups go in the give-way order: alignment first, then emphasis, size, font, ... colour last.
  std::vector<Opt> order;
  // The give-way order covers groups that the text tool may not have. Only its own are kept, in
  // the same order.
  for (Opt opt : OptionsBarModel::giveWayOrder())
    if (std::ranges::count(OptionsBarModel::options("text"), opt)) order.push_back(opt);
  // gaveWay() lists groups in the order of the enum, not in the order they went. So the first few
  // of the give-way order, as many as are gone, are sorted before comparing: three gone must be
  // the first three of it.
  auto inOrder = [&](std::vector<Opt> gone) {
    std::vector<Opt> expected(order.begin(), order.begin() + static_cast<long>(gone.size()));
    std::ranges::sort(expected);
    return gone == expected;
  };
  // An empty list would pass the order check without proving anything, so 700 has to be narrow
  // enough to cost at least one group.
  ASSERT_FALSE(mid.empty()) << midLine;
  EXPECT_TRUE(std::ranges::count(mid, Opt::align)) << midLine;
  EXPECT_TRUE(inOrder(mid)) << midLine;
  EXPECT_TRUE(inOrder(narrow)) << narrowLine;
  EXPECT_GT(narrow.size(), mid.size()) << narrowLine;
  EXPECT_NE(midLine.find("gave way [" + names(mid) + "] width 700"), std::string::npos) << midLine;
  // The bar never asks for more room than the window has, and a group that gave way draws nothing.
  int min = 0, nat = 0, mb = -1, nb = -1;
  // GTK does not make a window narrower than its content's minimum, so a larger minimum would keep
  // the bar from reaching 400 at all.
  bar.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
  EXPECT_LE(min, 400);
  // Child visibility is the flag a parent sets while laying out its children. It keeps the group
  // from being drawn and leaves the group's own visible property alone.
  for (Opt opt : narrow) EXPECT_FALSE(bar.groupView(opt)->get_child_visible()) << OptionsBarModel::name(opt);

  // Room returns: every group comes back.
  EXPECT_EQ(names(at(1400)), "") << bar.rowDescription();
  for (Opt opt : OptionsBarModel::options("text")) EXPECT_TRUE(bar.groupView(opt)->get_child_visible());
}

TEST_F(OptionsBarTest, TheFirstControlStartsAtTheAnchorWhateverTheTitle) {
  OptionsBar bar(OptionsBar::Mode::row);
  auto window = uitest::showWindow(bar, 1200, 32);
  // The title column has one width for every title, so the first control (inside its group's 4-point
  // inset) never moves.
  const std::string expected = "first control x " + std::to_string(OptionsBar::anchorX() + 4) + " ";
  // Three tools with titles of different lengths. The space that ends the expected text stops an x
  // of 12 from matching 120.
  for (const std::string tool : {"rect", "measurePolylength", "highlight"}) {
    bar.update(tool, Json::array(), Json::object(), false);
    pump(0.1);
    EXPECT_NE(bar.rowDescription().find(expected), std::string::npos) << bar.rowDescription();
  }
  // The select tool, with nothing selected, has no options, so the bar hides its controls and
  // clears the title too.
  bar.update("select", Json::array(), Json::object(), false);
  pump(0.05);
  EXPECT_EQ(bar.shownDescription(), "hidden");
  EXPECT_EQ(std::string(bar.caption().label().get_text()), "");
}

TEST_F(OptionsBarTest, ControlsShowTheStylesValues) {
  OptionsBar bar(OptionsBar::Mode::row);
  auto window = uitest::showWindow(bar, 1400, 32);
  // The stroke is given in lower case on purpose: the swatch holds upper case, and the two must
  // still match.
  bar.update("rect", Json::array(), {{"stroke", "#e00000"}, {"width", 5}, {"opacity", 0.8}, {"fill", "#00FF00"}}, false);
  // The width menu has no entry for 5, so no row is selected and the title alone carries the
  // value. The 80% opacity below is handled the same way.
  EXPECT_EQ(bar.widthPopup().selectedIndex(), -1);
  EXPECT_EQ(bar.widthPopup().title(), "5 pt");
  EXPECT_EQ(bar.opacityPopup().selectedIndex(), -1);
  EXPECT_EQ(bar.opacityPopup().title(), "80%");
  EXPECT_TRUE(bar.fillCheck().get_active());
  // Counts the marks, so that a second swatch left selected would fail as well as none.
  int marked = 0;
  for (auto* s : bar.swatches()) marked += s->selected() ? 1 : 0;
  EXPECT_EQ(marked, 1);
  EXPECT_TRUE(std::ranges::any_of(bar.swatches(), [](auto* s) { return s->selected() && s->hex() == "#E00000"; }));

  // Values slightly off: 1.005 reads as 1 pt, and 0.485 as 50% rather than 48% or 49%, so the
  // title is not simply the rounded percentage. The missing fill clears the check box.
  bar.update("rect", Json::array(), {{"width", 1.005}, {"opacity", 0.485}, {"font", "No Such Family"}}, false);
  EXPECT_EQ(bar.widthPopup().title(), "1 pt");
  EXPECT_EQ(bar.opacityPopup().title(), "50%");
  EXPECT_FALSE(bar.fillCheck().get_active());
  EXPECT_EQ(bar.fontPopup().title(), "No Such Family") << "a font the menu lacks is added to it";
  EXPECT_EQ(bar.fontValues().back(), "No Such Family");

  // The font menu: its headers cannot be chosen, and no family beginning with "." is offered.
  const auto& items = bar.fontPopup().items();
  // Stops the test before the fixed indexes below could run past the end. The headers stand at 0
  // and 7, with six rows between them.
  ASSERT_GT(items.size(), 8u);
  EXPECT_EQ(items[0], "PDF Standard");
  EXPECT_EQ(bar.fontPopup().rowKind(0), PillPopUpButton::RowKind::header);
  EXPECT_EQ(items[7], "System Fonts (Helvetica in the PDF)");
  EXPECT_EQ(bar.fontPopup().rowKind(7), PillPopUpButton::RowKind::header);
  EXPECT_EQ(bar.fontValues()[2], "Times-Roman");
  for (const auto& value : bar.fontValues()) EXPECT_FALSE(value.starts_with(".")) << value;
}

TEST_F(OptionsBarTest, ControlsSendPartialStyles) {
  OptionsBar bar(OptionsBar::Mode::row);
  std::vector<Json> sent;
  // Collects each change as it is sent. A change holds only the keys that the control alters, not
  // the whole style.
  bar.changeStyle = [&](const Json& c) { sent.push_back(c); };
  auto window = uitest::showWindow(bar, 1400, 32);
  bar.update("text", Json::array(), {{"stroke", "#E00000"}}, false);
  ASSERT_TRUE(sent.empty()) << "showing values sends nothing";

  bar.swatches()[0]->performClick(Gdk::ModifierType::ALT_MASK);
  bar.swatches()[1]->performClick();
  const std::string second = bar.swatches()[1]->hex();
  // Ticking the box sends a colour string, unticking it sends null, so "no fill" is stated
  // outright.
  bar.fillCheck().set_active(true);
  bar.fillCheck().set_active(false);
  // The number is the row in the menu, not a width: row 4 is 3 points.
  bar.widthPopup().signalChanged().emit(4);
  // The spaces around the number are dropped, so this sends 13.
  bar.sizeBox().setText(" 13 ");
  bar.sizeBox().signalChosen().emit();
  // 500 is refused and sends nothing, which is why the count below is seven although eight changes
  // were tried.
  bar.sizeBox().setText("500");
  bar.sizeBox().signalChosen().emit();
  bar.alignButtons()[2]->performClick();
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0], Json({{"fill", bar.swatches()[0]->hex()}})) << "Alt-click changes only the fill";
  // For the text tool a plain click sets stroke and color together, to the same value.
  EXPECT_EQ(sent[1], Json({{"stroke", second}, {"color", second}}));
  EXPECT_TRUE(sent[2].contains("fill") && sent[2]["fill"].is_string());
  EXPECT_TRUE(sent[3]["fill"].is_null()) << sent[3].dump();
  EXPECT_EQ(sent[4], Json({{"width", 3.0}}));
  EXPECT_EQ(sent[5], Json({{"fontSize", 13.0}}));
  EXPECT_EQ(sent[6], Json({{"align", "right"}}));
  // The buttons follow the click at once, with no call to update() in between.
  EXPECT_TRUE(bar.alignButtons()[2]->isOn());
  EXPECT_FALSE(bar.alignButtons()[0]->isOn());
}

TEST_F(OptionsBarTest, LockedHotColoursDisableBothWellsUntilUnlocked) {
  OptionsBar bar(OptionsBar::Mode::row);
  auto window = uitest::showWindow(bar, 1400, 32);
  bar.update("rect", Json::array(), Json::object(), false);
  // Kept so that unlocking can be shown to bring back the same tip.
  const std::string strokeTip = bar.strokeWell().get_tooltip_text();
  // Two separate locks: one on the hot colours, which governs both wells, and one on the rect
  // tool's style, which names only the width.
  Json standard = {{"hotColours", {{"locked", true}}},
                   {"toolStyles", {{"rect", {{"locked", true}, {"style", {{"width", 2}}}}}}}};
  Standards::setInstalled(standard);
  Standards::setSourceName("Brenmoor");
  // The locks are applied when the bar is updated, so it is updated again after the standard is
  // installed, and once more after it is removed.
  bar.update("rect", Json::array(), Json::object(), false);
  EXPECT_FALSE(bar.strokeWell().is_sensitive());
  EXPECT_FALSE(bar.fillWell().is_sensitive());
  EXPECT_EQ(std::string(bar.strokeWell().get_tooltip_text()), "Set by Brenmoor");
  EXPECT_FALSE(bar.widthPopup().is_sensitive());
  EXPECT_EQ(std::string(bar.widthPopup().get_tooltip_text()), "Set by Brenmoor");
  // Opacity stays free because the locked rect style does not mention it. A tool's lock holds for
  // the values it gives, not for the whole tool.
  EXPECT_TRUE(bar.opacityPopup().is_sensitive());
  EXPECT_TRUE(bar.swatches()[0]->is_sensitive()) << "the swatches still offer the standard's colours";

  Standards::setInstalled(std::nullopt);
  bar.update("rect", Json::array(), Json::object(), false);
  EXPECT_TRUE(bar.strokeWell().is_sensitive());
  EXPECT_TRUE(bar.fillWell().is_sensitive());
  EXPECT_EQ(std::string(bar.strokeWell().get_tooltip_text()), strokeTip);
  EXPECT_EQ(std::string(bar.fillWell().get_tooltip_text()), "Fill colour");
  EXPECT_EQ(std::string(bar.widthPopup().get_tooltip_text()), "Line width");
}

TEST_F(OptionsBarTest, TheFillGapMovesInHalfPointsAndReachesEveryDocument) {
  OptionsBar bar(OptionsBar::Mode::row);
  std::vector<std::string> scripts;
  bar.everyDocument = [&](const std::string& js) { scripts.push_back(js); };
  auto window = uitest::showWindow(bar, 1400, 32);
  bar.update("dynamicfill", Json::array(), Json::object(), false);
  ASSERT_EQ(bar.shownDescription(), "colour,fill,width,opacity,size,gap");
  // Rounded to the nearest half point: 4.2 becomes 4 and sends no script, while 4.3 becomes 4.5
  // and is sent and stored.
  bar.gapSlider().set_value(4.2);
  EXPECT_TRUE(scripts.empty());
  EXPECT_EQ(std::string(bar.gapValue().get_text()), "4 pt");
  bar.gapSlider().set_value(4.3);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0], "window.quova.setFillGap(4.5)");
  EXPECT_EQ(Settings::fillGap(), 4.5);
  EXPECT_EQ(std::string(bar.gapValue().get_text()), "4.5 pt");
}

TEST_F(OptionsBarTest, TheStandardsEditorsColumnNeverShowsTheGapAndIsNeverLocked) {
  OptionsBar bar(OptionsBar::Mode::column);
  // Set before the first update, so the lock installed below has no hold on this bar.
  bar.enforcesStandards = false;
  bar.setShowsTitle(false);
  std::vector<Json> sent;
  bar.onChange = [&](const Json& c) { sent.push_back(c); };
  Json standard = {{"hotColours", {{"locked", true}}}};
  Standards::setInstalled(standard);
  auto window = uitest::showWindow(bar, 320, 400);
  bar.update("dynamicfill", Json::array(), Json::object(), false);
  // The same tool in a row also lists "gap" at the end; the column leaves it out.
  EXPECT_EQ(bar.shownDescription(), "colour,fill,width,opacity,size");
  EXPECT_TRUE(bar.strokeWell().is_sensitive());
  EXPECT_EQ(bar.fillCheck().get_label(), "") << "the column labels the row \"Fill\" instead";
  // Row 0 of the width menu is half a point. In this mode the change is collected through
  // onChange.
  bar.widthPopup().signalChanged().emit(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Json({{"width", 0.5}}));
}

TEST_F(OptionsBarTest, ASuppressedRowOffersNothing) {
  OptionsBar bar(OptionsBar::Mode::row);
  // Set before the update, since rect would otherwise fill the row with controls.
  bar.suppressed = true;
  auto window = uitest::showWindow(bar, 1200, 32);
  bar.update("rect", Json::array(), Json::object(), false);
  EXPECT_FALSE(bar.shown());
  EXPECT_EQ(bar.shownDescription(), "hidden");
  // The title is cleared along with the controls, so a suppressed row does not still name the
  // tool.
  EXPECT_EQ(std::string(bar.caption().label().get_text()), "");
}

}  // namespace
}  // namespace quova
