// Insert Image Pages in a real document window with the engine: pictures chosen for the dialog become
// sheets after the current one, named after their files and chosen in the sheets list, a file that is
// no picture is named in an alert while the others go in, and the saved drawing is sound; pictures
// dropped on the sheets list go where they were dropped, whatever place the dialog remembered.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/commands/PopUpChoice.hpp"
#include "tests/support/Capture.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/pagetools/ImagePagesSheet.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/pagetools/ImagePagesChoices.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class ImagePagesWindow : public test::PlansWindow {
 protected:
  ImagePagesWindow() : PlansWindow("quova-image-pages") {}
  // A picture of `width` × `height` pixels in `type` ("png", "tiff" …), stating `dpi` when given.
  fs::path picture(const std::string& name, const char* type, int width, int height, const char* dpi = nullptr) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x2060c080);
    const fs::path file = folder.path() / name;
    char xKey[] = "x-dpi", yKey[] = "y-dpi";
    std::string value = dpi ? dpi : "";
    char* keys[] = {xKey, yKey, nullptr};
    char* values[] = {value.data(), value.data(), nullptr};
    EXPECT_TRUE(gdk_pixbuf_savev(pixbuf, file.c_str(), type, dpi ? keys : nullptr, dpi ? values : nullptr, nullptr)) << name;
    g_object_unref(pixbuf);
    return file;
  }
  static std::string labelAt(Doc& doc, std::size_t i) {
    return i < doc.pages().size() ? json::str(doc.pages()[i], "label").value_or("") : "";
  }
  Gtk::MessageDialog* shownAlert(const std::string& title) {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible() && d->property_text().get_value().raw() == title) return d;
    return nullptr;
  }
};

TEST_F(ImagePagesWindow, ChosenPicturesBecomeSheetsAfterThisOneNamedAfterTheirFilesAndChosen) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open(3);
  const auto png = picture("site.png", "png", 400, 200);
  const auto tif = picture("survey.tif", "tiff", 600, 300, "300");
  const auto bad = folder.path() / "notes.bmp";
  std::ofstream(bad) << "not a picture";
  PageTools::remember(doc->app().defaults(), ImagePages::kOptionsKey, Json::object(), false);
  PageToolsActions::prepare(*doc, [&](Doc& d, std::vector<PageTools::Frame> frames) {
    ImagePagesSheet::make(d, std::move(frames), {png, tif, bad})->show();
  });
  ImagePagesSheet* sheet = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (sheet = dynamic_cast<ImagePagesSheet*>(PageToolSheet::current())) && sheet->window().is_active(); }, 20));
  EXPECT_EQ(sheet->list().get_text(), "site.png, survey.tif, notes.bmp");
  EXPECT_EQ(sheet->fit().selectedTitle(), "Picture size (at its resolution)");
  EXPECT_FALSE(sheet->orientation().get_sensitive());
  EXPECT_EQ(sheet->orientation().get_tooltip_text().raw(), ImagePages::kOrientationNote);
  EXPECT_EQ(sheet->position().selectedTitle(), "After \u201CSheet 1\u201D");
  sheet->dpi().set_text("100");
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(sheet->window(), fs::path(captures) / "insert-image-pages.png"));
  }
  // Under load the first press can go to the sheet taking the focus: pressed again while it stays up.
  ASSERT_TRUE(test::runUntil([&] { return sheet->insertButton().get_mapped() && sheet->window().is_active(); }, 10));
  test::pump(0.3);
  for (int press = 0; press < 3 && PageToolSheet::current() == sheet; ++press) {
    test::clickWidget(input, sheet->insertButton());
    if (test::runUntil([&] { return PageToolSheet::current() != sheet; }, 5)) break;
  }
  ASSERT_NE(PageToolSheet::current(), sheet) << "Insert closes the dialog";

  Gtk::MessageDialog* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = shownAlert("Couldn't read a picture")) != nullptr; }, 20));
  EXPECT_EQ(alert->property_secondary_text().get_value().raw(), "Quova PDF can't read notes.bmp as a picture. The others are inserted.");
  alert->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 5 && labelAt(*doc, 2) == "survey.tif"; }, 60));
  EXPECT_EQ(labelAt(*doc, 1), "site.png");
  EXPECT_TRUE(test::runUntil([&] { return doc->sidebar().selectedSheets() == std::vector<long long>{1, 2}; }, 20))
      << ::testing::PrintToString(doc->sidebar().selectedSheets());
  // The PNG states no resolution: 100 dpi as typed. The TIFF states 300.
  const Json frames = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json::array());
  EXPECT_NEAR(frames[1]["w"].get<double>(), 288, 0.01);
  EXPECT_NEAR(frames[1]["h"].get<double>(), 144, 0.01);
  EXPECT_NEAR(frames[2]["w"].get<double>(), 144, 0.01);
  EXPECT_NEAR(frames[2]["h"].get<double>(), 72, 0.01);
  EXPECT_EQ(PageTools::remembered(doc->app().defaults(), ImagePages::kOptionsKey)["dpi"], 100);

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 60));
  EXPECT_EQ(test::commandOutput("qpdf --check '" + (folder.path() / "Plans.pdf").string() + "' >/dev/null 2>&1 && echo sound"),
            std::optional<std::string>("sound\n"));
  // The small new sheets leave the next one's top above the middle of the view: the first of them stays
  // the current sheet all the same, and they stay chosen.
  EXPECT_EQ(doc->pageIndex(), 1);
  EXPECT_EQ(doc->sidebar().selectedSheets(), (std::vector<long long>{1, 2}));
  PageTools::remember(doc->app().defaults(), ImagePages::kOptionsKey, Json::object(), false);
}

TEST_F(ImagePagesWindow, DroppedPicturesGoWhereTheyWereDroppedAndOtherFilesAreRefused) {
  auto doc = open(3);
  PageTools::remember(doc->app().defaults(), ImagePages::kOptionsKey, Json{{"position", "end"}, {"dpi", 72}}, false);
  const auto png = picture("photo.PNG", "png", 144, 72);
  EXPECT_FALSE(ImagePages::dropped(*doc, {folder.path() / "Plans.pdf", folder.path()}, 0)) << "no picture among them";
  EXPECT_EQ(doc->pageCount(), 3);
  // Above the first row: before the first sheet, though the dialog last said "At the end".
  EXPECT_TRUE(ImagePages::dropped(*doc, {png, folder.path() / "Plans.pdf"}, -1));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 4 && labelAt(*doc, 0) == "photo.PNG"; }, 60));
  EXPECT_TRUE(test::runUntil([&] { return doc->sidebar().selectedSheets() == std::vector<long long>{0}; }, 20));
  // A new sheet's frame is read once the engine has its page.
  Json frames;
  test::runUntil(
      [&] {
        frames = test::evaluate(*doc, "window.quova.pageFrames()").value_or(Json::array());
        return frames.size() == 4 && frames[0]["w"].get<double>() > 0;
      },
      20);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_NEAR(frames[0]["w"].get<double>(), 144, 0.01) << "the remembered 72 dpi";
  PageTools::remember(doc->app().defaults(), ImagePages::kOptionsKey, Json::object(), false);
}

TEST_F(ImagePagesWindow, PicturesDroppedOnTheSheetStripGoAfterTheTileTheyWereDroppedOnAndAreSelected) {
  auto doc = open(3);
  auto& strip = doc->filmstrip().strip();
  ASSERT_TRUE(test::runUntil([&] { return strip.tiles().size() == 3; }, 60)) << "the strip knows the sheets";
  const auto first = picture("north.png", "png", 144, 72);
  const auto second = picture("south.jpg", "jpeg", 72, 144);
  const auto& tile = strip.tiles()[0];
  // The right half of the first tile: after sheet 1, before sheet 2; a text file among them is left out.
  EXPECT_FALSE(strip.dropFiles({folder.path() / "Plans.pdf"}, tile.x + tile.width * 0.75)) << "no picture among them";
  EXPECT_TRUE(strip.dropFiles({first, folder.path() / "Plans.pdf", second}, tile.x + tile.width * 0.75));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 5; }, 60));
  EXPECT_TRUE(test::runUntil([&] { return labelAt(*doc, 1) == "north.png" && labelAt(*doc, 2) == "south.jpg"; }, 20))
      << labelAt(*doc, 1) << " / " << labelAt(*doc, 2);
  EXPECT_TRUE(test::runUntil([&] { return doc->sidebar().selectedSheets() == std::vector<long long>{1, 2}; }, 20))
      << "the new sheets are selected";
  ASSERT_TRUE(test::runUntil([&] { return strip.tiles().size() == 5; }, 20)) << "the strip shows them";
}

}  // namespace
