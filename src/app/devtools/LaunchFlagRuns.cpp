#include "app/devtools/LaunchFlagRuns.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/chest/ToolSetImporter.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/print/PrintDevAid.hpp"
#include "app/shell/AppServices.hpp"
#include "core/chest/ToolSetImport.hpp"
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

// Selects the word in the middle of the first text run beginning "DETAIL " as a double-click there
// does: the presses go to the sheet, then the word at that point is selected (pages ignore the default
// action of presses they did not get from the user).
constexpr const char* kTextSelScript = R"JS(
try {
  let run = null;
  for (let i = 0; i < 100 && !run; i++) {
    run = [...document.querySelectorAll('.text-layer span')].find((s) => s.textContent.startsWith('DETAIL '));
    if (!run) await new Promise((r) => setTimeout(r, 100));
  }
  if (!run) return '(no DETAIL text)';
  run.scrollIntoView?.({ block: 'center', inline: 'center' });
  // The middle of the run's first word, and that word, as a double click there selects it.
  const node = run.firstChild;
  const word = /\S+/.exec(node.textContent);
  const middle = document.createRange();
  middle.setStart(node, word.index + Math.floor(word[0].length / 2));
  middle.setEnd(node, word.index + Math.floor(word[0].length / 2) + 1);
  const at = middle.getBoundingClientRect();
  const px = at.left + at.width / 2, py = at.top + at.height / 2;
  const target = document.elementFromPoint(px, py) || run;
  for (const detail of [1, 2]) {
    for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup']) {
      const Kind = type.startsWith('pointer') ? PointerEvent : MouseEvent;
      target.dispatchEvent(new Kind(type, { bubbles: true, cancelable: true, clientX: px, clientY: py, detail, button: 0, buttons: type.endsWith('down') ? 1 : 0, pointerId: 1, isPrimary: true }));
    }
  }
  const range = document.createRange();
  range.setStart(node, word.index);
  range.setEnd(node, word.index + word[0].length);
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(range);
  document.dispatchEvent(new Event('selectionchange'));
  await new Promise((r) => setTimeout(r, 300));
  return sel.toString().trim();
} catch (e) {
  return '(error)';
}
)JS";

void textSel(Doc& doc) {
  AppServices& app = doc.app();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(kTextSelScript, Json::object(), [weak, &app](std::optional<Json> value, std::optional<std::string>) {
    const std::string selected = value && value->is_string() ? value->get<std::string>() : "(error)";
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
