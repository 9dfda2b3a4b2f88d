// Rename Files from Sheets in a real document window with its engine, worked with the X server's pointer
// and keyboard: File ▸ Set ▸ Rename Files from Sheets… shows the plan of the set's files; a typed pattern
// that gives every file one name shows every row in red with Rename disabled; the emptied field plans
// with the default pattern, where two files would share a name (red) and the shown one renames; Rename
// renames it, the window shows it under its new name and Undo Rename becomes possible. Another window
// that shows a renamed drawing keeps it open under its new name.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/Sheet.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/sets/RenameFilesSheet.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/shell/Tabs.hpp"
#include "core/sets/SetMenu.hpp"
#include "core/document/Autosave.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Drives Rename Files from Sheets through the real sheet, menus and windows, on sets generated in
// a temporary folder. The set's files are read first, a plan is made from them and a name pattern,
// and carrying out the plan renames files on disk and moves along the windows, set order and
// autosave copies tied to them. The steps finish at their own pace, so the tests wait for a
// visible sign of each before going on. Two tests use X server input; the third calls the set's
// rename directly.
class RenameFilesWindow : public test::ShellTest {
 protected:
  // A failed assertion leaves a test early, perhaps with the sheet or a dialog still up. Both are
  // closed here before the base fixture takes down what it set up.
  void TearDown() override {
    if (auto sheet = RenameFilesSheet::shown()) sheet->cancelAction();
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
  // Does nothing unless QUOVA_CAPTURE_DIR is set, so an ordinary run neither waits the half second
  // nor writes pictures.
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  // The texts of a row's three cells and whether they are red.
  static std::string renameRowShown(RenameFilesSheet& sheet, std::size_t row) {
    std::string out;
    for (auto column : {RenameFilesSheet::Column::from, RenameFilesSheet::Column::to, RenameFilesSheet::Column::status}) {
      Gtk::Label* cell = sheet.cell(row, column);
      // A missing cell gives a text that matches no expected row, so the comparison fails with a
      // readable message instead of following a null pointer.
      if (!cell) return "<not shown>";
      out += std::string(cell->get_text()) + (cell->has_css_class("error") ? " (red)" : "") + " | ";
    }
    return out;
  }
  test::TempFolder folder{"quova-rename"};
};

}  // namespace

TEST_F(RenameFilesWindow, ATypedPatternPlansLiveAndRenameRenamesTheShownFileUnderItsNewName) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const fs::path set = folder.path() / "Tower";
  // a and c both carry A-101 on their first sheet; b, shown first by the set's order, carries A-102;
  // e carries A-104; sub/d has no sheet number.
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-labelled-set.mjs' '" + set.string() +
                                  "' a.pdf=A-101 b.pdf=A-102 c.pdf=A-101 e.pdf=A-104 sub/d.pdf"));
  // Only three files are named here; e.pdf and sub/d.pdf come after them, which makes them rows 3
  // and 4 below. With b.pdf first, the file the window opens is one that the default pattern can
  // rename.
  SetOps::updateSetJSON(set, Json{{"order", {"b.pdf", "a.pdf", "c.pdf"}}});
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "b.pdf" && doc->pageCount() == 2 && doc->isReady(); }, 60));
  // e.pdf has a fallback autosave copy.
  g_setenv("QUOVA_AUTOSAVE_DIR", (folder.path() / "autosave").c_str(), TRUE);
  fs::create_directories(Autosave::fallback(set / "e.pdf").parent_path());
  test::writeFile(Autosave::fallback(set / "e.pdf"), "autosaved e");
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  EXPECT_TRUE(delegate->menus().bar()->enabled("setRenameFiles"));
  EXPECT_FALSE(delegate->menus().bar()->enabled("setUndoRename")) << "nothing renamed yet";

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* setMenu = test::openSubmenu(input, fileMenu, "Set");
  ASSERT_NE(setMenu, nullptr);
  // Nothing to undo yet: the item says so.
  GtkWidget* undo = test::menuItem(setMenu, "Undo Rename");
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(gtk_widget_get_sensitive(undo));
  ASSERT_NE(gtk_widget_get_tooltip_text(undo), nullptr);
  EXPECT_STREQ(gtk_widget_get_tooltip_text(undo), "No rename to undo in this set");
  GtkWidget* item = test::menuItem(setMenu, "Rename Files from Sheets\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  std::shared_ptr<RenameFilesSheet> sheet;
  // The assignment inside the condition keeps the sheet that was found. Waiting until its window
  // is active matters because typed keys go to the active window.
  ASSERT_TRUE(test::runUntil([&] { return (sheet = RenameFilesSheet::shown()) && sheet->window().is_active(); }, 60))
      << "the sheet opens once the set's files are read";
  EXPECT_EQ(sheet->window().get_transient_for(), &doc->window());
  EXPECT_EQ(std::string(sheet->patternField().get_text()), "{number} - {title}");

  // "plan" typed over the pattern: every file would be plan.pdf.
  // Keys typed while the window manager still places the sheet are lost: typed again then.
  bool typed = false;
  // Each attempt starts from an empty field, whatever the last one left there: the default pattern
  // has 18 characters, so End and 20 backspaces clear it with two to spare.
  for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
    test::clickWidget(input, sheet->patternField());
    input.type(GDK_KEY_End);
    for (int i = 0; i < 20; ++i) input.type(GDK_KEY_BackSpace);
    for (auto key : {GDK_KEY_p, GDK_KEY_l, GDK_KEY_a, GDK_KEY_n}) input.type(key);
    typed = test::runUntil([&] { return sheet->patternText() == "plan"; }, 5);
  }
  ASSERT_TRUE(typed) << sheet->patternText();
  // Row 4 is the last of the five files, so its status cell shows that the list is filled before
  // the rows are read.
  ASSERT_TRUE(test::runUntil([&] { return sheet->cell(4, RenameFilesSheet::Column::status) != nullptr; }, 10));
  // Only the ends are compared, as the first cell differs from row to row. Row 4 is left out:
  // sub/d.pdf has no sheet number, so it gets no new name even from a pattern that does not use
  // the number.
  for (std::size_t row = 0; row < 4; ++row)
    EXPECT_TRUE(renameRowShown(*sheet, row).ends_with("plan.pdf (red) | Two files would get this name (red) | "))
        << renameRowShown(*sheet, row);
  EXPECT_FALSE(sheet->applyButton().get_sensitive()) << "nothing would be renamed";
  EXPECT_EQ(std::string(sheet->summary().get_text()),
            "0 files of 5 to rename. 4 files in red would collide and stay as they are. 1 file without a sheet "
            "number stays as it is.");

  // The emptied field plans with the default pattern.
  for (int i = 0; i < 4; ++i) input.type(GDK_KEY_BackSpace);
  // Four backspaces take away exactly the four letters of "plan". The field itself stays empty
  // while patternText() gives the default pattern.
  ASSERT_TRUE(test::runUntil([&] { return sheet->patternField().get_text().empty(); }, 10));
  EXPECT_EQ(sheet->patternText(), "{number} - {title}");
  // The button was disabled under the "plan" pattern, so its becoming enabled is the sign that the
  // new plan has arrived. Rows read earlier could still show plan.pdf.
  ASSERT_TRUE(test::runUntil([&] { return sheet->applyButton().get_sensitive(); }, 10));
  // These sheets give no title, and the separator goes with it: "{number} - {title}" with A-102
  // becomes A-102.pdf, not "A-102 - .pdf".
  EXPECT_EQ(renameRowShown(*sheet, 0), "b.pdf | A-102.pdf | Rename | ");
  EXPECT_EQ(renameRowShown(*sheet, 1), "a.pdf (red) | A-101.pdf (red) | Two files would get this name (red) | ");
  EXPECT_EQ(renameRowShown(*sheet, 2), "c.pdf (red) | A-101.pdf (red) | Two files would get this name (red) | ");
  EXPECT_EQ(renameRowShown(*sheet, 3), "e.pdf | A-104.pdf | Rename | ");
  EXPECT_EQ(renameRowShown(*sheet, 4), "sub/d.pdf | \u2014 | No sheet number, stays | ")
      << "a file in a subfolder is shown by its path in the set";
  EXPECT_TRUE(sheet->cell(4, RenameFilesSheet::Column::status)->has_css_class(AppCss::colourClass(Theme::Token::textMuted)));
  // The three counts add up to the whole set: b and e are renamed, a and c collide, and sub/d has
  // no number.
  EXPECT_EQ(std::string(sheet->summary().get_text()),
            "2 files of 5 to rename. 2 files in red would collide and stay as they are. 1 file without a sheet number "
            "stays as it is.");
  EXPECT_EQ(std::string(sheet->applyButton().get_tooltip_text()), "Rename the files in black; the ones in red stay as they are");
  capture(sheet->window(), "rename-files-sheet.png");

  test::clickWidget(input, sheet->applyButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "A-102.pdf"; }, 30))
      << "the window shows its file under the new name";
  EXPECT_EQ(RenameFilesSheet::shown(), nullptr) << "Rename closed the sheet";
  EXPECT_TRUE(fs::exists(set / "A-102.pdf"));
  EXPECT_FALSE(fs::exists(set / "b.pdf"));
  EXPECT_TRUE(fs::exists(set / "a.pdf") && fs::exists(set / "c.pdf")) << "the red rows stay as they are";
  EXPECT_NE(doc->title().find("A-102.pdf"), std::string::npos) << doc->title();
  // The set's order was stored with b.pdf in front, so the new name has to take over that place
  // rather than be sorted in as a new file.
  EXPECT_EQ(doc->set().files().front(), set / "A-102.pdf") << "the set lists the new name in its order";
  // No window shows e.pdf, so its autosave copy has to follow through the rename itself and not
  // through an open document.
  EXPECT_EQ(test::readFile(Autosave::fallback(set / "A-104.pdf")), "autosaved e") << "the fallback copy followed";
  EXPECT_FALSE(fs::exists(Autosave::fallback(set / "e.pdf")));
  Gtk::MessageDialog* report = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (report = test::oneDialog()) != nullptr; }, 10));
  EXPECT_EQ(test::title(report), "Files renamed");
  EXPECT_EQ(test::detail(report), "2 files renamed from their sheets. File \u25b8 Set \u25b8 Undo Rename puts the names back.");
  capture(*report, "rename-files-report.png");
  test::closeDialogs();
  delegate->menus().refresh();
  EXPECT_TRUE(delegate->menus().bar()->enabled("setUndoRename"));
  EXPECT_EQ(delegate->menus().bar()->tip("Undo Rename"), std::nullopt);
  // The enabled item shows no tip any more.
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  // The menu is opened afresh and its items looked up again; the widgets found before the rename
  // belong to the earlier opening.
  fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  setMenu = test::openSubmenu(input, fileMenu, "Set");
  ASSERT_NE(setMenu, nullptr);
  undo = test::menuItem(setMenu, "Undo Rename");
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(gtk_widget_get_sensitive(undo));
  // GTK gives null for a widget without a tooltip, and a null pointer must not go into
  // std::string. Null and empty text both count as no tip.
  const char* tip = gtk_widget_get_tooltip_text(undo);
  EXPECT_EQ(std::string(tip ? tip : ""), "") << "no tip on the enabled item";
  input.type(GDK_KEY_Escape);
}

// Both keys work on the same set, and their order matters: Escape has to leave a.pdf in place, or
// the Return pass would have nothing to rename.
TEST_F(RenameFilesWindow, EscapeCancelsTheSheetAndReturnRenames) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const fs::path set = folder.path() / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-labelled-set.mjs' '" + set.string() +
                                  "' a.pdf=A-101"));
  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->isReady() && doc->pageCount() == 2; }, 60));
  WindowCommands commands(*doc);
  std::shared_ptr<RenameFilesSheet> sheet;
  struct Case {
    unsigned long key;
    bool renamed;
  };
  for (const auto& c : std::vector<Case>{{GDK_KEY_Escape, false}, {GDK_KEY_Return, true}}) {
    CommandContext context{nullptr, &commands, std::nullopt};
    // The command is performed directly instead of through the menu, as only the keys on the sheet
    // are tested here.
    SetMenu::renameFiles.perform(context);
    ASSERT_TRUE(test::runUntil([&] { return (sheet = RenameFilesSheet::shown()) && sheet->window().is_active(); }, 60));
    ASSERT_TRUE(test::runUntil([&] { return sheet->applyButton().get_sensitive(); }, 10));
    // A key pressed while the window manager still places the sheet is lost: pressed again then.
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
      input.type(c.key);
      ended = test::runUntil([&] { return RenameFilesSheet::shown() == nullptr; }, 4);
    }
    ASSERT_TRUE(ended) << c.key;
    // Lets go of the closed sheet, so that this reference does not keep it alive into the next
    // pass.
    sheet.reset();
    // The sheet closing does not tell that the files are done. The pause lets Return's rename
    // reach the disk, and gives a rename wrongly started by Escape time to show.
    test::pump(0.5);
    EXPECT_EQ(fs::exists(set / "A-101.pdf"), c.renamed) << c.key;
    // Together with the line before, this asks for exactly one of the two names on disk: a.pdf
    // after Escape, A-101.pdf after Return.
    EXPECT_NE(fs::exists(set / "a.pdf"), c.renamed) << c.key;
  }
}

TEST_F(RenameFilesWindow, AnotherWindowShowingARenamedDrawingKeepsItOpenUnderItsNewName) {
  const bool tabs = Tabs::openInTabs();
  // With tabs off the two documents get windows of their own, which is checked below. The user
  // setting is put back at the end.
  Tabs::setOpenInTabs(false, {});
  const fs::path set = folder.path() / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-labelled-set.mjs' '" + set.string() +
                                  "' a.pdf=A-101 e.pdf=A-104"));
  auto doc = delegate->newDoc();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == set / "a.pdf" && doc->isReady() && doc->pageCount() == 2; }, 60));
  auto other = delegate->newDoc();
  delegate->openIn(*other, set / "e.pdf");
  ASSERT_TRUE(test::runUntil([&] { return other->url() == set / "e.pdf" && other->isReady() && other->pageCount() == 2; }, 60));
  ASSERT_NE(&other->window(), &doc->window());

  // The callbacks write to this local by reference, so the test has to wait for the outcome before
  // it goes on.
  std::optional<RenameOutcome> done;
  // The plan takes the sheet numbers from the loaded models, so it is made inside the callback and
  // not right after the call.
  doc->set().jobs().loadModels(nullptr, [&](SetListData) {
    auto rows = RenameFiles::plan(RenameFiles::sources(doc->set().files(), doc->set().jobs().models()), "{number}");
    doc->set().rename(false, std::move(rows), "{number}", [&](const RenameOutcome& outcome) { done = outcome; });
  });
  ASSERT_TRUE(test::runUntil([&] { return done.has_value(); }, 60));
  EXPECT_EQ(done->files.size(), 2u);
  // Both addresses are checked without another wait: the windows must already have moved to the
  // new names when the outcome is reported.
  EXPECT_EQ(doc->url(), set / "A-101.pdf");
  EXPECT_EQ(other->url(), set / "A-104.pdf") << "the other window keeps the drawing open under its new name";
  EXPECT_NE(other->title().find("A-104.pdf"), std::string::npos) << other->title();
  EXPECT_EQ(doc->set().files(), (std::vector<fs::path>{set / "A-101.pdf", set / "A-104.pdf"}));
  // This window was given a single file and no set, so it cannot have learned the new name from a
  // set of its own.
  EXPECT_FALSE(other->set().folder()) << "the other window shows no set";
  // Its document address serves the file under the new name: a save goes there.
  ASSERT_TRUE(other->docID());
  EXPECT_EQ(other->schemes().document(*other->docID()), set / "A-104.pdf");
  test::closeDialogs();
  Tabs::setOpenInTabs(tabs, {});
}
