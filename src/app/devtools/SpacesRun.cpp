/*
 * Runs one of two scripts in the engine page and reports its JSON answer on standard error. The
 * rooms script ends the run straight from its callback. The other script either only lists or,
 * with `make`, edits and saves; after making, control goes on through a model refresh, a sort and
 * a CSV write, nested as callbacks because each needs the one before it finished. The application
 * pointer is carried separately from the weak document, so a status can still be set when the
 * document is gone.
 */
#include "app/devtools/SpacesRun.hpp"

#include <glib.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::SpacesRun {

namespace {

// `make` reaches the page as a named argument.
constexpr const char* spacesScript = R"JS(
const markups = () => JSON.parse(window.quova.getModel()).markups
  .map((m) => (m.geometryText ? { ...m, geometry: JSON.parse(m.geometryText) } : m));
// The markups of the file are read after the first sheet shows.
for (let t = 0; JSON.parse(window.quova.getModel()).loading && t < 600; t++) await new Promise((r) => setTimeout(r, 50));
if (!make) {
  return {
    spaces: markups().filter((m) => m.type === 'space').map((m) => ({ page: m.page, name: m.name, points: m.geometry.points.length })),
    markups: markups().filter((m) => m.type !== 'space' && m.space).map((m) => ({ subject: m.subject, space: m.space })),
  };
}
const made = window.quova.spaces.addMany([{ page: 0, name: 'Kitchen', points: [[1700, 400], [2300, 400], [2300, 1000], [1700, 1000]] }]);
const put = (id, type, subject, rect) => ({ op: 'put', markup: { id, type, page: 0, subject, geometry: { rect } } });
window.quova.applyEdits([
  put('spaces-run-inside', 'rect', 'Inside', [1900, 600, 2000, 700]),
  put('spaces-run-outside', 'rect', 'Outside', [100, 900, 200, 1000]),
  put('spaces-run-moved', 'ellipse', 'Moved In', [200, 200, 260, 260]),
]);
const moved = markups().find((m) => m.id === 'spaces-run-moved');
window.quova.applyEdits([{ op: 'put', markup: { ...moved, geometry: { rect: [2100, 800, 2160, 860] } } }]);
await window.quova.save();
const spaceOf = (id) => markups().find((m) => m.id === id)?.space ?? null;
return {
  space: made.length === 1,
  inside: spaceOf('spaces-run-inside'),
  outside: spaceOf('spaces-run-outside'),
  moved: spaceOf('spaces-run-moved'),
};
)JS";

// The rooms of every sheet, timed in the page: { rooms, sheets, ms, names }.
constexpr const char* spacesRoomsScript = R"JS(
for (let t = 0; JSON.parse(window.quova.getModel()).loading && t < 600; t++) await new Promise((r) => setTimeout(r, 50));
const t0 = performance.now();
const { proposals } = JSON.parse(await window.quova.spaces.fromRooms({ pages: 'all' }));
const ms = Math.round(performance.now() - t0);
return { rooms: proposals.length, sheets: window.quova.state.pageCount, ms, names: [...new Set(proposals.map((p) => p.name))].sort() };
)JS";

// Flushed at once, because the callers go on to end the application.
void spacesLine(const std::string& text) {
  std::fprintf(stderr, "[spaces] %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  auto out = app.args().after("--spaces");
  if (!out) return false;
  const bool make = app.args().has("--out");
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  AppServices* services = &app;
  // The environment variable is looked at after the switch, so "--spaces" with a path is still
  // needed to get here, though this mode writes no CSV.
  if (g_getenv("QUOVA_SPACES_ROOMS")) {
    doc.pageAsync(spacesRoomsScript, Json::object(), [services](std::optional<Json> value, std::optional<std::string> error) {
      // A missing or non-object answer prints as an empty object, so the line keeps its form and
      // the error text follows it.
      spacesLine("rooms " + Doc::json(value && value->is_object() ? *value : Json::object()) + (error ? " error " + *error : ""));
      services->terminate(error ? 1 : 0);
    });
    return true;
  }
  // With `make`, the space spans 1700 to 2300 by 400 to 1000. The rectangle [1900, 600, 2000, 700]
  // lies within it and [100, 900, 200, 1000] does not; the ellipse starts outside at [200, 200,
  // 260, 260] and is put again, under the same id, at [2100, 800, 2160, 860], which is inside. The
  // path is copied into the callback because `out` is local to this function.
  doc.pageAsync(spacesScript, Json{{"make", make}}, [weak, services, make, path = *out](std::optional<Json> value,
                                                                                    std::optional<std::string> error) {
    const Json result = value && value->is_object() ? *value : Json::object();
    spacesLine(Doc::json(result) + (error ? " error " + *error : ""));
    auto doc = weak.lock();
    // A run that only lists is finished here; the CSV steps below are for a run that made
    // something.
    if (!doc || error || !make) return services->terminate(error ? 1 : 0);
    // The script changed the markups in the page, so the model is read again before the list is
    // sorted and written. The document is locked anew inside, as it may have closed in the
    // meantime.
    doc->mirror().refreshModel(true, [weak, services, path] {
      auto doc = weak.lock();
      if (!doc) return services->terminate(1);
      // The sort comes before the write so that the rows are ordered by space in the file.
      doc->list().setSortForCheck("space", true);
      doc->list().writeCSV(path, [services, path](std::optional<std::string> failed) {
        // The argument carries the error text of a failed write; no value means that the file was
        // written.
        if (failed) {
          spacesLine("csv " + path + " failed: " + *failed);
          return services->terminate(1);
        }
        spacesLine("csv " + path);
        services->terminate(0);
      });
    });
  });
  return true;
}

}  // namespace quova::SpacesRun
