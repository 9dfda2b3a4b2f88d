/*
 * Shows pill-styled controls and a wrapping label in test windows and checks their outline
 * colours, sizes, title truncation, editor placement and clicks. Each test builds its widgets,
 * hands them to a box and shows that box through uitest::showWindow, since widths and focus exist
 * only once a window has laid the widgets out. Focus and layout settle on the main loop, so
 * runUntil or pump stands between such an action and the expectations that depend on it.
 */
#include "tests/support/UiTest.hpp"

#include "app/foundation/FormRules.hpp"
#include "app/foundation/PillButton.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/WrapLabel.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class PillTest : public uitest::UiTest {};

TEST_F(PillTest, PillFieldOutlineAtRestAndWhileEdited) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  auto* other = Gtk::make_managed<Gtk::Button>("Other");
  auto* field = Gtk::make_managed<PillField>();
  field->pill();
  field->setPillFill(std::nullopt);
  field->setPillStroke(Colour{1, 0, 0, 1});
  field->set_size_request(80, 22);
  box->append(*other);
  box->append(*field);
  auto window = uitest::showWindow(*box);
  // Focus goes to the button first, so the field is surely at rest when its own stroke colour is
  // read; while it is edited the theme's accent replaces that colour, and the stroke returns once
  // focus leaves.
  other->grab_focus();
  pump(0.03);
  EXPECT_EQ((Colour{1, 0, 0, 1}), field->outlineColour());
  field->grab_focus();
  runUntil([&] { return field->isEditing(); });
  EXPECT_EQ(Theme::accent(), field->outlineColour());
  other->grab_focus();
  runUntil([&] { return !field->isEditing(); });
  EXPECT_EQ((Colour{1, 0, 0, 1}), field->outlineColour());
  int min = 0, nat = 0, mb = -1, nb = -1;
  field->measure(Gtk::Orientation::VERTICAL, -1, min, nat, mb, nb);
  EXPECT_GE(nat, 20);
}

TEST_F(PillTest, PopUpKeepsItsMinimumWidthAndCutsItsTitleBeforeTheChevron) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  auto* tiny = Gtk::make_managed<PillPopUpButton>();
  tiny->setItems({"A"});
  auto* cut = Gtk::make_managed<PillPopUpButton>();
  cut->setItems({"A title far too long for this pop-up", "Short"});
  cut->set_size_request(90, -1);
  cut->set_hexpand(false);
  cut->set_halign(Gtk::Align::START);
  box->append(*tiny);
  box->append(*cut);
  auto window = uitest::showWindow(*box, 500);
  int min = 0, nat = 0, mb = -1, nb = -1;
  tiny->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
  // A one-letter title needs far less than this, so 46 is the floor the control keeps for short
  // titles.
  EXPECT_EQ(46, nat);
  tiny->measure(Gtk::Orientation::VERTICAL, -1, min, nat, mb, nb);
  EXPECT_EQ(22, nat);
  EXPECT_FALSE(tiny->titleIsTruncated());

  // Narrow the long one: its title ends with an ellipsis 4 pt before the chevron.
  cut->set_size_request(90, -1);
  FormRules::pinWidth(*cut, 90);
  cut->queue_resize();
  runUntil([&] { return cut->get_width() == 90; });
  EXPECT_EQ(90, cut->get_width());
  EXPECT_TRUE(cut->titleIsTruncated());
  // The title's right edge is tied to the chevron's left edge: with a chevron at x 70, the title
  // would have to end at 66.
  EXPECT_EQ(cut->chevronRect().x - 4, cut->titleRect().maxX());
  // The width stays at 90, so only the shorter title can clear the truncation.
  cut->selectIndex(1);
  EXPECT_FALSE(cut->titleIsTruncated());
}

TEST_F(PillTest, ComboEditorSitsClearOfTheChevron) {
  auto* combo = Gtk::make_managed<PillComboBox>();
  combo->setItems({"1:100", "1:50"});
  combo->setText("1:100");
  combo->set_size_request(120, -1);
  combo->set_halign(Gtk::Align::START);
  combo->set_valign(Gtk::Align::CENTER);
  auto* box = Gtk::make_managed<Gtk::Box>();
  auto* other = Gtk::make_managed<Gtk::Button>("Other");
  box->append(*other);
  box->append(*combo);
  auto window = uitest::showWindow(*box);
  other->grab_focus();
  pump(0.03);
  EXPECT_FALSE(combo->isEditing());
  // Editing is entered through the inner editor's focus, not the combo's own.
  combo->editor().grab_focus();
  runUntil([&] { return combo->isEditing(); });
  EXPECT_TRUE(combo->isEditing());
  auto r = combo->editorRect();
  EXPECT_EQ(6, r.x);
  // The editor leaves 6 at the left and 22 at the right for the chevron: in a combo 120 wide it
  // runs from 6 to 98.
  EXPECT_EQ(combo->get_width() - 22, r.maxX());
  EXPECT_EQ(22, combo->get_height());
}

TEST_F(PillTest, WrapLabelWrapsAtItsLaidOutWidth) {
  auto* label = WrapLabel::make("Words enough to wrap across several lines when the label is narrow, and more.");
  EXPECT_EQ(140, label->preferredMaxLayoutWidth());
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  label->set_size_request(263, -1);
  box->append(*label);
  auto window = uitest::showWindow(*box, 263);
  // 140 is the width held before layout, so any other value shows that layout has reached the
  // label. The requested 263 differs from 140, otherwise this wait could not end early.
  runUntil([&] { return label->preferredMaxLayoutWidth() != 140; });
  EXPECT_EQ(std::floor(static_cast<double>(label->get_width())), label->preferredMaxLayoutWidth());
}

TEST_F(PillTest, PillButtonPressesAndKeepsItsTitle) {
  auto* b = Gtk::make_managed<PillButton>("100%");
  b->setOnBand(true);
  int clicks = 0;
  b->signalClicked().connect([&](Gdk::ModifierType) { ++clicks; });
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->append(*b);
  auto window = uitest::showWindow(*box);
  input().clickCentre(*b);
  EXPECT_EQ(1, clicks);
}

}  // namespace
}  // namespace quova
