// Overlay Pages in a real document window with the engine: two sheets chosen with a click and a
// Ctrl+click in the sheets list, "Overlay These Sheets" chosen in the list's context menu, the preview
// drawn, and Overlay inserting the overlay as a new sheet; then the overlay saved through the save
// panel as a PDF that qpdf checks and that shows blue and red ink; and the preview's wait.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "app/compare/CompareProgress.hpp"
#include "app/compare/OverlayRun.hpp"
#include "app/compare/OverlaySheet.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/compare/OverlayPages.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/navigation/SheetsWindow.hpp"

namespace quova::test {
namespace {

// Fixture for the overlay tests: four sheets open in a real window, with helpers that click in the
// sheets list and wait for a preview. Sheet numbers here are zero-based, so 1 and 3 mean the
// second and fourth sheets.
class OverlayWindow : public SheetsWindow {
 protected:
  void SetUp() override {
    // The last row's cell has to exist as well as the four sheets, because chooseTwo clicks on
    // cells and a list may know its rows before it has built widgets for them.
    openSheets(4, "overlay.pdf", [&] { return doc->sidebar().shown().size() == 4 && doc->sidebar().cell(3); });
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its overlay sheet up. It is closed here, and
    // the loop turned, while the document behind it still exists.
    if (auto* sheet = OverlaySheet::current()) sheet->close();
    pump(0.1);
    SheetsWindow::TearDown();
  }
  // A click on the first sheet, then a Ctrl+click on the second, each clear of a double click.
  void chooseTwo(long long first, long long second) {
    auto& input = uitest::XInput::get();
    auto& sidebar = doc->sidebar();
    int doubleClickTime = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime, nullptr);
    // The setting is in milliseconds and pump takes seconds: the fallback of 400 gives a wait of
    // 0.5 s. Without it, this click could pair with an earlier one and count as a double click.
    pump(doubleClickTime / 1000.0 + 0.1);
    input.clickCentre(*sidebar.cell(first));
    ASSERT_TRUE(runUntil([&] { return sidebar.selectedSheets() == std::vector<long long>{first}; }, 20));
    pump(doubleClickTime / 1000.0 + 0.1);
    input.clickCentre(*sidebar.cell(second), GDK_KEY_Control_L);
    ASSERT_TRUE(runUntil([&] { return sidebar.selectedSheets() == std::vector<long long>{first, second}; }, 10))
        << Json(sidebar.selectedSheets()).dump();
  }
  // The sheet open with its first preview drawn.
  OverlaySheet* previewed() {
    OverlaySheet* sheet = nullptr;
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. A null answer tells
    // the caller that no sheet came up, so callers check it before going on.
    EXPECT_TRUE(runUntil([&] { return (sheet = OverlaySheet::current()) != nullptr; }, 10)) << "the Overlay Pages sheet";
    if (!sheet) return nullptr;
    bool landed = false;
    sheet->onPreview = [&](bool picture) { landed = picture; };
    // The preview may have been drawn before the handler was set, in which case no call comes;
    // hasPicture covers that.
    EXPECT_TRUE(runUntil([&] { return landed || sheet->hasPicture(); }, 60)) << sheet->previewLabel().get_text();
    // The handler holds a reference to the local `landed`, so it must be taken off before this
    // function returns.
    sheet->onPreview = nullptr;
    return sheet;
  }
  static void capture(Gtk::Widget& widget, const std::string& name) {
    const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(captures);
    WidgetCapture::savePng(widget, captures / name);
  }
};

// Answers null while no file chooser is visible, so callers can poll it in runUntil. The panel is
// borrowed from the list of toplevels.
GtkFileChooser* overlayShownPanel() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// Pixels of a PNG that are blue ink and red ink.
std::pair<int, int> overlayInk(const std::filesystem::path& png) {
  auto pixbuf = Gdk::Pixbuf::create_from_file(png.string());
  int blue = 0, red = 0;
  const int n = pixbuf->get_n_channels();
  const guint8* px = pixbuf->get_pixels();
  for (int y = 0; y < pixbuf->get_height(); ++y)
    for (int x = 0; x < pixbuf->get_width(); ++x) {
      // Rows are stepped by the rowstride, since a pixbuf may pad them beyond width times
      // channels; n is 3 or 4 depending on alpha.
      const guint8* p = px + y * pixbuf->get_rowstride() + x * n;
      // The overlay's first colour #1F4FD8 is (31, 79, 216) and counts as blue; the second,
      // #D8231F, is (216, 35, 31) and counts as red. White fails both tests because each wants two
      // low channels, and so do strokes that smoothing has faded far towards white.
      if (p[2] > 150 && p[0] < 110 && p[1] < 130) ++blue;
      if (p[0] > 150 && p[2] < 110 && p[1] < 110) ++red;
    }
  return {blue, red};
}

TEST_F(OverlayWindow, TwoSheetsChosenInTheListAreOverlaidIntoANewSheetAndThenSavedAsASoundPdf) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  auto& sidebar = doc->sidebar();
  chooseTwo(1, 3);

  sidebar.openMenu(3, 20, 20);
  ASSERT_TRUE(runUntil([&] { return sidebar.contextMenu().get_visible(); }, 5));
  Gtk::Widget* item = nullptr;
  for (auto [widget, title] : sidebar.menuItems())
    if (title == "Overlay These Sheets") item = widget;
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->get_sensitive());
  // The click goes to the item's centre, which means nothing until the menu has mapped the item
  // and given it a size.
  ASSERT_TRUE(runUntil([&] { return item->get_mapped() && item->get_width() > 0; }, 5));
  input.clickCentre(*item);

  OverlaySheet* sheet = previewed();
  ASSERT_NE(sheet, nullptr);
  // Sources follow the order of the sheets, the first in blue and the second in red. The first
  // field stays empty for sheets of the open document.
  EXPECT_EQ(sheet->sources(), (std::vector<OverlayPages::OverlaySource>{{std::nullopt, 1, "#1F4FD8"}, {std::nullopt, 3, "#D8231F"}}));
  EXPECT_EQ(sheet->sheetPopup(0).selectedIndex(), std::optional<std::size_t>(1));
  EXPECT_EQ(sheet->sheetPopup(1).selectedIndex(), std::optional<std::size_t>(3));
  EXPECT_FALSE(sheet->removeButton(0).get_sensitive()) << "two sheets stay";
  EXPECT_FALSE(sheet->spinner().get_spinning());
  const std::string label = sheet->previewLabel().get_text();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(label.rfind("Overlay of ", 0), 0u) << label;
  pump(0.5);
  capture(sheet->window(), "overlay-dialog.png");

  // Overlay, with "Insert as New Sheet": one sheet more, right after the first of the two.
  ASSERT_TRUE(sheet->insertRadio().get_active());
  input.clickCentre(sheet->overlayButton());
  ASSERT_TRUE(runUntil([&] { return OverlaySheet::current() == nullptr; }, 5)) << "the sheet closes";
  // Both conditions matter: the fifth sheet must be there and the run must have let go of the
  // document before a second overlay is started below.
  ASSERT_TRUE(runUntil([&] { return doc->pageCount() == 5 && !OverlayRun::running(*doc); }, 90)) << doc->pageCount();
  ASSERT_TRUE(runUntil([&] { return doc->pages().size() == 5; }, 20));
  // The sources were 1 and 3, so the new sheet stands at index 2, carrying the label the preview
  // showed.
  EXPECT_EQ(json::str(doc->pages()[2], "label"), std::optional<std::string>(label));
  ASSERT_TRUE(runUntil([&] { return doc->pageIndex() == 2 && sidebar.shown().size() == 5; }, 20)) << "the window shows it";
  pump(1.0);
  capture(doc->window(), "overlay-inserted.png");

  // A second overlay of the same two sheets, saved as a PDF through the save panel.
  OverlaySheet::show(*doc, OverlayPages::presetSources({1, 4}, 0, 5, std::nullopt, doc->url()));
  // The sheet inserted at index 2 pushed the former index 3 to 4, hence {1, 4} and a count of five
  // in the call above.
  sheet = previewed();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(test::untilActive(sheet->window()));
  ASSERT_TRUE(runUntil([&] { return sheet->saveRadio().get_width() > 0; }, 10));
  pump(0.3);
  input.clickCentre(sheet->saveRadio());
  ASSERT_TRUE(sheet->saveRadio().get_active());
  EXPECT_FALSE(sheet->insertRadio().get_active());
  // Worked out before Overlay is clicked, while the sheet and its preview label are still up.
  const std::string proposed = OverlayPages::saveName(sheet->previewLabel().get_text());
  input.clickCentre(sheet->overlayButton());
  GtkFileChooser* panel = nullptr;
  ASSERT_TRUE(runUntil([&] { return (panel = overlayShownPanel()) != nullptr; }, 10)) << "the save panel";
  gchar* name = gtk_file_chooser_get_current_name(panel);
  EXPECT_EQ(std::string(name ? name : ""), proposed);
  // GTK hands over a newly allocated string, which the caller frees.
  g_free(name);
  const auto out = dir / "overlay-out.pdf";
  ASSERT_TRUE(test::chooseInDialog(panel, out));
  // Capturing starts before the answer is given, so the line reporting the save cannot slip past
  // it.
  testing::internal::CaptureStderr();
  gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  // The outcome is kept in a variable and asserted only after the capture has ended; an ASSERT in
  // between would leave stderr captured for the tests that follow.
  const bool written = runUntil([&] { return std::filesystem::exists(out) && OverlaySheet::current() == nullptr && !OverlayRun::running(*doc); }, 90);
  pump(0.2);
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(written);
  EXPECT_NE(errors.find("[overlay] saved " + out.string()), std::string::npos) << errors;
  EXPECT_EQ(doc->pageCount(), 5) << "the document keeps its sheets";

  // qpdf answers 0 only when it finds neither errors nor warnings.
  EXPECT_EQ(std::system(("qpdf --check '" + out.string() + "' >/dev/null 2>&1").c_str()), 0);
  const auto picture = dir / "overlay-out";
  // With -singlefile, pdftoppm adds just ".png" to the given name and no page number, so the
  // picture's path is known in advance.
  ASSERT_EQ(std::system(("pdftoppm -r 30 -png -singlefile '" + out.string() + "' '" + picture.string() + "'").c_str()), 0);
  const auto [blue, red] = overlayInk(dir / "overlay-out.png");
  EXPECT_GT(blue, 0);
  EXPECT_GT(red, 0);
}

TEST_F(OverlayWindow, RowsComeAndGoInTheirColoursAndChangesWithinTheWaitAskForOnePreviewNotShownAfterClosing) {
  ASSERT_TRUE(uitest::XInput::get().available()) << "the X server's test extension is needed";
  // View ▸ Overlay Pages… on the first sheet, one sheet chosen: the first and the next.
  WindowCommands(*doc).overlayPages();
  OverlaySheet* sheet = previewed();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->sources(), (std::vector<OverlayPages::OverlaySource>{{std::nullopt, 0, "#1F4FD8"}, {std::nullopt, 1, "#D8231F"}}));

  // Add Sheet up to four rows, in green and magenta; a row's remove button takes it out again.
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(test::untilActive(sheet->window()));
  ASSERT_TRUE(runUntil([&] { return sheet->addButton().get_width() > 0; }, 10));
  pump(0.3);
  for (int k = 0; k < 2; ++k) {
    input.clickCentre(sheet->addButton());
    // Each click is awaited before the next: three rows after the first round, four after the
    // second.
    ASSERT_TRUE(runUntil([&] { return sheet->sources().size() == static_cast<std::size_t>(3 + k); }, 5));
    pump(0.2);
  }
  EXPECT_EQ(sheet->sources()[2], (OverlayPages::OverlaySource{std::nullopt, 2, "#1E9E3A"}));
  EXPECT_EQ(sheet->sources()[3], (OverlayPages::OverlaySource{std::nullopt, 3, "#C8199B"}));
  EXPECT_FALSE(sheet->addButton().get_sensitive()) << "four at most";
  EXPECT_TRUE(sheet->removeButton(0).get_sensitive());
  // Removing row 1 takes out sheet 1 in red; the green row for sheet 2 moves up into its place,
  // and its colour must move with it.
  input.clickCentre(sheet->removeButton(1));
  ASSERT_TRUE(runUntil([&] { return sheet->sources().size() == 3 && sheet->addButton().get_sensitive(); }, 5));
  EXPECT_EQ(sheet->sources()[1].color, "#1E9E3A") << "the rows keep their colours";
  sheet->removeSource(2);
  ASSERT_TRUE(runUntil([&] { return sheet->sources().size() == 2 && !sheet->removeButton(0).get_sensitive(); }, 5));
  bool settled = false;
  sheet->onPreview = [&](bool) { settled = true; };
  ASSERT_TRUE(runUntil([&] { return settled; }, 60));
  pump(0.5);
  // The rows added and removed above ask for previews of their own. They have to be over before
  // the count is read, or a late one would be counted with the changes below.
  ASSERT_TRUE(runUntil([&] { return !sheet->spinner().get_spinning(); }, 60)) << "no preview under way";
  const int asked = sheet->previewsAsked();
  sheet->colorChanged(0, "#00AA00");
  sheet->sheetChanged(1, 2);
  sheet->colorChanged(1, "#AA00AA");
  // The main loop has not turned since the three changes, so no timer can have fired and the count
  // must still stand.
  EXPECT_EQ(sheet->previewsAsked(), asked) << "none yet";
  bool landed = false;
  sheet->onPreview = [&](bool) { landed = true; };
  ASSERT_TRUE(runUntil([&] { return landed; }, 60));
  EXPECT_EQ(sheet->previewsAsked(), asked + 1) << "three changes in a moment, one preview";
  EXPECT_EQ(sheet->spec()["sources"], Json::parse(R"([{"page":0,"color":"#00AA00"},{"page":2,"color":"#AA00AA"}])"));

  // A preview asked for just before the sheet closes (as Cancel closes it) is never shown.
  landed = false;
  // The count was asked + 1 after the changes above, so this request makes it asked + 2. The sheet
  // is closed in the same check that sees the new count, leaving the preview little time to arrive
  // first.
  sheet->schedulePreview(0);
  ASSERT_TRUE(runUntil([&] {
    if (sheet->previewsAsked() != asked + 2) return false;
    sheet->close();
    return true;
  }, 5));
  // Time for a late preview to arrive; the handler is still the one that sets `landed`, so a call
  // would show.
  pump(1.5);
  EXPECT_EQ(OverlaySheet::current(), nullptr);
  EXPECT_FALSE(landed);
}

TEST_F(OverlayWindow, ARenderStartedUnderAnotherSheetShowsItsProgressAndCancelOnTopOfIt) {
  Gtk::Label note("Another sheet of the window");
  Sheet other(&doc->window(), "Another", note);
  other.begin();
  ASSERT_TRUE(runUntil([&] { return Sheet::shownBy(doc->window()) == &other; }, 5));

  bool ended = false;
  const Json spec = OverlayPages::spec(OverlayPages::presetSources({0, 3}, 0, 4, std::nullopt, doc->url()), "auto",
                                       std::nullopt, nullptr);
  OverlayRun::run(*doc, spec, std::nullopt, [&](std::optional<Json>, std::optional<std::string>) { ended = true; });
  ASSERT_TRUE(OverlayRun::running(*doc));
  auto panel = CompareDocuments::overlayPanel(*doc);
  ASSERT_NE(panel, nullptr);
  // The wait also ends when the render does, since a quick render may be over before the panel
  // appears; the test is then skipped, not failed.
  ASSERT_TRUE(runUntil([&] { return (panel->isShown() && panel->cancelButton().get_mapped()) || ended; }, 5));
  if (ended) GTEST_SKIP() << "the render ended before its panel was due";
  EXPECT_EQ(panel->panel().get_transient_for(), &other) << "the panel stands on the sheet already shown";
  EXPECT_TRUE(panel->cancelButton().is_sensitive());
  ASSERT_TRUE(runUntil([&] { return ended; }, 60));
  EXPECT_FALSE(OverlayRun::running(*doc));
  EXPECT_TRUE(panel->isFinished());
  EXPECT_FALSE(panel->panel().get_visible());
  // No target file was given, so the overlay went into the document: four sheets became five.
  EXPECT_EQ(doc->pageCount(), 5);
  other.end(0);
}

TEST_F(OverlayWindow, SaveAsPdfRefusesTheOpenDocumentsFileUnderAnyName) {
  OverlaySheet::show(*doc, OverlayPages::presetSources({0, 3}, 0, 4, std::nullopt, doc->url()));
  OverlaySheet* sheet = previewed();
  ASSERT_NE(sheet, nullptr);
  const auto own = *doc->url();
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_symlink(own, dir / "alias.pdf");
  // Size and time are noted before the attempts, so that any write to the open file shows at the
  // end.
  const auto size = std::filesystem::file_size(own);
  const auto written = std::filesystem::last_write_time(own);
  // The same file spelt three ways: its own path, a symbolic link, and a detour through "sub" and
  // back. Comparing the paths as text would catch only the first.
  for (const auto& chosen : {own, dir / "alias.pdf", dir / "sub" / ".." / own.filename()}) {
    SCOPED_TRACE(chosen.string());
    sheet->saveTo(chosen);
    Gtk::MessageDialog* refusal = nullptr;
    ASSERT_TRUE(runUntil([&] {
      for (auto* w : Gtk::Window::list_toplevels())
        if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
            d && d->get_visible() && d->property_text().get_value().raw() == OverlayPages::openFileTitle)
          refusal = d;
      return refusal != nullptr;
    }, 10)) << "the refusal says why";
    EXPECT_EQ(refusal->property_secondary_text().get_value().raw(), OverlayPages::openFileMessage(own.filename().string()));
    refusal->response(Gtk::ResponseType::OK);
    // Lets the dismissed dialog go, so that the next round finds its own refusal and not this one.
    pump(0.3);
    EXPECT_EQ(OverlaySheet::current(), sheet) << "the sheet stays up for another name";
    EXPECT_FALSE(OverlayRun::running(*doc));
  }
  EXPECT_EQ(std::filesystem::file_size(own), size);
  EXPECT_EQ(std::filesystem::last_write_time(own), written);
  EXPECT_EQ(doc->pageCount(), 4);
}

TEST_F(OverlayWindow, ARenderThatFailsBeforeWritingLetsGoOfItsExportTarget) {
  Json spec = OverlayPages::spec(OverlayPages::presetSources({0, 3}, 0, 4, std::nullopt, doc->url()), "auto", std::nullopt, nullptr);
  // The spec is built soundly and then spoilt by hand: sheet 99 in a document of four gets as far
  // as the engine, which has to refuse it.
  spec["sources"][1]["page"] = 99;
  const auto out = dir / "never-written.pdf";
  std::optional<std::string> failed;
  bool ended = false;
  OverlayRun::run(*doc, spec, out, [&](std::optional<Json>, std::optional<std::string> error) {
    failed = error;
    ended = true;
  });
  ASSERT_TRUE(runUntil([&] { return ended; }, 60));
  ASSERT_TRUE(failed) << "the engine refuses a sheet the document does not have";
  EXPECT_FALSE(std::filesystem::exists(out));
  // The target is state kept on the document, so a failed run has to clear it as well as report
  // its error.
  EXPECT_FALSE(doc->schemes().exportTarget) << "a later export does not land in the overlay's file";
}

}  // namespace
}  // namespace quova::test
