// The sheets list of the sidebar in a real document window with the engine, worked with the pointer
// and the keyboard through the X server's test extension: a sheet renamed in place, a sheet dragged
// above another, the file saved and read back by poppler.
#include <gtest/gtest.h>

#include <fstream>
#include <glib.h>
#include <poppler.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/compare/OverlaySheet.hpp"
#include "app/document/Doc.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/SheetNumberDetection.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/navigation/SheetsWindow.hpp"

namespace quova::test {
namespace {

class SidebarWindow : public SheetsWindow {
 protected:
  void SetUp() override {
    openSheets(4, "four.pdf", [&] { return sidebar().shown().size() == 4 && sidebar().cell(3); });
  }
  SidebarController& sidebar() { return doc->sidebar(); }
  // The rename field has the keyboard focus (it takes it once the click that started the rename is done).
  bool fieldFocused() { return focusedIn(sidebar().renameField()); }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& r : sidebar().rows()) out.push_back(r.label);
    return out;
  }
};

// Each page of a PDF as poppler reads it: its label and whether its text holds `mark`.
std::vector<std::pair<std::string, std::string>> pagesOf(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> out;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!pdf) return out;
  for (int i = 0; i < poppler_document_get_n_pages(pdf.get()); ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), i));
    GCharPtr label(poppler_page_get_label(page.get()));
    GCharPtr text(poppler_page_get_text(page.get()));
    std::string number;
    for (const char* n : {"A-101", "A-102", "A-103", "A-104"})
      if (text && std::string(text.get()).find(n) != std::string::npos) number = n;
    out.emplace_back(label ? label.get() : "", number);
  }
  return out;
}

TEST_F(SidebarWindow, RenamesInPlaceDragsASheetAboveTheFirstAndSavesTheNewOrder) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  EXPECT_EQ(labels(), (std::vector<std::string>{"Sheet 1", "Sheet 2", "Sheet 3", "Sheet 4"}));

  // Renaming sheet 2 opens its label for editing with all of it selected; typing replaces it and
  // Return commits.
  sidebar().beginRename(1);
  ASSERT_TRUE(sidebar().renaming());
  ASSERT_TRUE(runUntil([&] { return fieldFocused(); }, 5));
  for (guint key : {GDK_KEY_L, GDK_KEY_2}) input.tap(key, key == GDK_KEY_L ? GDK_KEY_Shift_L : 0);
  input.tap(GDK_KEY_Return);
  EXPECT_FALSE(sidebar().renaming());
  ASSERT_TRUE(runUntil([&] { return labels()[1] == "L2"; }, 20)) << "the engine's new page records";

  // Sheet 3 is chosen, then dragged above sheet 1.
  auto* third = sidebar().cell(2);
  ASSERT_NE(third, nullptr);
  input.clickCentre(*third);
  ASSERT_TRUE(runUntil([&] { return doc->pageIndex() == 2; }, 20));
  ASSERT_EQ(sidebar().selectedSheets(), std::vector<long long>{2});
  ASSERT_TRUE(runUntil([&] { return sidebar().hasThumbnail(2); }, 60));
  // The press that starts the drag must not make a double click with the click that chose the sheet.
  int doubleClickTime = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime, nullptr);
  pump(doubleClickTime / 1000.0 + 0.1);
  auto* first = sidebar().cell(0);
  ASSERT_NE(first, nullptr);
  double fx = 0, fy = 0;
  ASSERT_TRUE(first->translate_coordinates(*third, first->get_width() / 2.0, 2, fx, fy));
  input.drag(*third, third->get_width() / 2.0, third->get_height() / 2.0, fx, fy, 12);
  ASSERT_TRUE(runUntil([&] { return labels() == std::vector<std::string>{"Sheet 1", "Sheet 2", "L2", "Sheet 4"} &&
                                    std::count(types.begin(), types.end(), "pages") == 1; },
                       20));
  // The moved sheet stays chosen at its new place, and the drawing shows it there; its thumbnail
  // moved with it.
  EXPECT_EQ(sidebar().selectedSheets(), std::vector<long long>{0});
  EXPECT_TRUE(runUntil([&] { return doc->pageIndex() == 0; }, 10));
  EXPECT_TRUE(sidebar().hasThumbnail(0));

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "saved") == 1 && !doc->isDirty(); }, 30));
  EXPECT_EQ(pagesOf(drawing), (std::vector<std::pair<std::string, std::string>>{
                                  {"1", "A-103"}, {"2", "A-101"}, {"L2", "A-102"}, {"4", "A-104"}}));
}

TEST_F(SidebarWindow, EscapeEndsARenameWithoutTellingTheEngine) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available());
  sidebar().beginRename(3);
  ASSERT_TRUE(sidebar().renaming());
  ASSERT_TRUE(runUntil([&] { return fieldFocused(); }, 5));
  sidebar().renameField()->set_text("Nothing");
  input.tap(GDK_KEY_Escape);
  EXPECT_FALSE(sidebar().renaming());
  EXPECT_EQ(sidebar().cellText(3)->first, "Sheet 4");
  // The keyboard focus is back on the list.
  auto* focus = doc->window().get_focus();
  EXPECT_TRUE(focus && (focus == &sidebar().list() || focus->is_ancestor(sidebar().list())));
  pump(0.3);
  EXPECT_EQ(std::count(types.begin(), types.end(), "sheetLabels"), 0);
}

TEST_F(SidebarWindow, TabAndShiftTabEndARenameKeepingTheTypedLabel) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available());
  struct Case {
    const char* name;
    guint modifier;
    const char* label;
    bool listFocused;  // Tab gives the list the keyboard focus back; Shift+Tab leaves it where it moves
  };
  for (const auto& c : {Case{"Tab", 0, "T1", true}, Case{"Shift+Tab", GDK_KEY_Shift_L, "T2", false}}) {
    sidebar().beginRename(3);
    ASSERT_TRUE(sidebar().renaming()) << c.name;
    ASSERT_TRUE(runUntil([&] { return fieldFocused(); }, 5)) << c.name;
    sidebar().renameField()->set_text(c.label);
    input.tap(GDK_KEY_Tab, c.modifier);
    EXPECT_FALSE(sidebar().renaming()) << c.name;
    EXPECT_TRUE(runUntil([&] { return labels()[3] == c.label; }, 20)) << c.name << ": the engine's new page records";
    if (c.listFocused) {
      auto* focus = doc->window().get_focus();
      EXPECT_TRUE(focus && (focus == &sidebar().list() || focus->is_ancestor(sidebar().list()))) << c.name;
    }
  }
}

TEST_F(SidebarWindow, TheContextMenuOffersWhatWorksOnTheSelectedSheets) {
  // Two sheets selected (the first is, as the current sheet): the overlay item shows, and the commands
  // name both.
  sidebar().pendingSelection = std::vector<long long>{0, 1};
  sidebar().setRows(sidebar().rows());
  ASSERT_EQ(sidebar().selectedSheets(), (std::vector<long long>{0, 1}));
  sidebar().openMenu(1, 20, 20);
  ASSERT_TRUE(runUntil([&] { return sidebar().contextMenu().get_visible(); }, 5));

  std::map<std::string, Gtk::Widget*> items;
  for (auto [button, title] : sidebar().menuItems()) items[title] = button;
  struct Case {
    const char* title;
    const char* tip;  // a disabled item says why; an enabled one has no tooltip
  };
  const Case cases[] = {
      {"Rename Sheet\u2026", nullptr},
      {"Overlay These Sheets", nullptr},
      {"Rotate Right", nullptr},
      {"Move Down", nullptr},
      {"Move To\u2026", nullptr},
      {"Insert Pages After\u2026", nullptr},
      {"Extract 2 Sheets\u2026", nullptr},
      {"Delete 2 Sheets\u2026", nullptr},
      {"Detect Sheet Numbers\u2026", nullptr},
  };
  for (const auto& c : cases) {
    auto it = items.find(c.title);
    ASSERT_NE(it, items.end()) << c.title;
    EXPECT_EQ(it->second->get_sensitive(), c.tip == nullptr) << c.title;
    EXPECT_EQ(std::string(it->second->get_tooltip_text()), c.tip ? c.tip : "") << c.title;
  }

  // The items act on the selected sheets: the overlay opens on both, in blue and red.
  items["Overlay These Sheets"]->activate();
  ASSERT_TRUE(runUntil([&] { return OverlaySheet::current() != nullptr; }, 5));
  const auto& sources = OverlaySheet::current()->sources();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0], (OverlayPages::OverlaySource{std::nullopt, 0, "#1F4FD8"}));
  EXPECT_EQ(sources[1], (OverlayPages::OverlaySource{std::nullopt, 1, "#D8231F"}));
  OverlaySheet::current()->close();
  ASSERT_TRUE(runUntil([&] { return OverlaySheet::current() == nullptr; }, 5));
  EXPECT_EQ(std::count(types.begin(), types.end(), "pages"), 0);
  items["Rotate Right"]->activate();
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "pages") == 1; }, 20));
  auto rotations = evaluate(*doc, "JSON.stringify(JSON.parse(window.quova.getModel()).pages.map((p) => p.rotate || 0))");
  EXPECT_EQ(rotations, std::optional<Json>(Json::parse("[90, 90, 0, 0]")));
}

TEST_F(SidebarWindow, APictureDroppedOnTheListBecomesASheetWhereItWasDroppedAndOtherFilesAreRefused) {
  auto picture = dir / "photo.png";
  {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::Colorspace::RGB, false, 8, 4, 4);
    pixbuf->fill(0x3366ccff);
    pixbuf->save(picture.string(), "png");
  }
  // A file that only carries a picture's name is no picture.
  auto fake = dir / "fake.png";
  std::ofstream(fake) << "not a picture";
  EXPECT_FALSE(sidebar().dropPictures({fake}, 1));
  pump(0.2);
  EXPECT_EQ(labels().size(), 4u);
  // Dropped below the first row: after the first sheet.
  EXPECT_TRUE(sidebar().dropPictures({picture}, 1));
  ASSERT_TRUE(runUntil([&] { return labels().size() == 5u; }, 30));
  EXPECT_EQ(labels()[1], "photo.png");
  EXPECT_TRUE(dialogs().empty());
}

TEST_F(SidebarWindow, DetectSheetNumbersAsksThenTellsWhatItFound) {
  auto detect = [&] {
    for (const auto& entry : sidebar().prepareMenu(-1))
      if (entry.action == SheetList::MenuEntry::Action::detect) sidebar().runMenuEntry(entry);
    return oneDialog();
  };
  // The report that follows the question: told apart from it by its title, since the report may take the
  // address the question had once it was freed.
  auto reportShown = [] {
    auto shown = dialogs();
    return shown.size() == 1 && title(shown.front()) != SheetNumberDetection::questionTitle;
  };
  auto shownTitles = [] {
    std::string out = "dialogs shown:";
    for (auto* d : dialogs()) out += " \"" + title(d) + "\"";
    return out;
  };
  // Cancelled, nothing is read.
  auto* question = detect();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(title(question), "Detect sheet numbers?");
  EXPECT_EQ(detail(question),
            "Every sheet whose title block shows a sheet number (like A-101 or A1.01) is renamed to it, replacing "
            "names from the file and names edited by hand. Sheets without one keep their names. Save to write the "
            "names into the PDF.");
  question->response(1);
  pump(0.3);
  EXPECT_TRUE(dialogs().empty());

  // These sheets carry their numbers in the middle, not in a title block.
  question = detect();
  ASSERT_NE(question, nullptr);
  question->response(0);
  ASSERT_TRUE(runUntil(reportShown, 90)) << shownTitles();
  auto* report = oneDialog();
  EXPECT_EQ(title(report), "No sheet numbers found");
  EXPECT_EQ(detail(report), "None of the 4 sheets has a sheet number in the bottom-right title block area. Rename "
                            "sheets by double-clicking them in the Sheets list.");
  closeDialogs();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Sheet 1", "Sheet 2", "Sheet 3", "Sheet 4"}));

  // The sample's title block gives its sheet its number.
  auto sample = dir / "sample.pdf";
  std::filesystem::copy_file(std::filesystem::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf",
                             sample);
  doc->open(sample);
  ASSERT_TRUE(runUntil([&] { return doc->url() == sample && sidebar().rows().size() == 1 && sidebar().cell(0); }, 60))
      << (doc->url() ? doc->url()->string() : "no file") << " " << sidebar().rows().size() << " " << (sidebar().cell(0) != nullptr);
  sidebar().beginRename(0);
  ASSERT_TRUE(sidebar().renaming());
  sidebar().renameField()->set_text("Plan");
  sidebar().endRename(true, false);
  ASSERT_TRUE(runUntil([&] { return labels() == std::vector<std::string>{"Plan"}; }, 20));
  question = detect();
  ASSERT_NE(question, nullptr);
  question->response(0);
  ASSERT_TRUE(runUntil(reportShown, 90)) << shownTitles();
  report = oneDialog();
  EXPECT_EQ(title(report), "Renamed 1 sheet");
  EXPECT_EQ(detail(report), "Found a sheet number on 1 of 1 sheets.");
  closeDialogs();
  EXPECT_TRUE(runUntil([&] { return labels() == std::vector<std::string>{"A-101"}; }, 20));
}


class ClosedSidebarWindow : public SheetsWindow {
 protected:
  SidebarController& sidebar() { return doc->sidebar(); }
};

TEST_F(ClosedSidebarWindow, AClosedSidebarMakesNoCellsAndOpensOnTheCurrentSheet) {
  constexpr int kSheets = 40;
  openSheets(kSheets, "forty.pdf", [&] { return sidebar().shown().size() == kSheets; }, false);
  pump(0.3);
  for (int row = 0; row < kSheets; ++row) EXPECT_FALSE(sidebar().cell(row)) << "a cell for row " << row;

  // The last sheet becomes the current one while the sidebar is closed.
  doc->call("window.quova.goTo(" + std::to_string(kSheets - 1) + ")");
  ASSERT_TRUE(runUntil([&] { return sidebar().current() == kSheets - 1; }, 20));
  EXPECT_EQ(sidebar().selectedSheets(), std::vector<long long>{kSheets - 1});

  doc->layout().togglePanel(layout::Pane::sidebar);
  ASSERT_TRUE(runUntil([&] { return sidebar().cell(0) || sidebar().cell(kSheets - 1); })) << "no cells once shown";
  EXPECT_EQ(sidebar().selectedSheets(), std::vector<long long>{kSheets - 1});
  // The list opens on that sheet: the last of a list taller than the window, scrolled into view.
  Gtk::ScrolledWindow* scroll = nullptr;
  const bool inView = runUntil([&] {
    Gtk::Widget* last = sidebar().cell(kSheets - 1);
    Gtk::Widget* up = last;
    while (up && !dynamic_cast<Gtk::ScrolledWindow*>(up)) up = up->get_parent();
    scroll = dynamic_cast<Gtk::ScrolledWindow*>(up);
    double x = 0, y = 0;
    return scroll && last->get_mapped() && last->translate_coordinates(*scroll, 0, 0, x, y) && y >= 0 &&
           y + last->get_height() <= scroll->get_height() + 1 && scroll->get_vadjustment()->get_value() > 0;
  });
  EXPECT_TRUE(inView) << (scroll ? "scrolled to " + std::to_string(scroll->get_vadjustment()->get_value()) +
                                       " of " + std::to_string(scroll->get_vadjustment()->get_upper())
                                 : std::string("the last sheet has no cell"));
}

}  // namespace
}  // namespace quova::test
