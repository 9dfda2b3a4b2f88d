/*
 * Runs the document tools from the command line and captures their dialogs as pictures. launch()
 * handles the runs that need no drawing: it opens an empty document and starts combining or
 * reducing once that document is ready. devLaunch() works on a document already opened, first
 * setting up a dialog capture and then trying the headers and PDF/A runs. Work that has to wait
 * holds the document weakly, and a shared busy flag holds back quitting until a capture has
 * succeeded or given up.
 */
#include "app/doctools/HeaderFooterRun.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/devtools/QAShots.hpp"
#include "app/doctools/CombineRun.hpp"
#include "app/doctools/CombineSheet.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/doctools/HeaderFooterAbove.hpp"
#include "app/doctools/HeaderFooterSheet.hpp"
#include "app/doctools/PdfARun.hpp"
#include "app/doctools/ReduceSheet.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/doctools/DocTools.hpp"
#include "core/doctools/HeaderFooter.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::DocToolsRuns {

namespace fs = std::filesystem;

namespace {

void hfRunLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// A relative path is taken from the current working directory. The error-code form doesn't throw;
// if the directory can't be read the result is an empty path.
fs::path hfRunPath(const std::string& given) {
  std::error_code ec;
  const fs::path p(given);
  return p.is_absolute() ? p : fs::absolute(p, ec);
}

void hfRunCombine(AppDelegate& app, Doc& doc, const std::vector<std::string>& inputs, const std::optional<std::string>& out) {
  if (!out || inputs.empty()) {
    hfRunLine("[combine] usage: --combine a.pdf b.pdf \u2026 --out combined.pdf");
    return app.terminate(1);
  }
  std::vector<fs::path> files;
  for (const auto& i : inputs) files.push_back(hfRunPath(i));
  const auto start = std::chrono::steady_clock::now();
  AppDelegate* delegate = &app;
  DocTools::combine(doc, files, hfRunPath(*out), DocTools::jsonArg(app.args(), "--combine-options"),
                    [delegate, start](const Json& result, const std::optional<std::string>& error) {
                      if (error) {
                        hfRunLine("[combine] failed: " + *error);
                      } else {
                        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
                        std::string text;
                        // dump() throws on text that isn't valid UTF-8. The line is then written
                        // without the result, and the run still ends with status 0, since the
                        // combining itself succeeded.
                        try {
                          text = result.dump();
                        } catch (const Json::exception&) {
                          text.clear();
                        }
                        hfRunLine("[combine] " + text + " in " + std::to_string(ms) + " ms");
                      }
                      delegate->terminate(error ? 1 : 0);
                    });
}

void hfRunReduce(AppDelegate& app, Doc& doc, const std::vector<std::string>& inputs, const std::optional<std::string>& out) {
  if (!out || inputs.empty()) {
    hfRunLine("[reduce] usage: --reduce <file.pdf | folder> --out <file.pdf | folder>");
    return app.terminate(1);
  }
  // Reducing takes one input path, a file or a folder, so the first value after the flag is the
  // one used.
  DocTools::reduceFiles(doc, hfRunPath(inputs.front()), hfRunPath(*out));
}

// The dialog's picture, taken once it has been drawn: a window not laid out yet (a busy machine) is
// tried again every half second, `triesLeft` times in all.
void hfCaptureSheet(std::function<Gtk::Window*()> held, std::shared_ptr<bool> busy, std::string picture,
                    int triesLeft) {
  // The window is asked for anew on each try. `held` owns the sheet, so passing it on to the next
  // try keeps the dialog alive between tries.
  Gtk::Window* window = held();
  if (window && window->get_mapped() && WidgetCapture::savePng(*window, picture)) {
    hfRunLine("[screenshot] " + picture + " " + std::to_string(window->get_width()) + "x" +
              std::to_string(window->get_height()));
  } else if (triesLeft > 1) {
    Glib::signal_timeout().connect_once(
        [held = std::move(held), busy, picture, triesLeft] { hfCaptureSheet(held, busy, picture, triesLeft - 1); },
        500);
    // Returns with `busy` still true, so quitting stays held while another try is pending. With 20
    // tries the last comes 19 × 0.5 = 9.5 s after the first.
    return;
  } else {
    hfRunLine("[screenshot] sheet capture failed");
  }
  *busy = false;
}

// The dialog of the capture variable, on the document once the engine shows it; the sheet is captured
// 2.5 s after the dialog was shown (the size check has begun by then).
bool hfCaptureAid(Doc& doc) {
  const auto out = doc.app().args().after("--screenshot");
  if (!out) return false;
  std::string which;
  for (const char* name : {"QUOVA_SCREENSHOT_COMBINE", "QUOVA_SCREENSHOT_REDUCE", "QUOVA_SCREENSHOT_HEADERS"})
    if (g_getenv(name)) {
      // The first variable found in list order wins when several are set; its value isn't looked
      // at.
      which = name;
      break;
    }
  if (which.empty()) return false;
  auto busy = std::make_shared<bool>(true);
  // Set up before the wait for the document, so the application can't quit between now and the
  // capture. Each path that ends the capture must clear `busy`, or the hold stays.
  ScreenshotRun::holdQuitWhile([busy] { return *busy; });
  std::string picture = *out;
  // The search resumes 10 characters on, the length of "-sheet.png", so it doesn't find the ".png"
  // it has just inserted and loop forever. For "out.png" the match is at 3, the name becomes
  // "out-sheet.png", and the next search starts at 13, its end.
  for (std::size_t at = picture.find(".png"); at != std::string::npos; at = picture.find(".png", at + 10))
    picture.replace(at, 4, "-sheet.png");
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  DocTools::whenOpened(doc, [weak, which, busy, picture] {
    auto d = weak.lock();
    if (!d) {
      *busy = false;
      return;
    }
    // The dialog, held until its capture.
    std::function<Gtk::Window*()> held;
    if (which == "QUOVA_SCREENSHOT_COMBINE") {
      std::vector<fs::path> files;
      if (d->url()) {
        files.push_back(*d->url());
        std::error_code ec;
        // A neighbouring file of this name joins the list when it exists, so the dialog is shown
        // with two files instead of one.
        if (const auto next = d->url()->parent_path() / "set3_rev2.pdf"; fs::exists(next, ec)) files.push_back(next);
      }
      auto sheet = CombineSheet::make(*d, files);
      sheet->show();
      held = [sheet]() -> Gtk::Window* { return &sheet->window(); };
    } else if (which == "QUOVA_SCREENSHOT_REDUCE") {
      auto sheet = ReduceSheet::make(*d);
      sheet->show();
      sheet->runDry();
      held = [sheet]() -> Gtk::Window* { return &sheet->window(); };
    } else {
      auto sheet = HeadersSheet::make(*d);
      sheet->show(true);
      held = [sheet]() -> Gtk::Window* { return &sheet->window(); };
    }
    Glib::signal_timeout().connect_once(
        [held = std::move(held), busy, picture] { hfCaptureSheet(held, busy, picture, 20); }, 2500);
  });
  return true;
}

bool hfHeadersRun(Doc& doc) {
  const auto& args = doc.app().args();
  // Another flag, a missing file name or a file that can't be opened gives false without a
  // message, and devLaunch() goes on to the PDF/A run.
  if (DocTools::devFlag(args) != "--headers") return false;
  const auto file = args.after("--headers");
  if (!file) return false;
  std::ifstream in(hfRunPath(*file), std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  const std::string specText = text.str();
  Watchdog::arm(Watchdog::Kind::Headers, {});
  doc.present();
  presentAbove(doc.window());
  const auto steps = HeaderFooter::steps(args.after("--headers-steps"));
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  DocTools::whenOpened(doc, [weak, steps, specText] {
    auto d = weak.lock();
    if (!d) return;
    const auto run = HeaderFooter::scenario(steps);
    for (const auto& unknown : run.unknown) hfRunLine("[headers] unknown step " + unknown);
    // The spec goes to the engine as the text of the file, as the step lines read it.
    const Json spec = json::parse(specText).value_or(Json(specText));
    // The answer handler needs only the application, so it keeps that pointer and not the
    // document; the run must end with a status whatever the answer is.
    AppServices* app = &d->app();
    d->pageAsync(run.body, Json{{"spec", spec}}, [app](std::optional<Json> value, std::optional<std::string> error) {
      if (error) hfRunLine("[headers] failed: " + *error);
      // The answer's lines are written even after an error, so steps reported before a failure
      // aren't lost.
      for (const auto& line : HeaderFooter::answerLines(value)) hfRunLine(line);
      const int status = error ? 1 : 0;
      Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, 500);
    });
  });
  return true;
}

}  // namespace

bool launch(AppDelegate& app) {
  const auto flag = DocTools::devFlag(app.args());
  // The runs on an opened drawing start from its window.
  if (!flag || *flag == "--headers" || *flag == "--pdfa") return false;
  Watchdog::arm(Watchdog::Kind::DocTools, {});
  const auto inputs = app.args().values(*flag).value_or(std::vector<std::string>{});
  const auto out = app.args().after("--out");
  auto doc = app.newDoc();
  // Still true when no document could be made: the flag has claimed the launch, and the caller
  // mustn't treat it as an ordinary one.
  if (!doc) return true;
  doc->present();
  presentAbove(doc->window());
  const bool combine = *flag == "--combine";
  AppDelegate* delegate = &app;
  std::weak_ptr<Doc> weak = doc;
  DocTools::whenReady(*doc, [delegate, weak, combine, inputs, out] {
    auto d = weak.lock();
    if (!d) return;
    if (combine)
      hfRunCombine(*delegate, *d, inputs, out);
    else
      hfRunReduce(*delegate, *d, inputs, out);
  });
  return true;
}

bool devLaunch(Doc& doc) {
  // Called on its own line and not inside the `||` below, so that a capture doesn't keep the
  // headers or PDF/A run from starting.
  const bool captured = hfCaptureAid(doc);
  return hfHeadersRun(doc) || PdfARun::devLaunch(doc) || captured;
}

}  // namespace quova::DocToolsRuns
