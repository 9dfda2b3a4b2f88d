// Split Document in a real document window with the engine, worked with the X server's pointer and
// keyboard: File ▸ Split Document… opens the dialog, "Every N sheets" and 2 typed plan three files,
// Split writes them beside the drawing (each sound for qpdf, their sheets adding up), and "Show in File
// Manager" asks the desktop's file manager, a stand-in owning its name on the test's session bus, to
// show the three files. A bookmark "../x" plans a name that is refused in red, with Split disabled.
#include <gdk/gdkkeysyms.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "tests/support/Capture.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/pagetools/PageToolsMenu.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/pagetools/FileManagerStandIn.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The visible window (other than `except`) that shows a label of this text, if any.
Gtk::Window* splitWindowShowing(const std::string& text, Gtk::Window* except = nullptr) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w != except && w->get_visible() && test::labelOf(GTK_WIDGET(w->gobj()), text)) return w;
  return nullptr;
}

std::string splitRun(const std::string& command) { return test::commandOutput(command).value_or("<failed>"); }

class SplitDocumentWindow : public test::ShellTest {
 protected:
  std::shared_ptr<Doc> open(int sheets) {
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' " + std::to_string(sheets) + " '" +
                                    (folder.path() / "Plans.pdf").string() + "' >/dev/null"));
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, folder.path() / "Plans.pdf");
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == sheets && doc->isReady(); }, 60));
    doc->window().present();
    return doc;
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  test::TempFolder folder{"quova-split"};
};

TEST_F(SplitDocumentWindow, EveryTwoSheetsFromTheFileMenuWritesSoundFilesAndShowsThemInTheFileManager) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  test::FileManagerStandIn manager;
  ASSERT_TRUE(test::runUntil([&] { return manager.owned; }, 10)) << "the file manager's name on the session bus";
  delegate->buildMenu();
  auto doc = open(5);
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  // A file of a planned name is there already: it is replaced, its old bytes kept in ".quova".
  const fs::path there = folder.path() / "Plans 3-4.pdf";
  fs::copy_file(folder.path() / "Plans.pdf", there);
  const auto oldSize = fs::file_size(there);
  delegate->menus().refresh();
  EXPECT_TRUE(delegate->menus().bar()->enabled("splitDocument"));
  EXPECT_TRUE(delegate->menus().bar()->enabled("insertImagePages"));

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* item = test::menuItem(fileMenu, "Split Document\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  SplitSheet* sheet = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (sheet = dynamic_cast<SplitSheet*>(PageToolSheet::current())) && sheet->window().is_active(); }, 10));
  EXPECT_EQ(std::string(sheet->base().get_text()), "Plans");
  EXPECT_EQ(sheet->mode().selectedTitle(), "Sheet-name prefix (A-, S-, M-\u2026)");
  EXPECT_FALSE(sheet->rowVisible(true));
  EXPECT_FALSE(sheet->rowVisible(false));
  EXPECT_EQ(sheet->folder(), folder.path());

  // "Every N sheets" from the pop-up's menu, then 2 typed over the 1.
  GtkWidget* modes = test::openPopUp(input, sheet->mode());
  ASSERT_NE(modes, nullptr);
  GtkWidget* every = test::menuItem(modes, "Every N sheets");
  ASSERT_NE(every, nullptr);
  test::clickWidget(input, *Glib::wrap(every));
  ASSERT_TRUE(test::runUntil([&] { return sheet->mode().selectedTitle() == "Every N sheets"; }, 5));
  EXPECT_TRUE(sheet->rowVisible(false));
  EXPECT_FALSE(sheet->rowVisible(true));
  // The keys go to the field once it has the keyboard.
  ASSERT_TRUE(test::clickUntil(input, sheet->every(), [&] {
    auto* focus = sheet->window().get_focus();
    return focus && (focus == &sheet->every() || focus->is_ancestor(sheet->every()));
  }, 5));
  input.type(GDK_KEY_End);
  input.type(GDK_KEY_BackSpace);
  input.type(GDK_KEY_2);
  ASSERT_TRUE(test::runUntil([&] { return sheet->rows().size() == 3; }, 20)) << sheet->summary().get_text();
  const auto rows = sheet->rows();
  EXPECT_EQ(rows[0].file, "Plans 1-2.pdf");
  EXPECT_EQ(rows[1].file, "Plans 3-4.pdf");
  EXPECT_EQ(rows[2].file, "Plans 5.pdf");
  EXPECT_EQ(rows[0].sheets, "1 to 2 (2)") << "sheets without names are shown by their numbers";
  EXPECT_EQ(std::string(sheet->summary().get_text()),
            "3 files from 5 sheets. 1 already exists in that folder and will be replaced (the old one kept in .quova).");
  EXPECT_TRUE(sheet->splitButton().is_sensitive());
  capture(sheet->window(), "split-document-dialog.png");

  Gtk::Window* docWindow = &doc->window();
  // The two-line summary grows the dialog: its buttons move once it is laid out again.
  test::pump(0.5);
  test::clickWidget(input, sheet->splitButton());
  Gtk::Window* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = splitWindowShowing("Show in File Manager", docWindow)) != nullptr; }, 60))
      << "dialog still up: " << (PageToolSheet::current() != nullptr) << ", files there: " << fs::exists(folder.path() / "Plans 5.pdf");
  EXPECT_NE(test::labelOf(GTK_WIDGET(alert->gobj()), "Split into 3 files"), nullptr);
  EXPECT_EQ(PageToolSheet::current(), nullptr) << "Split closed the dialog";
  capture(*alert, "split-document-done.png");
  EXPECT_EQ(stored["splitOptions"], Json::parse(R"({"mode":"every","ranges":"","every":2})"));

  long long pages = 0;
  for (const char* name : {"Plans 1-2.pdf", "Plans 3-4.pdf", "Plans 5.pdf"}) {
    const fs::path file = folder.path() / name;
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_EQ(splitRun("qpdf --check '" + file.string() + "' >/dev/null 2>&1 && echo sound"), "sound\n") << name;
    pages += std::stoll(splitRun("qpdf --show-npages '" + file.string() + "'"));
  }
  EXPECT_EQ(pages, 5);
  bool kept = false;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path() / ".quova", ec))
    if (entry.is_regular_file() && entry.path().filename().string().find("Plans 3-4") != std::string::npos &&
        entry.file_size() == oldSize)
      kept = true;
  EXPECT_TRUE(kept) << "the replaced file's old bytes are kept in .quova";

  GtkWidget* show = gtk_widget_get_parent(test::labelOf(GTK_WIDGET(alert->gobj()), "Show in File Manager"));
  // A click before the alert has the pointer's window under it is lost on a busy display.
  ASSERT_TRUE(test::runUntil([&] { return alert->is_active() && gtk_widget_get_mapped(show); }, 10));
  test::pump(0.3);
  test::clickWidget(input, *Glib::wrap(show));
  ASSERT_TRUE(test::runUntil([&] { return !manager.calls.empty(); }, 10)) << "ShowItems on the session bus";
  ASSERT_EQ(manager.calls[0].size(), 3u);
  EXPECT_TRUE(manager.calls[0][2].ends_with("/Plans%205.pdf")) << manager.calls[0][2];
}

TEST_F(SplitDocumentWindow, ABookmarkThatClimbsOutOfTheFolderIsShownInRedAndSplitIsDisabled) {
  stored["splitOptions"] = Json::parse(R"({"mode":"ranges","ranges":"1-2, 3-","every":3})");
  auto doc = open(4);
  doc->call(R"(window.quova.setOutline([{"title":"../x","page":0},{"title":"Rest","page":2}]))");
  WindowCommands commands(*doc);
  CommandContext context{nullptr, &commands, std::nullopt};
  PageToolsMenu::splitDocument.perform(context);
  SplitSheet* sheet = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (sheet = dynamic_cast<SplitSheet*>(PageToolSheet::current())) != nullptr; }, 10));
  // The remembered options come back: ranges, with the Sheets row shown.
  EXPECT_EQ(sheet->mode().selectedTitle(), "Sheet ranges");
  EXPECT_EQ(std::string(sheet->ranges().get_text()), "1-2, 3-");
  EXPECT_EQ(std::string(sheet->every().get_text()), "3");
  EXPECT_TRUE(sheet->rowVisible(true));
  ASSERT_TRUE(test::runUntil([&] { return sheet->rows().size() == 2 && sheet->rows()[1].file == "Plans 3-4.pdf"; }, 20))
      << sheet->summary().get_text();
  ASSERT_TRUE(sheet->mode().choose(2));
  ASSERT_TRUE(test::runUntil([&] { return !sheet->rows().empty() && sheet->rows()[0].file == "Plans ../x.pdf"; }, 20));
  ASSERT_TRUE(test::runUntil([&] { return sheet->rows().size() == 2; }, 20)) << sheet->summary().get_text();
  EXPECT_EQ(sheet->rows()[0].file, "Plans ../x.pdf");
  EXPECT_TRUE(sheet->rows()[0].refused);
  EXPECT_FALSE(sheet->rows()[1].refused);
  EXPECT_TRUE(sheet->summaryIsError());
  EXPECT_TRUE(sheet->summary().has_css_class("error"));
  EXPECT_FALSE(sheet->splitButton().is_sensitive());
  capture(sheet->window(), "split-document-refused.png");

  // Three edits within 0.15 s ask for one plan.
  const int before = sheet->plansAsked();
  sheet->base().set_text("A");
  sheet->base().set_text("AB");
  sheet->base().set_text("ABC");
  ASSERT_TRUE(test::runUntil([&] { return !sheet->rows().empty() && sheet->rows()[0].file == "ABC ../x.pdf"; }, 20));
  test::pump(0.3);
  EXPECT_EQ(sheet->plansAsked(), before + 1);
  sheet->close();
  EXPECT_EQ(PageToolSheet::current(), nullptr);
}

}  // namespace
