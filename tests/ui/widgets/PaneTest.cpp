/*
 * Shows panes, accent rows, bands and captions in small windows and checks both what they report
 * and what they draw. The drawing tests capture a widget into a texture and compare single pixels
 * with the expected colours through near. Changes made after the window is up need turns of the
 * main loop before they are laid out and drawn, hence the waits ahead of a reading. The theme's
 * appearance is shared between tests, so the fixture returns it to light after each one.
 */
#include "tests/support/UiTest.hpp"

#include <gtk/gtktestatcontext.h>

#include "app/foundation/CaptionField.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class PaneTest : public uitest::UiTest {
 protected:
  void TearDown() override { Theme::setAppearance("light"); }
};

// Pixel channels run from 0 to 255 and colours from 0 to 1, so the colour is scaled and rounded
// first: 0.5 becomes 128 and accepts 126 to 130. The margin of 2 absorbs rounding in the drawing;
// alpha is not compared.
bool near(const WidgetCapture::Pixels::RGBA& p, const Colour& c) {
  auto close = [](int v, double want) { return std::abs(v - static_cast<int>(std::lround(want * 255))) <= 2; };
  return close(p.r, c.red) && close(p.g, c.green) && close(p.b, c.blue);
}

TEST_F(PaneTest, ATranslucentPaneKeepsItsEdgeStripAfterResize) {
  auto* pane = Gtk::make_managed<PaneView>(PaneEdge::right);
  auto* button = Gtk::make_managed<Gtk::Button>("Inside");
  button->set_halign(Gtk::Align::CENTER);
  button->set_valign(Gtk::Align::CENTER);
  pane->setChild(button);
  auto window = uitest::showWindow(*pane, 300, 200);
  pane->setTranslucent(true);
  Gtk::Widget* material = pane->material();
  pane->setTranslucent(true);
  EXPECT_EQ(material, pane->material()) << "one material, not two";
  EXPECT_FALSE(pane->isOpaque());
  pump(0.05);
  // The material covers the pane except for one column at the right, left free for the edge line.
  EXPECT_EQ(pane->get_width() - 1, material->get_width());
  EXPECT_EQ(pane->get_height(), material->get_height());

  window->set_default_size(420, 260);
  runUntil([&] { return pane->get_width() >= 400; });
  pump(0.05);
  EXPECT_EQ(pane->get_width() - 1, material->get_width()) << "the 1-pt strip survives the resize";
  auto pixels = WidgetCapture::pixels(WidgetCapture::texture(*pane));
  ASSERT_TRUE(pixels);
  EXPECT_TRUE(near(pixels->at(pixels->width - 1, 5), Theme::border())) << "the edge line shows in the strip";

  // Clicks over the material reach the pane's controls.
  auto* picked = window->pick(pane->get_width() / 2.0, pane->get_height() / 2.0);
  ASSERT_NE(nullptr, picked);
  // pick returns the deepest widget, which may be the label inside the button. The material spans
  // this point as well, so finding the button shows that the material does not take the pointer.
  EXPECT_TRUE(picked == button || picked->is_ancestor(*button));

  pane->setTranslucent(false);
  EXPECT_EQ(nullptr, pane->material());
  EXPECT_TRUE(pane->isOpaque());
}

// Two red panes side by side: plain has no edge and is filled up to its last column, while clear
// keeps its edge line though its fill is left out.
TEST_F(PaneTest, FillEdgeAndTransparency) {
  Theme::setAppearance("light");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  auto* plain = Gtk::make_managed<PaneView>();
  auto* clear = Gtk::make_managed<PaneView>(PaneEdge::right);
  for (auto* p : {plain, clear}) {
    p->fill = Colour{1, 0, 0, 1};
    p->set_size_request(60, 40);
    box->append(*p);
  }
  clear->setTransparent(true);
  auto window = uitest::showWindow(*box);
  auto a = WidgetCapture::pixels(WidgetCapture::texture(*plain));
  auto b = WidgetCapture::pixels(WidgetCapture::texture(*clear));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(near(a->at(a->width - 1, 10), {1, 0, 0, 1})) << "no edge, no line";
  EXPECT_TRUE(near(a->at(30, 10), {1, 0, 0, 1}));
  EXPECT_TRUE(near(b->at(b->width - 1, 10), Theme::border()));
  EXPECT_FALSE(near(b->at(30, 10), {1, 0, 0, 1})) << "a transparent pane draws no fill";
}

// With animations off the fade has no steps: the opacity is 1 as soon as the call returns, without
// a window or a main loop turn.
TEST_F(PaneTest, FadeInMaterialUnderReducedMotion) {
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_enable_animations() = false;
  PaneView pane(PaneEdge::left);
  pane.fadeInMaterial();  // nothing to fade
  EXPECT_EQ(nullptr, pane.material());
  pane.setTranslucent(true);
  pane.fadeInMaterial();
  EXPECT_EQ(1.0, pane.material()->get_opacity());
  settings->property_gtk_enable_animations() = true;
}

// A label that is also an AccentCell, so a row can hold it as a child and tell it of the
// selection. It keeps each call, repeats included, because the test compares the whole sequence.
class RecordingCell : public Gtk::Label, public AccentCell {
 public:
  RecordingCell() : Gtk::Label("cell") {}
  std::vector<bool> told;
  void setSelected(bool selected) override { told.push_back(selected); }
};

TEST_F(PaneTest, AccentRowTellsItsCellsAndDrawsItsTint) {
  Theme::setAppearance("light");
  auto* row = Gtk::make_managed<AccentRowView>();
  auto* cell = Gtk::make_managed<RecordingCell>();
  row->append(*cell);
  row->tintInset = 0;
  row->set_size_request(200, 24);
  auto window = uitest::showWindow(*row);
  row->setSelected(true);
  row->setSelected(true);
  // The second call changes nothing, yet the cell is told again: the row does not filter out
  // repeats.
  EXPECT_EQ((std::vector<bool>{true, true}), cell->told);
  EXPECT_TRUE(gtk_test_accessible_has_state(GTK_ACCESSIBLE(row->gobj()), GTK_ACCESSIBLE_STATE_SELECTED));
  pump(0.03);
  auto p = WidgetCapture::pixels(WidgetCapture::texture(*row));
  ASSERT_TRUE(p);
  EXPECT_TRUE(near(p->at(0, p->height - 6), Theme::accent())) << "the bar at the row's left edge";
  EXPECT_TRUE(near(p->at(150, 2), Theme::accentTint()));
  // Setting this field does not ask for a redraw, so one is queued by hand and given time before
  // the next capture. The row stays selected.
  row->highlightNone = true;
  row->queue_draw();
  pump(0.03);
  p = WidgetCapture::pixels(WidgetCapture::texture(*row));
  EXPECT_FALSE(near(p->at(0, p->height - 6), Theme::accent()));
}

// Label texts are joined with a comma in child order, going down into nested boxes; a line break
// becomes a space and a hidden label is left out.
TEST_F(PaneTest, SpokenTextOfACell) {
  Gtk::Box cell(Gtk::Orientation::VERTICAL);
  auto* title = Gtk::make_managed<Gtk::Label>("Two\nwords");
  auto* detail = Gtk::make_managed<Gtk::Label>("hidden detail");
  detail->set_visible(false);
  auto* inner = Gtk::make_managed<Gtk::Box>();
  inner->append(*Gtk::make_managed<Gtk::Label>("A-101"));
  cell.append(*title);
  cell.append(*detail);
  cell.append(*inner);
  EXPECT_EQ("Two words, A-101", spokenText(cell));
  // A cell with only empty text gives no value at all, which is distinct from an empty string.
  Gtk::Box empty;
  empty.append(*Gtk::make_managed<Gtk::Label>(""));
  EXPECT_EQ(std::nullopt, spokenText(empty));
}

TEST_F(PaneTest, ThemeLayerFollowsTheAppearance) {
  ThemeAppearance::apply("light");
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(40, 40);
  // The layer is given a token and not a colour, so it has to look the colour up again when the
  // appearance changes; nothing below calls themeLayer a second time.
  themeLayer(*box, Theme::Token::accentTint, std::nullopt);
  auto window = uitest::showWindow(*box);
  auto p = WidgetCapture::pixels(WidgetCapture::texture(*box));
  ASSERT_TRUE(p);
  EXPECT_TRUE(near(p->at(20, 20), Theme::colour(Theme::Token::accentTint, Appearance::light)));
  ThemeAppearance::apply("dark");
  pump(0.06);
  p = WidgetCapture::pixels(WidgetCapture::texture(*box));
  EXPECT_TRUE(near(p->at(20, 20), Theme::colour(Theme::Token::accentTint, Appearance::dark)));
  ThemeAppearance::apply("light");
}

TEST_F(PaneTest, BandCallsBackAfterEachLayout) {
  auto* band = Gtk::make_managed<BandView>();
  band->set_size_request(200, 30);
  int layouts = 0;
  band->onLayout = [&] { ++layouts; };
  auto window = uitest::showWindow(*band);
  // The number of layouts it takes to show a window is not fixed, so the test asks for at least
  // one, then for more than before the resize.
  EXPECT_GE(layouts, 1);
  int before = layouts;
  window->set_default_size(500, 140);
  runUntil([&] { return layouts > before; });
  EXPECT_GT(layouts, before);
  auto p = WidgetCapture::pixels(WidgetCapture::texture(*band));
  ASSERT_TRUE(p);
  EXPECT_TRUE(near(p->at(10, p->height - 1), Theme::bar())) << "the gradient starts from the bar colour at the bottom";
}

// The status band's owner fits its controls to the band's width after each layout, showing or hiding
// some of them: the band's row must still be laid out and drawn with what the owner changed.
TEST_F(PaneTest, BandDrawsItsRowAfterItsLayoutChangedIt) {
  auto* band = Gtk::make_managed<BandView>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* text = Gtk::make_managed<Gtk::Label>("WWWWWWWWWWWW");
  auto* extra = Gtk::make_managed<Gtk::Label>("MMMM");
  extra->set_visible(false);
  row->append(*text);
  row->append(*extra);
  band->setChild(row);
  band->set_size_request(300, 30);
  // The band asks for a width of 300, so the condition holds and the first layout already shows
  // the hidden label. Later layouts find it visible and change nothing, so the callback does not
  // keep asking for new ones.
  band->onLayout = [&] { extra->set_visible(band->get_width() > 100); };
  auto window = uitest::showWindow(*band);
  pump(0.2);
  EXPECT_TRUE(extra->get_visible());
  auto p = WidgetCapture::pixels(WidgetCapture::texture(*band));
  ASSERT_TRUE(p);
  // The glyphs, dark on the blue band, along the row's middle.
  int glyph = 0;
  const auto ground = p->at(0, p->height / 2);
  for (int x = 0; x < p->width; ++x) {
    const auto c = p->at(x, p->height / 2);
    // Green and blue together must differ by more than 60, which passes over slight shading:
    // differences of 40 and 50 add up to 90 and count, 20 and 30 do not.
    if (std::abs(c.g - ground.g) + std::abs(c.b - ground.b) > 60) ++glyph;
  }
  EXPECT_GT(glyph, 10) << "the band's row is drawn";
  EXPECT_GT(extra->get_width(), 0) << "what the layout showed is laid out";
}

TEST_F(PaneTest, CaptionRingIsAddedOnceRemovedAndMadeAfresh) {
  Theme::setAppearance("light");
  auto* caption = Gtk::make_managed<CaptionField>("Layers");
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_margin(10);
  box->append(*caption);
  auto window = uitest::showWindow(*box);
  EXPECT_EQ("LAYERS", caption->label().get_text());
  EXPECT_TRUE(caption->showsTick());

  caption->setFocusRing(true);
  auto ring = caption->ring();
  caption->setFocusRing(true);
  EXPECT_EQ(ring, caption->ring()) << "one ring, not two";
  ASSERT_TRUE(ring);
  // The ring stands out 5 at either side and 1 above: around a caption 200 wide it runs from -5 to
  // 205, a width of 210.
  EXPECT_EQ(-5, ring->rect.x);
  EXPECT_EQ(caption->get_width() + 10, ring->rect.width);
  EXPECT_EQ(-1, ring->rect.y);
  EXPECT_EQ(Theme::colour(Theme::Token::accent, Appearance::light), ring->colour);
  // Nothing is called on the caption to change its ring, which has to take up the new accent by
  // itself.
  Theme::setAppearance("dark");
  EXPECT_EQ(Theme::colour(Theme::Token::accent, Appearance::dark), caption->ring()->colour) << "recoloured";

  caption->set_size_request(240, -1);
  runUntil([&] { return caption->get_width() >= 240; });
  EXPECT_EQ(caption->get_width() + 10, caption->ring()->rect.width) << "follows the size";

  caption->setFocusRing(false);
  EXPECT_EQ(nullptr, caption->ring());
  caption->setFocusRing(true);
  EXPECT_NE(nullptr, caption->ring());
  EXPECT_NE(ring, caption->ring()) << "a fresh ring";
}

TEST_F(PaneTest, CaptionHeightEllipsisAndClicks) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
  auto* caption = Gtk::make_managed<CaptionField>("Markups");
  auto* longCaption = Gtk::make_managed<CaptionField>("A very long caption that cannot fit in the pane at all");
  longCaption->set_size_request(80, -1);
  // A vertical box stretches its children to its full width by default; START keeps this one from
  // filling it, so the text has to be shortened.
  longCaption->set_halign(Gtk::Align::START);
  box->append(*caption);
  box->append(*longCaption);
  int parentPresses = 0;
  // This gesture hears a press in the bubble phase, after the caption inside the box, so its count
  // shows whether the caption let the press through.
  auto parentClick = Gtk::GestureClick::create();
  parentClick->signal_pressed().connect([&](int, double, double) { ++parentPresses; });
  box->add_controller(parentClick);
  auto window = uitest::showWindow(*box);

  int min = 0, nat = 0, mb = -1, nb = -1;
  // The -1 measures the label without a width limit. The caption adds 6 to the natural height, so
  // a label of 15 gives 21.
  caption->label().measure(Gtk::Orientation::VERTICAL, -1, min, nat, mb, nb);
  EXPECT_EQ(nat + 6, caption->get_height());
  caption->setShowsTick(false);
  EXPECT_EQ(nat + 6, caption->get_height());
  EXPECT_TRUE(longCaption->label().get_layout()->is_ellipsized());
  EXPECT_EQ(1, longCaption->label().get_layout()->get_line_count());

  auto& x = input();
  bool swallow = false;
  int calls = 0;
  caption->onMouseDown = [&](const CaptionField::Click&) {
    ++calls;
    return swallow;
  };
  x.clickCentre(*caption);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(1, parentPresses) << "returning false lets the click go on";
  swallow = true;
  x.clickCentre(*caption);
  EXPECT_EQ(2, calls);
  // Still 1, from the first click: the second reached the callback and stopped there.
  EXPECT_EQ(1, parentPresses) << "returning true swallows it";
}

}  // namespace
}  // namespace quova
