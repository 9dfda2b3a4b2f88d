#include "app/shell/ScreenshotRun.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotSwitches.hpp"
#include "app/shell/Tabs.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/layout/PanelCapture.hpp"
#include "app/layout/SplitScreenshot.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "core/shell/LaunchPlan.hpp"
#include "core/shell/MenuActions.hpp"
#include "platform/glib/Environment.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "app/foundation/WidgetCapture.hpp"

namespace quova::ScreenshotRun {

namespace {

template <class Work>
void after(double seconds, std::weak_ptr<Doc> doc, Work work) {
  Glib::signal_timeout().connect_once(
      [doc, work] {
        if (auto d = doc.lock()) work(*d);
      },
      static_cast<unsigned>(seconds * 1000));
}

// The document a capture waits for, and what the engine told of it.
struct Waiting {
  const Doc* doc = nullptr;
  std::set<long long> drawn;
  bool failed = false;
  // Turns spent waiting for the sheet strip's thumbnails once the sheet was drawn.
  int stripTurns = 0;
};
Waiting waiting;

// Runs a developer's script once the engine has the document's sheets and markups (at most 20 s later).
void runScript(std::weak_ptr<Doc> weak, std::string script, int triesLeft = 100) {
  auto d = weak.lock();
  if (!d) return;
  if ((d->isReady() && d->pageCount() > 0 && d->mirror().modelRev().has_value()) || triesLeft <= 1) {
    d->call(script);
    return;
  }
  after(0.2, weak, [weak, script, triesLeft](Doc&) { runScript(weak, script, triesLeft - 1); });
}

}  // namespace

void sheetDrawn(const Doc& doc, long long index) {
  if (&doc == waiting.doc) waiting.drawn.insert(index);
}

void openFailed(const Doc& doc) {
  if (&doc == waiting.doc) waiting.failed = true;
}

namespace {
// The aids still at work when the capture is taken; the run ends once none is.
std::vector<std::function<bool()>>& busyAids() {
  static std::vector<std::function<bool()>> aids;
  return aids;
}

void quitWhenAidsDone(AppDelegate* delegate) {
  for (const auto& busy : busyAids())
    if (busy()) {
      Glib::signal_timeout().connect_once([delegate] { quitWhenAidsDone(delegate); }, 200);
      return;
    }
  delegate->quitAfterCapture();
}
}  // namespace

void holdQuitWhile(std::function<bool()> busy) { busyAids().push_back(std::move(busy)); }

std::function<void()> holdQuitUntilDone(std::optional<std::weak_ptr<const void>> owner) {
  auto working = std::make_shared<bool>(true);
  if (owner) holdQuitWhile([working, owner = *owner] { return *working && !owner.expired(); });
  else holdQuitWhile([working] { return *working; });
  return [working] { *working = false; };
}

namespace {
// A window that is still being laid out (a slow machine) cannot be captured yet: try again a little
// later, a bounded number of times, before reporting the failure.
void captureWhenDrawn(AppDelegate* delegate, std::weak_ptr<Doc> weak, const std::string& out, int triesLeft) {
  auto d = weak.lock();
  if (!d) return;
  if (auto size = capture(d->window(), out, withFrame())) {
    std::fprintf(stderr, "[screenshot] %s %dx%d detached: %s\n", out.c_str(), size->first, size->second,
                 d->toolbar().detachedDescription().c_str());
    PanelCapture::afterWindowCapture(*d, out);
  } else if (triesLeft > 1) {
    after(0.5, weak, [delegate, weak, out, triesLeft](Doc&) { captureWhenDrawn(delegate, weak, out, triesLeft - 1); });
    return;
  } else {
    std::fputs("[screenshot] capture failed\n", stderr);
  }
  // With QUOVA_SCREENSHOT_MOREMENU the toolbar's More menu is captured beside it ("-moremenu.png").
  if (g_getenv("QUOVA_SCREENSHOT_MOREMENU")) {
    if (d->toolbar().showMoreForCapture(QAShots::picturePath(out, "moremenu"))) {
      after(1.8, weak, [delegate](Doc&) { quitWhenAidsDone(delegate); });
      return;
    }
  }
  quitWhenAidsDone(delegate);
}

// The capture waits until the sheet shown has been drawn (or found not drawable), or the document
// failed to open; the developer run's hard timeout is the limit. A sheet asked for is gone to once the
// document is shown.
void waitForSheet(AppDelegate* delegate, std::weak_ptr<Doc> weak, std::string out, std::optional<long long> sheet,
                  bool wentTo) {
  auto d = weak.lock();
  if (!d) return;
  if (sheet && !wentTo && d->pageCount() > 0) {
    d->call(MenuActions::goToScript(*sheet));
    wentTo = true;
  }
  // The engine keeps a sheet asked for within the document.
  long long want = sheet ? std::clamp(*sheet, 0LL, std::max(0LL, d->pageCount() - 1)) : d->pageIndex();
  bool shown = d->pageCount() > 0 && (!sheet || wentTo) && waiting.drawn.contains(want);
  if (shown && !SplitScreenshot::ready(*d)) shown = false;
  // A shown sheet strip is captured with its thumbnails (10 s at most).
  if (shown && !d->filmstrip().visibleThumbnailsShown() && ++waiting.stripTurns < 100) shown = false;
  if (shown || waiting.failed) {
    // The web view hands the frame it painted to the window a moment later; on a busy machine that
    // can take a second or more.
    after(2.0, weak, [delegate, weak, out](Doc&) { captureWhenDrawn(delegate, weak, out, 20); });
    return;
  }
  after(0.1, weak, [delegate, weak, out, sheet, wentTo](Doc&) { waitForSheet(delegate, weak, out, sheet, wentTo); });
}
// The capture aids start once the window has drawn its first sheet (or the document failed to open);
// the capture itself follows at least 4 s later. The developer run's hard timeout is the limit.
void whenFirstSheetDrawn(AppDelegate* delegate, std::weak_ptr<Doc> weak, std::string out,
                         std::optional<long long> sheet) {
  auto d = weak.lock();
  if (!d) return;
  if (waiting.drawn.empty() && !waiting.failed) {
    after(0.1, weak, [delegate, weak, out, sheet](Doc&) { whenFirstSheetDrawn(delegate, weak, out, sheet); });
    return;
  }
  delegate->devEntries().captureAids().all(*delegate, d, out);
  ScreenshotSwitches::start(*delegate, d, out);
  after(2.0, weak, [delegate, weak, out, sheet](Doc&) { waitForSheet(delegate, weak, out, sheet, false); });
}

}  // namespace

namespace {

// The web views inside a widget, depth first.
void webViewsIn(GtkWidget* widget, std::vector<GtkWidget*>& found) {
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    found.push_back(widget);
    return;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
    webViewsIn(child, found);
}

// Whether the picture is one colour within the rectangle (in the picture's pixels).
bool oneColour(const WidgetCapture::Pixels& pixels, int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, pixels.width);
  x1 = std::clamp(x1, 0, pixels.width);
  y0 = std::clamp(y0, 0, pixels.height);
  y1 = std::clamp(y1, 0, pixels.height);
  if (x0 >= x1 || y0 >= y1) return false;
  const auto first = pixels.at(x0, y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto p = pixels.at(x, y);
      if (p.r != first.r || p.g != first.g || p.b != first.b || p.a != first.a) return false;
    }
  return true;
}

// The web view's own picture of what it shows, waited for on the main loop (3 s at most).
GObjectPtr<GdkTexture> webSnapshot(WebKitWebView* web) {
  struct Wait {
    GdkTexture* texture = nullptr;
    bool done = false;
  };
  // Shared with the callback, which may come after the wait has given up.
  auto* wait = new std::shared_ptr<Wait>(std::make_shared<Wait>());
  std::shared_ptr<Wait> mine = *wait;
  webkit_web_view_get_snapshot(
      web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* held = static_cast<std::shared_ptr<Wait>*>(data);
        (*held)->texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        (*held)->done = true;
        if (held->use_count() == 1 && (*held)->texture) g_object_unref((*held)->texture);
        delete held;
      },
      wait);
  const gint64 until = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
  while (!mine->done && g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
  if (!mine->done) return GObjectPtr<GdkTexture>();
  return GObjectPtr<GdkTexture>(mine->texture);
}

// A web view that came out blank in the window's picture (its frame not handed to GTK yet, or a
// renderer that cannot read it back) is drawn from its own snapshot at its place. Answers the
// composite, or none when every web view had its picture.
GObjectPtr<GdkTexture> withWebViews(GtkWidget* window, GskRenderer* renderer, GdkTexture* picture, int scale) {
  std::vector<GtkWidget*> webs;
  webViewsIn(window, webs);
  std::optional<WidgetCapture::Pixels> pixels;
  GtkSnapshot* snapshot = nullptr;
  for (GtkWidget* web : webs) {
    graphene_rect_t bounds;
    if (!gtk_widget_get_mapped(web) || !gtk_widget_compute_bounds(web, window, &bounds)) continue;
    if (!pixels) pixels = WidgetCapture::pixels(Glib::wrap(picture, true));
    if (!pixels) return GObjectPtr<GdkTexture>();
    const auto x = [&](float v) { return static_cast<int>(v * static_cast<float>(scale)); };
    if (!oneColour(*pixels, x(bounds.origin.x), x(bounds.origin.y), x(bounds.origin.x + bounds.size.width),
                   x(bounds.origin.y + bounds.size.height)))
      continue;
    auto shot = webSnapshot(WEBKIT_WEB_VIEW(web));
    if (!shot) continue;
    if (!snapshot) {
      snapshot = gtk_snapshot_new();
      graphene_rect_t whole = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(pixels->width), static_cast<float>(pixels->height));
      gtk_snapshot_append_texture(snapshot, picture, &whole);
    }
    graphene_rect_t at = GRAPHENE_RECT_INIT(bounds.origin.x * scale, bounds.origin.y * scale,
                                            bounds.size.width * scale, bounds.size.height * scale);
    gtk_snapshot_append_texture(snapshot, shot.get(), &at);
  }
  if (!snapshot) return GObjectPtr<GdkTexture>();
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  if (!node) return GObjectPtr<GdkTexture>();
  graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(pixels->width), static_cast<float>(pixels->height));
  GObjectPtr<GdkTexture> composite(gsk_renderer_render_texture(renderer, node, &area));
  gsk_render_node_unref(node);
  return composite;
}

}  // namespace

bool withFrame() { return environmentVariable("QUOVA_SCREENSHOT_FRAME").has_value(); }

std::expected<std::pair<int, int>, CaptureFailure> capture(Gtk::Window& window, const std::string& path, bool frame) {
  GtkWidget* widget = GTK_WIDGET(window.gobj());
  int width = gtk_widget_get_width(widget);
  int height = gtk_widget_get_height(widget);
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(widget));
  if (width <= 0 || height <= 0 || !renderer) return std::unexpected(CaptureFailure::Capture);
  // With the frame: the whole surface, the window drawn at its place in it (inside its shadow).
  double sx = 0, sy = 0;
  int pictureWidth = width, pictureHeight = height;
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget)); frame && surface) {
    gtk_native_get_surface_transform(GTK_NATIVE(widget), &sx, &sy);
    pictureWidth = std::max(width, gdk_surface_get_width(surface));
    pictureHeight = std::max(height, gdk_surface_get_height(surface));
  }
  // At the display's own resolution.
  int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
  if (frame) {
    // The window's own drawing, with its decorations and shadow, as the compositor would be given it.
    graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(sx), static_cast<float>(sy));
    gtk_snapshot_translate(snapshot, &at);
    GTK_WIDGET_GET_CLASS(widget)->snapshot(widget, snapshot);
  }
  GObjectPtr<GdkPaintable> paintable(frame ? nullptr : gtk_widget_paintable_new(widget));
  if (paintable) gdk_paintable_snapshot(paintable.get(), snapshot, width, height);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  paintable.reset();
  if (!node) return std::unexpected(CaptureFailure::Capture);
  graphene_rect_t area =
      GRAPHENE_RECT_INIT(0, 0, static_cast<float>(pictureWidth * scale), static_cast<float>(pictureHeight * scale));
  GObjectPtr<GdkTexture> texture(gsk_renderer_render_texture(renderer, node, &area));
  gsk_render_node_unref(node);
  if (!texture) return std::unexpected(CaptureFailure::Capture);
  if (!frame)
    if (auto composite = withWebViews(widget, renderer, texture.get(), scale)) texture = std::move(composite);
  std::pair<int, int> size{gdk_texture_get_width(texture.get()), gdk_texture_get_height(texture.get())};
  if (!gdk_texture_save_to_png(texture.get(), path.c_str())) return std::unexpected(CaptureFailure::Write);
  return size;
}

bool scriptAid(const std::shared_ptr<Doc>& doc) {
  auto file = environmentVariable("QUOVA_SCREENSHOT_JS");
  if (!file) return false;
  std::ifstream in(*file, std::ios::binary);
  std::stringstream text;
  if (!in || !(text << in.rdbuf())) return false;
  std::weak_ptr<Doc> weak = doc;
  after(2.6, weak, [weak, script = text.str()](Doc&) { runScript(weak, script); });
  return true;
}

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (auto look = environmentVariable("QUOVA_SCREENSHOT_APPEARANCE"))
    ThemeAppearance::apply(screenshotAppearance(*look) == LaunchAppearance::Dark ? "dark" : "light");
  doc->present();

  if (auto text = environmentVariable("QUOVA_SCREENSHOT_SIZE"))
    if (auto size = parseScreenshotSize(*text)) {
      auto& placement = app.placement();
      auto placed = screenshotWindow(*size, placement.frameOf(*doc), WindowPlacement::screenWorkingArea());
      doc->window().unconstrained = placed.unconstrained;
      placement.setFrame(*doc, placed.frame);
      // A size larger than the screen keeps its frame; the layout for that width is the layout's own.
      if (placed.fitToScreen) placement.fitToScreen(*doc);
    }

  std::weak_ptr<Doc> weak = doc;
  std::optional<long long> sheet;
  if (auto text = environmentVariable("QUOVA_SCREENSHOT_SHEET"))
    if (auto n = parseLaunchInteger(*text)) sheet = *n - 1;

  // The tabs asked for open with the window and draw beside its sheet; their pictures are their own.
  if (auto tabs = Tabs::screenshotTabs()) Tabs::screenshotAid(app, doc, *tabs, out);

  waiting = Waiting{doc.get()};
  whenFirstSheetDrawn(&app, weak, out, sheet);
}

}  // namespace quova::ScreenshotRun
