/*
 * Drives applying redactions as a chain of asynchronous steps: a script in the page reports what
 * is involved, the confirmation sheet collects the options, an optional save dialog picks a
 * target, and a second script does the work before a result or failure alert closes the chain. The
 * alert and the save dialog live in one function-local static shared by every document window, so
 * showing a new alert drops the previous one. Callbacks hold the document only weakly and stop
 * quietly if it has closed meanwhile. The developer run and the capture aid enter the same
 * machinery, started by an argument and by environment variables.
 */
#include "app/redaction/RedactionApplyFlow.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/welcome/ShowInFiles.hpp"
#include "core/redaction/Redaction.hpp"
#include "core/redaction/RedactionApply.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace quova::RedactionApplyFlow {

namespace fs = std::filesystem;

namespace {

// What one application keeps between its sheets.
struct RedactFlowState {
  std::unique_ptr<ListAlert> alert;
  // GTK keeps no reference of its own to a native chooser, so this one has to hold it until the
  // response has been handled.
  Glib::RefPtr<Gtk::FileChooserNative> panel;
};

RedactFlowState& redactFlow() {
  static RedactFlowState state;
  return state;
}

// Releases the alert that ended on a later turn (its own handler is still running).
void redactRelease() {
  // Ownership leaves the state at once and only the deletion waits for the idle turn, so a handler
  // can show its next alert straight away.
  if (!redactFlow().alert) return;
  auto* done = redactFlow().alert.release();
  Glib::signal_idle().connect_once([done] { delete done; });
}

// `cancel` is an index into `buttons`, while `ended` receives ListAlert::first plus the index of
// the pressed button. The returned reference is good only until the alert is released.
ListAlert& redactShow(Doc& doc, const std::string& title, const std::string& text, Gtk::Widget* accessory,
                      const std::vector<std::string>& buttons, std::optional<std::size_t> cancel,
                      std::function<void(int)> ended) {
  redactRelease();
  redactFlow().alert = std::make_unique<ListAlert>(&doc.window(), title, text, accessory, buttons, cancel);
  // The state is emptied before `ended` runs, because `ended` may call redactShow again. This
  // closure belongs to the alert being released, and it survives the call because deletion is
  // deferred.
  redactFlow().alert->onEnd = [ended = std::move(ended)](int response) {
    redactRelease();
    if (ended) ended(response);
  };
  redactFlow().alert->begin();
  return *redactFlow().alert;
}

// A target means a copy was written, and its alert offers to open or show that file. Without one
// the document's own file was replaced, and a plain OK is enough.
void redactResult(Doc& doc, const Json& report, const std::optional<fs::path>& target) {
  const bool copy = target.has_value();
  const std::string text = Redaction::resultText(report, copy);
  if (!copy) {
    redactShow(doc, Redaction::resultMessage(false), text, nullptr, {"OK"}, std::nullopt, nullptr);
    return;
  }
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // Buttons are numbered from ListAlert::first: open is first, show in folder is first + 1, and
  // Done at index 2 is the cancel button, which needs no branch.
  redactShow(doc, Redaction::resultMessage(true), text, nullptr,
             {std::string(Redaction::openCopyButton), std::string(Redaction::showInFolderButton), std::string(Redaction::doneButton)},
             2, [weak, file = *target](int response) {
               auto held = weak.lock();
               if (!held) return;
               if (response == ListAlert::first) {
                 if (auto* app = dynamic_cast<AppDelegate*>(&held->app())) app->openFiles({file.string()});
               } else if (response == ListAlert::first + 1) {
                 ShowInFiles::show(file);
               }
             });
}

// Asks where the copy goes and starts the run. `remembered` is the path the document had when the
// confirmation opened, so folder, suggested name and the same-file check agree even if the
// document's path changes later.
void redactSavePanel(Doc& doc, const Json& options, const fs::path& remembered) {
  auto panel = Gtk::FileChooserNative::create(std::string(Redaction::savePanelMessage), doc.window(),
                                              Gtk::FileChooser::Action::SAVE, std::string(Redaction::savePanelPrompt), "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  panel->set_current_folder(Gio::File::create_for_path(remembered.parent_path().string()));
  panel->set_current_name(Redaction::suggestedName(remembered));
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  panel->signal_response().connect([weak, options, remembered](int response) {
    auto chosen = response == static_cast<int>(Gtk::ResponseType::ACCEPT) && redactFlow().panel ? redactFlow().panel->get_file()
                                                                                              : Glib::RefPtr<Gio::File>();
    // The chooser is still emitting its response here, so its last reference is dropped on an idle
    // turn. The chosen file has to be read before that.
    Glib::signal_idle().connect_once([] { redactFlow().panel.reset(); });
    auto held = weak.lock();
    if (!held || !chosen || chosen->get_path().empty()) return;
    const fs::path file = chosen->get_path();
    // A copy may not land on the original or on a file open in another window. Choosing such a
    // name ends in an alert and nothing is applied; the save dialog does not come back by itself.
    bool open = Redaction::sameFile(file, remembered);
    for (const auto& other : held->app().docs())
      if (other && other->url() && Redaction::sameFile(file, *other->url())) open = true;
    if (open) {
      redactShow(*held, std::string(Redaction::anotherNameMessage), Redaction::anotherNameText(file), nullptr, {"OK"},
                 std::nullopt, nullptr);
      return;
    }
    run(*held, options, file);
  });
  redactFlow().panel = panel;
  panel->show();
}

// Path and marks are tested again although apply() did so, because the page's answer arrives later
// and either may have changed by then.
void redactConfirm(Doc& doc, const Redaction::Involved& involved) {
  const auto marks = Redaction::marks(doc.markups());
  if (!doc.url() || marks.empty()) return;
  const fs::path remembered = *doc.url();
  const FormStyle style = FormStyle::sheet();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  box->set_halign(Gtk::Align::START);
  auto* newFile = Gtk::make_managed<Gtk::CheckButton>(std::string(Redaction::newFileTitle));
  auto* replace = Gtk::make_managed<Gtk::CheckButton>(std::string(Redaction::replaceTitle));
  // Grouping turns the two check buttons into radio buttons, so exactly one destination is active;
  // the new file is preselected, which leaves the original alone by default.
  replace->set_group(*newFile);
  newFile->set_active(true);
  auto* metadata = Gtk::make_managed<Gtk::CheckButton>(std::string(Redaction::metadataTitle));
  // The box already puts rowSpacing between children, so the margin adds only the difference. With
  // a row spacing of 8 and a section spacing of 20, the margin is 12 and the visible gap 20.
  replace->set_margin_bottom(static_cast<int>(style.sectionSpacing - style.rowSpacing));
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{newFile, replace, metadata}) box->append(FormKit::fit(style, *w));
  // Stays null when no embedded files are involved, and the handler below uses that to tell "not
  // offered" from "offered but unticked".
  Gtk::CheckButton* files = nullptr;
  if (!involved.files.empty()) {
    files = Gtk::make_managed<Gtk::CheckButton>(Redaction::filesTitle(involved.files));
    files->set_active(true);
    setTooltipText(*files, Redaction::filesTooltip(involved.files));
    box->append(FormKit::fit(style, *files));
  }
  const bool capturing = g_getenv("QUOVA_SCREENSHOT_REDACT_CONFIRM") != nullptr;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  redactShow(doc, Redaction::confirmMessage(marks), Redaction::confirmText(involved.searches), box,
             {std::string(Redaction::applyButton), "Cancel"}, 1,
             [weak, capturing, metadata, replace, files, remembered](int response) {
               // The raw widget pointers can be read here because redactRelease deletes the alert
               // only on a later turn. While capturing, no answer leads to an application,
               // whichever button it names.
               auto held = weak.lock();
               if (!held || capturing || response != ListAlert::first) return;
               const Json options = Redaction::options(metadata->get_active(), files != nullptr, files && files->get_active(),
                                                       replace->get_active());
               if (replace->get_active()) run(*held, options, std::nullopt);
               else redactSavePanel(*held, options, remembered);
             });
}

}  // namespace

void apply(Doc& doc) {
  if (!doc.url() || Redaction::marks(doc.markups()).empty()) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(std::string(Redaction::involvedScript), Json::object(), [weak](std::optional<Json> value, std::optional<std::string> error) {
    auto held = weak.lock();
    if (!held) return;
    // A script error is passed on as an absent value, so the confirmation still appears instead of
    // the command ending silently.
    redactConfirm(*held, Redaction::involved(error ? std::nullopt : value));
  });
}

void run(Doc& doc, const Json& options, const std::optional<fs::path>& target) {
  // Has to be set before the script starts, since the page's export goes to this path. Without a
  // target the value is left as it was.
  if (target) doc.schemes().exportTarget = *target;
  // The marks as they were, for clearing what the file's neighbours keep of them after a replace.
  const auto marks = Redaction::marks(doc.markups());
  // Read from the options rather than inferred from a missing target; absent or non-object options
  // count as not replacing.
  const bool replace = options.is_object() && json::boolean(options, "replace").value_or(false);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(std::string(Redaction::applyScript), Json{{"o", options}},
                [weak, target, marks, replace](std::optional<Json> value, std::optional<std::string> error) {
                  auto held = weak.lock();
                  if (!held) return;
                  if (error) {
                    redactShow(*held, std::string(Redaction::failedMessage), Redaction::failedText(*error), nullptr, {"OK"},
                               std::nullopt, nullptr);
                    return;
                  }
                  // Runs only after the script succeeded, so a failed application leaves the
                  // neighbouring files as they are. It uses the marks copied before the run.
                  if (replace && held->url()) Redaction::clearWordsBeside(*held->url(), marks);
                  redactResult(*held, Redaction::report(value), target);
                });
}

ListAlert* shownAlert() { return redactFlow().alert.get(); }

// Returns false when the arguments ask for no such run, so the caller can carry on. `run` is
// shared because the open callback, the page's answer and the arguments all outlive this function.
bool devLaunch(Doc& doc) {
  auto parsed = Redaction::devRun(doc.app().args().all());
  if (!parsed) return false;
  auto run = std::make_shared<Redaction::DevRun>(std::move(*parsed));
  armWatchdog(Watchdog::Kind::Redact);
  // GTK has no floating window level: the window is presented.
  doc.window().present();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // Kept apart from the weak document, so the process can still be ended when the window has
  // closed; that case exits with code 2.
  AppServices* app = &doc.app();
  // The run starts once the engine shows the document, however long its page and the file take.
  DocTools::whenOpened(doc, [weak, run, app] {
    auto held = weak.lock();
    if (!held) return app->terminate(2);
    if (run->out) held->schemes().exportTarget = *run->out;
    held->pageAsync(std::string(Redaction::devScript), Redaction::devArguments(*run),
                    [weak, run, app](std::optional<Json> value, std::optional<std::string> error) {
                      const std::string line = Redaction::devLine(value, error) + "\n";
                      std::fputs(line.c_str(), stderr);
                      // Flushed before the timer below ends the process. The line carries either
                      // the result or the error, and the exit code is 0 for both.
                      std::fflush(stderr);
                      auto held = weak.lock();
                      // The marks the run placed are gone from the reopened document; the save log names them.
                      if (!error && run->replace && held && held->url()) Redaction::clearWordsBeside(*held->url(), {});
                      Glib::signal_timeout().connect_once([app] { app->terminate(0); }, Redaction::devEndMilliseconds(*run));
                    });
  });
  return true;
}

void screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out) {
  const char* marks = g_getenv("QUOVA_SCREENSHOT_REDACT");
  if (!marks || !doc) return;
  std::weak_ptr<Doc> weak = doc;
  // The steps are spaced by timers: marks at 2.0 s, the confirmation at 2.6 s, its capture from
  // 3.6 s on. Each step relies on the one before, so the delays must keep this order.
  Glib::signal_timeout().connect_once(
      [weak, text = std::string(marks)] {
        auto held = weak.lock();
        if (!held) return;
        auto parsed = json::parse(text);
        // Text that does not parse, or is not an array, becomes an empty list; the script then
        // places nothing and selects nothing.
        Json list = parsed && parsed->is_array() ? *parsed : Json::array();
        // The list travels as the argument `marks`, not pasted into the script text. Entries that
        // are not objects are skipped, a missing page means page 0, and `color` counts only
        // together with `fill`. The last mark placed is revealed or selected.
        held->pageAsync(
            "let id = null;\n"
            "for (const d of marks) {\n"
            "  if (!d || typeof d !== 'object') continue;\n"
            "  const style = { overlayText: typeof d.overlayText === 'string' ? d.overlayText : '' };\n"
            "  if (typeof d.fill === 'string') { style.fill = d.fill; style.color = typeof d.color === 'string' ? d.color : '#FFFFFF'; }\n"
            "  id = window.quova.redact.mark({ page: d.page ?? 0, rect: d.rect, quads: d.quads, style });\n"
            "}\n"
            "if (id !== null) { if (window.quova.reveal) window.quova.reveal(id); else window.quova.select([id]); }\n"
            "return id;",
            Json{{"marks", list}}, [](std::optional<Json>, std::optional<std::string> error) {
              if (error) std::fprintf(stderr, "[screenshot] redact aid: %s\n", error->c_str());
            });
      },
      2000);
  if (!g_getenv("QUOVA_SCREENSHOT_REDACT_CONFIRM")) return;
  auto captured = std::make_shared<bool>(false);
  // Quitting is held until the flag turns true, which happens below both when the sheet appears
  // and when waiting is given up.
  ScreenshotRun::holdQuitWhile([captured] { return !*captured; });
  Glib::signal_timeout().connect_once(
      [weak] {
        if (auto held = weak.lock()) apply(*held);
      },
      2600);
  // At 3.6 s the confirmation is captured; on a slow machine the engine's answer may come later, so it is
  // waited for (4 s at most).
  Glib::signal_timeout().connect_once(
      [captured, out] {
        auto tries = std::make_shared<int>(0);
        Glib::signal_timeout().connect(
            [tries, captured, out] {
              ListAlert* alert = shownAlert();
              // The count rises only while no alert is up. Ticks come every 100 ms and the 40th
              // without an alert ends the wait, 40 × 100 ms = 4 s.
              if (!alert && ++*tries < 40) return true;
              *captured = true;
              if (!alert) return false;
              std::string path = out;
              // Puts the suffix before the extension: "shot.png" becomes "shot-sheet.png".
              if (auto at = path.rfind(".png"); at != std::string::npos) path.replace(at, 4, "-sheet.png");
              if (auto size = ScreenshotRun::capture(alert->window(), path))
                std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), size->first, size->second);
              // Answers with the second button, Cancel on the confirmation, so the sheet closes
              // without applying anything.
              alert->answer(ListAlert::first + 1);
              return false;
            },
            100);
      },
      3600);
}

}  // namespace quova::RedactionApplyFlow
