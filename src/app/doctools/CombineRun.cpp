/*
 * Drives the page's engine to join PDFs into one, or to shrink a list of them one by one. A join
 * is a single call under a progress panel. A reduce run is a shared state object that
 * `combineReduceNext` takes through its work list, queueing itself again after each answer. Only
 * the pending callbacks own that object, and it holds the document weakly, so closing the window
 * lets the run lapse.
 */
#include "app/doctools/CombineRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <memory>

#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/doctools/CombineList.hpp"
#include "core/doctools/DocTools.hpp"

namespace quova::DocTools {

namespace fs = std::filesystem;

namespace {

// A reduce run in progress: its work list, the next pair and the failures so far.
struct CombineReduceRun {
  std::weak_ptr<Doc> doc;
  std::vector<std::pair<fs::path, fs::path>> work;
  std::size_t next = 0;
  std::size_t failed = 0;
  Json options;
  bool report = false;
  ReduceSink sink;
};

void combineReduceNext(const std::shared_ptr<CombineReduceRun>& run) {
  auto doc = run->doc.lock();
  // The run stops here without a summary, and `end` is not called.
  if (!doc) return;
  // Also true at once for an empty work list, which then gives just the summary.
  if (run->next >= run->work.size()) {
    run->sink.line(CombineList::reduceSummary(run->work.size(), run->failed));
    // Status 0 even if some files failed; their number goes into the summary.
    run->sink.end(0);
    return;
  }
  const auto [src, out] = run->work[run->next++];
  const std::string name = src.filename().string();
  // The name travels as JSON, so quotes and backslashes in it can't break the script: `a"b.pdf`
  // becomes `["a\"b.pdf"][0]`.
  doc->call("window.quova.setDocumentName(" + Json::array({name}).dump() + "[0])");
  const Json args{{"src", docURL(*doc, src)}, {"out", docURL(*doc, out)}, {"options", run->options}};
  doc->pageAsync("return await window.quova.reduceFile(src, out, options)", args,
                 [run, name](std::optional<Json> value, std::optional<std::string> error) {
                   const auto lines = CombineList::reduceLines(name, parse(value), error, run->report);
                   if (lines.failed) ++run->failed;
                   for (const auto& l : lines.lines) run->sink.line(l);
                   // The next file starts on a later turn, once this answer has returned.
                   Glib::signal_idle().connect_once([run] { combineReduceNext(run); });
                 });
}

}  // namespace

void combine(Doc& doc, const std::vector<fs::path>& files, const fs::path& into, const Json& options,
             std::function<void(const Json& result, const std::optional<std::string>& error)> then) {
  // On a refusal `then` runs before this function returns; otherwise it runs from the engine's
  // answer.
  if (CombineList::inputAsOutput(files, into)) {
    if (then) then(Json::object(), CombineList::chooseAnotherMessage(into));
    return;
  }
  std::vector<std::string> urls;
  // Same order as `files`, since both lists go to `combineArgs` side by side.
  for (const auto& f : files) urls.push_back(docURL(doc, f));
  const Json args = CombineList::combineArgs(urls, files, options, docURL(doc, into));
  withProgress(doc, "Combining", "window.quova.combine.cancel()", "return await window.quova.combine.run(sources, options)", args,
               [then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
                 if (!then) return;
                 if (error) return then(Json::object(), error);
                 then(parse(value), std::nullopt);
               });
}

void reduceFiles(Doc& doc, const fs::path& src, const fs::path& out) {
  // The sink keeps the application and not `doc`, because the run may outlast the document.
  AppServices* app = &doc.app();
  reduceFiles(doc, src, out,
              ReduceSink{[](const std::string& line) {
                           std::fprintf(stderr, "%s\n", line.c_str());
                           std::fflush(stderr);
                         },
                         [app](int status) { app->terminate(status); }});
}

void reduceFiles(Doc& doc, const fs::path& src, const fs::path& out, ReduceSink sink) {
  // A refusal still gives the sink a summary and an end, with status 1, all before this function
  // returns.
  if (auto refused = CombineList::reduceRefusal(src, out)) {
    sink.line("[reduce] " + *refused);
    sink.line(CombineList::reduceSummary(0, 0));
    sink.end(1);
    return;
  }
  auto run = std::make_shared<CombineReduceRun>();
  run->doc = doc.weak_from_this();
  run->work = CombineList::reduceWork(src, out);
  // Options and the report switch come from the application's command line, whichever sink the
  // caller passes.
  run->options = jsonArg(doc.app().args(), "--reduce-options");
  run->report = doc.app().args().has("--report");
  run->sink = std::move(sink);
  whenReady(doc, [run] { combineReduceNext(run); });
}

}  // namespace quova::DocTools
