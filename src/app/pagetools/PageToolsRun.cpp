/*
 * Runs the page tools from command-line flags or an environment variable instead of their dialogs,
 * and reports on stderr. run() picks the flag, waits until the drawing is open, then either sends
 * the engine a step program or asks it for a plan and has the dialog classes write the planned
 * files. Those runs end the application through a short timer once the engine has answered.
 * pageOps() is a separate way in that sends a list of sheet edits and ends the application only on
 * a failure.
 */
#include "app/pagetools/PageToolsRun.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/pagetools/ImagesSheet.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/doctools/DocTools.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/pagetools/PageToolsRuns.hpp"
#include "core/pagetools/SheetImages.hpp"

namespace quova::PageToolsRun {

namespace fs = std::filesystem;

namespace {

// Milliseconds between a run's last line and the end of the application, so the callback that
// printed it returns first.
constexpr unsigned kPageToolsRunEndMs = 500;
constexpr unsigned kScreenshotPageOpsMs = 1500;

void pageToolsLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void pageToolsSteps(Doc& doc, const std::string& flag, const Json& spec) {
  std::vector<std::string> unknown;
  // Names the program builder does not know come back in `unknown`; they are printed and the
  // program is still sent.
  const auto program = PageToolsRuns::stepProgram(flag, PageToolsRuns::steps(doc.app().args().after("--steps")), unknown);
  for (const auto& name : unknown) pageToolsLine("[pagetools] unknown step " + name);
  // The callbacks capture the application and not the document, so they need no liveness guard,
  // but the application must outlive the timer.
  AppServices* app = &doc.app();
  doc.pageAsync(program, Json{{"spec", spec}}, [app](std::optional<Json> value, std::optional<std::string> error) {
    if (error) pageToolsLine("[pagetools] failed: " + *error);
    for (const auto& line : PageToolsRuns::reportLines(value)) pageToolsLine(line);
    Glib::signal_timeout().connect_once([app] { app->terminate(0); }, kPageToolsRunEndMs);
  });
}

// Ends the run with the engine's answer or its error.
void pageToolsFinish(Doc& doc, const std::string& tag, const Json& answer, const std::optional<std::string>& error) {
  // With the tag "[splitdoc]" this prints "[splitdoc] failed: " and the error, or "[splitdoc] "
  // and the answer as JSON.
  pageToolsLine(error ? tag + " failed: " + *error : tag + " " + Doc::json(answer));
  AppServices* app = &doc.app();
  // The exit status tells a calling script the outcome: 1 with an error, 0 without.
  const int status = error ? 1 : 0;
  Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, kPageToolsRunEndMs);
}

// Plans the split of `spec`, prints the plan and writes the files into `folder`.
void pageToolsSplit(Doc& doc, const Json& spec, const fs::path& folder) {
  // The plan comes first because the split takes its list of files from it; a failed plan writes
  // nothing and ends with status 1.
  doc.pageAsync("return await window.quova.split.plan(o)", Json{{"o", spec}},
                whileAlive(doc.weak_from_this(), [folder](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                  if (error) {
                    pageToolsLine("[splitdoc] plan failed: " + *error);
                    AppServices* app = &d.app();
                    Glib::signal_timeout().connect_once([app] { app->terminate(1); }, kPageToolsRunEndMs);
                    return;
                  }
                  const auto files = PageToolsRuns::planFiles(DocTools::parse(value));
                  pageToolsLine("[splitdoc] plan " + Doc::json(PageToolsRuns::planPairs(files)));
                  SplitSheet::split(d, files, folder, [](Doc& again, const Json& answer, const std::optional<std::string>& failed) {
                    pageToolsFinish(again, "[splitdoc]", answer, failed);
                  });
                }));
}

// Plans the pictures of `spec` and writes them into `folder`.
void pageToolsSheetImages(Doc& doc, const Json& spec, const fs::path& folder) {
  doc.pageAsync("return await window.quova.sheetImages.plan(o)", Json{{"o", spec}},
                whileAlive(doc.weak_from_this(), [spec, folder](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                  if (error) {
                    pageToolsLine("[sheetimages] plan failed: " + *error);
                    AppServices* app = &d.app();
                    Glib::signal_timeout().connect_once([app] { app->terminate(1); }, kPageToolsRunEndMs);
                    return;
                  }
                  // `spec` is used twice: it asked for the plan and now goes along as the export's
                  // options, so names and pictures come from the same settings.
                  ImagesSheet::exportImages(d, SheetImages::readPlan(value), folder, spec,
                                            [](Doc& again, const Json& answer, const std::optional<std::string>& failed) {
                                              pageToolsFinish(again, "[sheetimages]", answer, failed);
                                            });
                }));
}

}  // namespace

// Answers true once a flag is found, even when it only prints the usage line, and false when there
// is none. The work itself follows later, in callbacks.
bool run(Doc& doc) {
  auto flag = PageToolsRuns::pick(doc.app().args());
  if (!flag) return false;
  // Armed before any waiting starts, so the watchdog covers the opening of the drawing too.
  Watchdog::arm(Watchdog::Kind::PageTools, {});
  doc.window().present();
  AppServices* app = &doc.app();
  // Parsed here for the flags that take JSON; --imagepages reads the raw argument as a list of
  // paths instead.
  Json spec = DocTools::parse(Json(flag->argument));
  if (flag->flag == "--splitdoc" || flag->flag == "--sheetimages") {
    const std::string tag = flag->flag == "--splitdoc" ? "[splitdoc]" : "[sheetimages]";
    const auto out = doc.app().args().after("--out");
    if (!out || out->empty()) {
      pageToolsLine(tag + " usage: " + flag->flag + " '<json>' --out <folder>");
      Glib::signal_timeout().connect_once([app] { app->terminate(1); }, kPageToolsRunEndMs);
      return true;
    }
    std::error_code ec;
    // Made absolute now, against the present working directory, since the folder is used only
    // after the drawing has opened. With an error_code neither call throws.
    const fs::path folder = fs::absolute(*out, ec);
    fs::create_directories(folder, ec);
    const bool split = flag->flag == "--splitdoc";
    // Captured by value, because this function has returned by the time the callback runs.
    DocTools::whenOpened(doc, whileAlive(doc.weak_from_this(), [split, spec, folder](Doc& d) {
      if (split) pageToolsSplit(d, spec, folder);
      else pageToolsSheetImages(d, spec, folder);
    }));
    return true;
  }
  if (flag->flag == "--imagepages") {
    std::vector<fs::path> files;
    for (const auto& piece : PageToolsRuns::picturePaths(flag->argument)) {
      std::error_code ec;
      files.push_back(fs::absolute(piece, ec));
    }
    // The pictures are read on their queue; the steps start once they are back and the drawing is open.
    ImagePages::items(doc, files, [flag = flag->flag](Doc& d, ImagePages::Items found) {
      // Unreadable pictures are named in one line, as "a.png, b.png", and the steps still run with
      // the records that were read.
      if (!found.unreadable.empty()) {
        std::string names;
        for (const auto& n : found.unreadable) names += (names.empty() ? "" : ", ") + n;
        pageToolsLine("[pagetools] unreadable: " + names);
      }
      const Json pictures{{"images", found.records}, {"options", DocTools::jsonArg(d.app().args(), "--imagepages-options")}};
      // A second wait with its own guard: the pictures can be back before the drawing is open, and
      // the document can go in between.
      DocTools::whenOpened(d, whileAlive(d.weak_from_this(), [flag, pictures](Doc& again) { pageToolsSteps(again, flag, pictures); }));
    });
    return true;
  }
  DocTools::whenOpened(doc, whileAlive(doc.weak_from_this(), [flag = flag->flag, spec](Doc& d) { pageToolsSteps(d, flag, spec); }));
  return true;
}

void pageOps(Doc& doc, const std::string& steps, bool save) {
  Json list = Json::array();
  for (auto& op : PageToolsRuns::pageOps(steps)) {
    // A step that could not be read is reported and left out; the others keep their order.
    if (op.bad) {
      pageToolsLine(*op.bad);
      continue;
    }
    // An insert carries its file into the step as a URL made for this document. For another step
    // the path becomes the document's export target, set before the engine starts on the list.
    if (op.path) {
      std::error_code ec;
      const fs::path file = fs::absolute(*op.path, ec);
      if (op.step["op"] == "insert") op.step["url"] = DocTools::docURL(doc, file);
      else doc.schemes().exportTarget = file;
    }
    list.push_back(std::move(op.step));
  }
  AppServices* app = &doc.app();
  doc.pageAsync(PageToolsRuns::pageOpsProgram(save), Json{{"steps", list}},
                [app](std::optional<Json>, std::optional<std::string> error) {
                  if (!error) return;
                  pageToolsLine("[page] pageops failed: " + *error);
                  // Only a run started by --pageops ends here; steps that came from the
                  // environment variable leave the application running after a failure.
                  if (app->args().has("--pageops")) app->terminate(1);
                });
}

bool screenshotPageOps(Doc& doc) {
  const char* steps = g_getenv("QUOVA_SCREENSHOT_PAGEOPS");
  if (!steps) return false;
  // The steps are copied into a string, since the environment's own text may change before the
  // timer fires. After 1500 ms the document is looked up again and may still have to finish
  // opening.
  Glib::signal_timeout().connect_once(
      [weak = doc.weak_from_this(), script = std::string(steps)] {
        if (auto d = weak.lock())
          DocTools::whenOpened(*d, whileAlive(d->weak_from_this(), [script](Doc& opened) { pageOps(opened, script, false); }));
      },
      kScreenshotPageOpsMs);
  return false;
}

}  // namespace quova::PageToolsRun
