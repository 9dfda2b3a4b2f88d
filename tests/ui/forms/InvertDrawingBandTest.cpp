/*
 * Drives the invert button on a window's band and a modal sheet over its parent, in shown windows
 * with the fixture's clicks and keys. The invert switch is one shared object, so the first test
 * lends it a store and a window list built on its own locals and takes both back at the end. The
 * second test follows a sheet from begin to its end by the Return key.
 */
#include "tests/support/UiTest.hpp"

#include <gtk/gtktestatcontext.h>

#include "app/foundation/InvertDrawingBand.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/FormKit.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class InvertBandTest : public uitest::UiTest {};

// GTK's check returns null on a match and a text describing the mismatch otherwise, so a null
// result means the value is the expected one.
bool valueIs(Gtk::Widget& w, const char* text) {
  GCharPtr error(gtk_test_accessible_check_property(GTK_ACCESSIBLE(w.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text));
  bool ok = !error;
  return ok;
}

TEST_F(InvertBandTest, TheBandButtonFollowsTheSwitchInEveryWindow) {
  std::optional<bool> stored;
  auto& sw = InvertDrawing::shared();
  sw.setStore({[&] { return stored; }, [&](bool v) { stored = v; }});

  auto* band = Gtk::make_managed<Gtk::Box>();
  auto* button = InvertDrawingBand::makeBandButton();
  band->append(*button);
  auto* bare = Gtk::make_managed<Gtk::Box>();
  EXPECT_EQ(button, InvertDrawingBand::findBandButton(band));
  EXPECT_EQ(nullptr, InvertDrawingBand::findBandButton(bare));
  EXPECT_EQ(nullptr, InvertDrawingBand::findBandButton(nullptr));
  EXPECT_TRUE(valueIs(*button, "off"));
  EXPECT_TRUE(button->onBand);

  std::vector<std::string> calls;
  sw.setWindows([&] {
    return std::vector<InvertDrawing::Window>{
        InvertDrawingBand::window(band, [] { return true; }, [&](const std::string& js) { calls.push_back(js); }),
        InvertDrawingBand::window(bare, [] { return false; }, [&](const std::string& js) { calls.push_back(js); }),
    };
  });
  auto window = uitest::showWindow(*band);
  EXPECT_EQ(22, button->get_width());
  EXPECT_EQ(20, button->get_height());

  input().clickCentre(*button);
  EXPECT_EQ(std::optional<bool>(true), stored);
  // Both windows record into the same list, so a single entry shows that the one whose second
  // argument returns false was sent no script.
  EXPECT_EQ((std::vector<std::string>{"window.quova.setInvertDrawing(true)"}), calls);
  EXPECT_TRUE(valueIs(*button, "on"));
  input().clickCentre(*button);
  EXPECT_EQ(std::optional<bool>(false), stored);
  EXPECT_TRUE(valueIs(*button, "off"));
  EXPECT_EQ("Invert Drawing, Control-Alt-I", button->accessibleLabel());

  // The lambdas refer to this test's locals, so the shared switch has to drop them before the
  // locals go out of scope.
  sw.setWindows({});
  sw.setStore({});
}

TEST_F(InvertBandTest, ASheetIsAModalWindowOnItsDocumentWindow) {
  Gtk::Window parent;
  parent.set_default_size(400, 300);
  parent.present();
  runUntil([&] { return parent.is_active(); });
  auto style = FormStyle::sheet();
  // A start value that OK never gives: a 1 here can only have come through onEnd.
  int answer = -2;
  auto* ok = FormKit::button(style, "OK", nullptr);
  auto* stack = FormKit::sheetStack(style, {FormKit::buttonRow(style, {}, {ok}, nullptr, ok)});
  auto* sheet = new Sheet(&parent, "Scale", *stack);
  ok->signal_clicked().connect([&] { sheet->end(1); });
  sheet->onEnd = [&](int a) { answer = a; };
  EXPECT_FALSE(Sheet::isShowingSheet(parent));
  sheet->begin();
  runUntil([&] { return sheet->is_active(); });
  EXPECT_TRUE(sheet->get_modal());
  EXPECT_EQ(&parent, sheet->get_transient_for());
  EXPECT_TRUE(Sheet::isShowingSheet(parent));
  // Return presses OK, its click handler ends the sheet with 1, and onEnd copies that into answer.
  input().tap(GDK_KEY_Return);
  EXPECT_EQ(1, answer);
  runUntil([&] { return !sheet->get_visible(); });
  EXPECT_FALSE(Sheet::isShowingSheet(parent));
  delete sheet;
}

}  // namespace
}  // namespace quova
