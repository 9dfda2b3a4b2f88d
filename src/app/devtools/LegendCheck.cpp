/*
 * Runs one engine script against a document and turns its answer into a line on standard error and
 * an exit status. run polls through whenRead until the mirror has a model revision, then start
 * sends the script with the insert flag and its callback ends the application.
 */
#include "app/devtools/LegendCheck.hpp"

#include <cstdio>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::LegendCheck {

// With insert set, followed needs both a row named "Legend Check" and exactly one row more: 3 rows
// before must be 4 after. An update that arrives later than the 400 ms wait therefore gives false.
const std::string& script() {
  static const std::string text = R"JS(
try { await window.quova.detectSheetLabels(); } catch (e) { /* a sheet without labels is no failure here */ }
const report = (m) => {
  const L = m.legend || {};
  const rows = Array.isArray(L.rows) ? L.rows : [];
  return { id: m.id, live: L.live !== false, scope: L.scope || 'sheet', groupBy: L.groupBy || 'subject',
           rows: rows.length, names: rows.map((r) => r.name), heading: L.scopeText || '', rotate: m.rotate || 0 };
};
const legends = () => JSON.parse(window.quova.getModel()).markups.filter((m) => m.type === 'legend' && m.legend);
if (!insert) {
  await window.quova.flushLegends();
  return { mode: 'found', legends: legends().map(report) };
}
const id = await window.quova.insertLegend({ title: 'Legend', columns: ['swatch', 'subject', 'count', 'length', 'area', 'volume'] });
const find = () => legends().find((m) => m.id === id);
const before = find().legend.rows.length;
window.quova.applyEdits([{ op: 'put', markup: { id: 'legend-check-' + Date.now().toString(36), type: 'rect', page: window.quova.state.pageIndex,
  subject: 'Legend Check', geometry: { rect: [60, 60, 160, 120] }, style: { stroke: '#00A000', width: 2 } } }]);
await new Promise((resolve) => setTimeout(resolve, 400));
const after = find();
const followed = after.legend.rows.some((r) => r.name === 'Legend Check') && after.legend.rows.length === before + 1;
await window.quova.save();
return { mode: 'inserted', followed, ...report(after) };
)JS";
  return text;
}

namespace {

void start(Doc& doc) {
  AppServices* app = &doc.app();
  const bool insert = app->args().has("--out");
  // The callback captures the application and not the document, so reporting and ending the run do
  // not depend on the document still being there.
  doc.pageAsync(script(), Json{{"insert", insert}}, [app, insert](std::optional<Json> value, std::optional<std::string> error) {
    // A missing or non-object answer becomes {}; with insert set it then has no followed value,
    // and the status is 1.
    const Json result = value && value->is_object() ? *value : Json::object();
    std::string line = "[legend] " + Doc::json(result);
    if (error) line += " error " + *error;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The inserting check saved the copy before answering, so both end here.
    const bool ok = !error && (!insert || json::boolean(result, "followed") == true);
    app->terminate(ok ? 0 : 1);
  });
}

// The check runs once the file's markups are in the engine's model as well as its first sheet shown.
void whenRead(std::weak_ptr<Doc> weak) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->mirror().modelRev().has_value()) return start(*doc);
  // The timer holds only a weak reference, so waiting does not keep a closed document alive; the
  // next round finds it gone and stops.
  Glib::signal_timeout().connect_once([weak] { whenRead(weak); }, 100);
}

}  // namespace

void run(Doc& doc) { whenRead(doc.weak_from_this()); }

}  // namespace quova::LegendCheck
