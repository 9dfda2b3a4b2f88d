#include "app/devtools/DxfRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/doctools/DxfExportDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/DiskFile.hpp"
#include "platform/process/StartupTiming.hpp"

namespace quova::DxfRun {

namespace {

// Puts a length of 10 ft at sheet 1's scale, from (200, 200) to the right, and a text box on sheet 1,
// and answers what it put as JSON text. A sheet without a scale fails it.
constexpr const char* kProbe = R"JS(
const scale = JSON.parse(await window.quova.sheetScale(0));
if (!scale) throw new Error('The first sheet has no scale.');
const metres = { in: 0.0254, ft: 0.3048, yd: 0.9144, mm: 0.001, cm: 0.01, m: 1, km: 1000, pt: 0.0254 / 72 };
const L = (10 * 0.3048) / (scale.perPoint * metres[scale.worldUnit]);
const now = new Date().toISOString();
const common = { page: 0, author: 'dxf', created: now, modified: now, status: null, layer: null, space: null,
  label: null, columns: {}, locked: false, replies: [], x: {}, measure: null };
const rect = [300, 400, 500, 460];
const contents = 'DXF probe: Room 101';
window.quova.applyEdits([
  { op: 'put', markup: { ...common, id: 'm_DXFPROBELINE', type: 'measureLength', subject: 'Length Measurement',
    contents: '', geometry: { points: [[200, 200], [200 + L, 200]] },
    style: { stroke: '#0055FF', width: 2, opacity: 1, dash: null, lineStart: 'none', lineEnd: 'none', fontSize: 12 } } },
  { op: 'put', markup: { ...common, id: 'm_DXFPROBETEXT', type: 'text', subject: 'Text Box', contents,
    geometry: { rect },
    style: { stroke: null, fill: null, width: 0, opacity: 1, color: '#008000', font: 'Helvetica', fontSize: 14,
      align: 'left', margin: 3, valign: 'top' } } },
]);
return JSON.stringify({ line: 'm_DXFPROBELINE', text: 'm_DXFPROBETEXT', rect, margin: 3, fontSize: 14, contents, lengthPt: L });
)JS";

// The engine's model as JSON text, with the spaces of the drawing (this build has none).
constexpr const char* kSnapshot = R"JS(
const model = JSON.parse(window.quova.getModel());
model.spaces = [];
return JSON.stringify(model);
)JS";

struct Run {
  std::weak_ptr<Doc> doc;
  AppServices* app = nullptr;
  std::string path;
  bool every = false, bySubject = false;
  int status = 0;

  void end() {
    Glib::signal_timeout().connect_once([app = app, status = status] { app->terminate(status); }, 200);
  }
};

void snapshot(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc) return run->end();
  doc->pageAsync(kSnapshot, Json::object(), [run](std::optional<Json> value, std::optional<std::string>) {
    const std::string text = value && value->is_string() ? value->get<std::string>() : "{}";
    // A snapshot that cannot be written is no failure of the export.
    (void)DiskFile::writeAtomically(run->path + ".model.json", text);
    run->end();
  });
}

void exportNow(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc) return;
  StartupTiming::mark("dxf export asked");
  DxfExportDialog::run(*doc, run->every, run->bySubject, [run](Doc&, DxfExport::Answer answer) {
    StartupTiming::mark("dxf answer read");
    if (answer.error) {
      std::fprintf(stderr, "[dxf] error %s\n", answer.error->c_str());
      run->status = 1;
      return run->end();
    }
    auto targets = DxfExport::targets(answer.entries, run->path, run->every);
    auto written = DxfExport::write(answer.entries, targets);
    for (const auto& t : written.files)
      std::fprintf(stderr, "%s\n", DxfExport::describe(answer.entries[t.entry], t.file).c_str());
    if (written.error) {
      std::fprintf(stderr, "[dxf] error %s\n", written.error->c_str());
      run->status = 1;
    }
    StartupTiming::mark("dxf files written");
    std::fflush(stderr);
    snapshot(run);
  });
}

// For the benchmark (QUOVA_TIMING), the export is timed from a document whose markups and sheet labels
// have been read, as it is when the user saves.
void exportFiles(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc) return;
  if (!StartupTiming::enabled()) return exportNow(run);
  doc->pageAsync("await window.quova.ensureLabels?.(); return null", Json::object(),
                 [run](std::optional<Json>, std::optional<std::string>) { exportNow(run); });
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  const auto& args = app.args();
  auto path = args.after("--dxf");
  if (!path) return false;
  auto r = std::make_shared<Run>();
  r->doc = doc.weak_from_this();
  r->app = &app;
  r->path = *path;
  r->every = args.has("--dxf-all");
  r->bySubject = args.after("--dxf-layers") == "subject";
  if (!args.has("--dxf-probe")) {
    exportFiles(r);
    return true;
  }
  doc.pageAsync(kProbe, Json::object(), [r](std::optional<Json> value, std::optional<std::string> error) {
    if (value && value->is_string()) std::fprintf(stderr, "[dxf] probe %s\n", value->get<std::string>().c_str());
    else if (error) std::fprintf(stderr, "[dxf] probe %s\n", error->c_str());
    exportFiles(r);
  });
  return true;
}

}  // namespace quova::DxfRun
