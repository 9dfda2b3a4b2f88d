#include "core/devtools/OcrSelfTest.hpp"

namespace quova::OcrSelfTest {

namespace {
bool ocrtestAllOf(const Json& list, bool (Json::*is)() const noexcept) {
  for (const auto& v : list)
    if (!(v.*is)()) return false;
  return true;
}
}  // namespace

Options parseOptions(std::string_view text) {
  Options o;
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return o;
  if (auto it = j.find("scope"); it != j.end() && it->is_string()) o.scope = it->get<std::string>();
  if (auto it = j.find("wait"); it != j.end() && it->is_number()) o.wait = std::max(0.0, it->get<double>());
  for (auto [key, flag] : {std::pair{"embed", &o.embed}, {"keep", &o.keep}, {"detect", &o.detect},
                           {"select", &o.select}, {"overlay", &o.overlay}})
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) *flag = it->get<bool>();
  if (auto it = j.find("search"); it != j.end() && it->is_array() && ocrtestAllOf(*it, &Json::is_string)) o.search = *it;
  if (auto it = j.find("correct"); it != j.end() && it->is_array() && ocrtestAllOf(*it, &Json::is_object))
    o.correct = *it;
  if (auto it = j.find("undo"); it != j.end() && it->is_number_integer()) o.undo = std::max<long long>(0, it->get<long long>());
  return o;
}

Json scriptArguments(const Options& o) {
  return Json{{"queries", o.search}, {"detect", o.detect},  {"select", o.select},
              {"corrections", o.correct}, {"undo", o.undo}, {"overlay", o.overlay}};
}

const std::string& checkScript() {
  // The engine answers some calls as JSON text and others as values: J reads both.
  static const std::string script = R"JS(
const R = window.quova;
const J = (v) => (typeof v === 'string' ? JSON.parse(v) : v);
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const pageCount = () => (R.state && Number.isInteger(R.state.pageCount) ? R.state.pageCount : 0);
const texts = (p) => (J(R.ocr.words(p)) || []).map((w) => w.text);
const status = () => {
  if (typeof R.ocr.status === 'function') return J(R.ocr.status()) || [];
  const out = [];
  for (let i = 0; i < pageCount(); i++) if ((J(R.ocr.words(i)) || []).length) out.push({ index: i });
  return out;
};
const result = { status: status(), words: {}, search: {}, steps: [] };
let last = result.status.length ? result.status[0].index : 0;
for (const c of corrections) {
  const words = J(R.ocr.words(c.page)) || [];
  const k = Number.isInteger(c.index) ? c.index : words.findIndex((w) => w.text === c.word);
  try {
    const r = J(R.ocr.setWord(c.page, k, c.text === undefined ? null : c.text));
    result.steps.push({ ...(r && typeof r === 'object' ? r : { answer: r }), after: texts(c.page) });
  } catch (e) {
    result.steps.push({ error: (e && e.message) || String(e) });
  }
  last = c.page;
}
for (let n = 0; n < undo; n++) {
  R.undo();
  result.steps.push({ undo: true, after: texts(last) });
}
result.status = status();
for (const s of result.status) result.words[s.index] = texts(s.index);
if (overlay && result.status.length && typeof R.ocr.showOverlay === 'function') {
  const p = result.status[0].index;
  if (typeof R.goTo === 'function') await R.goTo(p);
  let o = J(R.ocr.showOverlay(true));
  for (let n = 0; n < 50 && (o.page !== p || !o.drawn); n++) {
    await wait(100);
    o = J(R.ocr.overlay());
  }
  o.boxes = (J(R.ocr.words(p)) || []).map((w) => ({ text: w.text, box: w.box, low: w.low, edited: w.edited }));
  result.overlay = o;
}
for (const q of queries) {
  const hits = ((await R.search(q, { markups: false })) || []).filter((h) => h.kind === 'text');
  result.search[q] = [];
  for (const h of hits) {
    const entry = { page: h.page, sheet: h.sheet, text: h.text, rect: h.rect };
    if (select && typeof R.selectText === 'function') {
      if (typeof R.goTo === 'function') await R.goTo(h.page);
      for (let n = 0; n < 50 && !(R.overlay && R.overlay.textIndex && R.overlay.textIndex()); n++) await wait(100);
      const y = (h.rect[1] + h.rect[3]) / 2;
      R.selectText([h.rect[0] + 0.5, y], [h.rect[2] - 0.5, y]);
      entry.selected = R.selectedText();
      R.clearTextSelection();
    }
    result.search[q].push(entry);
  }
}
if (detect) {
  const cleared = {};
  for (let i = 0; i < pageCount(); i++) cleared[i] = '';
  R.setPageLabels(cleared);
  result.detect = J(await R.detectSheetNumbers());
}
return JSON.stringify(result);
)JS";
  return script;
}

std::vector<Json> candidatePages(const std::optional<Json>& answer) {
  if (!answer) return {};
  Json j = answer->is_string() ? Json::parse(answer->get<std::string>(), nullptr, false) : *answer;
  if (j.is_discarded() || !j.is_object()) return {};
  auto it = j.find("pages");
  if (it == j.end() || !it->is_array()) return {};
  return std::vector<Json>(it->begin(), it->end());
}

Json summary(const std::optional<Json>& value, const std::optional<std::string>& error, const OcrRun::Report& ran,
             const std::vector<Json>& pages, const std::optional<SidecarFact>& sidecar) {
  Json out = Json::object();
  if (value) {
    Json parsed = value->is_string() ? Json::parse(value->get<std::string>(), nullptr, false) : *value;
    if (!parsed.is_discarded() && parsed.is_object()) out = std::move(parsed);
  }
  if (error) out = Json{{"error", *error}};
  if (!error) {
    Json labels = Json::object();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      auto label = json::str(pages[i], "label");
      labels[std::to_string(i)] = label && !label->empty() ? Json(*label) : Json();
    }
    out["labels"] = std::move(labels);
  }
  out["ran"] = Json{{"pages", ran.pages},   {"words", ran.words},         {"tiles", ran.tiles},
                    {"ms", ran.ms},         {"cancelled", ran.cancelled}, {"failed", ran.failed ? Json(*ran.failed) : Json()}};
  if (sidecar) out["sidecar"] = sidecar->exists ? Json(sidecar->path) : Json();
  return out;
}

std::string summaryLine(const Json& summary) { return "[ocr] " + summary.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace quova::OcrSelfTest
