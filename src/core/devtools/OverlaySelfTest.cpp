/*
 * Reads an overlay spec, decides from it how the run goes, and builds the scripts and the report
 * lines that go with the run; a second group of functions parses and formats values for screen
 * captures. A spec passes through readSpec and mode first, then rewriteSources and startPoints
 * prepare what the engine receives. The report is built in two stages, report and then addState,
 * before reportLine prints it. Nothing here keeps changing state, so what must follow what is set
 * by the data alone.
 */
#include "core/devtools/OverlaySelfTest.hpp"

#include <algorithm>
#include <charconv>

namespace quova::OverlaySelfTest {

namespace {

// A list of number lists: the points of one sheet.
bool overlaySelfTestIsPointList(const Json& sheet) {
  // Checks types but not lengths: an empty sheet passes, and so does the one-number point [5]. The
  // callers deal with points that are too short.
  if (!sheet.is_array()) return false;
  return std::all_of(sheet.begin(), sheet.end(), [](const Json& p) {
    return p.is_array() && std::all_of(p.begin(), p.end(), [](const Json& v) { return v.is_number(); });
  });
}

// The "points" of an "align" object when they are lists of lists of number lists.
const Json* overlaySelfTestPickPoints(const Json& spec) {
  // The result is found by lookups in `spec`, so the callers use it only while that spec is alive.
  const Json* align = json::object(spec, "align");
  if (!align) return nullptr;
  const Json* points = json::array(*align, "points");
  if (!points || !std::all_of(points->begin(), points->end(), overlaySelfTestIsPointList)) return nullptr;
  return points;
}

// A null list answers false, so a caller that gets true can dereference the list without a test of
// its own.
bool overlaySelfTestAllObjects(const Json* list) {
  return list && std::all_of(list->begin(), list->end(), [](const Json& s) { return s.is_object(); });
}

}  // namespace

std::optional<std::string> specPath(const LaunchArgs& args) {
  if (args.has("--compare")) return std::nullopt;
  auto path = args.after("--overlay");
  // The ending is compared exactly, so "spec.JSON" is not taken.
  if (!path || !path->ends_with(".json")) return std::nullopt;
  return path;
}

std::optional<std::string> outPath(const LaunchArgs& args) { return args.after("--out"); }

std::optional<Json> readSpec(std::string_view bytes) {
  Json spec = Json::parse(bytes, nullptr, false);
  if (spec.is_discarded() || !spec.is_object()) return std::nullopt;
  // Mode::Pick already means that the points were found and have the right types, so the
  // dereference in the loop below cannot meet a null.
  if (mode(spec) == Mode::Pick) {
    // The Pick Points window has one colour per source position, and a point needs both coordinates.
    const Json* sources = json::array(spec, "sources");
    // As many sources as there are colours is still accepted. A missing or malformed source list
    // does not fail the spec at this point.
    if (overlaySelfTestAllObjects(sources) && sources->size() > OverlayPages::colors().size()) return std::nullopt;
    // One short point rejects the whole spec: [4] fails, [4, 5, 6] passes, and a sheet without
    // points passes.
    for (const Json& sheet : *overlaySelfTestPickPoints(spec))
      for (const Json& p : sheet)
        if (p.size() < 2) return std::nullopt;
  }
  return spec;
}

std::string cantReadLine(std::string_view path) { return "[overlay] can't read " + std::string(path); }
std::string_view timedOutLine() { return "[overlay] timed out"; }

Json rewriteSources(const Json& spec, const OverlayPages::FileUrl& urlOf) {
  Json out = Json::array();
  const Json* sources = json::array(spec, "sources");
  if (!overlaySelfTestAllObjects(sources)) return out;
  // Each source is taken by value because it is edited below; the caller's spec stays as it was. A
  // source without "file" goes through unchanged.
  for (Json source : *sources) {
    if (auto it = source.find("file"); it != source.end()) {
      if (it->is_string()) {
        // The path is copied out first because "file" is overwritten two lines further down:
        // "/tmp/b.pdf" yields the URL for the full path, and "file" then holds "b.pdf".
        const std::filesystem::path file = it->get<std::string>();
        source["url"] = urlOf(file);
        source["file"] = file.filename().string();
      } else {
        source.erase(it);
      }
    }
    out.push_back(std::move(source));
  }
  return out;
}

// A missing "output" does not equal "save", so it means an overlay inserted into the document.
bool saveMode(const Json& spec) { return json::str(spec, "output") == "save"; }

// A pick request without usable points falls through to Plain: {"pick": true} alone opens no
// picking. Absent flags do not compare equal to true.
Mode mode(const Json& spec) {
  if (json::boolean(spec, "cancel") == true) return Mode::Cancel;
  if (json::boolean(spec, "pick") == true && overlaySelfTestPickPoints(spec)) return Mode::Pick;
  return Mode::Plain;
}

OverlayPages::Points startPoints(const Json& spec) {
  OverlayPages::Points out;
  const Json* points = overlaySelfTestPickPoints(spec);
  if (!points) return out;
  for (const Json& sheet : *points) {
    // A list is added even for a sheet that ends up empty, so that position i in the result still
    // belongs to sheet i of the spec.
    auto& list = out.emplace_back();
    // The length is tested again because this function can be given a spec that did not go through
    // readSpec, and reading p[1] needs a second element.
    for (const Json& p : sheet)
      if (p.size() >= 2) list.emplace_back(p[0].get<double>(), p[1].get<double>());
  }
  return out;
}

std::vector<std::string> pickColors(std::size_t sources) {
  std::vector<std::string> out;
  const auto& table = OverlayPages::colors();
  // Stops at the shorter of the two, so more sources than colours gives a shorter list instead of
  // a read past the table.
  for (std::size_t i = 0; i < sources && i < table.size(); ++i) out.push_back(table[i].hex);
  return out;
}

Json pickedAlign(const std::optional<OverlayPages::Points>& points) {
  // No points at all gives the string "none", whereas an empty but present list gives {"points":
  // []}.
  if (!points) return "none";
  Json lists = Json::array();
  for (const auto& sheet : *points) {
    Json list = Json::array();
    for (const auto& [x, y] : sheet) list.push_back(Json::array({x, y}));
    lists.push_back(std::move(list));
  }
  return Json{{"points", std::move(lists)}};
}

std::string phaseOf(const std::optional<std::string>& answer) {
  if (!answer) return {};
  const Json parsed = Json::parse(*answer, nullptr, false);
  return json::str(parsed, "phase").value_or("");
}

bool cancelNow(int n, std::string_view phase) {
  // The limit on attempts makes the cancel go out even when neither phase is ever seen. With polls
  // 0.02 s apart, 201 of them take about 4 seconds.
  return n >= kOverlayCancelPolls || phase == "render" || phase == "align";
}

std::string_view progressScript() { return "return window.quova.overlayPages.progress()"; }
std::string_view cancelScript() { return "window.quova.overlayPages.cancel()"; }
// Waits for the pages to be idle before it reads them. The names in the returned object are the
// ones that addState looks up, so they have to change together.
std::string_view stateScript() {
  return "await window.quova.pagesIdle(); return JSON.stringify({ count: window.quova.state.pageCount, labels: "
         "JSON.parse(window.quova.getModel()).pages.map(p => p.label || ''), current: window.quova.state.pageIndex })";
}

Json report(const std::optional<Json>& answer, const std::optional<std::string>& error, long long pageCountBefore) {
  // An answer that is no object is dropped. The error and the earlier page count are written
  // afterwards and so win over keys of the same name in the answer.
  Json out = answer && answer->is_object() ? *answer : Json::object();
  if (error) out["error"] = *error;
  out["pageCountBefore"] = pageCountBefore;
  return out;
}

void addState(Json& report, const std::optional<std::string>& stateAnswer, long long shellPageCount) {
  // An absent answer gives null and unreadable text gives a discarded value. Neither is an object,
  // so both become an empty one on the next line.
  Json state = stateAnswer ? Json::parse(*stateAnswer, nullptr, false) : Json();
  if (!state.is_object()) state = Json::object();
  // A key that the state lacks is reported as null, which keeps the report's set of keys the same
  // for every outcome.
  const auto take = [&](std::string_view key) {
    const Json* v = json::member(state, key);
    return v ? *v : Json();
  };
  report["pageCount"] = take("count");
  report["labels"] = take("labels");
  report["dirty"] = take("dirty");
  report["current"] = take("current");
  report["shellPageCount"] = shellPageCount;
}

bool savesBeforeReport(bool save, bool failed, bool hasOut) { return !save && !failed && hasOut; }

std::string reportLine(const Json& report) {
  return "[overlay] " + report.dump(-1, ' ', false, Json::error_handler_t::replace);
}

AidMode aidMode(std::string_view value) {
  if (value == "menu") return AidMode::Menu;
  if (value == "pick") return AidMode::Pick;
  // Any other value, the empty one included, selects Sheet.
  return AidMode::Sheet;
}

std::string capturePath(std::string_view out, std::string_view suffix) {
  std::string result;
  constexpr std::string_view png = ".png";
  std::size_t from = 0;
  // The search moves through `out` and not through the result, so a ".png" inside the suffix is
  // not replaced again. "a.png" with "-pick.png" gives "a-pick.png".
  for (std::size_t at; (at = out.find(png, from)) != std::string_view::npos; from = at + png.size())
    result.append(out.substr(from, at - from)).append(suffix);
  // Adds what follows the last match; without a match this is the whole of `out`.
  result.append(out.substr(from));
  return result;
}

std::vector<OverlayPages::OverlaySource> sampleSources(long long pageCount,
                                                       const std::optional<std::filesystem::path>& other) {
  const auto& table = OverlayPages::colors();
  std::vector<OverlayPages::OverlaySource> out;
  out.push_back({std::nullopt, 0, table[0].hex});
  // Without another file the second source is sheet index 1, clamped to what exists: 5 pages give
  // 1, while 1 or 0 pages give 0. The first two entries of the colour table must exist.
  if (other)
    out.push_back({*other, 0, table[1].hex});
  else
    out.push_back({std::nullopt, std::clamp(pageCount - 1, 0LL, 1LL), table[1].hex});
  return out;
}

const std::vector<std::vector<OverlayPoints::Point>>& testMarkers() {
  static const std::vector<std::vector<OverlayPoints::Point>> markers{
      {{260, 380}, {1500, 300}, {900, 1050}}, {{280, 370}, {1520, 320}}};
  return markers;
}

std::vector<long long> selectedRows(std::string_view value, long long rowCount) {
  std::vector<long long> rows;
  std::size_t from = 0;
  // After the last comma find returns npos, which is cut to the size. `from` then becomes size + 1
  // and ends the loop.
  while (from <= value.size()) {
    const std::size_t comma = std::min(value.find(',', from), value.size());
    std::string_view piece = value.substr(from, comma - from);
    from = comma + 1;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!piece.empty() && blank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
    // from_chars does not accept a leading plus, so one is removed by hand; "++3" still fails.
    if (piece.starts_with('+')) piece.remove_prefix(1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // A piece counts only when the number fills it completely, so "3x", an empty piece and an
    // overflowing number are skipped.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) continue;
    // Rows come out 0-based, in order of first mention and without repeats: "3, +1,x,3" with 5
    // rows gives 2, 0.
    if (n >= 1 && n <= rowCount && std::find(rows.begin(), rows.end(), n - 1) == rows.end()) rows.push_back(n - 1);
  }
  return rows;
}

std::string menuLine(const std::vector<OverlayPages::OverlaySource>& sources, const std::vector<long long>& selected) {
  Json list = Json::array();
  for (const auto& source : sources)
    list.push_back({{"file", source.file ? source.file->filename().string() : std::string()}, {"page", source.page}});
  return "[screenshot] overlay sources " + json::containerText(list) + " selected " + json::containerText(Json(selected));
}

}  // namespace quova::OverlaySelfTest
