/*
 * Runs one script in the document's page and prints its answer as a single line of JSON on
 * standard error. The presence of "--out" is passed to the script as `draw`, where it chooses
 * between reporting what is there and placing clouds first. The same flag decides afterwards
 * whether the answer ends the application.
 */
#include "app/revisions/RevisionCloudRun.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::RevisionCloudRun {

// The text is a function body that awaits and returns, with `draw` filled from the arguments. A
// tag's lead is the first other markup of the same group; a tag without a group reports null.
const char* const kScript = R"JS(
const markups = () => JSON.parse(window.quova.getModel()).markups;
const tags = () => {
  const all = markups();
  return all.filter((m) => m.type === 'revtag' && m.rev).map((t) => {
    const lead = all.find((m) => m.id !== t.id && t.group && m.group === t.group);
    return { id: t.id, number: t.rev.number, shape: t.rev.shape, date: t.rev.date, description: t.rev.description,
             group: t.group, lead: lead ? lead.type : null, subject: t.subject };
  });
};
const table = async () => {
  await window.quova.flushRevisionTables();
  const m = markups().find((x) => x.type === 'legend' && x.legend && x.legend.kind === 'revisions');
  return m ? { id: m.id, live: m.legend.live !== false, rows: m.legend.rows } : null;
};
if (!draw) {
  const found = await table();
  return { mode: 'found', tags: tags(), revisions: JSON.parse(window.quova.revisions()), table: found };
}
const first = window.quova.placeRevisionCloud([[0.30, 0.30], [0.45, 0.30], [0.45, 0.42], [0.30, 0.42]]);
window.quova.setTagRevision([first], { description: 'Relocated door per RFI 12' });
window.quova.addRevision({ description: 'Issued for permit' });
const second = window.quova.placeRevisionCloud([[0.55, 0.55], [0.68, 0.55], [0.68, 0.66]]);
window.quova.updateRevision('1', { description: 'Issued for bid' });
const tableId = await window.quova.insertRevisionSchedule({});
await new Promise((resolve) => setTimeout(resolve, 300));
await window.quova.save();
return { mode: 'drawn', first, second, tags: tags(), revisions: JSON.parse(window.quova.revisions()), table: await table(), tableId };
)JS";

void run(Doc& doc) {
  const bool draw = doc.app().args().has("--out");
  AppServices* app = &doc.app();
  // The callback holds the application and the flag, not the document reference. An answer that is
  // not an object prints as {}.
  doc.pageAsync(kScript, {{"draw", draw}}, [app, draw](std::optional<Json> value, std::optional<std::string> error) {
    std::string line = "[revcloud] " + Doc::json(value && value->is_object() ? *value : Json::object());
    if (error) line += " error " + *error;
    std::fprintf(stderr, "%s\n", line.c_str());
    // An error ends a drawing run too, with exit code 1.
    std::fflush(stderr);
    // A drawing run ends with its save ("saved"); any other ends here.
    if (!draw || error) app->terminate(error ? 1 : 0);
  });
}

}  // namespace quova::RevisionCloudRun
