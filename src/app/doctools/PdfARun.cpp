/*
 * Drives a PDF/A export without a dialog: it waits for the document to open, has the engine make
 * the copy, writes it if the check allows, and ends the application with a status. Each step
 * starts from the answer to the one before and prints its outcome to stderr.
 */
#include "app/doctools/PdfARun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/doctools/PdfAReport.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::PdfARun {

namespace fs = std::filesystem;

namespace {

void line(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// The 300 ms let the current callback finish before the application ends. The timer holds the
// application, not the document, which may close meanwhile.
void end(Doc& doc, int status) {
  AppServices* app = &doc.app();
  Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, 300);
}

}  // namespace

bool devLaunch(Doc& doc) {
  const auto out = doc.app().args().after("--pdfa");
  if (!out) return false;
  Watchdog::arm(Watchdog::Kind::DocTools, {});
  std::error_code ec;
  // Made absolute at launch, so a later change of working directory can't move the target.
  const fs::path target = fs::absolute(*out, ec);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  DocTools::whenOpened(doc, [weak, target] {
    auto d = weak.lock();
    if (!d) return;
    // The document's file is known once it is open.
    if (PdfAReport::isOwnFile(target, d->url())) {
      line("[pdfa] refused: the PDF/A copy can't replace the open document");
      return end(*d, 1);
    }
    d->pageAsync("return await window.quova.pdfa.run(options)", Json{{"options", Json{{"attachments", false}}}},
                 whileAlive(d->weak_from_this(), [target](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                   // An engine error is reported like a missing answer: the log line comes from
                   // PdfAReport and the run ends with status 1 unless the result is ready.
                   const PdfAReport::Shown shown = error ? PdfAReport::fromEngine(std::nullopt) : PdfAReport::fromEngine(value);
                   line(PdfAReport::logLine(shown));
                   if (!shown.ready) return end(d, 1);
                   d.pageAsync("return await window.quova.pdfa.write(url)", Json{{"url", DocTools::docURL(d, target)}},
                               whileAlive(d.weak_from_this(), [target](Doc& d, std::optional<Json>, std::optional<std::string> error) {
                                 line(error ? "[pdfa] failed: " + *error : "[pdfa] wrote " + target.string());
                                 end(d, error ? 1 : 0);
                               }));
                 }));
  });
  return true;
}

}  // namespace quova::PdfARun
