// Crop Pages in a real document window with the engine, opened from the Document menu with the X
// server's pointer: Draw on Sheet hands the sheet to the crop tool, a rectangle dragged over it brings
// the dialog back in the units chosen with the margins it leaves, and Crop's box is in the saved file
// for pdfinfo; Escape in the crop tool brings the dialog back as it was. Apply Stamp to Every Sheet puts
// a library stamp on each sheet once, as the window's mirror of the markups reads.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/pagetools/StampAllSheet.hpp"
#include "core/pagetools/CropChoices.hpp"
#include "core/signatures/Stamps.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class CropPagesWindow : public test::PlansWindow {
 protected:
  CropPagesWindow() : PlansWindow("quova-crop-pages") {}
  // Opens Document ▸ `item` with the pointer.
  void openItem(test::Input& input, Doc& doc, const std::string& item) {
    GtkWidget* shown = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Document");
    ASSERT_NE(shown, nullptr);
    GtkWidget* entry = test::menuItem(shown, item);
    ASSERT_NE(entry, nullptr) << item;
    test::clickWidget(input, *Glib::wrap(entry));
  }
  CropSheet* openCrop(test::Input& input, Doc& doc) {
    openItem(input, doc, "Crop Pages\u2026");
    return comesBack();
  }
  // The Crop dialog once it is on screen and active.
  CropSheet* comesBack() {
    CropSheet* dialog = nullptr;
    EXPECT_TRUE(test::runUntil([&] { return (dialog = dynamic_cast<CropSheet*>(PageToolSheet::current())) && dialog->window().is_active(); }, 30));
    return dialog;
  }
  void pick(test::Input& input, PopUpChoice& popup, const std::string& title) {
    GtkWidget* menu = test::openPopUp(input, popup);
    ASSERT_NE(menu, nullptr) << title;
    GtkWidget* item = test::menuItem(menu, title);
    ASSERT_NE(item, nullptr) << title;
    ASSERT_TRUE(test::clickUntil(input, *Glib::wrap(item), [&] { return popup.selectedTitle() == title; }, 5)) << title;
  }
  // Draw on Sheet, pressed with the pointer: the dialog goes and the crop tool is on.
  void drawOnSheet(test::Input& input, Doc& doc, CropSheet& dialog) {
    ASSERT_TRUE(test::clickUntil(input, dialog.drawButton(),
                                 [&] { return PageToolSheet::current() == nullptr && doc.tool() == "crop"; }, 20))
        << doc.tool();
    EXPECT_TRUE(CropPages::drawPending());
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    // A sheet just laid out again may not have been drawn yet: it is tried until it is.
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name, 10)) << name;
  }
  // A dialog left open by a test is not left for the next one.
  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    CropPages::forgetDraw();
    test::ShellTest::TearDown();
  }
  static std::array<std::string, 6> texts(CropSheet& dialog) {
    std::array<std::string, 6> out;
    for (int i = 0; i < 6; ++i) out[static_cast<std::size_t>(i)] = dialog.field(i).get_text().raw();
    return out;
  }
};

TEST_F(CropPagesWindow, ARectangleDrawnOnTheSheetBringsItsMarginsBackAndTheCropIsSaved) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(2);
  doc->call("window.quova.fit('page')");
  auto* dialog = openCrop(input, *doc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->how().selectedTitle(), "Trim the margins");
  EXPECT_EQ(dialog->units().selectedTitle(), "in");
  pick(input, dialog->units(), "mm");
  capture(dialog->window(), "crop-pages-dialog.png");
  drawOnSheet(input, *doc, *dialog);

  const Json frame = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json::array({Json::object()}))[0];
  const double w = frame["w"].get<double>(), h = frame["h"].get<double>();
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  // Dragged from the top right to the bottom left: 72 pt off the left, 36 off the bottom, 108 off the
  // right and 144 off the top.
  sheet.drag(w - 108, h - 144, 72, 36);
  dialog = comesBack();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->how().selectedTitle(), "Trim the margins");
  EXPECT_EQ(dialog->units().selectedTitle(), "mm") << "the units chosen before the drawing";
  const CropPages::Fields got = CropPages::readTexts(texts(*dialog), CropPages::unitIndex("mm"));
  // A pixel of the screen is a little over a point here.
  EXPECT_NEAR(got.top, 144, 2.5);
  EXPECT_NEAR(got.bottom, 36, 2.5);
  EXPECT_NEAR(got.left, 72, 2.5);
  EXPECT_NEAR(got.right, 108, 2.5);
  EXPECT_FALSE(CropPages::drawPending()) << "the dialog used the saved choices up";
  // Crop sends the margins the rectangle left, not their rounded texts.
  const Json sent = dialog->spec()["margins"];
  for (const char* side : {"top", "bottom", "left", "right"})
    EXPECT_NEAR(sent[side].get<double>(), CropPages::marginsJson(got)[side].get<double>(), 0.03) << side;
  const CropPages::Fields exact{sent["top"].get<double>(), sent["bottom"].get<double>(), sent["left"].get<double>(),
                                sent["right"].get<double>(), 0, 0};

  ASSERT_TRUE(test::clickUntil(input, dialog->cropButton(), [] { return PageToolSheet::current() == nullptr; }, 15))
      << "Crop closes the dialog";
  Json frames;
  ASSERT_TRUE(test::runUntil([&] {
    frames = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json());
    // The frames read 0 wide while the engine opens the cropped document again.
    return frames.is_array() && frames.size() == 2 && frames[0]["w"].get<double>() > 0 && frames[0]["w"].get<double>() < w &&
           frames[1]["w"].get<double>() > 0;
  }, 60)) << frames.dump();
  EXPECT_NEAR(frames[0]["w"].get<double>(), w - exact.left - exact.right, 0.01);
  EXPECT_EQ(frames[1]["w"].get<double>(), w) << "this sheet alone";
  EXPECT_EQ(stored["cropOptions"]["units"], "mm");
  // Saved at once, while the cropped file's markups may still be read and before the crop's "pages"
  // message: the save writes them, and the window ends saved.
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 60));
  const auto info = test::commandOutput("pdfinfo -box -f 1 -l 1 '" + (folder.path() / "Plans.pdf").string() + "'");
  ASSERT_TRUE(info);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(*info, m, std::regex(R"(CropBox:\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))"))) << *info;
  EXPECT_NEAR(std::stod(m[1].str()), exact.left, 0.01);
  EXPECT_NEAR(std::stod(m[2].str()), exact.bottom, 0.01);
  EXPECT_NEAR(std::stod(m[3].str()), w - exact.right, 0.01);
  EXPECT_NEAR(std::stod(m[4].str()), h - exact.top, 0.01);
  EXPECT_EQ(test::commandOutput("qpdf --check '" + (folder.path() / "Plans.pdf").string() + "' >/dev/null 2>&1 && echo sound"),
            std::optional<std::string>("sound\n"));
}

TEST_F(CropPagesWindow, EscapeInTheCropToolBringsTheDialogBackAsItWas) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(2);
  auto* dialog = openCrop(input, *doc);
  ASSERT_NE(dialog, nullptr);
  pick(input, dialog->units(), "mm");
  dialog->field(0).set_text("12,7");
  dialog->field(3).set_text("letters");
  pick(input, dialog->how(), "Crop to a size");
  const auto before = texts(*dialog);
  drawOnSheet(input, *doc, *dialog);

  // The keyboard goes to the sheet, as a click there would take it, and Escape is pressed.
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::evaluate(*doc, "document.getElementById('stage').focus(); '[]'");
  test::pump(0.3);
  input.type(GDK_KEY_Escape);
  dialog = comesBack();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->how().selectedTitle(), "Crop to a size");
  EXPECT_EQ(dialog->units().selectedTitle(), "mm");
  auto after = texts(*dialog);
  EXPECT_EQ(after[0], "12.70");
  EXPECT_EQ(after[3], "0") << "letters count as nothing";
  EXPECT_EQ(after[4], before[4]);
  EXPECT_EQ(after[5], before[5]);
  EXPECT_FALSE(dialog->field(0).get_mapped()) << "the margins are hidden while cropping to a size";
  EXPECT_EQ(doc->tool(), "select");
  capture(dialog->window(), "crop-pages-back-after-escape.png");
}

TEST_F(CropPagesWindow, DrawCropBoxIsCheckedWhileTheCropToolIsArmedAndChosenAgainGoesBackToSelect) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(2);
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->checked("drawCropBox"), false);
  openItem(input, *doc, "Draw Crop Box");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "crop"; }, 20)) << doc->tool();
  EXPECT_TRUE(test::runUntil([&] { return bar->checked("drawCropBox") == true; }, 5)) << "the check mark follows the tool";
  openItem(input, *doc, "Draw Crop Box");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "select"; }, 20)) << doc->tool();
  EXPECT_TRUE(test::runUntil([&] { return bar->checked("drawCropBox") == false; }, 5));
  EXPECT_EQ(PageToolSheet::current(), nullptr);
}

TEST_F(CropPagesWindow, AUnitChangeConvertsTheExactLengthsAndCropSendsThem) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  // The margins remembered from an earlier crop: 9 points shows as a rounded length in inches.
  const CropPages::Fields margins{9, 18, 27, 45, 0, 0};
  stored[CropPages::kOptionsKey] = CropPages::options(0, CropPages::unitIndex("in"), "this", margins);
  auto doc = open(2);
  // The sheets' frames as the page has them laid out, once both are.
  Json before;
  ASSERT_TRUE(test::runUntil([&] {
    before = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json());
    return before.is_array() && before.size() == 2 && before[0].value("w", 0.0) > 0 && before[1].value("w", 0.0) > 0;
  }, 30)) << before.dump();
  const double w = before[0]["w"].get<double>();
  auto* dialog = openCrop(input, *doc);
  ASSERT_NE(dialog, nullptr);
  const int mm = CropPages::unitIndex("mm");
  EXPECT_EQ(dialog->field(0).get_text().raw(), CropPages::show(9, CropPages::unitIndex("in")));
  pick(input, dialog->units(), "mm");
  const auto shown = texts(*dialog);
  EXPECT_EQ(shown[0], CropPages::show(9, mm)) << "from 9 points, not from the inches shown";
  EXPECT_EQ(shown[2], CropPages::show(27, mm));
  EXPECT_EQ(shown[3], CropPages::show(45, mm));
  pick(input, dialog->units(), "pt");
  EXPECT_EQ(dialog->field(0).get_text().raw(), "9");
  EXPECT_EQ(dialog->field(2).get_text().raw(), "27");
  pick(input, dialog->units(), "in");
  ASSERT_TRUE(test::clickUntil(input, dialog->cropButton(), [] { return PageToolSheet::current() == nullptr; }, 15));
  Json frames;
  ASSERT_TRUE(test::runUntil([&] {
    frames = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json());
    return frames.is_array() && frames.size() == 2 && frames[0]["w"].get<double>() > 0 && frames[0]["w"].get<double>() < w;
  }, 60)) << frames.dump();
  EXPECT_NEAR(frames[0]["w"].get<double>(), w - 27 - 45, 1e-6) << "the exact margins are cropped";
}

TEST_F(CropPagesWindow, ALibraryStampGoesOnEverySheetOnce) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(3);
  ASSERT_TRUE(test::runUntil([] { return !Stamps::library().empty(); }, 30)) << "the engine's stamps read";
  // The Stamps menu fills with the library: the bar is built again before it is opened.
  delegate->menus().refresh();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  test::pump(0.5);
  openItem(input, *doc, "Apply Stamp to Every Sheet\u2026");
  StampAllSheet* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = dynamic_cast<StampAllSheet*>(PageToolSheet::current())) && dialog->window().is_active(); }, 30));
  EXPECT_EQ(dialog->stamp().selectedTitle(), json::str(Stamps::library().front(), "name").value_or("?"));
  EXPECT_EQ(dialog->position().selectedTitle(), "Bottom right");
  EXPECT_FALSE(dialog->position().isItemEnabled(0)) << "no stamp is selected on the drawing";
  EXPECT_EQ(dialog->margin().selectedTitle(), "\u00BD in");
  pick(input, dialog->position(), "Centre");
  EXPECT_FALSE(dialog->margin().get_sensitive()) << "the centre takes no margin";
  pick(input, dialog->position(), "Top left");
  EXPECT_TRUE(dialog->margin().get_sensitive());
  capture(dialog->window(), "stamp-every-sheet-dialog.png");
  test::clickWidget(input, dialog->applyButton());
  std::vector<long long> pages;
  ASSERT_TRUE(test::runUntil([&] {
    pages.clear();
    for (const auto& m : doc->markups())
      if (json::str(m, "type") == "stamp") pages.push_back(json::integer(m, "page").value_or(-1));
    std::sort(pages.begin(), pages.end());
    return pages.size() >= 3;
  }, 30));
  EXPECT_EQ(pages, (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(stored["stampAllOptions"]["position"], "topLeft");
}

}  // namespace
