// The Markups menu's Flatten Selected, Flatten All and Unflatten, and File ▸ Export Flattened Copy…, in a
// real document window with the engine: a drawn cloud flattened through the menu is part of the saved
// sheet (poppler finds no annotation and draws the cloud), Undo and Redo take one step each, and Unflatten
// after the file was closed and opened again brings the markups back as annotations. An export chosen
// over the open file is refused and writes nothing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

struct SheetSeen {
  int annotations = 0;
  long redPixels = 0;  // strongly red pixels of the sheet as poppler draws it, annotations and all
};

// The first sheet of `file` as poppler reads and draws it.
SheetSeen firstSheet(const fs::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  SheetSeen out;
  if (!pdf) return {-1, -1};
  GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), 0));
  GList* annots = poppler_page_get_annot_mapping(page.get());
  out.annotations = static_cast<int>(g_list_length(annots));
  poppler_page_free_annot_mapping(annots);
  double w = 0, h = 0;
  poppler_page_get_size(page.get(), &w, &h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  poppler_page_render(page.get(), cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      const unsigned char* p = data + y * stride + x * 4;  // B G R A
      if (p[2] > 180 && p[1] < 90 && p[0] < 90) ++out.redPixels;
    }
  cairo_surface_destroy(surface);
  return out;
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

GtkFileChooser* shownPanel() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

class MenuFlatten : public test::ShellTest {
 protected:
  void TearDown() override {
    pages.reset();
    ShellTest::TearDown();
  }
  std::shared_ptr<Doc> open(const fs::path& file) {
    delegate->buildMenu();
    auto doc = openActive(file, 2);
    if (doc) {
      EXPECT_TRUE(test::runUntil([&] { return doc->mirror().modelRev().has_value(); }, 30));
      pagesSeen = 0;
      pages = doc->messages().add({"pages"}, [this](const Json&, const std::string&) { ++pagesSeen; });
    }
    delegate->menus().refresh();
    return doc;
  }
  static size_t markups(Doc& doc) { return doc.mirror().markups().size(); }
  bool saved(Doc& doc) {
    if (!doc.save()) return false;
    return test::runUntil([&] { return !doc.isDirty(); }, 60);
  }
  // Chooses a menu item of the focused window, as a click on it does.
  void choose(const std::string& id) {
    delegate->menus().refresh();
    EXPECT_TRUE(delegate->menus().bar()->enabled(id)) << id;
    app->activate_action(id);
  }
  // Waits until the engine has opened the rebuilt sheets `more` times more ("pages" messages) and the
  // window's model has `count` markups: a step's reopen is over before the next command.
  bool rebuilt(Doc& doc, int& seen, size_t count) {
    const int want = seen + 1;
    bool ok = test::runUntil([&] { return pagesSeen >= want && markups(doc) == count; }, 30);
    seen = pagesSeen;
    return ok;
  }
  test::TempFolder dir{"quova-flatten"};
  Subscription pages;
  int pagesSeen = 0;
};

TEST_F(MenuFlatten, FlattenedMarkupsArePartOfTheSavedSheetAndComeBackAfterAReopen) {
  const fs::path file = dir / "plan.pdf";
  ASSERT_TRUE(test::makeSheets(file, 2));
  auto doc = open(file);
  ASSERT_TRUE(doc);
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'cloud-1', type: 'cloud', page: 0, "
      "geometry: { points: [[150, 150], [400, 150], [400, 400], [150, 400]] } } }, "
      "{ op: 'put', markup: { id: 'box-1', type: 'rect', page: 0, geometry: { rect: [450, 100, 600, 200] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return markups(*doc) == 2; }, 20));
  ASSERT_TRUE(saved(*doc));
  const SheetSeen drawn = firstSheet(file);
  ASSERT_EQ(drawn.annotations, 2);
  ASSERT_GT(drawn.redPixels, 200) << "poppler draws the cloud and the box";

  // Markups ▸ Flatten Selected with the cloud selected: only the cloud goes into the sheet.
  doc->call("window.quova.select(['cloud-1'])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{"cloud-1"}; }, 10));
  int seen = pagesSeen;
  choose("flattenSelected");
  ASSERT_TRUE(rebuilt(*doc, seen, 1)) << markups(*doc);
  EXPECT_EQ(json::str(doc->mirror().markups().front(), "id"), "box-1");

  // Markups ▸ Flatten All asks first; Cancel leaves the box, Flatten takes it.
  for (auto [answer, left] : {std::pair{Gtk::ResponseType::CANCEL, 1u}, std::pair{Gtk::ResponseType::OK, 0u}}) {
    choose("flattenAll");
    Gtk::MessageDialog* question = test::oneDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(test::title(question), "Flatten all markups?");
    EXPECT_EQ(test::detail(question), "Markups become part of the drawing and lock. Markups \u25B8 Unflatten brings them back.");
    question->response(answer);
    if (left) {
      test::pump(0.5);
      ASSERT_EQ(markups(*doc), left);
    } else {
      ASSERT_TRUE(rebuilt(*doc, seen, left)) << markups(*doc);
    }
  }
  test::pump(0.5);
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  WidgetCapture::savePng(doc->window(), captures / "flatten-window.png");

  // Edit ▸ Undo brings the box back in one step, Redo flattens it again.
  choose("undo");
  ASSERT_TRUE(rebuilt(*doc, seen, 1));
  choose("redo");
  ASSERT_TRUE(rebuilt(*doc, seen, 0));

  ASSERT_TRUE(saved(*doc));
  const SheetSeen flat = firstSheet(file);
  EXPECT_EQ(flat.annotations, 0);
  EXPECT_GT(flat.redPixels, drawn.redPixels * 9 / 10) << "the cloud and the box are drawn in the sheet";
  EXPECT_LT(flat.redPixels, drawn.redPixels * 11 / 10) << "and only once";

  // File ▸ Export Flattened Copy… over the open file is refused, and the file stays as it is.
  const std::string before = bytesOf(file);
  choose("exportFlattened");
  GtkFileChooser* panel = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (panel = shownPanel()) != nullptr; }, 10)) << "the save panel";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(panel), "plan flattened.pdf");
  ASSERT_TRUE(test::chooseInDialog(panel, file));
  gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  // The panel's own question about replacing the file, when it asks one, is answered Replace.
  Gtk::MessageDialog* refusal = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs()) {
      if (test::title(d) == "The export can\u2019t replace an open document") refusal = d;
      else if (test::title(d).starts_with("A file named")) d->response(Gtk::ResponseType::ACCEPT);
    }
    return refusal != nullptr;
  }, 15)) << "the refusal";
  EXPECT_EQ(test::title(refusal), "The export can\u2019t replace an open document");
  EXPECT_EQ(test::detail(refusal), "\u201Cplan.pdf\u201D is open. Choose another name or folder for the export.");
  refusal->response(Gtk::ResponseType::OK);
  test::pump(1.0);
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_FALSE(doc->schemes().exportTarget) << "no export is waiting for the engine";

  // Closed and opened again, Markups ▸ Unflatten brings both back as annotations.
  pages.reset();
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 10));
  doc.reset();
  doc = open(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(markups(*doc), 0u);
  seen = pagesSeen;
  choose("unflatten");
  ASSERT_TRUE(rebuilt(*doc, seen, 2)) << markups(*doc);
  ASSERT_TRUE(saved(*doc));
  const SheetSeen back = firstSheet(file);
  EXPECT_EQ(back.annotations, 2);
  EXPECT_GT(back.redPixels, drawn.redPixels * 9 / 10);
  EXPECT_LT(back.redPixels, drawn.redPixels * 11 / 10) << "drawn once, as annotations";
}

}  // namespace
