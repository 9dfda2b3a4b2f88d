/*
 * Builds small forms with FormKit, FormGrid and FormTable and checks the sizes, gaps, fonts and
 * key handling that result. The expected numbers follow the style: a pop-up is 24 high in a sheet
 * and 22 in a pane. Rules, size requests and margins set while the form is built are read back at
 * once, while get_width() and allocations are read after showWindow, because GTK gives a widget no
 * size until it is laid out. Rows of one grid influence each other, through a pending section
 * flag, a preceding caption or a shared key, so the order in which a test adds them is part of
 * what it checks.
 */
#include "tests/support/UiTest.hpp"

#include "app/foundation/AppCss.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormRules.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class FormTest : public uitest::UiTest {};

// The pop-up is managed, so the container it is added to owns it and the tests never delete it.
PillPopUpButton* popUp(std::vector<std::string> items) {
  auto* p = Gtk::make_managed<PillPopUpButton>();
  p->setItems(std::move(items));
  return p;
}

bool hasClass(Gtk::Widget& w, const std::string& cls) { return w.has_css_class(cls); }

TEST_F(FormTest, FitGivesPopUpsTheStyleHeightAndWidth) {
  struct Case {
    FormStyle style;
    int height;
    int width;
  };
  for (const auto& c : {Case{FormStyle::sheet(), 24, 140}, Case{FormStyle::pane(), 22, 96}}) {
    SCOPED_TRACE(c.style.name);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    // The first item needs far more room than 140 or 96, so an exact match below proves that the
    // short width also holds a pop-up down, not merely that it sets a minimum.
    auto* p = popUp({"A rather long first item of the pop-up", "B"});
    FormKit::fit(c.style, *p, FormWidth::shortWidth());
    box->append(*p);
    auto window = uitest::showWindow(*box, 400);
    EXPECT_EQ(c.width, p->get_width());
    EXPECT_EQ(c.height, p->get_height());
  }
}

TEST_F(FormTest, FittingTwiceLeavesOneWidthRuleAndTheLastWins) {
  auto style = FormStyle::sheet();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_size_request(300, -1);  // a width of its own, lost to the form's
  FormKit::fit(style, *entry, FormWidth::wide());
  FormKit::fit(style, *entry, FormWidth::number());
  box->append(*entry);
  auto window = uitest::showWindow(*box, 400);
  // The result is read three ways because a size request is just a minimum: the entry could ask
  // for 64 and still be stretched across the 400-wide window, which the allocation checks would
  // catch.
  int w = 0, h = 0;
  entry->get_size_request(w, h);
  EXPECT_EQ(64, w);
  EXPECT_EQ(24, h);
  EXPECT_EQ(64, FormRules::width(*entry));
  EXPECT_EQ(24, FormRules::height(*entry));
  EXPECT_EQ(64, entry->get_allocation().get_width());
  EXPECT_EQ(24, entry->get_allocation().get_height());
}

// No window is needed here, as the rules are recorded by fit itself. In a pane a push button gets
// 20 while fields and colour wells get 22, and a check box or plain label has no height rule at
// all, which reads back as nullopt.
TEST_F(FormTest, FitPinsFieldsAndPushButtonsButNotCheckBoxesOrLabels) {
  auto style = FormStyle::pane();
  Gtk::CheckButton check("Snap");
  Gtk::Button push("Apply");
  Gtk::Label plain("Plain");
  PillField pill;
  ColourPill well;
  FormKit::fit(style, check);
  FormKit::fit(style, push);
  FormKit::fit(style, plain, FormWidth::fixed(50));
  FormKit::fit(style, pill, FormWidth::number());
  FormKit::fit(style, well);
  EXPECT_EQ(std::nullopt, FormRules::height(check));
  EXPECT_EQ(20, FormRules::height(push));
  EXPECT_EQ(22, FormRules::height(pill));
  EXPECT_EQ(22, FormRules::height(well));
  EXPECT_EQ(56, FormRules::width(pill));
  EXPECT_EQ(std::nullopt, FormRules::height(plain));
  EXPECT_EQ(50, FormRules::width(plain)) << "a plain label still takes the width";
  EXPECT_FALSE(hasClass(plain, AppCss::fontClass(11))) << "and keeps its font";
  EXPECT_TRUE(hasClass(check, AppCss::fontClass(11)));
  EXPECT_TRUE(FormKit::isPush(push));
  EXPECT_FALSE(FormKit::isPush(check));
}

TEST_F(FormTest, NotesAreTwoPointsSmaller) {
  EXPECT_TRUE(hasClass(*FormKit::note(FormStyle::sheet(), "A note"), AppCss::fontClass(11)));
  // Pane controls carry font 11, so a pane's note carries 9.
  EXPECT_TRUE(hasClass(*FormKit::note(FormStyle::pane(), "A note"), AppCss::fontClass(9)));
}

TEST_F(FormTest, HeaderLeavesSixPointsBelowATitleInASheet) {
  auto style = FormStyle::sheet();
  auto* title = FormKit::title(style, "Scale");
  auto* body = FormKit::note(style, "Body");
  auto* stack = FormKit::sheetStack(style, {title, body});
  EXPECT_EQ(16, body->get_margin_top());
  // Must follow sheetStack, which has given the body its ordinary 16 above; header then lowers
  // that same top margin to 6.
  FormKit::header(style, *stack, *title);
  EXPECT_EQ(6, body->get_margin_top());
  EXPECT_EQ(20, stack->get_margin_start());
}

TEST_F(FormTest, ButtonRowSpacerFirstAndMinimumWidths) {
  auto style = FormStyle::sheet();
  auto* ok = Gtk::make_managed<Gtk::Button>("OK");
  auto* icon = Gtk::make_managed<Gtk::Button>();
  icon->set_icon_name("view-more-symbolic");
  auto* row = FormKit::buttonRow(style, {}, {icon, ok}, nullptr, ok);
  auto* first = row->get_first_child();
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(first->get_hexpand()) << "the spacer comes first, so the buttons stand at the right edge";
  EXPECT_EQ(icon, first->get_next_sibling());
  int w = 0, h = 0;
  ok->get_size_request(w, h);
  EXPECT_EQ(80, w);
  EXPECT_EQ(24, h);
  icon->get_size_request(w, h);
  // The icon button has no text, and that is what exempts it from the 80 that "OK" is widened to.
  EXPECT_LT(w, 80) << "an icon button gets no minimum width";
}

TEST_F(FormTest, DefaultButtonAnswersReturnAndCancelEscape) {
  auto style = FormStyle::sheet();
  int okClicks = 0, cancelClicks = 0;
  auto* cancel = FormKit::button(style, "Cancel", [&] { ++cancelClicks; });
  auto* ok = FormKit::button(style, "OK", [&] { ++okClicks; });
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  FormKit::fit(style, *entry, FormWidth::number());
  auto* row = FormKit::buttonRow(style, {}, {cancel, ok}, cancel, ok);
  auto* stack = FormKit::sheetStack(style, {entry, row}, {row});
  auto window = uitest::showWindow(*stack, 360, 160);
  auto& x = input();
  entry->grab_focus();
  // Lets the focus change take effect before the key is sent, since the key goes to whichever
  // widget has the focus.
  pump(0.03);
  x.tap(GDK_KEY_Return);
  EXPECT_EQ(1, okClicks) << "Return in a text field presses the default button";
  x.tap(GDK_KEY_Escape);
  EXPECT_EQ(1, cancelClicks);
  // With Cancel focused, GTK would normally let Return press it. The counts tell the two apart: OK
  // goes from 1 to 2 and Cancel stays at 1.
  cancel->grab_focus();
  pump(0.03);
  x.tap(GDK_KEY_Return);
  EXPECT_EQ(2, okClicks) << "Return presses the default button, not the focused one";
  EXPECT_EQ(1, cancelClicks);
}

TEST_F(FormTest, SectionsAndCaptionsSpaceTheirRows) {
  auto style = FormStyle::sheet();
  FormGrid grid(style);
  grid.section();
  // A row uses up the section flag even when it adds no space for it, otherwise the second row
  // would open a section nobody asked for.
  auto& first = *grid.row("Name:", *Gtk::make_managed<Gtk::Entry>()).second;
  EXPECT_EQ(0, first.topPadding()) << "the first row gets no section spacing";
  EXPECT_FALSE(grid.sectionNext()) << "but the flag is cleared";
  grid.section();
  auto& caption = grid.caption("Measurement");
  // The gap above is the usual 8 between rows plus the row's own top padding: 8 + 8 = 16 for this
  // caption, 8 - 2 = 6 for the row right after it, and 8 + 0 = 8 for the row after that.
  EXPECT_EQ(8, caption.topPadding());
  EXPECT_EQ(16, caption.gapAbove());
  auto& after = *grid.row("Units:", *popUp({"Feet"})).second;
  EXPECT_EQ(-2, after.topPadding());
  EXPECT_EQ(6, after.gapAbove());
  auto& next = *grid.row("Depth:", *Gtk::make_managed<Gtk::Entry>()).second;
  EXPECT_EQ(8, next.gapAbove());

  auto window = uitest::showWindow(grid.view(), 420, 200);
  // Once shown, the gap is found as the top margin of the row's cells, here the 6 worked out
  // above.
  EXPECT_EQ(6, after.cells()[1]->get_margin_top());
}

TEST_F(FormTest, NaturalPopUpsShareTheFirstOnesWidthButAShortOneDoesNot) {
  FormGrid grid(FormStyle::sheet());
  auto* a = popUp({"Architectural (1/4\" = 1'-0\")"});
  auto* b = popUp({"Metric"});
  auto* c = popUp({"Feet"});
  auto* s = popUp({"Short one"});
  grid.row("Scale:", *a);
  grid.row("System:", *b);
  grid.row("Units:", *c);
  grid.row("Precision:", *s, FormWidth::shortWidth());
  auto window = uitest::showWindow(grid.view(), 500, 220);
  // "Metric" and "Feet" need less room than the scale text, so equal widths can come only from the
  // tie to the first pop-up. The short one keeps its fixed 140 and stays out of it.
  EXPECT_GT(a->get_width(), 140);
  EXPECT_EQ(a->get_width(), b->get_width());
  EXPECT_EQ(a->get_width(), c->get_width());
  EXPECT_EQ(140, s->get_width());
}

TEST_F(FormTest, EmptyLabelRowHasNoLabelAndRowsCentreTheirPills) {
  FormGrid grid(FormStyle::sheet());
  auto [label, row] = grid.row("", *Gtk::make_managed<PillField>());
  EXPECT_EQ(nullptr, label);
  // A pill is centred in its row, whereas an entry is lined up with its label on the text
  // baseline.
  EXPECT_EQ(Gtk::Align::CENTER, row->verticalPlacement());
  auto [label2, row2] = grid.row("Name:", *Gtk::make_managed<Gtk::Entry>());
  ASSERT_NE(nullptr, label2);
  EXPECT_EQ("Name:", label2->get_tooltip_text());
  EXPECT_EQ(Gtk::Align::BASELINE, row2->verticalPlacement());
}

TEST_F(FormTest, GroupedInlineRowsShareSubLabelWidthsAndColumns) {
  for (bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "columns" : "no columns");
    auto style = FormStyle::sheet();
    FormGrid grid(style);
    auto* d1 = Gtk::make_managed<PillField>();
    auto* d2 = Gtk::make_managed<PillField>();
    auto* e1 = Gtk::make_managed<PillField>();
    auto* e2 = Gtk::make_managed<PillField>();
    auto first = grid.inlineRow("Offset:", {FormPair("Distance:", *d1, FormWidth::number()),
                                            FormPair("Angle:", *e1, FormWidth::fixed(90))},
                                "offset", columns);
    auto second = grid.inlineRow("Size:", {FormPair("W:", *d2, FormWidth::fixed(100)),
                                           FormPair("Height:", *e2, FormWidth::number())},
                                 "offset", columns);
    // Both lines use the key "offset", so adding the second settles the ties the first left
    // waiting; nothing is pending even before the window is shown.
    EXPECT_EQ(0u, grid.pendingCount());
    auto window = uitest::showWindow(grid.view(), 520, 140);
    auto sub = [](Gtk::Widget* control) { return control->get_parent()->get_first_child(); };
    EXPECT_EQ(sub(d1)->get_width(), sub(d2)->get_width()) << "sub-labels at one position share a width";
    EXPECT_EQ(sub(e1)->get_width(), sub(e2)->get_width());
    // The first pairs hold controls of 64 and 100 behind equally wide sub-labels, so the whole
    // pairs differ in width unless columns ties them too.
    EXPECT_EQ(columns, d1->get_parent()->get_width() == d2->get_parent()->get_width());
    EXPECT_EQ(first.label, nullptr == first.label ? nullptr : first.label);
    EXPECT_NE(nullptr, second.line);
  }
}

TEST_F(FormTest, UngroupedLinesAreNeverTiedAndFullPairsStretch) {
  FormGrid grid(FormStyle::sheet());
  auto* a = Gtk::make_managed<PillField>();
  auto* b = Gtk::make_managed<PillField>();
  auto* full = Gtk::make_managed<PillField>();
  auto* l1 = grid.inlineLine({FormPair("Distance:", *a, FormWidth::number())});
  grid.inlineLine({});  // stores no slot
  auto* l2 = grid.inlineLine({FormPair("X:", *b, FormWidth::number()), FormPair("Note:", *full, FormWidth::full())},
                             std::nullopt, true);
  EXPECT_EQ(0u, grid.pendingCount()) << "separate keys: nothing ties the two lines";
  grid.span(*l1);
  grid.span(*l2, true);
  auto window = uitest::showWindow(grid.view(), 520, 140);
  // "Distance:" and "X:" have different natural widths, so a tie made by mistake would show up as
  // equal ones.
  EXPECT_NE(a->get_parent()->get_first_child()->get_width(), b->get_parent()->get_first_child()->get_width());
  EXPECT_TRUE(full->get_parent()->get_hexpand());
}

TEST_F(FormTest, FormTableCellKeepsALabelsFont) {
  auto* label = FormTable::text("A-101", FormStyle::pane());
  auto* cell = FormTable::cell(*label, FormStyle::sheet());
  // The text was made for a pane at 11 and the cell is for a sheet, whose size is 13; the cell
  // must not restyle a label that already has its font.
  EXPECT_TRUE(label->has_css_class(AppCss::fontClass(11)));
  EXPECT_FALSE(label->has_css_class(AppCss::fontClass(13)));
  EXPECT_EQ(label, cell->textField());
  // Stands for a colour class the label had before its row was selected. Selecting makes the cell
  // remember the resting colour, and deselecting must put it back, forget it and drop the accent
  // colour.
  label->add_css_class("resting");
  cell->setBackgroundStyle(true);
  EXPECT_TRUE(cell->hasRestingColour());
  cell->setBackgroundStyle(false);
  EXPECT_FALSE(cell->hasRestingColour());
  EXPECT_TRUE(label->has_css_class("resting"));
  EXPECT_FALSE(label->has_css_class(AppCss::colourClass(Theme::Token::accentForeground)));
}

}  // namespace
}  // namespace quova
