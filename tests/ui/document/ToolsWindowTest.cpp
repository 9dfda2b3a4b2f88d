// Every drawing tool of the catalogue used as a user uses it: pointer presses, drags and key presses made
// by the X server's test extension over the drawing, the file saved and opened in a fresh window, and
// the saved file read by poppler and drawn by pdftoppm.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/document/Doc.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"

// From GDK's X11 backend, declared here so that no Xlib header (and its macros) comes in.
extern "C" {
GType gdk_x11_display_get_type(void);
void* gdk_x11_display_get_xdisplay(GdkDisplay* display);
unsigned long gdk_x11_surface_get_xid(GdkSurface* surface);
}

using namespace quova;
namespace fs = std::filesystem;

namespace {

using XDisplay = void;
using XWindow = unsigned long;

// The pointer and the keyboard of the X server's test extension.
class Input {
 public:
  Input() {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (xtst) {
      motion_ = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
      button_ = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
      key_ = reinterpret_cast<Key>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    if (x11) {
      keycode_ = reinterpret_cast<ToCode>(dlsym(x11, "XKeysymToKeycode"));
      flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
      translate_ = reinterpret_cast<Translate>(dlsym(x11, "XTranslateCoordinates"));
      root_ = reinterpret_cast<Root>(dlsym(x11, "XDefaultRootWindow"));
    }
  }
  bool usable() const { return motion_ && button_ && key_ && keycode_ && flush_ && translate_ && root_ && display(); }

  // Where a point of an X window is on the screen.
  std::pair<int, int> onScreen(XWindow window, int x, int y) const {
    int rx = 0, ry = 0;
    XWindow child = 0;
    translate_(display(), window, root_(display()), x, y, &rx, &ry, &child);
    return {rx, ry};
  }
  void moveTo(int x, int y) { motion_(display(), -1, x, y, 0); flush_(display()); }
  void press(bool down) { button_(display(), 1, down ? 1 : 0, 0); flush_(display()); }
  void type(unsigned long keysym) {
    auto code = keycode_(display(), keysym);
    key_(display(), code, 1, 0);
    key_(display(), code, 0, 0);
    flush_(display());
  }

 private:
  using Motion = int (*)(XDisplay*, int, int, int, unsigned long);
  using Button = int (*)(XDisplay*, unsigned int, int, unsigned long);
  using Key = int (*)(XDisplay*, unsigned int, int, unsigned long);
  using ToCode = unsigned char (*)(XDisplay*, unsigned long);
  using Flush = int (*)(XDisplay*);
  using Translate = int (*)(XDisplay*, XWindow, XWindow, int, int, int*, int*, XWindow*);
  using Root = XWindow (*)(XDisplay*);
  static XDisplay* display() {
    GdkDisplay* d = gdk_display_get_default();
    return d && G_TYPE_CHECK_INSTANCE_TYPE(d, gdk_x11_display_get_type()) ? gdk_x11_display_get_xdisplay(d) : nullptr;
  }
  Motion motion_ = nullptr;
  Button button_ = nullptr;
  Key key_ = nullptr;
  ToCode keycode_ = nullptr;
  Flush flush_ = nullptr;
  Translate translate_ = nullptr;
  Root root_ = nullptr;
};

using test::evaluate;

// Turns points of sheet 1 (PDF units) into places on the X screen, and works the pointer there.
class Sheet {
 public:
  Sheet(Doc& doc, Input& input) : doc_(doc), input_(input) {}

  bool measure() {
    auto m = evaluate(doc_,
                      "JSON.stringify((() => { const s = document.querySelector('.sheet'); const r = "
                      "s.getBoundingClientRect(); const t = s.querySelector('svg.overlay g').getAttribute('transform'); "
                      "return { left: r.left, top: r.top, m: t.slice(7, -1).split(' ').map(Number) }; })())");
    if (!m) return false;
    left_ = (*m)["left"].get<double>();
    top_ = (*m)["top"].get<double>();
    for (int i = 0; i < 6; i++) m_[i] = (*m)["m"][i].get<double>();
    auto* web = GTK_WIDGET(doc_.web());
    auto* window = GTK_WIDGET(doc_.window().gobj());
    graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
    graphene_point_t at;
    if (!gtk_widget_compute_point(web, window, &zero, &at)) return false;
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
    xid_ = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window)));
    webX_ = at.x + sx;
    webY_ = at.y + sy;
    return true;
  }

  bool calibrate() {
    if (!measure()) return false;
    // Where the pointer lands in the page, against where it was sent: what the window manager's frame
    // and the window's own margins move it by.
    evaluate(doc_, "window.addEventListener('pointermove', (e) => { window.lastPointer = [e.clientX, e.clientY]; }); '[]'");
    for (int k = 0; k < 2; k++) {
      auto [px, py] = input_.onScreen(xid_, static_cast<int>(webX_ + 300 + k), static_cast<int>(webY_ + 200 + k));
      input_.moveTo(px, py);
      test::pump(0.2);
    }
    auto landed = evaluate(doc_, "JSON.stringify(window.lastPointer || null)");
    if (!landed || !landed->is_array()) return false;
    offsetX_ = 301 - (*landed)[0].get<double>();
    offsetY_ = 201 - (*landed)[1].get<double>();
    return true;
  }

  std::pair<int, int> screen(double x, double y) const {
    double cx = left_ + m_[0] * x + m_[2] * y + m_[4] + offsetX_;
    double cy = top_ + m_[1] * x + m_[3] * y + m_[5] + offsetY_;
    return input_.onScreen(xid_, static_cast<int>(webX_ + cx + 0.5), static_cast<int>(webY_ + cy + 0.5));
  }

  void move(double x, double y) {
    auto [sx, sy] = screen(x, y);
    input_.moveTo(sx, sy);
    test::pump(0.03);
  }
  void click(double x, double y) {
    move(x, y);
    input_.press(true);
    test::pump(0.03);
    input_.press(false);
    test::pump(0.6);  // longer than a double click takes
  }
  void drag(double x1, double y1, double x2, double y2) {
    move(x1, y1);
    input_.press(true);
    test::pump(0.05);
    for (int k = 1; k <= 8; k++) move(x1 + (x2 - x1) * k / 8, y1 + (y2 - y1) * k / 8);
    input_.press(false);
    test::pump(0.6);
  }
  void doubleClickEnd(double x, double y) {
    move(x, y);
    for (int k = 0; k < 2; k++) {
      input_.press(true);
      test::pump(0.02);
      input_.press(false);
      test::pump(0.02);
    }
    test::pump(0.6);
  }

 private:
  Doc& doc_;
  Input& input_;
  double left_ = 0, top_ = 0, m_[6] = {};
  double webX_ = 0, webY_ = 0, offsetX_ = 0, offsetY_ = 0;
  XWindow xid_ = 0;
};

std::map<std::string, std::string> byType(const std::vector<Json>& markups) {
  std::map<std::string, std::string> out;
  for (const auto& m : markups) out[json::str(m, "type").value_or("?")] = json::str(m, "measureText").value_or("");
  return out;
}

const char* kQuarterInch =
    "window.quova.setScale(0, { name: '1/4\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.25, "
    "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })";

}  // namespace

TEST(ToolsWindow, EveryToolDrawnWithThePointerIsSavedAndReadBack) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-tools-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "T-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));

  auto doc = Doc::create(1300, 900);
  doc->window().present();
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->mirror().modelRev().has_value(); }, 60));
  doc->call(kQuarterInch);
  doc->call("window.quova.setDefaultDepth(1, 'ft')");
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  Sheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  // The sheet moves when panes come and go: it is measured again for every tool.
  auto tool = [&](const std::string& id, const std::string& options = "{sticky: false}") {
    doc->call("window.quova.setTool('" + id + "', " + options + ")");
    test::pump(0.2);
    ASSERT_TRUE(sheet.measure());
  };

  tool("measureVolume");
  sheet.click(100, 100);
  sheet.click(250, 100);
  sheet.click(250, 200);
  sheet.click(100, 200);
  sheet.doubleClickEnd(100, 200);
  tool("measureAngle");
  sheet.click(350, 250);
  sheet.click(300, 250);
  sheet.click(300, 300);
  tool("measureRadius");
  sheet.drag(680, 150, 716, 150);
  tool("callout", "{preset: {contents: 'Check lintel'}, sticky: false}");
  sheet.drag(700, 500, 640, 560);
  tool("note", "{preset: {contents: 'Ask the engineer'}, sticky: false}");
  sheet.click(680, 260);
  tool("dynamicfill");
  sheet.click(510, 372);
  tool("dynamicfill");
  sheet.click(490, 160);  // the room open on its right is refused
  tool("highlight");
  sheet.drag(65, 536, 300, 556);
  tool("underline");
  sheet.drag(65, 496, 320, 516);
  tool("strikeout");
  sheet.drag(65, 456, 320, 476);
  tool("edittext");
  sheet.click(100, 424);
  ASSERT_TRUE(test::runUntil([&] { return doc->editingText(); }, 10)) << "the text editor opened";
  for (unsigned long k : {0x72ul, 0x65ul, 0x76ul, 0x20ul, 0x62ul}) {  // "rev b"
    input.type(k);
    test::pump(0.05);
  }
  input.type(0xff0d);  // Return

  const std::vector<std::string> types{"callout",   "dynamicfill",   "edittext",      "highlight",
                                       "measureAngle", "measureRadius", "measureVolume", "note",
                                       "strikeout", "underline"};
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == types.size(); }, 20))
      << "markups drawn: " << doc->markups().size();
  auto drawn = byType(doc->markups());
  std::vector<std::string> seen;
  for (auto& [type, text] : drawn) seen.push_back(type);
  EXPECT_EQ(seen, types);
  EXPECT_EQ(drawn["measureAngle"].substr(0, 2), "90") << drawn["measureAngle"];
  EXPECT_EQ(drawn["measureRadius"].substr(0, 2), "R ") << drawn["measureRadius"];
  EXPECT_NE(drawn["measureVolume"].find("cu ft"), std::string::npos) << drawn["measureVolume"];
  EXPECT_NE(drawn["dynamicfill"].find("sq ft"), std::string::npos) << drawn["dynamicfill"];
  for (const auto& m : doc->markups()) {
    auto type = json::str(m, "type").value_or("");
    if (type == "callout") {
      EXPECT_EQ(json::str(m, "contents"), "Check lintel");
    } else if (type == "note") {
      EXPECT_EQ(json::str(m, "contents"), "Ask the engineer");
    } else if (type == "highlight") {
      EXPECT_EQ(json::str(m, "contents"), "GENERAL NOTES");
    } else if (type == "edittext") {
      EXPECT_EQ(json::str(m, "contents"), "rev b");
      EXPECT_EQ(json::str(m, "was"), "DOOR SCHEDULE REV A");
    }
  }

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));

  auto again = Doc::create(1300, 900);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return again->markups().size() == types.size(); }, 60));
  again->call("window.quova.setDefaultDepth(1, 'ft')");
  test::pump(0.5);
  EXPECT_EQ(byType(again->markups()), drawn) << "each markup reads back as the same type with the same measurement";

  // Poppler lists the standard annotation kinds.
  auto listed = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
      "print(' '.join(sorted(m.annot.get_annot_type().value_nick for m in d.get_page(0).get_annot_mapping())))\" '" +
      file.string() + "'");
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed,
            "circle free-text free-text highlight poly-line polygon polygon strike-out text underline\n");

  // The sheet as another reader draws it, kept for review when QUOVA_TOOLS_CAPTURE names a file.
  fs::path png = dir / "sheet.png";
  ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 100 -singlefile '" + file.string() + "' '" + (dir / "sheet").string() + "'"));
  EXPECT_GT(fs::file_size(png), 1000u);
  if (const char* keep = std::getenv("QUOVA_TOOLS_CAPTURE")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);

  doc->window().destroy();
  again->window().destroy();
  doc.reset();
  again.reset();
  test::pump(0.05);
  fs::remove_all(dir);
}
