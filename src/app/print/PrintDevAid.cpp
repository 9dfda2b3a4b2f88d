/*
 * Runs printing from the command line without its sheet and reports on standard error. run
 * composes a copy and then either moves it to the target or passes it through DocPrint's print
 * operation; printTest stops at the copy the engine delivers. The work is done in callbacks, so
 * run returns long before the file exists. Once a run has started, its endings go through
 * printDevQuit: status 0 for success, 1 for a failure on the way and 2 for options or a range that
 * cannot be used.
 */
#include "app/print/PrintDevAid.hpp"

#include <poppler.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/document/Doc.hpp"
#include "app/print/DocPrint.hpp"
#include "app/shell/AppServices.hpp"
#include "core/print/PrintDevLines.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova::PrintDevAid {

namespace {

// Page 0 is the first sheet; the four points span a rectangle 600 wide and 400 high. The id is
// fixed.
constexpr const char* kPrintDevCloud =
    "window.quova.applyEdits([{ op: 'put', markup: { id: 'print-aid-cloud', page: 0, type: 'cloud', "
    "geometry: { points: [[300,300],[900,300],[900,700],[300,700]] }, style: { stroke: '#E00000', width: 4 } } }])";

// The page sizes of a PDF file, as poppler reads them; empty when it does not open.
std::vector<std::pair<double, double>> printDevPages(const fs::path& file) {
  std::vector<std::pair<double, double>> out;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return out;
  PopplerDocument* document = poppler_document_new_from_file(uri.get(), nullptr, nullptr);
  if (!document) return out;
  for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
    PopplerPage* page = poppler_document_get_page(document, i);
    // A page that cannot be loaded is left out, so the list can be shorter than the document's
    // page count.
    if (!page) continue;
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    out.emplace_back(w, h);
    g_object_unref(page);
  }
  g_object_unref(document);
  return out;
}

void printDevQuit(AppServices& app, int status) {
  // Quits 100 ms later, so the callback that asked for it returns first. The application is held
  // by reference and has to live that long.
  Glib::signal_timeout().connect_once([&app, status] { app.terminate(status); }, 100);
}

}  // namespace

void printTest(Doc& doc) {
  AppServices& app = doc.app();
  // Set before the export is asked for, so the copy cannot arrive without a receiver. This hook
  // ends a successful run; the callback of the page call below acts only on an error.
  doc.printCopyReady = [&app](const fs::path& copy) {
    std::error_code ec;
    const auto size = fs::file_size(copy, ec);
    const auto pages = printDevPages(copy);
    // -1 pages stands for a copy that gave no page at all, whether it did not open or is empty; 0
    // bytes also stands for a size that could not be read.
    std::fprintf(stderr, "[print] copy at %s: %d pages, %llu bytes\n", copy.c_str(),
                 pages.empty() ? -1 : static_cast<int>(pages.size()), static_cast<unsigned long long>(ec ? 0 : size));
    printDevQuit(app, 0);
  };
  doc.call(kPrintDevCloud);
  doc.pageAsync("return await window.quova.exportForPrint({ pages: [...Array(window.quova.state.pageCount).keys()] });",
                Json::object(), [&app](std::optional<Json>, std::optional<std::string> error) {
                  if (!error) return;
                  std::fprintf(stderr, "[print] failed %s\n", error->c_str());
                  printDevQuit(app, 1);
                });
}

bool run(Doc& doc) {
  const auto& args = doc.app().args();
  // False tells the caller that no run was started, which is also the answer when "--out" is
  // missing. Given both options, "--printcompose" wins.
  if (!args.has("--printcompose") && !args.has("--printjob")) return false;
  auto out = args.after("--out");
  if (!out) return false;
  AppServices& app = doc.app();
  const bool compose = args.has("--printcompose");
  auto request = PrintDevLines::readOptions(args.after(compose ? "--printcompose" : "--printjob"));
  if (!request) {
    std::fprintf(stderr, "[print] bad options\n");
    printDevQuit(app, 2);
    return true;
  }
  const fs::path target = *out;
  doc.call(kPrintDevCloud);
  const auto start = std::chrono::steady_clock::now();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  auto elapsed = [start] {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };

  if (compose) {
    // Only the presence of the key counts, not its value.
    const bool raster = request->contains("raster");
    doc.print().composer().compose(*request, false, [weak, &app, target, raster, elapsed](
                                                        std::optional<fs::path> file, std::optional<std::string> error) {
      if (!file) {
        std::fprintf(stderr, "[print] failed %s\n", error.value_or("").c_str());
        return printDevQuit(app, 1);
      }
      // The copy is moved first and the pages are then read from the target, so the line describes
      // the file that is really there.
      PrintDevLines::replace(*file, target);
      const auto pages = printDevPages(target);
      std::fprintf(stderr, "[print] composed %s: %zu pages in %lld ms\n", target.c_str(), pages.size(), elapsed());
      auto doc = weak.lock();
      // Without pictures to report, or with the window gone, the run is complete and has
      // succeeded.
      if (!raster || !doc) return printDevQuit(app, 0);
      doc->pageAsync("return window.quova.printProgress();", Json::object(),
                     [&app](std::optional<Json> value, std::optional<std::string>) {
                       // An answer that is no string is treated as an empty text.
                       const std::string text = value && value->is_string() ? value->get<std::string>() : "";
                       for (const auto& line : PrintDevLines::progressLines(text)) std::fprintf(stderr, "%s\n", line.c_str());
                       printDevQuit(app, 0);
                     });
    });
    return true;
  }

  const PrintChoices choices(*request);
  const std::string printer = json::str(*request, "printer").value_or("");
  const auto sheets = doc.print().sheets(choices);
  // A range that selects no sheet is refused like one that cannot be read.
  if (!sheets || sheets->empty()) {
    std::fprintf(stderr, "[print] bad range\n");
    printDevQuit(app, 2);
    return true;
  }
  doc.print().composer().compose(
      doc.print().pageOptions(choices, *sheets, printer, false), false,
      [weak, &app, target, choices, printer](std::optional<fs::path> file, std::optional<std::string> error) {
        auto doc = weak.lock();
        if (!doc || !file) {
          // A copy that arrives after the window has gone is not passed to an operation, so it is
          // discarded here.
          if (file) PrintDevLines::discard(*file);
          std::fprintf(stderr, "[print] failed %s\n", error.value_or("").c_str());
          return printDevQuit(app, 1);
        }
        // Counted now because the print operation removes the copy before it reports back.
        const auto composed = printDevPages(*file).size();
        // The print operation writes beside the target, which the finished file then replaces.
        const fs::path part = PrintDevLines::partName(target);
        // Passing a file to save into makes this an export, so no print dialog opens, although
        // quiet is false.
        doc->print().runPrintOperation(
            *file, choices, printer, part, std::nullopt, false,
            [&app, target, part, composed](const PrintOperation::Outcome& outcome) {
              if (outcome.ok) PrintDevLines::replace(part, target);
              else PrintDevLines::discard(part);
              // After a failure the page list stays empty, so that an older file at the target is
              // not reported as this run's result.
              std::vector<std::pair<double, double>> printed = outcome.ok ? printDevPages(target) : decltype(printDevPages(target)){};
              std::fprintf(stderr, "%s\n", PrintDevLines::jobLine(target.string(), composed, printed).c_str());
              printDevQuit(app, outcome.ok ? 0 : 1);
            });
      });
  return true;
}

}  // namespace quova::PrintDevAid
