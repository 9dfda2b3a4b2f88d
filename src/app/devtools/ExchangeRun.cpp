/*
 * Picks one markup exchange job from the command line and carries it through to the end of the
 * application. After a 3 s wait the flag decides which starter gets the document; from there the
 * work goes on in callbacks, since the engine page and the importers answer later. One shared
 * state object passes through those callbacks and holds the path, the exit status and the way to
 * print and to terminate. A branch that fails sets the status before it calls end, because end
 * hands over whatever the status is at that moment.
 */
#include "app/devtools/ExchangeRun.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/chest/ToolSetImporter.hpp"
#include "app/doctools/MarkupsExchangeDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/shell/AppServices.hpp"
#include "core/chest/ToolChestFile.hpp"
#include "core/document/DiskFile.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::ExchangeRun {

namespace fs = std::filesystem;

namespace {

// Kept alive by the callbacks that capture it. The document is held weakly, so a pending callback
// doesn't keep a closed one in memory; app is a plain pointer and must outlive the run.
struct ExchangeRunState {
  std::weak_ptr<Doc> doc;
  AppServices* app = nullptr;
  std::string path;
  int status = 0;

  void line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  void end() { app->terminate(status); }
};
using ExchangeRunPtr = std::shared_ptr<ExchangeRunState>;

void exchangeExport(Doc& doc, const ExchangeRunPtr& run) {
  // The script is told only the format and whether to take the selection, so the destination has
  // to be set here before it is sent.
  doc.schemes().exportTarget = fs::path(run->path);
  const Json args{{"format", MarkupsExchange::isJsonPath(run->path) ? "json" : "bax"},
                  {"selection", doc.app().args().has("--selection")}};
  doc.pageAsync(std::string(MarkupsExchange::exportRunScript), args, [run](std::optional<Json> value, std::optional<std::string> error) {
    run->line(MarkupsExchange::resultLine("[exchange] exported", value, error));
    if (error) run->status = 1;
    run->end();
  });
}

void exchangeImport(Doc& doc, const ExchangeRunPtr& run) {
  // The file's text as UTF-8, for the comparison only.
  std::string text;
  // A file that can't be read, or whose bytes aren't valid UTF-8, leaves the text empty and the
  // import still goes ahead. Because a length is passed, a zero byte inside the file also counts
  // as invalid.
  if (auto bytes = DiskFile::read(run->path); bytes && g_utf8_validate(bytes->data(), static_cast<gssize>(bytes->size()), nullptr))
    text = *bytes;
  const bool save = doc.app().args().has("--out");
  MarkupsExchangeDialog::importFile(doc, run->path, Json::object(), [run, text = std::move(text), save](Doc& d, MarkupsExchange::Imported imported) {
    if (!imported.result) {
      run->line("[exchange] import error " + imported.error.value_or("?"));
      run->status = 1;
      return run->end();
    }
    // The check script gets the file's text beside the importer's own result, and also the save
    // flag, so saving belongs to this second step and is not reached after an import error.
    const Json args{{"text", text}, {"result", *imported.result}, {"save", save}};
    d.pageAsync(std::string(MarkupsExchange::importCheckScript), args, [run](std::optional<Json> value, std::optional<std::string> error) {
      run->line(MarkupsExchange::resultLine("[exchange] imported", value, error));
      if (error) run->status = 1;
      run->end();
    });
  });
}

void exchangeToolsWritten(Doc& doc, const ExchangeRunPtr& run, const std::vector<Json>& entries) {
  if (MarkupsExchange::isJsonPath(run->path)) {
    auto written = ToolChestFile::write(entries, run->path);
    // A failed write is passed on as the read's error, so the one test below covers both steps and
    // nothing is read back after a failed write.
    auto read = written ? ToolChestFile::read(run->path) : std::unexpected(written.error());
    if (!read) {
      run->line("[exchange] chest json error " + read.error().message);
      run->status = 1;
    } else {
      run->line(MarkupsExchange::chestLine(entries, *read));
    }
    return run->end();
  }
  doc.pageAsync(std::string(MarkupsExchange::toolSetCheckScript), Json{{"entries", entries}},
                [run](std::optional<Json> value, std::optional<std::string> error) {
                  std::optional<Json> report;
                  // The answer is an object with two optional strings: "text" is the tool set to
                  // write and "report" is what gets printed. Without a report the result line is
                  // made from an empty value and the error.
                  if (value && value->is_object()) {
                    if (auto text = json::str(*value, "text")) {
                      // A plain write, with the byte-order mark Revu's own files carry.
                      (void)DiskFile::writeAtomically(run->path, "\xEF\xBB\xBF" + *text);
                    }
                    if (auto r = json::str(*value, "report")) report = Json(*r);
                  }
                  run->line(MarkupsExchange::resultLine("[exchange] btx", report, error));
                  if (error) run->status = 1;
                  run->end();
                });
}

void exchangeTools(Doc& doc, const ExchangeRunPtr& run) {
  doc.pageAsync(std::string(MarkupsExchange::toolsScript), Json::object(), [run](std::optional<Json> value, std::optional<std::string>) {
    auto held = run->doc.lock();
    // If the document has gone, the run ends without a line and with the status it has so far,
    // which is 0 here.
    if (!held) return run->end();
    auto entries = MarkupsExchange::toolEntries(value);
    auto chest = held->app().args().after("--chest");
    if (!chest) return exchangeToolsWritten(*held, run, entries);
    ToolSetImporter::importToolSets(*held, {fs::path(*chest)}, [run, entries](ToolSetImportResult result) {
      auto again = run->doc.lock();
      if (!again) return run->end();
      std::vector<Json> all;
      // Imported tools come first, in the order of their sets, and the document's own follow: sets
      // of 3 and 2 tools with 4 in the document give 9 entries, the last four being the
      // document's.
      for (const auto& set : result.sets) all.insert(all.end(), set.tools.begin(), set.tools.end());
      all.insert(all.end(), entries.begin(), entries.end());
      exchangeToolsWritten(*again, run, all);
    });
  });
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  auto flag = app.args().exchangeFlag();
  if (!flag) return false;
  armWatchdog(Watchdog::Kind::Exchange);
  auto path = app.args().after(*flag);
  // A flag without a path still returns true: the command line did ask for a run, and that run is
  // already ending.
  if (!path) {
    app.terminate(2);
    return true;
  }
  auto r = std::make_shared<ExchangeRunState>();
  r->doc = doc.weak_from_this();
  r->app = &app;
  r->path = *path;
  doc.window().present();
  Glib::signal_timeout().connect_once(
      [r, which = std::string(*flag)] {
        auto held = r->doc.lock();
        if (!held) return r->end();
        if (which == "--exportbax") exchangeExport(*held, r);
        else if (which == "--importbax") exchangeImport(*held, r);
        else exchangeTools(*held, r);
      },
      3000);
  return true;
}

}  // namespace quova::ExchangeRun
