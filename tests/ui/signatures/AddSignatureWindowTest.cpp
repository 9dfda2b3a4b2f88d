// The Add Signature sheet used as a user uses it: a signature written on the pad with the X server's
// pointer, saved to the tool chest, placed with a click on the drawing, saved in the file, and read by
// poppler and drawn by pdftoppm; and the sheet's rules on a shown sheet (what enables saving, the ink of
// both pads, the initials box across modes, one sheet at a time).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/signatures/SignaturePad.hpp"
#include "app/signatures/SignatureSheet.hpp"
#include "core/foundation/Settings.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

// Where a point of a widget is on the X screen.
std::pair<int, int> addSigOnScreen(Input& input, Gtk::Widget& widget, double x, double y) {
  auto* native = gtk_widget_get_native(widget.gobj());
  graphene_point_t from = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
  graphene_point_t at;
  EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &from, &at));
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  return input.onScreen(xid, static_cast<int>(at.x + sx), static_cast<int>(at.y + sy));
}

// A stroke written on a widget with the pointer: pressed at the first point, moved through the others,
// released at the last.
void addSigWrite(Input& input, Gtk::Widget& pad, const std::vector<std::pair<double, double>>& points) {
  auto [x0, y0] = addSigOnScreen(input, pad, points[0].first, points[0].second);
  input.moveTo(x0, y0);
  test::pump(0.1);
  input.press(true);
  test::pump(0.05);
  for (std::size_t i = 1; i < points.size(); ++i) {
    auto [x, y] = addSigOnScreen(input, pad, points[i].first, points[i].second);
    input.moveTo(x, y);
    test::pump(0.03);
  }
  input.press(false);
  test::pump(0.3);
}

class AddSignatureWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }
  void SetUp() override {
    ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
    dir = fs::path(g_get_tmp_dir()) / ("quova-addsig-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "S-101.pdf";
    ASSERT_TRUE(test::makeSheets(file, 1));
    Settings::setToolChest({});
    // The signature goes alone, whatever an earlier test left of the date-beside switch.
    Signatures::forgetDevDateBeside();
    Settings::store().removeObject(Signatures::dateBesideKey);
    doc = test::openWindow(file, 1200, 860);
    ASSERT_TRUE(test::drawingRead(*doc));
  }
  void TearDown() override {
    if (auto* open = SignatureSheet::shown()) open->window().close();
    test::pump(0.1);
    Settings::setToolChest({});
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    fs::remove_all(dir);
  }

  Input input;
  fs::path dir, file;
  std::shared_ptr<Doc> doc;
};

TEST_F(AddSignatureWindow, ASignatureWrittenOnThePadIsSavedArmedPlacedAndWrittenIntoTheFile) {
  auto& sheet = SignatureSheet::show(doc, SignatureSheet::Mode::draw);
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active() && sheet.pad().get_width() > 0; }, 10));
  sheet.name().set_text("Ada Lane");
  EXPECT_FALSE(sheet.saveButton().get_sensitive()) << "nothing written yet";
  addSigWrite(input, sheet.initialsPad(), {{20, 60}, {40, 30}, {60, 60}, {80, 30}});
  EXPECT_FALSE(sheet.saveButton().get_sensitive()) << "the initials alone do not make a signature";
  addSigWrite(input, sheet.pad(), {{40, 90}, {80, 40}, {120, 100}, {160, 40}, {200, 95}, {260, 50}, {320, 90}});
  ASSERT_TRUE(test::runUntil([&] { return sheet.saveButton().get_sensitive(); }, 5)) << "the signature enables saving";
  ASSERT_EQ(sheet.pad().strokes().size(), 1u);
  // Kept y up: the first point, pressed 90 below the top, is 50 above the bottom of the 140-high pad.
  EXPECT_NEAR(sheet.pad().strokes()[0][0].y, 50, 2);

  test::clickWidget(input, sheet.saveButton());
  ASSERT_TRUE(test::runUntil([&] { return SignatureSheet::shown() == nullptr; }, 10)) << "saving closes the sheet";
  auto saved = Signatures::saved();
  ASSERT_EQ(saved.size(), 2u) << "the signature and its initials";
  EXPECT_EQ(saved[0]["name"], "Ada Lane");
  EXPECT_EQ(saved[1]["name"], "Ada Lane (Initials)");
  EXPECT_EQ(saved[0]["preset"]["signature"]["kind"], "drawn");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "snapshot"; }, 10)) << "the picture tool is armed";

  doc->call("window.quova.fit('page')");
  test::pump(0.8);
  PointerSheet drawing(*doc, input);
  ASSERT_TRUE(drawing.calibrate());
  drawing.click(300, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "snapshot") != nullptr; }, 20));
  const Json placed = *test::markupOfType(doc->markups(), "snapshot");
  EXPECT_EQ(placed["signature"]["name"], "Ada Lane");
  const auto geometry = json::parse(json::str(placed, "geometryText").value_or("{}")).value_or(Json::object());
  ASSERT_TRUE(json::array(geometry, "rect"));
  const Json rect = geometry["rect"];
  EXPECT_NEAR((rect[0].get<double>() + rect[2].get<double>()) / 2, 300, 3);
  EXPECT_NEAR((rect[1].get<double>() + rect[3].get<double>()) / 2, 300, 3);

  fs::copy_file(file, dir / "before.pdf");
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  auto listed = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
      "print(' '.join(m.annot.get_annot_type().value_nick + ':' + (m.annot.get_contents() or '') for m in "
      "d.get_page(0).get_annot_mapping()))\" '" + file.string() + "'");
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, "stamp:Ada Lane\n");
  // Its appearance draws the ink: the rendered sheet differs from the one before inside the rectangle.
  for (const char* name : {"before", "S-101"})
    ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 72 -singlefile '" + (dir / (std::string(name) + ".pdf")).string() + "' '" +
                                    (dir / name).string() + "'"));
  auto inked = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('GdkPixbuf', '2.0'); from gi.repository import GdkPixbuf; "
      "a, b = (GdkPixbuf.Pixbuf.new_from_file(p) for p in sys.argv[1:3]); x1, y1, x2, y2 = map(float, sys.argv[3:7]); "
      "h = a.get_height(); pa, pb, n, s = a.get_pixels(), b.get_pixels(), a.get_n_channels(), a.get_rowstride(); "
      "print(sum(1 for y in range(int(h - y2), int(h - y1)) for x in range(int(x1), int(x2)) "
      "if pa[y*s+x*n:y*s+x*n+3] != pb[y*s+x*n:y*s+x*n+3] and pb[y*s+x*n] < 120))\" '" +
      (dir / "before.png").string() + "' '" + (dir / "S-101.png").string() + "' " + rect[0].dump() + " " + rect[1].dump() +
      " " + rect[2].dump() + " " + rect[3].dump());
  ASSERT_TRUE(inked);
  EXPECT_GT(std::stoi(*inked), 30) << "dark pixels of the signature in its rectangle";
}

TEST_F(AddSignatureWindow, TheSheetsRulesHoldOnAShownSheet) {
  auto& sheet = SignatureSheet::show(doc, SignatureSheet::Mode::draw);
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().get_visible(); }, 10));
  // Opening it again brings the same sheet forward without changing its mode.
  EXPECT_EQ(&SignatureSheet::show(doc, SignatureSheet::Mode::image), &sheet);
  EXPECT_EQ(sheet.mode(), SignatureSheet::Mode::draw);

  sheet.pad().setStrokes({{{10, 10}, {60, 40}}});
  sheet.initialsPad().setStrokes({{{5, 5}, {30, 30}}});
  for (const char* blank : {"", "   "}) {
    sheet.name().set_text(blank);
    for (auto mode : {SignatureSheet::Mode::draw, SignatureSheet::Mode::type, SignatureSheet::Mode::image}) {
      sheet.setMode(mode);
      EXPECT_FALSE(sheet.saveButton().get_sensitive()) << '"' << blank << "\" mode " << static_cast<int>(mode);
    }
  }
  sheet.name().set_text("Ada Lane");
  sheet.setMode(SignatureSheet::Mode::draw);
  EXPECT_TRUE(sheet.saveButton().get_sensitive());

  // Blue redraws both pads' strokes in blue.
  sheet.inkButton(1).set_active(true);
  EXPECT_EQ(sheet.pad().ink(), "#1F3FAF");
  EXPECT_EQ(sheet.initialsPad().ink(), "#1F3FAF");
  // Without initials, one entry; with them, two.
  sheet.withInitials().set_active(false);
  EXPECT_EQ(sheet.entries().size(), 1u);
  sheet.withInitials().set_active(true);
  auto both = sheet.entries();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1]["preset"]["signature"]["initials"], true);
  EXPECT_EQ(both[0]["preset"]["signature"]["ink"], "#1F3FAF");

  // Image mode hides the initials box and disables the ink; back in draw mode both return.
  sheet.setMode(SignatureSheet::Mode::image);
  EXPECT_FALSE(sheet.withInitials().get_visible());
  EXPECT_FALSE(sheet.inkButton(0).get_sensitive());
  EXPECT_FALSE(sheet.saveButton().get_sensitive()) << "no scan chosen";
  // A scan: its picture is recorded in black ink whatever ink was chosen before, without initials.
  const fs::path scan = dir / "scan.png";
  ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 40 -singlefile '" + file.string() + "' '" + (dir / "scan").string() + "'"));
  sheet.name().set_text("");
  ASSERT_TRUE(sheet.loadImage(scan.string()));
  EXPECT_EQ(sheet.name().get_text(), "scan") << "an empty name takes the file's name";
  EXPECT_FALSE(sheet.loadImage((dir / "missing.png").string()));
  sheet.threshold().set_value(230.7);
  EXPECT_EQ(sheet.thresholdValue().get_text(), "230");
  auto image = sheet.entries();
  ASSERT_EQ(image.size(), 1u);
  EXPECT_EQ(image[0]["preset"]["signature"]["kind"], "image");
  EXPECT_EQ(image[0]["preset"]["signature"]["ink"], "#16181D");
  sheet.setMode(SignatureSheet::Mode::draw);
  EXPECT_TRUE(sheet.withInitials().get_visible());
  EXPECT_TRUE(sheet.inkButton(0).get_sensitive());
  EXPECT_EQ(sheet.withInitials().get_label(), "Save the initials drawn");
  EXPECT_EQ(sheet.name().get_text(), "scan") << "a later scan keeps the name";
}

}  // namespace
