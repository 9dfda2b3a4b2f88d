/*
 * Reads the text of unattended runs and writes the JavaScript that carries them out in the engine.
 * A step run goes from pick and steps to stepProgram, whose answer reportLines turns into
 * printable lines. A page-ops run goes from pageOps, which makes one record per non-blank piece of
 * the script, to the fixed program of pageOpsProgram. Both programs use await and a top-level
 * return, so they have to run as the body of an async function with their named argument in scope.
 * The small readers at the top are strict: a word is read whole or refused.
 */
#include "core/pagetools/PageToolsRuns.hpp"

#include <array>
#include <cctype>
#include <charconv>

#include "core/shell/LaunchFlags.hpp"

namespace quova::PageToolsRuns {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view pageRunsTrim(std::string_view s, std::string_view blanks = " \t") {
  while (!s.empty() && blanks.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && blanks.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return s;
}

std::vector<std::string> pageRunsSplit(std::string_view text, char at) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound includes text.size() so that the last piece is handled like the others. Text ending
  // in the separator then yields an empty piece, which is dropped: "a,,b," gives "a" and "b".
  while (start <= text.size()) {
    std::size_t end = text.find(at, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> pageRunsWords(std::string_view piece) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < piece.size()) {
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < piece.size() && piece[i] != ' ' && piece[i] != '\t') ++i;
    if (i > start) out.emplace_back(piece.substr(start, i - start));
  }
  return out;
}

std::optional<long long> pageRunsInteger(std::string_view word) {
  // std::from_chars does not accept a leading plus sign, so it is removed here and "+5" reads as
  // 5.
  if (word.starts_with('+')) word.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end must be the end of the word, so "12a" is refused rather than read as 12. A number too
  // large for the type is reported through ec and refused too.
  if (ec != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

std::optional<double> pageRunsNumber(std::string_view word) {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

// "0,2,5" (also in brackets): whole numbers of 0 or more.
std::optional<Json> pageRunsList(std::string_view word) {
  // Brackets are removed only as a pair. "[0,2]" gives 0 and 2, and "[]" gives an empty list,
  // which is a valid answer and not a failure.
  if (word.starts_with('[') && word.ends_with(']')) word = word.substr(1, word.size() - 2);
  Json list = Json::array();
  for (const auto& piece : pageRunsSplit(word, ',')) {
    auto n = pageRunsInteger(piece);
    if (!n || *n < 0) return std::nullopt;
    list.push_back(*n);
  }
  return list;
}

// "x,y".
std::optional<Json> pageRunsPoint(std::string_view word) {
  auto parts = pageRunsSplit(word, ',');
  if (parts.size() != 2) return std::nullopt;
  auto x = pageRunsNumber(parts[0]);
  auto y = pageRunsNumber(parts[1]);
  if (!x || !y) return std::nullopt;
  return Json::array({*x, *y});
}

// Shared start of a step program. status() reads the model afresh at each call, so every entry in
// `out` shows the document as it was after its own step.
constexpr const char* kPageRunsPreamble =
    "const out = [];\n"
    "const status = () => { const m = JSON.parse(window.quova.getModel()); return { pages: m.pages.length, "
    "frames: JSON.parse(window.quova.pageFrames()).map(f => [Math.round(f.w), Math.round(f.h), f.rotate]), "
    "markups: m.markups.filter(x => x.type !== 'unknown').length, "
    "stamps: m.markups.filter(x => x.type === 'stamp').map(x => [x.page, x.geometry.rect.map(v => Math.round(v))]), "
    "labels: m.pages.map(p => p.label || null), sheets: m.pages.map(p => p.sheet || null) }; };\n";

// Gives the call that the "apply" step puts inside its try block, which expects `spec` in scope.
// The result of cropPages is used as it comes, while the others answer JSON text that is parsed
// here. Any flag not tested above the last return is treated as the stamp tool.
std::string pageRunsExpression(std::string_view flag) {
  if (flag == "--blankpage") return "JSON.parse(await window.quova.insertBlankPage(spec))";
  if (flag == "--imagepages") return "JSON.parse(await window.quova.insertImagePages(spec.images, spec.options))";
  if (flag == "--cropsheets") return "await window.quova.cropPages(spec.pages ?? 'all', spec)";
  if (flag == "--resizesheets") return "JSON.parse(await window.quova.resizePages(spec.pages ?? 'all', spec))";
  // "--stampall": the stamp named by a markup's id ("first" for the first) or by a library entry.
  return "await (async () => { let source;\n"
         "  if (spec.id) { const m = JSON.parse(window.quova.getModel()).markups.find(x => x.type === 'stamp' && (spec.id === 'first' || x.id === spec.id)); source = { id: m && m.id }; }\n"
         "  else { const lib = JSON.parse(window.quova.stampLibrary()); source = { entry: typeof spec.entry === 'string' ? lib.find(e => e.name === spec.entry || e.preset?.stamp?.title === spec.entry) : spec.entry }; }\n"
         "  return JSON.parse(await window.quova.stampToSheets(source, { ...spec, pages: spec.pages === 'all' ? null : spec.pages })); })()";
}

}  // namespace

std::optional<Flag> pick(const LaunchArgs& args) {
  for (auto flag : LaunchFlags::pageToolsFlags()) {
    if (!args.has(flag)) continue;
    auto argument = args.after(flag);
    // The first flag present settles the matter: if it has no argument nothing runs, and later
    // flags are not looked at.
    if (!argument) return std::nullopt;
    return Flag{std::string(flag), *argument};
  }
  return std::nullopt;
}

std::vector<std::string> picturePaths(std::string_view argument) { return pageRunsSplit(argument, ','); }

std::vector<std::string> steps(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  // The pieces are owned strings, so they outlive the temporary that value_or makes.
  for (const auto& piece : pageRunsSplit(text.value_or("apply; save"), ';')) {
    auto name = pageRunsTrim(piece);
    if (!name.empty()) out.emplace_back(name);
  }
  return out;
}

// Steps are appended in the order given and a name may repeat, as in "apply; undo; redo". An
// unknown name adds no code but does not stop the others, so the caller has to look at `unknown`,
// which is added to and never cleared here. A failing "apply" is recorded as an error entry and
// the run goes on; an exception in another step ends the program without an answer.
std::string stepProgram(std::string_view flag, const std::vector<std::string>& names, std::vector<std::string>& unknown) {
  std::string program = kPageRunsPreamble;
  for (const auto& name : names) {
    if (name == "apply")
      program += "try { out.push(['apply', " + pageRunsExpression(flag) +
                 ", status()]); } catch (e) { out.push(['apply', { error: String(e && e.message || e) }, status()]); }\n";
    else if (name == "undo") program += "window.quova.undo(); await window.quova.pagesIdle(); out.push(['undo', null, status()]);\n";
    else if (name == "redo") program += "window.quova.redo(); await window.quova.pagesIdle(); out.push(['redo', null, status()]);\n";
    else if (name == "save") program += "out.push(['save', await window.quova.save(), status()]);\n";
    else unknown.push_back(name);
  }
  return program + "return JSON.stringify(out);";
}

std::vector<std::string> reportLines(const std::optional<Json>& answer) {
  std::vector<std::string> lines;
  if (!answer || !answer->is_string()) return lines;
  // The answer is a JSON string whose content is itself JSON text, so it has to be parsed once
  // more.
  auto parsed = json::parseChecked(answer->get<std::string>());
  if (!parsed || !parsed->is_array()) return lines;
  for (const auto& entry : *parsed) lines.push_back("[pagetools] " + entry.dump());
  return lines;
}

std::vector<PageOp> pageOps(std::string_view script) {
  std::vector<PageOp> out;
  for (const auto& piece : pageRunsSplit(script, ';')) {
    const auto words = pageRunsWords(piece);
    if (words.empty()) continue;
    const std::string& op = words[0];
    PageOp step;
    // Records the complaint in the current step and quotes the whole piece, trimmed. The lambdas
    // below call it themselves, so a caller that gets nullopt back need not report anything.
    auto bad = [&](const std::string& why) { step.bad = "[pageops] bad step \u201C" + std::string(pageRunsTrim(piece)) + "\u201D: " + why; };
    auto list = [&]() -> std::optional<Json> {
      // A missing list is not an error: "rotate" alone gives pages [] and degrees 90.
      if (words.size() < 2) return Json::array();
      auto l = pageRunsList(words[1]);
      if (!l) bad("the sheets are whole numbers separated by commas");
      return l;
    };
    auto integer = [&](std::size_t at, long long fallback) -> std::optional<long long> {
      // The fallback stands for a missing word only. A word that is there but unreadable gives
      // nullopt.
      if (words.size() <= at) return fallback;
      auto n = pageRunsInteger(words[at]);
      if (!n) bad("“" + words[at] + "” is not a whole number");
      return n;
    };
    if (op == "rotate") {
      auto pages = list();
      // The number is read only if the list was, so the first complaint is not overwritten by a
      // second.
      auto degrees = pages ? integer(2, 90) : std::nullopt;
      if (pages && degrees) step.step = Json{{"op", op}, {"pages", *pages}, {"degrees", *degrees}};
    } else if (op == "delete") {
      if (auto pages = list()) step.step = Json{{"op", op}, {"pages", *pages}};
    } else if (op == "move") {
      auto pages = list();
      auto to = pages ? integer(2, 0) : std::nullopt;
      if (pages && to) step.step = Json{{"op", op}, {"pages", *pages}, {"to", *to}};
    } else if (op == "insert") {
      if (words.size() < 2) bad("insert needs a file");
      else if (auto at = integer(2, -1)) {
        step.path = words[1];
        // The -1 only marks the position as read. "insert a.pdf" sends a null position, and
        // "insert a.pdf 3" sends 3.
        step.step = Json{{"op", op}, {"at", words.size() > 2 ? Json(*at) : Json(nullptr)}};
      }
    } else if (op == "undo" || op == "redo" || op == "write") {
      step.step = Json{{"op", op}};
    } else if (op == "text") {
      if (words.size() < 3) {
        step.bad = "[pageops] text needs a sheet and a point";
      } else if (auto sheet = integer(1, 0)) {
        auto point = pageRunsPoint(words[2]);
        if (!point) bad("the point is two numbers separated by a comma");
        std::string text = "Text";
        if (words.size() > 3) {
          text.clear();
          // The words are joined again with single spaces, so a run of blanks in the script
          // shrinks to one. The text cannot hold a semicolon, since that already ended the piece.
          for (std::size_t i = 3; i < words.size(); ++i) text += (i > 3 ? " " : "") + words[i];
        }
        if (point) step.step = Json{{"op", op}, {"sheet", *sheet}, {"point", *point}, {"text", text}};
      }
    } else if (op == "extract") {
      if (auto pages = list()) {
        step.step = Json{{"op", op}, {"pages", *pages}};
        if (words.size() > 2) step.path = words[2];
      }
    } else {
      step.bad = "[pageops] unknown step " + op;
    }
    // Keeps the rule that a step with a complaint carries null.
    if (step.bad) step.step = nullptr;
    out.push_back(std::move(step));
  }
  return out;
}

// One try block holds the whole run, so the first failure skips the remaining steps, the summary
// and the final save, and posts pageopsFailed. The program reads s.op from each entry, so null
// steps must be left out of `steps`, and an insert step needs a `url`, which pageOps does not
// write. A text step at 10,20 gets the rectangle 10, 20, 130, 44.
std::string pageOpsProgram(bool save) {
  std::string program =
      "const post = (m) => window.webkit.messageHandlers.quova.postMessage(m);\n"
      "let extracted = false;\n"
      "try {\n"
      "  for (const s of steps) {\n"
      "    if (s.op === 'rotate') await window.quova.rotatePages(s.pages, s.degrees);\n"
      "    else if (s.op === 'delete') await window.quova.deletePages(s.pages);\n"
      "    else if (s.op === 'move') await window.quova.movePages(s.pages, s.to);\n"
      "    else if (s.op === 'insert') await window.quova.insertPages(s.url, s.at);\n"
      "    else if (s.op === 'undo') { window.quova.undo(); await window.quova.pagesIdle(); }\n"
      "    else if (s.op === 'redo') { window.quova.redo(); await window.quova.pagesIdle(); }\n"
      "    else if (s.op === 'write') await window.quova.save();\n"
      "    else if (s.op === 'text') { await window.quova.goTo(s.sheet); window.quova.applyEdits([{ op: 'put', markup: { type: 'text', page: s.sheet, contents: s.text, "
      "geometry: { rect: [s.point[0], s.point[1], s.point[0] + 120, s.point[1] + 24] } } }]); }\n"
      "    else if (s.op === 'extract') { extracted = true; await window.quova.extractPages(s.pages); }\n"
      "  }\n"
      "  await window.quova.pagesIdle();\n"
      "  const m = JSON.parse(window.quova.getModel()); const byPage = {};\n"
      "  for (const x of m.markups) if (x.type !== 'unknown') byPage[x.page] = (byPage[x.page] || 0) + 1;\n"
      "  post({ type: 'log', text: 'pageops ' + JSON.stringify({ pages: m.pages.length, rotate: m.pages.map(p => p.rotate), "
      "labels: m.pages.map(p => p.label || null), byPage }) });\n";
  // The closing save comes after the summary and is skipped once an extract step has run. An
  // explicit "write" step saves regardless of both.
  if (save) program += "  if (!extracted) await window.quova.save();\n";
  program +=
      "} catch (e) { post({ type: 'log', text: 'pageops failed: ' + (e && e.message || e) }); post({ type: 'pageopsFailed' }); }\n"
      "return true;";
  return program;
}

std::vector<Json> planFiles(const Json& answer) {
  std::vector<Json> files;
  // The tests run left to right, and contains must come before the lookup because a const object
  // cannot supply a missing key.
  if (!answer.is_object() || !answer.contains("files") || !answer["files"].is_array()) return files;
  for (const auto& f : answer["files"])
    if (f.is_object()) files.push_back(f);
  return files;
}

// Makes one pair for each file in the same order, so a pair's index is also its file's index.
Json planPairs(const std::vector<Json>& files) {
  Json pairs = Json::array();
  for (const auto& f : files) {
    Json name = f.contains("name") && f["name"].is_string() ? f["name"] : Json("");
    Json pages = f.contains("pages") && f["pages"].is_array() ? f["pages"] : Json::array();
    pairs.push_back(Json::array({name, pages}));
  }
  return pairs;
}

}  // namespace quova::PageToolsRuns
