#include "app/devtools/LaunchFlagRuns.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/chest/ToolSetImporter.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/print/PrintDevAid.hpp"
#include "app/shell/AppServices.hpp"
#include "core/chest/ToolSetImport.hpp"
#include "core/foundation/Json.hpp"
#include "platform/display/XTest.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova::LaunchFlagRuns {

namespace {

// Runs `work` once `doc` is read and `delay` seconds have passed; nothing when the window closes first.
void whenRead(const std::shared_ptr<Doc>& doc, double delay, std::function<void(Doc&)> work) {
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once(
      [weak, work = std::move(work)] {
        auto poll = std::make_shared<sigc::connection>();
        *poll = Glib::signal_timeout().connect(
            [weak, work, poll] {
              auto d = weak.lock();
              if (!d) return false;
              if (!d->isReady() || d->pageCount() == 0 || !d->mirror().modelRev()) return true;
              work(*d);
              return false;
            },
            100);
      },
      static_cast<unsigned>(delay * 1000));
}

void endSoon(AppServices& app, int status) {
  Glib::signal_timeout().connect_once([&app, status] { app.terminate(status); }, 100);
}


void importBtx(Doc& doc, const std::string& file) {
  AppServices& app = doc.app();
  std::error_code ec;
  const fs::path path = fs::absolute(file, ec);
  ToolSetImporter::importToolSets(doc, {ec ? fs::path(file) : path}, [&app](ToolSetImportResult result) {
    for (const auto& set : result.sets) std::fprintf(stderr, "[btx] %s: %zu tools\n", set.name.c_str(), set.tools.size());
    for (const auto& skipped : result.skipped)
      std::fprintf(stderr, "[btx] skipped %s: %s\n", skipped.name.c_str(), skipped.reason.c_str());
    for (const auto& note : result.notes) std::fprintf(stderr, "[btx] %s\n", note.c_str());
    if (result.tooLarge) std::fprintf(stderr, "[btx] %s\n", std::string(ToolSetImport::kTooLarge).c_str());
    else ToolSetImporter::addToChest(ToolSetImport::gatheredTools(result));
    endSoon(app, 0);
  });
}

// Finds the first text run beginning "DETAIL " on the sheet, brings it into view and answers where its
// first word is in the page's viewport (CSS pixels), or a text in brackets when there is none.
constexpr const char* kTextSelFind = R"JS(
let run = null;
for (let i = 0; i < 100 && !run; i++) {
  run = [...document.querySelectorAll('.text-layer span')].find((s) => s.textContent.startsWith('DETAIL '));
  if (!run) await new Promise((r) => setTimeout(r, 100));
}
if (!run) return '(no DETAIL text)';
run.scrollIntoView?.({ block: 'center', inline: 'center' });
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
const node = run.firstChild;
const word = /\S+/.exec(node.textContent);
const range = document.createRange();
range.setStart(node, word.index);
range.setEnd(node, word.index + word[0].length);
const at = range.getBoundingClientRect();
return { left: at.left, right: at.right, top: at.top, bottom: at.bottom };
)JS";

// Where a point of the web view (CSS pixels of its page) is on the X screen; none off X.
std::optional<std::pair<int, int>> onScreen(WebKitWebView* web, double x, double y) {
  if (!web || !XTest::get().usable()) return std::nullopt;
  GtkWidget* widget = GTK_WIDGET(web);
  GtkNative* native = gtk_widget_get_native(widget);
  if (!native) return std::nullopt;
  const double zoom = webkit_web_view_get_zoom_level(web);
  graphene_point_t point = GRAPHENE_POINT_INIT(static_cast<float>(x * zoom), static_cast<float>(y * zoom));
  graphene_point_t at;
  if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &point, &at)) return std::nullopt;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  return XTest::get().onScreen(XTest::window(gtk_native_get_surface(native)), static_cast<int>(at.x + sx),
                               static_cast<int>(at.y + sy));
}

// A drag with the X server's pointer from one screen point to another: pressed at the first, moved there
// in steps, released at the last; `done` once it is released.
void drag(std::pair<int, int> from, std::pair<int, int> to, std::function<void()> done) {
  const XTest& x = XTest::get();
  x.motion(from.first + 1, from.second);
  x.flush();
  Glib::signal_timeout().connect_once(
      [from, to, done = std::move(done)] {
        const XTest& x = XTest::get();
        x.motion(from.first, from.second);
        x.button(1, true);
        x.flush();
        auto step = std::make_shared<int>(0);
        Glib::signal_timeout().connect(
            [from, to, step, done] {
              const XTest& x = XTest::get();
              constexpr int kSteps = 10;
              ++*step;
              x.motion(from.first + (to.first - from.first) * *step / kSteps,
                       from.second + (to.second - from.second) * *step / kSteps);
              x.flush();
              if (*step < kSteps) return true;
              x.button(1, false);
              x.flush();
              Glib::signal_timeout().connect_once(done, 300);
              return false;
            },
            30);
      },
      100);
}

// After the selection is made: copies it through the window, marks it up with a highlight, and prints
// what was selected, copied and highlighted.
void afterSelection(std::weak_ptr<Doc> weak, AppServices& app, const std::string& selected) {
    Glib::signal_timeout().connect_once(
        [weak, &app, selected] {
          auto d = weak.lock();
          if (!d) return app.terminate(1);
          // A clipboard of the process's own for the copy: the primary selection, read back at once.
          auto clipboard = d->window().get_display()->get_primary_clipboard();
          d->commands().copySelectedText(clipboard);
          clipboard->read_text_async([weak, &app, selected, clipboard](Glib::RefPtr<Gio::AsyncResult>& result) {
            std::string copied;
            try {
              copied = clipboard->read_text_finish(result);
            } catch (const Glib::Error&) {
            }
            auto d = weak.lock();
            if (!d) return app.terminate(1);
            d->commands().markupSelectedText("highlight");
            Glib::signal_timeout().connect_once(
                [weak, &app, selected, copied] {
                  auto d = weak.lock();
                  if (!d) return app.terminate(1);
                  // The highlights of the word and the lines each covers.
                  d->pageAsync("return JSON.stringify(JSON.parse(window.quova.getModel()).markups.filter(m => m.type === "
                               "'highlight' && m.contents === 'DETAIL').map(m => (m.geometry?.lines || [m.geometry?.rect]).length));",
                               Json::object(), [&app, selected, copied](std::optional<Json> value, std::optional<std::string>) {
                                 const std::string result = value && value->is_string() ? value->get<std::string>() : "?";
                                 std::fprintf(stderr, "[textsel] selected \"%s\" copied \"%s\" highlight %s\n",
                                              selected.c_str(), copied.c_str(), result.c_str());
                                 endSoon(app, 0);
                               });
                },
                500);
          });
        },
        500);
}

// The text-selection check: the first word of the first "DETAIL " run is selected by a drag of the
// X server's pointer across it, as a user selects it, and the engine is asked what it holds selected.
void textSel(Doc& doc) {
  AppServices& app = doc.app();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(kTextSelFind, Json::object(), [weak, &app](std::optional<Json> value, std::optional<std::string>) {
    auto d = weak.lock();
    if (!d) return app.terminate(1);
    if (value && value->is_string()) return afterSelection(weak, app, value->get<std::string>());
    const auto left = json::num(value.value_or(Json()), "left"), right = json::num(value.value_or(Json()), "right");
    const auto top = json::num(value.value_or(Json()), "top"), bottom = json::num(value.value_or(Json()), "bottom");
    if (!left || !right || !top || !bottom) return afterSelection(weak, app, "(error)");
    const double middle = (*top + *bottom) / 2;
    auto from = onScreen(d->web(), *left + 1, middle), to = onScreen(d->web(), *right - 1, middle);
    if (!from || !to) return afterSelection(weak, app, "(no pointer)");
    drag(*from, *to, [weak, &app] {
      auto d = weak.lock();
      if (!d) return app.terminate(1);
      d->pageAsync("return window.quova.selectedText()", Json::object(),
                   [weak, &app](std::optional<Json> text, std::optional<std::string>) {
                     afterSelection(weak, app, text && text->is_string() ? text->get<std::string>() : "(error)");
                   });
    });
  });
}

}  // namespace

bool start(const std::shared_ptr<Doc>& doc, const FlagRun& run) {
  std::function<void(Doc&)> work;
  if (run.flag == "--importbtx") work = [file = run.value](Doc& d) { importBtx(d, file); };
  else if (run.flag == "--textsel") work = textSel;
  else if (run.flag == "--printtest") work = PrintDevAid::printTest;
  else return false;
  whenRead(doc, run.delaySeconds, std::move(work));
  return true;
}

}  // namespace quova::LaunchFlagRuns
