/*
 * Turns the option text into settings, passes those to one fixed script as named arguments, and
 * folds the script's answer and the recognition report into a single printable line. The data runs
 * from parseOptions through scriptArguments and checkScript to summary and summaryLine, while
 * candidatePages reads a separate answer that lists sheets. Text is parsed with exceptions
 * switched off, so malformed input ends as defaults or empty results.
 */
#include "core/devtools/OcrSelfTest.hpp"

namespace quova::OcrSelfTest {

namespace {
// Takes the type test as a member function pointer, so that one loop serves strings and objects
// alike. An empty list passes.
bool ocrtestAllOf(const Json& list, bool (Json::*is)() const noexcept) {
  for (const auto& v : list)
    if (!(v.*is)()) return false;
  return true;
}
}  // namespace

Options parseOptions(std::string_view text) {
  Options o;
  // The final false makes a syntax error come back as a discarded value instead of an exception,
  // which the next line turns into the defaults.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return o;
  if (auto it = j.find("scope"); it != j.end() && it->is_string()) o.scope = it->get<std::string>();
  // A negative wait is raised to 0: -3 gives 0, while 2.5 stays 2.5.
  if (auto it = j.find("wait"); it != j.end() && it->is_number()) o.wait = std::max(0.0, it->get<double>());
  // Pointers to the flags let one loop fill all five. Just a real JSON boolean counts: 1 or "true"
  // leaves the default standing, so `keep` goes off only with a literal false.
  for (auto [key, flag] : {std::pair{"embed", &o.embed}, {"keep", &o.keep}, {"detect", &o.detect},
                           {"select", &o.select}, {"overlay", &o.overlay}})
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) *flag = it->get<bool>();
  // One element of the wrong type drops the whole list: ["A1", 3] leaves `search` empty rather
  // than searching for "A1" alone.
  if (auto it = j.find("search"); it != j.end() && it->is_array() && ocrtestAllOf(*it, &Json::is_string)) o.search = *it;
  if (auto it = j.find("correct"); it != j.end() && it->is_array() && ocrtestAllOf(*it, &Json::is_object))
    o.correct = *it;
  // A count written as 2.0 is a floating-point number to the parser and is ignored; a negative
  // integer becomes 0.
  if (auto it = j.find("undo"); it != j.end() && it->is_number_integer()) o.undo = std::max<long long>(0, it->get<long long>());
  return o;
}

// These keys are the variable names that the script reads, so a key renamed here has to be renamed
// in checkScript too. Note that `search` travels as "queries" and `correct` as "corrections".
Json scriptArguments(const Options& o) {
  return Json{{"queries", o.search}, {"detect", o.detect},  {"select", o.select},
              {"corrections", o.correct}, {"undo", o.undo}, {"overlay", o.overlay}};
}

// The order inside the script matters. Corrections come first, then undos, and the words are read
// again after both, so the recorded words and the searches show the edited state. Sheet number
// detection runs last because it blanks the page labels beforehand. An error thrown by a
// correction becomes a step of its own and the loop goes on. The undo steps show the page of the
// last correction, or the first sheet with words when there was none. The drag inset is 0.5 for a
// hit 10 wide, but 0.25 for one 1 wide.
const std::string& checkScript() {
  // The engine answers some calls as JSON text and others as values: J reads both.
  static const std::string script = R"JS(
const J = (v) => (typeof v === 'string' ? JSON.parse(v) : v);
const pageCount = () => window.quova.state.pageCount;
const texts = (p) => (J(window.quova.ocr.words(p)) || []).map((w) => w.text);
const status = () => {
  const out = [];
  for (let i = 0; i < pageCount(); i++) if ((J(window.quova.ocr.words(i)) || []).length) out.push({ index: i });
  return out;
};
const result = { status: status(), words: {}, search: {}, steps: [] };
let last = result.status.length ? result.status[0].index : 0;
for (const c of corrections) {
  const words = J(window.quova.ocr.words(c.page)) || [];
  const k = Number.isInteger(c.index) ? c.index : words.findIndex((w) => w.text === c.word);
  try {
    // A text replaces the word; none removes it.
    const left = window.quova.ocr.correct(c.page, k, typeof c.text === 'string' ? c.text : '');
    result.steps.push({ answer: left, after: texts(c.page) });
  } catch (e) {
    result.steps.push({ error: (e && e.message) || String(e) });
  }
  last = c.page;
}
for (let n = 0; n < undo; n++) {
  window.quova.undo();
  result.steps.push({ undo: true, after: texts(last) });
}
result.status = status();
for (const s of result.status) result.words[s.index] = texts(s.index);
if (overlay && result.status.length) {
  const p = result.status[0].index;
  await window.quova.goTo(p);
  window.quova.ocr.showOverlay(true);
  result.overlay = {
    page: p,
    shown: window.quova.ocr.overlayShown(),
    boxes: (J(window.quova.ocr.words(p)) || []).map((w) => ({ text: w.text, quad: w.quad, conf: w.conf, edited: w.edited })),
  };
}
for (const q of queries) {
  const hits = ((await window.quova.search(q, { markups: false })) || []).filter((h) => h.kind === 'text');
  result.search[q] = [];
  for (const h of hits) {
    const found = { page: h.page, sheet: h.sheet, text: h.text, rect: h.rect };
    // Selected as a drag across the hit's box does, from just inside its left edge to just inside its
    // right, at half its height; the selection is what the engine then holds.
    if (select && Array.isArray(h.rect)) {
      await window.quova.goTo(h.page);
      const [x0, y0, x1, y1] = h.rect;
      const left = Math.min(x0, x1), right = Math.max(x0, x1), middle = (y0 + y1) / 2;
      const inset = Math.min(0.5, (right - left) / 4);
      await window.quova.selectText([left + inset, middle], [right - inset, middle]);
      found.selected = window.quova.selectedText();
    }
    result.search[q].push(found);
  }
}
if (detect) {
  const cleared = {};
  for (let i = 0; i < pageCount(); i++) cleared[i] = '';
  window.quova.setPageLabels(cleared);
  result.detect = J(await window.quova.detectSheetNumbers());
}
return JSON.stringify(result);
)JS";
  return script;
}

std::vector<Json> candidatePages(const std::optional<Json>& answer) {
  if (!answer) return {};
  // The answer may be JSON text or an already parsed value; both end up as one local value to
  // test.
  Json j = answer->is_string() ? Json::parse(answer->get<std::string>(), nullptr, false) : *answer;
  if (j.is_discarded() || !j.is_object()) return {};
  auto it = j.find("pages");
  if (it == j.end() || !it->is_array()) return {};
  // The records are copied out, so the result does not depend on the local `j`.
  return std::vector<Json>(it->begin(), it->end());
}

Json summary(const std::optional<Json>& value, const std::optional<std::string>& error, const OcrRun::Report& ran,
             const std::vector<Json>& pages, const std::optional<SidecarFact>& sidecar) {
  // Starting from an object lets the keys below be added even when the script returned nothing
  // usable.
  Json out = Json::object();
  if (value) {
    Json parsed = value->is_string() ? Json::parse(value->get<std::string>(), nullptr, false) : *value;
    if (!parsed.is_discarded() && parsed.is_object()) out = std::move(parsed);
  }
  // An error replaces whatever the value supplied, and the labels are skipped with it. Such a
  // summary holds "error", "ran" and possibly "sidecar".
  if (error) out = Json{{"error", *error}};
  if (!error) {
    Json labels = Json::object();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      auto label = json::str(pages[i], "label");
      // An empty label counts as no label: sheets labelled "A1" and "" give {"0": "A1", "1":
      // null}.
      labels[std::to_string(i)] = label && !label->empty() ? Json(*label) : Json();
    }
    out["labels"] = std::move(labels);
  }
  out["ran"] = Json{{"pages", ran.pages},   {"words", ran.words},         {"tiles", ran.tiles},
                    {"ms", ran.ms},         {"cancelled", ran.cancelled}, {"failed", ran.failed ? Json(*ran.failed) : Json()}};
  // A missing fact leaves the key out, while a fact whose file does not exist writes null, so a
  // reader can tell the two apart.
  if (sidecar) out["sidecar"] = sidecar->exists ? Json(sidecar->path) : Json();
  return out;
}

// The indent of -1 keeps the output on one line. The replace handler substitutes invalid UTF-8,
// which would otherwise make dump throw.
std::string summaryLine(const Json& summary) { return "[ocr] " + summary.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace quova::OcrSelfTest
