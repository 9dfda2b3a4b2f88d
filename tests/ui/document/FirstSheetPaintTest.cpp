// The first sheet painted natively while the engine starts, then handed to the engine's own drawing at
// the same place: a real window, the real engine and real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/document/Doc.hpp"
#include "app/document/FirstSheetPaint.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/keyboard/DocPaneFocus.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/FileSheetRows.hpp"
#include "core/shell/DevMode.hpp"
#include "tests/support/DocTestAccess.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

const fs::path kFirstSheetSample = fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf";

class FirstSheetPaintTest : public ::testing::Test {
 protected:
  void SetUp() override { test::startGtk(); }
  void TearDown() override {
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  // The engine's first sheet on the stage: left, top, width and height in stage pixels.
  std::optional<Json> engineSheet() {
    std::optional<Json> rect;
    bool done = false;
    doc->evaluateJSON(
        "(() => { const s = document.querySelector('.sheet[data-index=\"0\"]');"
        " if (!s || !s.querySelector('canvas.paper')) return 'null';"
        " const r = s.getBoundingClientRect(); return JSON.stringify([r.left, r.top, r.width, r.height]); })()",
        [&](std::optional<Json> value) {
          rect = std::move(value);
          done = true;
        });
    test::runUntil([&] { return done; });
    return rect;
  }
  // The keys the engine's page has seen since it was first asked (`start`), in order, space-separated.
  std::string keysThePageSaw(bool start = false) {
    std::optional<std::string> text;
    bool done = false;
    const std::string js = start ? "(() => { window.keysSeen = [];"
                                   " document.addEventListener('keydown', (e) => window.keysSeen.push(e.key), true);"
                                   " return ''; })()"
                                 : "(window.keysSeen || []).join(' ')";
    doc->evaluateText(js, [&](std::optional<std::string> value) {
      text = std::move(value);
      done = true;
    });
    test::runUntil([&] { return done; });
    return text.value_or("(none)");
  }
  bool windowShowsBusyPointer() {
    auto cursor = doc->window().get_cursor();
    return cursor && cursor->get_name() == "progress";
  }
  Gtk::Widget* pickedAtStageMiddle() {
    auto& stage = doc->layout().stage();
    return stage.pick(stage.get_width() / 2.0, stage.get_height() / 2.0);
  }
  // Opens the sample with `afterPaint` called after each frame the window paints, until `seen` is true
  // (30 s at most); whether it became true.
  bool openWatchingFrames(std::function<void()>& afterPaint, const std::function<bool()>& seen,
                          const fs::path& file = kFirstSheetSample) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(doc->window().gobj()));
    if (!clock) return false;
    const gulong painted = g_signal_connect(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }), &afterPaint);
    doc->open(file);
    const bool ok = test::runUntil(seen, 30);
    g_signal_handler_disconnect(clock, painted);
    return ok;
  }
  std::shared_ptr<Doc> doc;
};

struct FixturePage {
  double width, height;
  const char* label;  // none: the writer gives the page no label
};

// A drawing written by cairo's PDF writer, a page of each size with its label and a frame drawn on it.
void writePages(const fs::path& file, const std::vector<FixturePage>& pages) {
  auto pdf = Cairo::PdfSurface::create(file.string(), pages.front().width, pages.front().height);
  auto cr = Cairo::Context::create(pdf);
  for (const auto& page : pages) {
    pdf->set_size(page.width, page.height);
    if (page.label) cairo_pdf_surface_set_page_label(pdf->cobj(), page.label);
    cr->set_source_rgb(0, 0, 0);
    cr->set_line_width(6);
    cr->rectangle(36, 36, page.width - 72, page.height - 72);
    cr->stroke();
    cr->show_page();
  }
  cr.reset();
  pdf->finish();
}

// The rows of the engine's model, as the sheets list shows them, and the proportions of its sheets.
std::vector<double> engineAspects(Doc& doc) {
  std::vector<double> aspects;
  for (const auto& page : doc.pages()) aspects.push_back(ModelRecords::pageAspect(page));
  return aspects;
}

}  // namespace

TEST_F(FirstSheetPaintTest, PaintsTheFirstSheetWhereTheEngineThenDrawsIt) {
  struct Case {
    const char* name;
    fs::path file;
    int width, height;
    // The size the launch rendered the sheet for before the window was built (none: not rendered ahead).
    int aheadWidth = 0, aheadHeight = 0;
  };
  const Case cases[] = {
      {"the sample, a wide sheet", kFirstSheetSample, 1200, 800},
      {"a letter sheet in a narrow window", test::kFixtures / "outline.pdf", 900, 760},
      {"the sample rendered ahead for a larger window", kFirstSheetSample, 1000, 700, 1400, 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.aheadWidth) {
      FirstSheetPaint::renderAhead(c.file, c.aheadWidth, c.aheadHeight);
      ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::renderedAhead(); }));
    }
    doc = test::openWindow(c.file, c.width, c.height);
    auto* paint = DocTestAccess::firstSheet(*doc);
    ASSERT_NE(paint, nullptr);
    // A sheet rendered ahead is there for the window's first frame.
    if (c.aheadWidth) {
      EXPECT_TRUE(paint->painted());
    }
    // Poppler paints long before the web view has started the engine.
    ASSERT_TRUE(test::runUntil([&] { return paint->painted() || !paint->showing(); }));
    ASSERT_TRUE(paint->painted());
    ASSERT_TRUE(paint->showing());
    ASSERT_TRUE(test::runUntil([&] { return paint->frame().has_value() || !paint->showing(); }));
    // It goes only once the engine has drawn the sheet, and the engine's sheet stands where the
    // painting's stood in its last frame.
    ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 60));
    EXPECT_FALSE(paint->painted()) << "the picture goes with the painting";
    auto painted = paint->frame();
    ASSERT_TRUE(painted);
    auto rect = engineSheet();
    ASSERT_TRUE(rect && rect->is_array() && rect->size() == 4);
    EXPECT_NEAR((*rect)[0].get<double>(), painted->x, 0.5);
    EXPECT_NEAR((*rect)[1].get<double>(), painted->y, 0.5);
    EXPECT_NEAR((*rect)[2].get<double>(), painted->width, 0.5);
    EXPECT_NEAR((*rect)[3].get<double>(), painted->height, 0.5);
    EXPECT_NEAR(doc->zoom(), painted->zoom, 1e-6);
    // Renders still under way when the engine took over (one for the stage's own size) are let go too.
    EXPECT_TRUE(test::runUntil([] { return FirstSheetPaint::picturesHeld() == 0; }));
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
}

// Nothing of the first sheet stays in the process when the engine never takes over: a window closed
// while its sheet is rendered or shown, a render started ahead that no window took.
TEST_F(FirstSheetPaintTest, NothingOfTheSheetStaysWhenItsWindowClosesBeforeTheEngineTakesOver) {
  enum class Close { WhileRendering, WhileShown, AheadNotTaken, AheadTakenThenClosed };
  struct Case {
    const char* name;
    Close when;
  };
  const Case cases[] = {
      {"closed while the sheet is rendered", Close::WhileRendering},
      {"closed while the sheet is shown", Close::WhileShown},
      {"rendered ahead for a launch that opened something else", Close::AheadNotTaken},
      {"rendered ahead, taken, and closed at once", Close::AheadTakenThenClosed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::picturesHeld() == 0; }));
    switch (c.when) {
      case Close::WhileRendering:
        doc = test::openWindow(kFirstSheetSample, 1100, 760);
        break;
      case Close::WhileShown: {
        doc = test::openWindow(kFirstSheetSample, 1100, 760);
        auto* paint = DocTestAccess::firstSheet(*doc);
        ASSERT_TRUE(test::runUntil([&] { return paint->painted() || !paint->showing(); }));
        EXPECT_GE(FirstSheetPaint::picturesHeld(), paint->painted() ? 1 : 0);
        break;
      }
      case Close::AheadNotTaken:
        FirstSheetPaint::renderAhead(kFirstSheetSample, 1300, 900);
        FirstSheetPaint::forgetAhead();
        break;
      case Close::AheadTakenThenClosed:
        FirstSheetPaint::renderAhead(kFirstSheetSample, 1300, 900);
        doc = test::openWindow(kFirstSheetSample, 1100, 760);
        break;
    }
    if (doc) {
      doc->window().destroy();
      doc.reset();
    }
    EXPECT_FALSE(FirstSheetPaint::aheadWaiting());
    EXPECT_TRUE(test::runUntil([] { return FirstSheetPaint::picturesHeld() == 0; }, 30));
  }
}

// A launch renders its first sheet ahead for the stage its window will have, as the last launch's
// painting measured it: the window's first frame then shows the sheet at the size it keeps, with no render
// of the painting's own. Without a measure the render is for the whole window, and the painting renders
// again. A window no launch rendered for (a later window, perhaps a tab) leaves the measure as it was.
TEST_F(FirstSheetPaintTest, ALaunchRendersAheadForTheStageItsWindowHadLastTime) {
  auto& store = FileSettingsStore::standard();
  const auto kept = store.object(firstsheet::stageChromeKey);
  const bool sidebar = Settings::sidebarVisible();
  store.set(firstsheet::stageChromeKey, std::optional<Json>());
  struct Case {
    const char* name;
    int width, height;
    bool launch;      // rendered ahead, as a launch does
    bool sidebar;     // the left panel shown
    bool remembered;  // a launch's painting measured its stage before
    bool developer;   // a developer run, which leaves the settings alone
  };
  const Case cases[] = {
      {"a first launch", 1300, 850, true, true, false, false},
      {"the next launch, same window", 1300, 850, true, true, true, false},
      {"a launch with a larger window", 1500, 950, true, true, true, false},
      {"a later window, without the left panel", 1300, 850, false, false, true, false},
      {"a developer run's launch, without the left panel", 1300, 850, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::setSidebarVisible(c.sidebar);
    DevMode::install([dev = c.developer] { return dev; });
    struct NoDeveloperRun {
      ~NoDeveloperRun() { DevMode::install(nullptr); }
    } afterCase;
    const auto before = firstsheet::stageChromeFrom(store.object(firstsheet::stageChromeKey));
    EXPECT_EQ(before.has_value(), c.remembered);
    if (c.launch) {
      FirstSheetPaint::renderAheadForWindow(kFirstSheetSample, c.width, c.height);
      ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::renderedAhead(); }));
    }
    doc = Doc::create(c.width, c.height);
    doc->present();
    doc->open(kFirstSheetSample);
    auto* paint = DocTestAccess::firstSheet(*doc);
    ASSERT_NE(paint, nullptr);
    if (c.launch) {
      EXPECT_TRUE(paint->painted()) << "the render ahead is there for the first frame";
    }
    ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 60));
    const auto chrome = firstsheet::stageChromeFrom(store.object(firstsheet::stageChromeKey));
    ASSERT_TRUE(chrome);
    if (!c.launch || c.developer) {
      EXPECT_EQ(*chrome, *before) << "a window no launch rendered for, or a developer run's, measures nothing";
    } else {
      if (c.remembered) {
        EXPECT_EQ(paint->rendersAsked(), 0) << "the render ahead fitted the stage";
      } else {
        // Nothing remembered: rendered for the stage the default layout leaves, and again only where
        // this window's stage is another.
        EXPECT_EQ(paint->rendersAsked() == 0, *chrome == firstsheet::firstLaunchChrome)
            << "renders asked " << paint->rendersAsked() << " for a stage leaving " << chrome->width << " x " << chrome->height;
      }
      // What the stage leaves of the window is remembered for the next launch.
      EXPECT_EQ(chrome->width, doc->window().get_width() - doc->layout().stage().get_width());
      EXPECT_EQ(chrome->height, doc->window().get_height() - doc->layout().stage().get_height());
    }
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  Settings::setSidebarVisible(sidebar);
  store.set(firstsheet::stageChromeKey, kept);
}

TEST_F(FirstSheetPaintTest, PointerInputWaitsVisiblyForTheEngineThenReachesIt) {
  doc = test::openWindow(kFirstSheetSample, 1100, 760);
  auto* paint = DocTestAccess::firstSheet(*doc);
  ASSERT_NE(paint, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return paint->painted() || !paint->showing(); }));
  ASSERT_TRUE(paint->showing());
  // A press on the sheet meets the painting, which shows the busy pointer, not the engine's page.
  ASSERT_TRUE(test::runUntil([&] { return doc->layout().stage().get_width() > 0; }));
  EXPECT_EQ(pickedAtStageMiddle(), &paint->widget());
  ASSERT_TRUE(paint->widget().get_cursor());
  EXPECT_EQ(paint->widget().get_cursor()->get_name(), "progress");
  ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 60));
  auto* picked = pickedAtStageMiddle();
  ASSERT_NE(picked, nullptr);
  auto* web = Glib::wrap(GTK_WIDGET(doc->web()));
  EXPECT_TRUE(picked == web || picked->is_ancestor(*web));
  EXPECT_TRUE(doc->isReady());
}

// A picture on the sheet is painted as the engine draws it: one enlarged past 4/3 of a pixel (a
// low-resolution underlay) with its pixels as they are, one shrunk smoothed. The pictures are columns of
// black and white, one pixel wide, written over the whole sheet by cairo's PDF writer.
TEST_F(FirstSheetPaintTest, PicturesArePaintedAsTheEngineDrawsThem) {
  struct Case {
    const char* name;
    int columns, rows;  // the picture's pixels, over a sheet of 600 × 400 points
    bool smoothed;
  };
  const Case cases[] = {
      {"a low-resolution underlay, enlarged", 400, 300, false},
      {"a fine picture, shrunk", 1600, 1200, true},
  };
  test::TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir.path() / (std::to_string(c.columns) + ".pdf");
    {
      auto columns = Cairo::ImageSurface::create(Cairo::Surface::Format::RGB24, c.columns, c.rows);
      auto paint = Cairo::Context::create(columns);
      paint->set_source_rgb(1, 1, 1);
      paint->paint();
      paint->set_source_rgb(0, 0, 0);
      for (int x = 0; x < c.columns; x += 2) paint->rectangle(x, 0, 1, c.rows);
      paint->fill();
      columns->flush();
      auto pdf = Cairo::PdfSurface::create(file.string(), 600, 400);
      auto cr = Cairo::Context::create(pdf);
      cr->scale(600.0 / c.columns, 400.0 / c.rows);
      cr->set_source(columns, 0, 0);
      // Drawn unsmoothed, the writer leaves the picture's interpolation off.
      cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_NEAREST);
      cr->paint();
      cr.reset();
      pdf->finish();
    }
    doc = test::openWindow(file, 1000, 700);
    auto* paint = DocTestAccess::firstSheet(*doc);
    ASSERT_NE(paint, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return paint->painted() || !paint->showing(); }));
    auto picture = paint->picture();
    ASSERT_TRUE(picture);
    const int width = picture->get_width(), height = picture->get_height();
    const double enlarged = static_cast<double>(width) / c.columns;
    // The stage puts the pictures where the case means them: poppler draws a picture enlarged fourfold
    // or more unsmoothed of its own, the engine smooths none enlarged up to 4/3.
    if (c.smoothed) {
      ASSERT_LT(enlarged, 1.0);
    } else {
      ASSERT_GT(enlarged, 4.0 / 3);
      ASSERT_LT(enlarged, 4.0);
    }
    picture->flush();
    const unsigned char* data = picture->get_data();
    const int stride = picture->get_stride();
    int greys = 0, counted = 0;
    for (int y = 2; y < height - 2; ++y) {
      for (int x = 2; x < width - 2; ++x) {
        const unsigned char* p = data + y * stride + x * 4;
        const int grey = (p[0] + p[1] + p[2]) / 3;
        greys += grey > 64 && grey < 192;
        ++counted;
      }
    }
    const double share = static_cast<double>(greys) / counted;
    if (c.smoothed) {
      EXPECT_GT(share, 0.5) << "the columns blend into grey";
    } else {
      EXPECT_LT(share, 0.02) << "each column stays black or white";
    }
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
}

TEST_F(FirstSheetPaintTest, AFilePopplerCannotShowIsLeftToTheEngine) {
  doc = test::openWindow(test::kFixtures / "no-pages.pdf", 1000, 700);
  auto* paint = DocTestAccess::firstSheet(*doc);
  ASSERT_NE(paint, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 60));
  EXPECT_FALSE(paint->painted());
}

TEST_F(FirstSheetPaintTest, KeysBeforeTheEngineIsReadyAreRefusedVisiblyThenReachIt) {
  const auto& x = test::XTest::get();
  ASSERT_TRUE(x.usable()) << "the X server's test extension is needed";
  test::TempFolder dir("quova-early-keys");
  const auto sheets = dir / "five.pdf";
  ASSERT_TRUE(test::makeSheets(sheets, 5));
  // A key pressed while the engine's page loads is refused: the busy pointer shows over the window. A
  // loaded machine may bring the engine up before the key arrives: a new window then.
  bool refused = false;
  for (int attempt = 0; attempt < 4 && !refused; ++attempt) {
    if (doc) {
      doc->window().destroy();
      doc.reset();
      test::pump(0.05);
    }
    doc = test::openWindow(sheets, 1000, 700);
    ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active() || doc->isReady(); }, 10));
    gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
    if (doc->isReady()) continue;
    x.chord({GDK_KEY_Page_Down});
    x.sync();
    ASSERT_TRUE(test::runUntil([&] { return windowShowsBusyPointer() || doc->isReady(); }, 10));
    refused = windowShowsBusyPointer();
  }
  ASSERT_TRUE(refused);
  // The pointer is let go once the engine is ready; the refused key is not handed to the page later.
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  ASSERT_TRUE(test::runUntil([&] { return !windowShowsBusyPointer(); }));
  ASSERT_EQ(keysThePageSaw(true), "");
  test::pump(0.3);
  EXPECT_EQ(keysThePageSaw(), "");
  // A key now reaches the engine's page.
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  x.chord({GDK_KEY_Page_Down});
  EXPECT_TRUE(test::runUntil([&] { return keysThePageSaw() == "PageDown"; }));
  EXPECT_FALSE(windowShowsBusyPointer());
}

// The launch's window shows its first frame, with the sheet painted natively, before it makes its web
// view; and that frame has the panes' dividers where they stay: the stage (and the sheet painted in it)
// neither moves nor changes size after the window appears, up to the engine's drawing.
// A call made while the launch's window has no web view yet (its sheet painted first) is not lost
// without a word: it writes the "[js]" line of a failed call.
TEST_F(FirstSheetPaintTest, ACallBeforeTheWebViewIsMadeWritesItsFailureLine) {
  FirstSheetPaint::renderAhead(kFirstSheetSample, 1200, 800);
  ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::renderedAhead(); }));
  doc = Doc::create(1200, 800);
  ASSERT_EQ(doc->web(), nullptr);
  testing::internal::CaptureStderr();
  doc->call("window.quova.fit('page')");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("[js] window.quova.fit('page'): "), std::string::npos) << written;
}

TEST_F(FirstSheetPaintTest, TheFirstFrameHasTheStageAndTheSheetWhereTheyStay) {
  struct Case {
    const char* name;
    bool sidebar, inspector, list;
    int width, height;
  };
  const Case cases[] = {
      {"every pane shown", true, true, true, 1400, 900},
      {"no left panel", false, true, true, 1200, 800},
      {"the left panel alone", true, false, false, 1300, 850},
  };
  const bool sidebar = Settings::sidebarVisible(), inspector = Settings::inspectorVisible(),
             list = Settings::listVisible();
  struct Seen {
    graphene_rect_t stage;
    std::optional<firstsheet::Frame> sheet;
    bool webView = false;
    std::string zoom, status;
  };
  auto seen = [&] {
    Seen now{};
    EXPECT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(doc->layout().stage().gobj()), GTK_WIDGET(doc->window().gobj()),
                                          &now.stage));
    now.sheet = DocTestAccess::firstSheet(*doc)->frame();
    now.webView = doc->web() != nullptr;
    now.zoom = doc->toolbar().zoomPill().title();
    now.status = doc->statusLeftText();
    return now;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::setSidebarVisible(c.sidebar);
    Settings::setInspectorVisible(c.inspector);
    Settings::setListVisible(c.list);
    // As at a launch: the sheet is rendered while the window is built.
    FirstSheetPaint::renderAhead(kFirstSheetSample, c.width, c.height);
    ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::renderedAhead(); }));
    doc = Doc::create(c.width, c.height);
    doc->present();
    std::optional<Seen> first;
    std::function<void()> afterPaint = [&] {
      if (!first && doc->layout().stage().get_width() > 0) first = seen();
    };
    ASSERT_TRUE(openWatchingFrames(afterPaint, [&] { return first.has_value(); }));
    ASSERT_TRUE(first->sheet) << "the sheet is in the first frame";
    EXPECT_FALSE(first->webView) << "the web view is made after the first frame";
    auto* paint = DocTestAccess::firstSheet(*doc);
    // The frame that shows the sheet tells the zoom it is painted at, and that zoom stands, long before the
    // engine is up.
    test::pump(0.1);
    const std::string nativeZoom = doc->toolbar().zoomPill().title();
    EXPECT_EQ(first->zoom, nativeZoom);
    ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 60));
    const Seen settled = seen();
    ASSERT_TRUE(settled.webView);
    EXPECT_EQ(&doc->layout().stageContent(), Glib::wrap(GTK_WIDGET(doc->web())));
    EXPECT_EQ(settled.stage.origin.x, first->stage.origin.x);
    EXPECT_EQ(settled.stage.origin.y, first->stage.origin.y);
    EXPECT_EQ(settled.stage.size.width, first->stage.size.width);
    EXPECT_EQ(settled.stage.size.height, first->stage.size.height);
    ASSERT_TRUE(settled.sheet);
    EXPECT_EQ(settled.sheet->x, first->sheet->x);
    EXPECT_EQ(settled.sheet->y, first->sheet->y);
    EXPECT_EQ(settled.sheet->width, first->sheet->width);
    // The band tells the zoom the sheet is painted at, the engine's own once it has drawn it, and no
    // sheet count before the engine has counted them.
    EXPECT_EQ(settled.zoom, nativeZoom);
    EXPECT_EQ(first->status.find("of 0"), std::string::npos) << first->status;
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  Settings::setSidebarVisible(sidebar);
  Settings::setInspectorVisible(inspector);
  Settings::setListVisible(list);
}

TEST_F(FirstSheetPaintTest, ThePropertiesFormIsMadeAfterTheFirstFrameInThePaneItKeeps) {
  const bool inspector = Settings::inspectorVisible();
  Settings::setInspectorVisible(true);
  auto bounds = [&](Gtk::Widget& w) {
    graphene_rect_t r{};
    EXPECT_TRUE(gtk_widget_compute_bounds(w.gobj(), GTK_WIDGET(doc->window().gobj()), &r));
    return r;
  };
  struct Seen {
    graphene_rect_t pane, stage;
    bool made = false;
  };
  doc = Doc::create(1400, 900);
  doc->present();
  std::optional<Seen> first;
  std::function<void()> afterPaint = [&] {
    if (!first && doc->inspector().view().get_width() > 0)
      first = Seen{bounds(doc->inspector().view()), bounds(doc->layout().stage()), doc->inspector().built()};
  };
  ASSERT_TRUE(openWatchingFrames(afterPaint, [&] { return first.has_value(); }));
  EXPECT_FALSE(first->made) << "the first frame shows the pane without its form";
  // Nothing asks for the form: the window makes it on its own, then lays it out in the same place.
  ASSERT_TRUE(test::runUntil([&] { return doc->inspector().built(); }, 30));
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  test::pump(0.2);
  EXPECT_EQ(doc->inspector().title(), "Select defaults");
  const auto pane = bounds(doc->inspector().view()), stage = bounds(doc->layout().stage());
  EXPECT_EQ(pane.origin.x, first->pane.origin.x);
  EXPECT_EQ(pane.origin.y, first->pane.origin.y);
  EXPECT_EQ(pane.size.width, first->pane.size.width);
  EXPECT_EQ(pane.size.height, first->pane.size.height);
  EXPECT_EQ(stage.origin.x, first->stage.origin.x);
  EXPECT_EQ(stage.size.width, first->stage.size.width);
  EXPECT_EQ(stage.size.height, first->stage.size.height);
  Settings::setInspectorVisible(inspector);
}

TEST_F(FirstSheetPaintTest, ThePropertiesReachedBeforeTheirFormIsMadeMakeItAtOnceWithWhatWasShown) {
  struct Case {
    const char* name;
    std::function<void(Doc&)> reach;
  };
  const Case cases[] = {
      {"a reader of the form", [](Doc& d) { d.inspector().rowShown("stroke"); }},
      {"the keyboard moving through the panes", [](Doc& d) { DocPaneFocus::focusPanes(d); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc = Doc::create(1400, 900);
    // A tool chosen before the window has drawn: the pane keeps it for its form.
    doc->receive(Json{{"type", "tool"}, {"name", "cloud"}});
    ASSERT_FALSE(doc->inspector().built());
    c.reach(*doc);
    EXPECT_TRUE(doc->inspector().built());
    EXPECT_EQ(doc->inspector().title(), "Cloud defaults");
    EXPECT_TRUE(doc->inspector().rowShown("stroke"));
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
}

// The window's first frame, with the first sheet painted natively, has the sheet strip's frames: one per
// sheet, labelled as the file labels its pages (by position where it gives a plain number), each at its
// sheet's proportions and the first one current. The engine's rows then take their place.
TEST_F(FirstSheetPaintTest, TheFirstFrameHasTheStripsFramesAndTheEnginesRowsTakeTheirPlace) {
  const std::string placement = Settings::sheetsPlacement();
  const bool sidebar = Settings::sidebarVisible();
  Settings::setSheetsPlacement("bottom");
  Settings::setSidebarVisible(true);
  test::TempFolder dir("quova-first-strip");
  const auto file = dir.path() / "four.pdf";
  writePages(file, {{792, 612, "A-101"}, {792, 612, "A-102"}, {612, 792, "3"}, {1224, 792, "S-1"}});
  FirstSheetPaint::renderAhead(file, 1300, 850);
  ASSERT_TRUE(test::runUntil([] { return FirstSheetPaint::renderedAhead(); }));
  doc = Doc::create(1300, 850);
  doc->present();
  struct Seen {
    bool painted = false, stripShown = false, engineRows = false;
    std::vector<SheetRow> rows;
    std::vector<double> aspects;
    std::size_t tiles = 0;
    long long current = -1;
    std::string status;
  };
  std::optional<Seen> first;
  std::function<void()> afterPaint = [&] {
    if (first || doc->layout().stage().get_width() <= 0) return;
    auto& strip = doc->filmstrip().strip();
    first = Seen{DocTestAccess::firstSheet(*doc)->painted(), doc->filmstrip().view().get_mapped(), !doc->pages().empty(),
                 strip.rows(), strip.aspects(), strip.tiles().size(), strip.current(), doc->statusLeftText()};
  };
  ASSERT_TRUE(openWatchingFrames(afterPaint, [&] { return first.has_value(); }, file));
  ASSERT_TRUE(first->painted) << "the sheet is in the first frame";
  EXPECT_TRUE(first->stripShown);
  ASSERT_FALSE(first->engineRows) << "the engine starts after the first frame";
  std::vector<std::string> labels;
  for (const auto& row : first->rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"A-101", "A-102", "Sheet 3", "S-1"}));
  ASSERT_EQ(first->aspects.size(), 4u);
  EXPECT_DOUBLE_EQ(first->aspects[0], 792.0 / 612);
  EXPECT_DOUBLE_EQ(first->aspects[2], 612.0 / 792);
  EXPECT_DOUBLE_EQ(first->aspects[3], 1224.0 / 792);
  EXPECT_EQ(first->tiles, 4u);
  EXPECT_EQ(first->current, 0);
  EXPECT_EQ(first->status, "Sheet 1 of 4") << "the band counts the file's sheets, their labels and scales are the engine's";
  // Once the engine has read the file, the strip has the engine's rows, and they name the sheets alike.
  ASSERT_TRUE(test::drawingRead(*doc, 4));
  auto& strip = doc->filmstrip().strip();
  EXPECT_TRUE(test::runUntil([&] {
    return doc->sidebar().rows().size() == 4 && strip.rows() == doc->sidebar().rows() &&
           filesheets::sameStrip(strip.rows(), strip.aspects(), doc->sidebar().rows(), engineAspects(*doc));
  }, 30));
  EXPECT_EQ(strip.rows(), first->rows);
  EXPECT_NE(strip.tileButton(3), nullptr);
  EXPECT_TRUE(test::runUntil([&] { return doc->statusLeftText() == "Sheet 1 of 4  \u00B7  A-101  \u00B7  No scale"; }))
      << doc->statusLeftText();
  Settings::setSheetsPlacement(placement);
  Settings::setSidebarVisible(sidebar);
}

// Rows of the engine that agree with those the file gave leave the strip as the user left it: where it was
// scrolled to, with its tiles in their places, and the sheet chosen in it meanwhile current, the engine
// going there.
TEST_F(FirstSheetPaintTest, EngineRowsThatAgreeLeaveTheStripWhereItWasScrolled) {
  const std::string placement = Settings::sheetsPlacement();
  const bool sidebar = Settings::sidebarVisible();
  Settings::setSheetsPlacement("bottom");
  Settings::setSidebarVisible(true);
  test::TempFolder dir("quova-first-strip");
  const auto file = dir.path() / "forty.pdf";
  writePages(file, std::vector<FixturePage>(40, FixturePage{1224, 792, nullptr}));
  // The user chooses a sheet and scrolls the strip once it is laid out (and has brought its current
  // tile into view), while the engine is still reading the sheets. A loaded machine may bring the
  // engine's sheets before the choice: a new window then.
  Glib::RefPtr<Gtk::Adjustment> h;
  bool early = false;
  for (int attempt = 0; attempt < 4 && !early; ++attempt) {
    if (doc) {
      doc->window().destroy();
      doc.reset();
      test::pump(0.05);
    }
    doc = test::openWindow(file, 1300, 850);
    auto& strip = doc->filmstrip().strip();
    ASSERT_TRUE(test::runUntil([&] { return strip.tiles().size() == 40 || !doc->pages().empty(); }));
    if (!doc->pages().empty()) continue;
    ASSERT_EQ(strip.rows().size(), 40u);
    EXPECT_EQ(strip.rows()[39].label, "Sheet 40");
    h = doc->filmstrip().hadjustment();
    ASSERT_TRUE(test::runUntil([&] { return h->get_upper() - h->get_page_size() > 600; }));
    test::pump(0.3);
    if (!doc->pages().empty()) continue;
    strip.pressTile(5);
    h->set_value(600);
    early = doc->pages().empty();
  }
  ASSERT_TRUE(early) << "the engine read the sheets before the strip's choice in every window";
  auto& strip = doc->filmstrip().strip();
  EXPECT_EQ(doc->statusLeftText(), "Sheet 6 of 40") << "the band tells of the sheet chosen";
  const auto tiles = strip.tiles();
  ASSERT_TRUE(test::drawingRead(*doc, 40));
  ASSERT_TRUE(test::runUntil([&] { return doc->sidebar().rows().size() == 40; }, 30));
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 5; }, 30));
  test::pump(0.2);
  EXPECT_EQ(strip.current(), 5);
  EXPECT_EQ(strip.rows(), doc->sidebar().rows());
  EXPECT_EQ(h->get_value(), 600);
  ASSERT_EQ(strip.tiles().size(), tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(strip.tiles()[i].x, tiles[i].x) << i;
    EXPECT_EQ(strip.tiles()[i].width, tiles[i].width) << i;
  }
  Settings::setSheetsPlacement(placement);
  Settings::setSidebarVisible(sidebar);
}
