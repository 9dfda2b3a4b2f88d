// Combine Files in a real window with the real engine, worked with the X server's pointer and keyboard:
// from a window with no document, File ▸ Combine Files… shows the dialog; three generated drawings are
// added by typing their paths in the open dialog, the third row is dragged to the top, and the files
// are combined to a typed name: the result holds every sheet in the new order with one bookmark per
// file, is sound for qpdf and opens in the window; an input chosen as the output is refused. A folder
// of drawings is reduced file by file with a line for each and the summary before the end is asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "app/doctools/CombineRun.hpp"
#include "app/doctools/CombineSheet.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::string combineRun(const std::string& command) { return test::commandOutput(command).value_or("<failed>"); }

// A folder of its own whose path types without dead keys.
struct CombineFolder {
  CombineFolder() {
    path = fs::temp_directory_path() / ("quova-combine-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~CombineFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The visible file chooser GTK shows for a native one when no portal answers.
Gtk::Window* combineChooser() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w->get_visible() && std::string(G_OBJECT_TYPE_NAME(w->gobj())) == "GtkFileChooserDialog") return w;
  return nullptr;
}

// A key pressed and let go, with `modifier` held when given.
void combineTap(unsigned long keysym, unsigned long modifier = 0) {
  const auto& x = test::XTest::get();
  if (modifier) x.key(modifier, true);
  x.key(keysym, true);
  x.key(keysym, false);
  if (modifier) x.key(modifier, false);
  x.flush();
  test::pump(0.06);
}

// Types the text with the keyboard, holding Shift where the character needs it.
void combineType(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    combineTap(gdk_unicode_to_keyval(u), std::isupper(u) || c == '_' ? GDK_KEY_Shift_L : 0);
  }
}

// Where a point of a widget is on the X screen.
std::pair<int, int> combineOnScreen(test::Input& input, Gtk::Widget& widget, double x, double y) {
  auto* native = gtk_widget_get_native(widget.gobj());
  graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), at;
  if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &in, &at)) at = in;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  return input.onScreen(gdk_x11_surface_get_xid(gtk_native_get_surface(native)), static_cast<int>(at.x + sx), static_cast<int>(at.y + sy));
}

// Presses on the middle of `from`, moves in steps to the point of `to` and lets go there.
void combineDrag(test::Input& input, Gtk::Widget& from, Gtk::Widget& to, double tx, double ty) {
  auto [x0, y0] = combineOnScreen(input, from, from.get_width() / 2.0, from.get_height() / 2.0);
  auto [x1, y1] = combineOnScreen(input, to, tx, ty);
  input.moveTo(x0, y0);
  test::pump(0.1);
  input.press(true);
  test::pump(0.1);
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    input.moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    test::pump(0.06);
  }
  // The drop lands where the last motion the toolkit handled was: the pointer rests before letting go.
  test::pump(0.4);
  input.press(false);
  test::pump(0.3);
}

class CombineFilesWindow : public test::ShellTest {
 protected:
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  // Drawings of two sheets each, titled as given, in the folder.
  void make(const fs::path& folder, const std::string& entries) {
    ASSERT_EQ(combineRun("node '" QUOVA_SOURCE_DIR "/tests/support/make-labelled-set.mjs' '" + folder.string() + "' " + entries +
                         " && echo ok"),
              "ok\n");
  }
  // Each page's text of a PDF, its lines joined with blanks.
  std::vector<std::string> pageTitles(const fs::path& pdf, int pages) {
    std::vector<std::string> titles;
    for (int p = 1; p <= pages; ++p) {
      std::string text = combineRun("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + pdf.string() + "' - | grep -o 'TITLE[A-Z]*' | head -1");
      titles.push_back(text);
    }
    return titles;
  }
};

TEST_F(CombineFilesWindow, ThreeFilesAddedByTypingReorderedByDraggingAreCombinedIntoOneThatOpens) {
  test::Input input;
  ASSERT_TRUE(input.usable());
  CombineFolder folder;
  make(folder.path, "a.pdf=A-101:TITLEALPHA b.pdf=S-201:TITLEBRAVO c.pdf=M-301:TITLECHARLIE");
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->window().is_active(); }, 60));

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* item = test::menuItem(fileMenu, "Combine Files\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  ASSERT_TRUE(test::runUntil([&] { return !CombineSheet::shown().empty(); }, 10));
  CombineSheet& sheet = *CombineSheet::shown().back();
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active() && sheet.addButton().get_width() > 0; }, 10));
  EXPECT_EQ(sheet.summary().get_text(), "No files yet");
  EXPECT_FALSE(sheet.combineButton().is_sensitive());
  EXPECT_FALSE(sheet.removeButton().is_sensitive());

  // Each file through the open dialog, its path typed.
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
    const auto before = sheet.files().size();
    test::clickWidget(input, sheet.addButton());
    Gtk::Window* chooser = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (chooser = combineChooser()) && chooser->is_active(); }, 10)) << name;
    test::pump(0.3);
    combineType((folder.path / name).string());
    test::pump(0.3);
    combineTap(GDK_KEY_Return);
    ASSERT_TRUE(test::runUntil([&] { return sheet.files().size() == before + 1; }, 10)) << name;
    ASSERT_TRUE(test::runUntil([&] { return !combineChooser() && sheet.window().is_active(); }, 10));
  }
  EXPECT_EQ(sheet.files(), (std::vector<fs::path>{folder.path / "a.pdf", folder.path / "b.pdf", folder.path / "c.pdf"}));
  EXPECT_EQ(sheet.summary().get_text(), "3 files");
  EXPECT_TRUE(sheet.combineButton().is_sensitive());

  // The third row dragged above the first.
  test::pump(0.6);
  auto* third = test::labelOf(GTK_WIDGET(sheet.table().gobj()), "3.  c.pdf");
  auto* first = test::labelOf(GTK_WIDGET(sheet.table().gobj()), "1.  a.pdf");
  ASSERT_TRUE(third && first);
  combineDrag(input, *Glib::wrap(third), *Glib::wrap(first), 4, 1);
  ASSERT_TRUE(test::runUntil([&] { return sheet.files().front() == folder.path / "c.pdf"; }, 10));
  EXPECT_EQ(sheet.files(), (std::vector<fs::path>{folder.path / "c.pdf", folder.path / "a.pdf", folder.path / "b.pdf"}));
  capture(sheet.window(), "combine-files.png");

  // One of the inputs as the output is refused, and the dialog stays with its list.
  sheet.saveTo(folder.path / "b.pdf");
  auto* refused = test::oneDialog();
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(test::title(refused), "Choose another name");
  EXPECT_EQ(test::detail(refused), "\u201cb.pdf\u201d is one of the files being combined.");
  test::closeDialogs();
  EXPECT_TRUE(sheet.isShown());
  EXPECT_EQ(sheet.files().size(), 3u);

  // Combine…, the name typed in the save dialog.
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 10));
  test::clickWidget(input, sheet.combineButton());
  Gtk::Window* saver = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (saver = combineChooser()) && saver->is_active(); }, 10));
  test::pump(0.3);
  combineTap(GDK_KEY_a, GDK_KEY_Control_L);
  combineTap(GDK_KEY_BackSpace);
  const fs::path out = folder.path / "all.pdf";
  combineType(out.string());
  combineTap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(out) && fs::file_size(out) > 0; }, 60));
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == std::optional<fs::path>(out) && doc->pageCount() == 6; }, 60))
      << "the combined file opens in the window made for the dialog";
  EXPECT_TRUE(CombineSheet::shown().empty());

  EXPECT_EQ(pageTitles(out, 6), (std::vector<std::string>{"TITLECHARLIE\n", "TITLECHARLIE\n", "TITLEALPHA\n", "TITLEALPHA\n",
                                                           "TITLEBRAVO\n", "TITLEBRAVO\n"}));
  EXPECT_EQ(combineRun("qpdf --json --json-key=outlines '" + out.string() +
                       "' | /usr/bin/python3 -c 'import json,sys; print([o[\"title\"] for o in json.load(sys.stdin)[\"outlines\"]])'"),
            "['c', 'a', 'b']\n");
  EXPECT_EQ(combineRun("qpdf --check '" + out.string() + "' >/dev/null 2>&1 && echo sound"), "sound\n");
}

TEST_F(CombineFilesWindow, CancelClosesTheEmptyWindowMadeForTheDialog) {
  auto doc = delegate->newDoc();
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  auto sheet = CombineSheet::make(*doc, {"/d/a.pdf"});
  sheet->show();
  ASSERT_TRUE(test::runUntil([&] { return sheet->isShown(); }, 10));
  EXPECT_EQ(sheet->summary().get_text(), "1 file");
  EXPECT_FALSE(sheet->combineButton().is_sensitive()) << "one file is not enough";
  EXPECT_FALSE(sheet->setButton().get_visible()) << "no set in this window";
  EXPECT_TRUE(sheet->drop({"/d/Plan.PDF", "/d/photo.png"}, 0));
  EXPECT_EQ(sheet->files(), (std::vector<fs::path>{"/d/Plan.PDF", "/d/a.pdf"})) << "the PDF of the drop only, above the first row";
  EXPECT_FALSE(sheet->drop({"/d/photo.png"}, 1));

  // A second window's dialog leaves the first one up; each is kept while its sheet is.
  auto other = delegate->newDoc();
  ASSERT_TRUE(test::runUntil([&] { return other->isReady(); }, 60));
  auto made = CombineSheet::make(*other, {});
  made->show();
  std::weak_ptr<CombineSheet> second = made;
  made.reset();
  ASSERT_TRUE(test::runUntil([&] { return second.lock() && second.lock()->isShown(); }, 10));
  EXPECT_TRUE(sheet->isShown());
  EXPECT_EQ(CombineSheet::shown().size(), 2u);

  std::weak_ptr<Doc> weak = doc;
  doc.reset();
  sheet->cancel();
  EXPECT_TRUE(test::runUntil([&] { return weak.expired(); }, 10)) << "the empty window goes with the dialog";
  EXPECT_TRUE(second.lock() && second.lock()->isShown());
  second.lock()->cancel();
  EXPECT_TRUE(test::runUntil([&] { return second.expired(); }, 10)) << "let go once its sheet has ended";
}

TEST_F(CombineFilesWindow, AFolderIsReducedFileByFileBeforeTheEndIsAsked) {
  CombineFolder folder;
  make(folder.path / "in", "a10.pdf=A-110:TITLEX a9.pdf=A-109:TITLEY b.PDF=B-1:TITLEZ");
  auto doc = delegate->newDoc();
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  std::vector<std::string> lines;
  std::optional<int> ended;
  DocTools::reduceFiles(*doc, folder.path / "in", folder.path / "out",
                        {[&](const std::string& line) { lines.push_back(line); }, [&](int status) { ended = status; }});
  ASSERT_TRUE(test::runUntil([&] { return ended.has_value(); }, 120));
  EXPECT_EQ(*ended, 0);
  ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
  const char* order[] = {"a9.pdf", "a10.pdf", "b.PDF"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(lines[i].starts_with(std::string("[reduce] ") + order[i] + ": ok before ")) << lines[i];
    EXPECT_TRUE(fs::file_size(folder.path / "out" / order[i]) > 0) << order[i];
  }
  EXPECT_EQ(lines[3], "[reduce] done 3 files, 0 failed");

  // The source folder as the output is refused before anything is written.
  lines.clear();
  ended.reset();
  DocTools::reduceFiles(*doc, folder.path / "in", folder.path / "in" / ".." / "in",
                        {[&](const std::string& line) { lines.push_back(line); }, [&](int status) { ended = status; }});
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(*ended, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("is the source itself"), std::string::npos) << lines.front();
}

}  // namespace
