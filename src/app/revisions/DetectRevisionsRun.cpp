/*
 * Runs revision detection without a user, on one document or on a set, and reports its findings on
 * standard error. For one document, devLaunch() polls until the sheets are there, runs
 * kDetectScript in the page, prints what reportLines() makes of the answer and ends the
 * application. For a set, devRunSet() queues a detection job, then hands the edited rows to the
 * document's revisions to apply. Weak pointers carry the document through the waits, so that a
 * pending step does not keep a closed document alive.
 */
#include "app/revisions/DetectRevisionsRun.hpp"

#include <cstdio>
#include <memory>
#include <vector>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/sheetindex/DetectRevisions.hpp"

namespace quova::DetectRevisionsRun {

namespace {

constexpr int kDetectRunTries = 600;  // of 0.1 s
constexpr unsigned kDetectRunEndMs = 500;

void detectRunLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Waits for the document's sheets, then runs `then`; gives up after a minute.
void detectRunWhenLoaded(std::weak_ptr<Doc> weak, std::function<void(Doc&)> then, int tries = kDetectRunTries) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->isReady() && doc->pageCount() > 0) return then(*doc);
  if (tries < 1) {
    detectRunLine("[detectrevisions] error the document's sheets were not read");
    return doc->app().terminate(2);
  }
  // Each try hands on one less, so 600 tries at 100 ms make 60 s. The weak pointer is locked anew
  // each time, and a document that has gone ends the polling without a line.
  Glib::signal_timeout().connect_once([weak, then = std::move(then), tries] { detectRunWhenLoaded(weak, then, tries - 1); }, 100);
}

}  // namespace

// Puts any supplied words into the page before detecting, then lays the edits over the detected
// rows by number: an edit under "2" replaces just the keys it names in the row numbered 2. oneStep
// is true when applying raised the undo depth by exactly one. The state is read after apply, undo
// and redo so that the three can be compared, and the redo comes before the save so that the
// applied state is the one saved.
const char* const kDetectScript = R"JS(
const out = {};
const read = () => ({ revisions: JSON.parse(window.quova.revisions()), sheets: JSON.parse(window.quova.sheetRevisions()) });
for (const [k, words] of Object.entries(o.ocr || {})) await window.quova.ocr.setWords(Number(k), words, {});
const d = JSON.parse(await window.quova.detectRevisions({}));
out.detect = d;
out.sheetsBefore = JSON.parse(window.quova.sheetRevisions());
if (o.apply === false) return out;
const edits = o.edits && typeof o.edits === 'object' ? o.edits : {};
const rows = (d.rows || []).map((row) => (edits[row.number] && typeof edits[row.number] === 'object' ? { ...row, ...edits[row.number] } : row));
const depth = window.quova.undoDepth();
out.applied = JSON.parse(window.quova.applyDetectedRevisions({ rows, sheets: d.sheets }));
out.oneStep = window.quova.undoDepth() === depth + 1;
Object.assign(out, read());
window.quova.undo();
out.undone = read();
window.quova.redo();
out.redone = read();
if (o.save) await window.quova.save();
return out;
)JS";

// Without an object result the first two lines still come, holding {} and [], and the error line
// follows if there is one.
std::vector<std::string> reportLines(const std::optional<Json>& result, const std::optional<std::string>& error) {
  const Json r = result && result->is_object() ? *result : Json::object();
  auto member = [&](const char* key, Json otherwise) { return r.contains(key) ? r[key] : otherwise; };
  std::vector<std::string> lines{"[detectrevisions] detect " + Doc::json(member("detect", Json::object())),
                                 "[detectrevisions] sheets " + Doc::json(member("sheetsBefore", Json::array()))};
  if (r.contains("applied")) {
    // From the script's answer this leaves applied, oneStep, revisions and sheets; the erased
    // members have lines of their own.
    Json applied = r;
    for (const char* key : {"detect", "sheetsBefore", "undone", "redone"}) applied.erase(key);
    lines.push_back("[detectrevisions] applied " + Doc::json(applied));
    lines.push_back("[detectrevisions] undone " + Doc::json(member("undone", Json::object())));
    lines.push_back("[detectrevisions] redone " + Doc::json(member("redone", Json::object())));
  }
  if (error) lines.push_back("[detectrevisions] error " + *error);
  return lines;
}

bool devLaunch(Doc& doc) {
  const auto& args = doc.app().args();
  if (!args.has("--detectrevisions")) return false;
  auto after = args.after("--detectrevisions");
  // The options may be left out: in "--detectrevisions --out" the next argument starts with "--",
  // so it is not read as options.
  Json spec = DetectRevisions::spec(after && !after->starts_with("--") ? after : std::nullopt);
  // Replaces any "save" in the options, so the launch argument alone decides.
  spec["save"] = args.has("--out");
  detectRunWhenLoaded(doc.weak_from_this(), [spec](Doc& ready) {
    std::weak_ptr<Doc> weak = ready.weak_from_this();
    ready.pageAsync(kDetectScript, {{"o", spec}}, [weak](std::optional<Json> value, std::optional<std::string> error) {
      for (const auto& line : reportLines(value, error)) detectRunLine(line);
      Glib::signal_timeout().connect_once(
          [weak] {
            if (auto doc = weak.lock()) doc->app().terminate(0);
          },
          kDetectRunEndMs);
    });
  });
  return true;
}

void devRunSet(Doc& doc, const std::optional<std::string>& specText, std::function<void()> done) {
  const Json spec = DetectRevisions::spec(specText);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.set().jobs().enqueue([weak, spec, done](std::function<void()> finish) {
    auto doc = weak.lock();
    if (!doc) return finish();
    Json files = doc->set().jobs().fileArgs(doc->set().files());
    doc->pageAsync(DetectRevisions::setFindBody, {{"files", std::move(files)}},
                   [weak, spec, done, finish](std::optional<Json> value, std::optional<std::string> error) {
                     // The apply below queues a job of its own.
                     finish();
                     const Json result = value && value->is_object() ? *value : Json::object();
                     detectRunLine("[detectrevisions] detect " + Doc::json(result));
                     if (error) {
                       detectRunLine("[detectrevisions] error " + *error);
                       return done();
                     }
                     if (json::boolean(spec, "apply") == false) return done();
                     auto doc = weak.lock();
                     if (!doc) return done();
                     auto reading = DetectRevisions::parse(result);
                     // The edits go into a copy, because applyArgs takes the edited rows beside
                     // the rows as first read.
                     auto rows = reading.rows;
                     DetectRevisions::applySetEdits(rows, spec);
                     const Json args = DetectRevisions::applyArgs(rows, reading.rows, reading.sheets);
                     doc->revisions().applyDetected(args, true, done);
                   });
  });
}

}  // namespace quova::DetectRevisionsRun
