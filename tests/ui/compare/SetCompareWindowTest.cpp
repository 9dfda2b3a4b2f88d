// Comparing an open set with another issue in a folder, in a real document window with its engine and
// the X server's pointer: File ▸ Set ▸ Compare Set with Folder… asks for the folder, then asks which
// issue this set is and how sensitive the compare is, starting from Compare Documents' remembered
// options, which it leaves as they were; Compare clouds the changes in the set's files and reports them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/sets/SetCompareActions.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

GtkFileChooser* setCompareShownChooser() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

class SetCompareWindow : public test::ShellTest {
 protected:
  void TearDown() override {
    if (auto* q = SetCompareActions::optionsQuestion()) q->response(1);
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
  // One two-sheet drawing of issue 1 or 2 (issue 2 has three changes on its first sheet).
  void issue(const fs::path& file, int which) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(test::commandOutput(
        "cd '" QUOVA_SOURCE_DIR "/engine' && node --input-type=module -e \"import { writeFileSync } from 'fs'; "
        "import * as lib from 'pdf-lib'; const { compareIssue } = await import('" QUOVA_SOURCE_DIR
        "/tests/support/make-compare-pair.mjs'); writeFileSync(process.argv[1], await compareIssue(lib.PDFDocument ? lib : lib.default, " +
        std::to_string(which) + "));\" '" + file.string() + "'"))
        << file;
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  test::TempFolder folder{"quova-setcompare"};
};

}  // namespace

TEST_F(SetCompareWindow, CompareSetWithFolderAsksTheFolderAndTheOptionsThenCloudsTheChangedFiles) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const fs::path set = folder.path() / "Issue 2";
  const fs::path other = folder.path() / "Issue 1";
  issue(set / "A-101.pdf", 2);
  issue(set / "A-201.pdf", 2);
  issue(set / "S-101.pdf", 1);
  issue(other / "A-101_R1.pdf", 1);
  issue(other / "Arch" / "A-201.pdf", 1);
  const Json remembered = Json::parse(R"({"newer":"later","sensitivity":"high","minSide":6})");
  stored["compareOptions"] = remembered;

  delegate->buildMenu();
  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "A-101.pdf" && doc->isReady(); }, 60));
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  ASSERT_TRUE(delegate->menus().bar()->enabled("setCompare"));

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* setMenu = test::openSubmenu(input, fileMenu, "Set");
  ASSERT_NE(setMenu, nullptr);
  GtkWidget* item = test::menuItem(setMenu, "Compare Set with Folder\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));

  GtkFileChooser* chooser = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (chooser = setCompareShownChooser()) != nullptr; }, 10)) << "the folder panel";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // Chosen once the panel holds it: a choice made while it still lists its folder is lost, and the panel
  // then answers the folder it shows.
  ASSERT_TRUE(test::chooseInDialog(chooser, other));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

  Gtk::MessageDialog* question = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (question = SetCompareActions::optionsQuestion()) && question->get_visible(); }, 10));
  EXPECT_EQ(test::title(question), "Compare Set with \u201cIssue 1\u201d");
  EXPECT_EQ(test::detail(question),
            "Each file is compared with its counterpart, sheet by sheet (paired by sheet number), and the changes are "
            "clouded on layer Compare in this set's files, which are saved.");
  PopUpChoice* newer = SetCompareActions::newerChoice();
  PopUpChoice* sensitivity = SetCompareActions::sensitivityChoice();
  ASSERT_TRUE(newer && sensitivity);
  EXPECT_EQ(newer->selectedTitle(), "This set is the newer issue") << "a remembered issue not in the table: the first row";
  EXPECT_EQ(sensitivity->selectedTitle(), "Sensitivity: High") << "Compare Documents' remembered sensitivity";
  capture(*question, "set-compare-options.png");
  ASSERT_TRUE(sensitivity->choose(1));
  question->response(0);

  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Set compared") return true;
    return false;
  }, 120)) << "no report";
  for (auto* d : test::dialogs()) {
    if (test::title(d) == "Set compared") {
      EXPECT_TRUE(test::detail(d).starts_with(
          "2 files compared with \u201cIssue 1\u201d (4 sheets): 6 changes clouded on layer Compare in 2 files: A-101.pdf (3), "
          "A-201.pdf (3). 1 file had no counterpart. Changed files were saved."))
          << test::detail(d);
    }
  }
  EXPECT_EQ(stored["compareOptions"], remembered) << "the choices are not remembered";
  ASSERT_TRUE(test::runUntil([&] {
    std::size_t clouds = 0;
    for (const Json& m : doc->markups()) clouds += json::str(m, "layer") == "Compare" && json::str(m, "type") == "cloud";
    return clouds == 3;
  }, 30)) << "the window reads its clouded file back";
}
