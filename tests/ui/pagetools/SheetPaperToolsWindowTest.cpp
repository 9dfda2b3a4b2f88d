// Export Sheets as Images, Insert Blank Page and Resize Pages in a real document window with the
// engine, each opened from its menu with the X server's pointer: the pictures land in the folder with
// the pixel sizes the dialog named (read back with gdk-pixbuf) after the question about the one already
// there, and the file manager is asked to show them; two blank sheets put in after the third are the
// sheets list's selection; a sheet resized to ARCH D keeps its length measurement's text and is drawn
// larger, the stamp in its second stream with it; the saved
// drawings pass qpdf --check. A picture larger than the page draws on one canvas is drawn in bands by
// the real web view and lands whole.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "tests/support/Capture.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/BlankPageSheet.hpp"
#include "app/pagetools/ImagesSheet.hpp"
#include "app/pagetools/ResizeSheet.hpp"
#include "core/pagetools/PageToolsMenu.hpp"
#include "core/shell/MenuActions.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/pagetools/FileManagerStandIn.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/pagetools/PlansWindow.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SheetPaperToolsWindow : public test::PlansWindow {
 protected:
  SheetPaperToolsWindow() : PlansWindow("quova-paper-tools") {}
  // Opens `item` of the bar's `menu` with the pointer; answers the page-tool dialog it shows.
  template <class Dialog>
  Dialog* openFromMenu(test::Input& input, Doc& doc, const std::string& menu, const std::string& item) {
    GtkWidget* shown = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), menu);
    EXPECT_NE(shown, nullptr) << menu;
    GtkWidget* entry = shown ? test::menuItem(shown, item) : nullptr;
    EXPECT_NE(entry, nullptr) << item;
    if (!entry) return nullptr;
    test::clickWidget(input, *Glib::wrap(entry));
    Dialog* dialog = nullptr;
    EXPECT_TRUE(test::runUntil([&] { return (dialog = dynamic_cast<Dialog*>(PageToolSheet::current())) && dialog->window().is_active(); }, 20))
        << item;
    return dialog;
  }
  // Chooses the item of this title from a pop-up with the pointer.
  void pick(test::Input& input, PopUpChoice& popup, const std::string& title) {
    GtkWidget* menu = test::openPopUp(input, popup);
    ASSERT_NE(menu, nullptr) << title;
    GtkWidget* item = test::menuItem(menu, title);
    ASSERT_NE(item, nullptr) << title;
    test::clickWidget(input, *Glib::wrap(item));
    ASSERT_TRUE(test::runUntil([&] { return popup.selectedTitle() == title; }, 5)) << title;
  }
  // What the engine answers to `body`, as text.
  std::string evaluate(Doc& doc, const std::string& body) {
    std::optional<std::string> out;
    doc.pageAsync(body, Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
      out = error ? "error: " + *error : value && value->is_string() ? value->get<std::string>() : value ? value->dump() : "";
    });
    EXPECT_TRUE(test::runUntil([&] { return out.has_value(); }, 30)) << body;
    return out.value_or("");
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  static bool sound(const fs::path& file) {
    return test::commandOutput("qpdf --check '" + file.string() + "' >/dev/null 2>&1 && echo sound") == std::optional<std::string>("sound\n");
  }
  // The first sheet of `file` drawn by poppler: how many of its pixels are the review stamp's green and
  // how many the sheet number's red (make-sheets.mjs).
  std::pair<int, int> stampAndNumber(const fs::path& file) {
    const fs::path base = folder.path() / "first-sheet";
    EXPECT_TRUE(test::commandOutput("pdftoppm -r 12 -f 1 -l 1 -singlefile -png '" + file.string() + "' '" + base.string() + "' && echo drawn") ==
                std::optional<std::string>("drawn\n"));
    GdkPixbuf* picture = gdk_pixbuf_new_from_file((base.string() + ".png").c_str(), nullptr);
    if (!picture) return {0, 0};
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    int green = 0, red = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
        if (p[0] < 80 && p[1] > 90 && p[2] < 80) ++green;
        if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
      }
    g_object_unref(picture);
    return {green, red};
  }
};

TEST_F(SheetPaperToolsWindow, PicturesLandWithThePixelSizesTheDialogNamed) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  test::FileManagerStandIn manager;
  ASSERT_TRUE(test::runUntil([&] { return manager.owned; }, 10)) << "the file manager's name on the session bus";
  auto doc = open(3);
  EXPECT_TRUE(delegate->menus().bar()->enabled("exportImages"));
  auto* sheet = openFromMenu<ImagesSheet>(input, *doc, "File", "Export Sheets as Images\u2026");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->scope().selectedTitle(), "All sheets (3)");
  EXPECT_EQ(sheet->format().selectedTitle(), "PNG");
  EXPECT_EQ(sheet->dpi().selectedTitle(), "150 dpi");
  EXPECT_TRUE(sheet->markups().get_active());
  EXPECT_EQ(sheet->folder(), folder.path());

  pick(input, sheet->dpi(), "72 dpi");
  // The names line follows the plan of the resolution now chosen: at 72 dpi a picture has a pixel for
  // each point of its sheet.
  const Json frame = Json::parse(evaluate(*doc, "return window.quova.pageFrames()"))[0];
  const long long width = std::llround(frame["w"].get<double>()), height = std::llround(frame["h"].get<double>());
  const std::regex line(R"(Plans 1\.png, Plans 2\.png and 1 more\. The first is ([0-9,.\s]+) × ([0-9,.\s]+) pixels\.)");
  auto number = [](const std::string& s) { return std::stoll(std::regex_replace(s, std::regex("[^0-9]"), "")); };
  std::string text;
  ASSERT_TRUE(test::runUntil([&] {
    text = sheet->names().get_text();
    std::smatch m;
    return std::regex_match(text, m, line) && number(m[1].str()) == width && number(m[2].str()) == height;
  }, 20)) << text << " for a sheet of " << frame.dump();
  capture(sheet->window(), "export-images-dialog.png");

  // One of the pictures is there already: the question names it, and Replace goes on.
  fs::copy_file(folder.path() / "Plans.pdf", folder.path() / "Plans 2.png");
  Gtk::Window* docWindow = &doc->window();
  test::clickWidget(input, sheet->exportButton());
  auto shownQuestion = [&]() -> Gtk::Window* {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w != docWindow && w->get_visible() && test::labelOf(GTK_WIDGET(w->gobj()), "Replace 1 picture?")) return w;
    return nullptr;
  };
  Gtk::Window* question = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (question = shownQuestion()) != nullptr; }, 30));
  EXPECT_NE(test::labelOf(GTK_WIDGET(question->gobj()), "\u201cPlans 2.png\u201d already exists in \u201c" + folder.path().filename().string() + "\u201d."),
            nullptr);
  capture(*question, "export-images-replace.png");
  GtkWidget* replace = gtk_widget_get_parent(test::labelOf(GTK_WIDGET(question->gobj()), "Replace"));
  ASSERT_TRUE(test::runUntil([&] { return question->is_active() && gtk_widget_get_mapped(replace); }, 10));
  // A loaded machine can lose the first click on a question just shown: it is clicked again while the
  // question stays.
  ASSERT_TRUE(test::clickUntil(input, *Glib::wrap(replace), [&] { return !shownQuestion(); })) << "the question answered";
  ASSERT_TRUE(test::runUntil([&] { return !manager.calls.empty(); }, 120)) << "the pictures shown in the file manager";
  ASSERT_EQ(manager.calls[0].size(), 3u);
  EXPECT_TRUE(manager.calls[0][2].ends_with("/Plans%203.png")) << manager.calls[0][2];
  EXPECT_EQ(stored["sheetImagesOptions"], Json::parse(R"({"format":"png","dpi":72,"markups":true,"scope":"all"})"));

  for (const char* name : {"Plans 1.png", "Plans 2.png", "Plans 3.png"}) {
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file((folder.path() / name).c_str(), &error);
    ASSERT_NE(picture, nullptr) << name << ": " << (error ? error->message : "");
    if (std::string(name) == "Plans 1.png") {
      EXPECT_EQ(gdk_pixbuf_get_width(picture), width);
      EXPECT_EQ(gdk_pixbuf_get_height(picture), height);
    }
    g_object_unref(picture);
  }
  EXPECT_TRUE(!fs::exists(folder.path() / ".quova") || fs::is_empty(folder.path() / ".quova"))
      << "pictures are written whole, not through the safe replace";
}

TEST_F(SheetPaperToolsWindow, TheImagesDialogOpensOnWhatWasRememberedAndOnlyItsPlanChoicesAskForNames) {
  stored["sheetImagesOptions"] = Json::parse(R"({"format":"jpeg","dpi":250,"markups":false,"scope":"this"})");
  auto doc = open(2);
  WindowCommands commands(*doc);
  CommandContext context{nullptr, &commands, std::nullopt};
  PageToolsMenu::exportImages.perform(context);
  ImagesSheet* sheet = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (sheet = dynamic_cast<ImagesSheet*>(PageToolSheet::current())) != nullptr; }, 20));
  EXPECT_EQ(sheet->scope().selectedTitle(), "All sheets (2)") << "without a selection the dialog starts on all sheets";
  EXPECT_EQ(sheet->format().selectedTitle(), "JPEG");
  EXPECT_EQ(sheet->dpi().selectedTitle(), "150 dpi") << "250 dpi is not offered";
  EXPECT_FALSE(sheet->markups().get_active());
  ASSERT_TRUE(test::runUntil([&] { return std::string(sheet->names().get_text()).starts_with("Plans 1.jpg, Plans 2.jpg. The first is"); }, 20))
      << sheet->names().get_text();
  const int asked = sheet->plansAsked();
  sheet->markups().set_active(true);
  sheet->setFolder(folder.path() / "elsewhere");
  test::pump(0.3);
  EXPECT_EQ(sheet->plansAsked(), asked) << "the markups and the folder change no name";
  ASSERT_TRUE(sheet->scope().choose(0));
  ASSERT_TRUE(test::runUntil([&] { return std::string(sheet->names().get_text()).starts_with("Plans 1.jpg. It is"); }, 20))
      << sheet->names().get_text();
  EXPECT_EQ(sheet->plansAsked(), asked + 1);
  sheet->close();
  EXPECT_TRUE(stored["sheetImagesOptions"] == Json::parse(R"({"format":"jpeg","dpi":250,"markups":false,"scope":"this"})"))
      << "Cancel remembers nothing";
}

TEST_F(SheetPaperToolsWindow, TwoBlankSheetsAfterTheThirdAreTheSheetsListsSelection) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  stored["blankPageOptions"] = Json::parse(R"({"size":"archD","orientation":"portrait"})");
  auto doc = open(5);
  doc->call(MenuActions::goToScript(2));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 20));
  auto* sheet = openFromMenu<BlankPageSheet>(input, *doc, "Sheets", "Insert Blank Page\u2026");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->size().selectedTitle(), "ARCH D");
  EXPECT_EQ(sheet->orientation().selectedTitle(), "Portrait");
  EXPECT_TRUE(sheet->orientation().is_sensitive());
  EXPECT_EQ(sheet->position().selectedTitle(), "After \u201cSheet 3\u201d");
  // The sizes: this sheet's, a line, then the engine's papers. The same size turns the orientation
  // off, with the reason.
  EXPECT_TRUE(sheet->size().items()[0].title.starts_with("Same as this sheet (")) << sheet->size().items()[0].title;
  EXPECT_TRUE(sheet->size().items()[1].separatorBefore);
  GtkWidget* sizes = test::openPopUp(input, sheet->size());
  ASSERT_NE(sizes, nullptr);
  capture(*Glib::wrap(sizes), "insert-blank-page-sizes.png");
  test::clickWidget(input, *Glib::wrap(test::menuItem(sizes, sheet->size().items()[0].title)));
  ASSERT_TRUE(test::runUntil([&] { return sheet->size().selectedIndex() == std::optional<std::size_t>(0); }, 5));
  EXPECT_FALSE(sheet->orientation().is_sensitive());
  EXPECT_EQ(std::string(sheet->orientation().get_tooltip_text()),
            "Not used while Size is \u201cSame as this sheet\u201d: the new sheet turns the way this one does.");
  pick(input, sheet->size(), "ARCH D");
  EXPECT_TRUE(sheet->orientation().is_sensitive());
  test::clickWidget(input, sheet->count());
  input.type(GDK_KEY_End);
  input.type(GDK_KEY_BackSpace);
  input.type(GDK_KEY_2);
  ASSERT_TRUE(test::runUntil([&] { return sheet->count().get_text() == "2"; }, 5));
  capture(sheet->window(), "insert-blank-page-dialog.png");
  test::clickWidget(input, sheet->insertButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 7 && doc->sidebar().selectedSheets() == std::vector<long long>{3, 4}; }, 60))
      << doc->pageCount() << " sheets, selected " << Json(doc->sidebar().selectedSheets()).dump();
  EXPECT_EQ(PageToolSheet::current(), nullptr);
  EXPECT_EQ(stored["blankPageOptions"], Json::parse(R"({"size":"archD","orientation":"portrait"})"));
  const Json frames = Json::parse(evaluate(*doc, "return window.quova.pageFrames()"));
  EXPECT_EQ(frames[3], Json::parse(R"({"w":1728,"h":2592,"rotate":0})"));
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 60));
  EXPECT_TRUE(sound(folder.path() / "Plans.pdf"));
  EXPECT_EQ(test::commandOutput("qpdf --show-npages '" + (folder.path() / "Plans.pdf").string() + "'"), std::optional<std::string>("7\n"));
}

TEST_F(SheetPaperToolsWindow, ASheetResizedToArchDKeepsItsLengthMeasurement) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  // Each sheet is drawn in two streams, one compressed: resized, they become one compressed stream.
  auto doc = open(2, "stamped");
  const auto [stampBefore, numberBefore] = stampAndNumber(folder.path() / "Plans.pdf");
  ASSERT_GT(stampBefore, 0);
  ASSERT_GT(numberBefore, 0);
  // Once the file's own scales are read, the first sheet gets one of a quarter inch to the foot.
  evaluate(*doc, R"(await window.quova.sheetScale(0);
    window.quova.setScale(0, {name: "1/4in", paperValue: 0.25, paperUnit: "in", worldValue: 1, worldUnit: "ft"});
    window.quova.applyEdits([{op: "put", markup: {id: "len", type: "measureLength", page: 0, geometry: {points: [[100, 300], [244, 300]]}}}]);
    return "";)");
  std::string before;
  ASSERT_TRUE(test::runUntil([&] {
    for (const auto& m : doc->markups())
      if (json::str(m, "id") == "len") before = json::str(m, "measureText").value_or("");
    return !before.empty();
  }, 20));
  EXPECT_EQ(before, "8'-0\"");
  EXPECT_NE(evaluate(*doc, "return await window.quova.sheetScale(0)"), "null");
  auto* sheet = openFromMenu<ResizeSheet>(input, *doc, "Document", "Resize Pages\u2026");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->scope().selectedTitle(), "This sheet (Sheet 1)");
  EXPECT_EQ(sheet->paper().selectedTitle(), "ARCH D");
  EXPECT_EQ(sheet->orientation().selectedTitle(), "As each sheet reads");
  EXPECT_EQ(sheet->content().selectedTitle(), "Scale to fit the paper");
  EXPECT_EQ(sheet->position().selectedTitle(), "Centred");
  capture(sheet->window(), "resize-pages-dialog.png");
  ASSERT_TRUE(test::clickUntil(input, sheet->resizeButton(), [] { return PageToolSheet::current() == nullptr; }, 15))
      << "Resize closes the dialog";
  Json frames;
  ASSERT_TRUE(test::runUntil([&] {
    frames = Json::parse(evaluate(*doc, "return window.quova.pageFrames()"));
    return frames.is_array() && frames.size() == 2 && frames[0] != frames[1];
  }, 60)) << frames.dump();
  const double w = frames[0]["w"].get<double>(), h = frames[0]["h"].get<double>();
  EXPECT_EQ(std::max(w, h), 2592);
  EXPECT_EQ(std::min(w, h), 1728);
  capture(doc->window(), "resized-sheet.png");
  EXPECT_EQ(stored["resizeOptions"], Json::parse(R"({"paper":"archD","orientation":"same","content":"fit","position":"centre","scope":"this"})"));
  std::string after;
  ASSERT_TRUE(test::runUntil([&] {
    for (const auto& m : doc->markups())
      if (json::str(m, "id") == "len") after = json::str(m, "measureText").value_or("");
    return !after.empty();
  }, 20));
  EXPECT_EQ(after, before) << "the scale was scaled with the drawing; engine: "
                           << evaluate(*doc, "return JSON.stringify([JSON.parse(window.quova.getModel()).markups.map((m) => [m.measureText, m.geometry]), window.quova.pageFrames()])")
                           << " scale " << evaluate(*doc, "return await window.quova.sheetScale(0)");
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 60));
  EXPECT_TRUE(sound(folder.path() / "Plans.pdf"));
  // The sheet is drawn larger on the larger paper, its stamp and its number with it.
  const auto [stampAfter, numberAfter] = stampAndNumber(folder.path() / "Plans.pdf");
  EXPECT_GT(stampAfter, stampBefore);
  EXPECT_GT(numberAfter, numberBefore);
}

}  // namespace

namespace {

// Whether rows [from, to) of the picture hold a dark pixel (the drawing's lines), looked at sparsely.
bool sheetPaperInked(GdkPixbuf* picture, int from, int to) {
  const int width = gdk_pixbuf_get_width(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  for (int y = from; y < to; y += 3)
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      if (p[0] < 96 && p[1] < 96 && p[2] < 96) return true;
    }
  return false;
}

TEST_F(SheetPaperToolsWindow, APictureLargerThanOneCanvasShouldHoldIsDrawnInBandsAndLandsWhole) {
  // A sheet of 17 × 11 in at 600 dpi is 10200 × 6600 pixels, past what the page draws on one canvas.
  auto doc = open(1);
  std::optional<std::string> error;
  Json answer;
  bool done = false;
  ImagesSheet::exportImages(*doc, {Json::parse(R"({"name":"Large.png","page":0})")}, folder.path(),
                            Json::parse(R"({"format":"png","dpi":600,"markups":true})"),
                            [&](Doc&, const Json& a, const std::optional<std::string>& e) {
                              answer = a;
                              error = e;
                              done = true;
                            });
  ASSERT_TRUE(test::runUntil([&] { return done; }, 240));
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(answer, Json::parse(R"({"cancelled":false,"images":1})"));
  GError* failure = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file((folder.path() / "Large.png").c_str(), &failure);
  ASSERT_NE(picture, nullptr) << (failure ? failure->message : "");
  EXPECT_EQ(gdk_pixbuf_get_width(picture), 10200);
  EXPECT_EQ(gdk_pixbuf_get_height(picture), 6600);
  // The first band holds the drawing; the second, the sheet's last rows, is its white margin.
  EXPECT_TRUE(sheetPaperInked(picture, 0, 6579));
  EXPECT_FALSE(sheetPaperInked(picture, 6579, 6600));
  const guchar* last = gdk_pixbuf_read_pixels(picture) + static_cast<std::ptrdiff_t>(6599) * gdk_pixbuf_get_rowstride(picture);
  EXPECT_EQ((std::vector<int>{last[0], last[1], last[2]}), (std::vector<int>{255, 255, 255}));
  g_object_unref(picture);
}

}  // namespace
