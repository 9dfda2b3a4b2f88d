/*
 * Converts between the stored spec and the editable form, and prepares and reads the scripted run.
 * load() fills a form from a spec, replacing values it can't use with defaults; spec() goes the
 * other way and is where typed text is parsed and brought within bounds. For a run, steps() splits
 * the step list, scenario() turns it into one script, and answerLines() formats what that script
 * returns.
 */
#include "core/doctools/HeaderFooter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quova::HeaderFooter {

namespace {

constexpr std::string_view kHfDefaultFooterCentre = "Sheet {label} \u00b7 {page} of {pages}";

// Changes only ASCII letters, so the result doesn't depend on the locale and UTF-8 bytes stay
// intact.
std::string hfLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::size_t hfSizeIndex(const Json& spec) {
  const auto value = json::num(spec, "fontSize");
  // The limit comes before the cast because converting a double outside the range of int is
  // undefined. A size of 12.7 is cut to 12 and gives index 4; 11 isn't offered and gives index 3.
  if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) return 3;
  const auto whole = static_cast<int>(std::trunc(*value));
  auto it = std::find(sizes.begin(), sizes.end(), whole);
  return it == sizes.end() ? 3 : static_cast<std::size_t>(it - sizes.begin());
}

std::size_t hfMarginIndex(const Json& spec) {
  const auto value = json::num(spec, "margin");
  if (!value) return 1;
  // Margins must match exactly: 54 gives index 2, while 54.5 falls back to index 1.
  for (std::size_t i = 0; i < margins.size(); ++i)
    if (margins[i].points == *value) return i;
  return 1;
}

std::string hfBatesField(const Json* bates, std::string_view key, std::string_view fallback) {
  if (!bates) return std::string(fallback);
  // A whole number is turned into text for the field, and text is kept as it stands, even if it is
  // no number. It is parsed only when spec() reads the form.
  if (auto n = json::integer(*bates, key)) return std::to_string(*n);
  if (auto s = json::str(*bates, key)) return *s;
  return std::string(fallback);
}

}  // namespace

std::string placeholder(const Zone& zone) {
  return std::string(zone.key.starts_with("header") ? "Header " : "Footer ") + hfLower(zone.title);
}

Form load(Form form, const Json& spec) {
  // Each zone is overwritten, so text already in the form is lost where the spec has none.
  for (std::size_t i = 0; i < zones.size(); ++i) form.texts[i] = json::str(spec, zones[i].key).value_or("");
  form.size = hfSizeIndex(spec);
  form.margin = hfMarginIndex(spec);
  form.content = json::str(spec, "mode") == "content";
  const Json* bates = json::object(spec, "bates");
  form.batesStart = hfBatesField(bates, "start", "1");
  form.batesDigits = hfBatesField(bates, "digits", "6");
  form.batesPrefix = bates ? json::str(*bates, "prefix").value_or("") : "";
  form.batesSuffix = bates ? json::str(*bates, "suffix").value_or("") : "";
  return form;
}

Form fromSpec(const Json& spec, int pageCount) {
  Form form;
  // The range end starts at the sheet count, or at 1 while no sheets are known.
  form.to = std::to_string(std::max(1, pageCount));
  return load(std::move(form), spec);
}

std::optional<std::int64_t> integerField(std::string_view text) {
  // from_chars accepts a leading minus but no plus, so one plus is removed here; "++5" is refused
  // by the next test.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must reach the end of the text, so "12a" and "5 " give none, as does a number too
  // large for 64 bits.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Json spec(const Form& form, int pageCount) {
  const std::int64_t count = std::max(1, pageCount);
  Json out = Json::object();
  // The index is capped, so one past the end picks the last size instead of reading outside the
  // array.
  out["fontSize"] = sizes[std::min(form.size, sizes.size() - 1)];
  out["margin"] = margins[std::min(form.margin, margins.size() - 1)].points;
  out["mode"] = form.content ? "content" : "markups";
  // Defaults replace unreadable text first, then the bounds apply: a start of "abc" gives 1 and
  // "-5" gives 0, while digits of "20" give 15.
  out["bates"] = {
      {"start", std::max<std::int64_t>(0, integerField(form.batesStart).value_or(1))},
      {"digits", std::clamp<std::int64_t>(integerField(form.batesDigits).value_or(6), kMinBatesDigits, kMaxBatesDigits)},
      {"prefix", form.batesPrefix},
      {"suffix", form.batesSuffix},
  };
  for (std::size_t i = 0; i < zones.size(); ++i) out[std::string(zones[i].key)] = form.texts[i];
  if (form.range) {
    auto from = std::clamp<std::int64_t>(integerField(form.from).value_or(1), 1, count);
    auto to = std::clamp<std::int64_t>(integerField(form.to).value_or(count), 1, count);
    // Swapped after clamping: with 10 sheets, from "12" to "3" becomes 10 and 3, then 3 to 10.
    if (from > to) std::swap(from, to);
    out["pages"] = {{"from", from}, {"to", to}};
  }
  return out;
}

Form withDefaults(Form form, bool demo) {
  const bool empty = std::all_of(form.texts.begin(), form.texts.end(), [](const std::string& t) { return t.empty(); });
  // A single filled zone is enough to keep the form as it is, unless this is the demonstration,
  // which overwrites the zones below. The header centre is left alone in both cases.
  if (!demo && !empty) return form;
  form.texts[0] = "{title}";
  form.texts[2] = "{date}";
  form.texts[3] = "{file}";
  form.texts[4] = std::string(kHfDefaultFooterCentre);
  form.texts[5] = demo ? "{bates:RS000123}" : "";
  return form;
}

std::size_t macroTarget(std::optional<std::size_t> lastEdited) {
  // The index is checked because callers use the result to pick a zone; 4 is the footer centre.
  return lastEdited && *lastEdited < zones.size() ? *lastEdited : 4;
}

bool removed(const Json& answer) {
  // Either count is enough, so markups 0 with pages 3 gives true. A missing or non-integer count
  // is passed over.
  for (const char* key : {"markups", "pages"})
    if (auto n = json::integer(answer, key); n && *n != 0) return true;
  return false;
}

std::vector<std::string> steps(const std::optional<std::string>& given) {
  const std::string text = given.value_or("apply; save");
  std::vector<std::string> out;
  std::size_t start = 0;
  // The last piece sets start to one past the size, which ends the loop. "apply; ;save" gives
  // "apply" and "save".
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    const auto first = piece.find_first_not_of(" \t");
    if (first != std::string::npos) out.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    start = end + 1;
  }
  return out;
}

Scenario scenario(const std::vector<std::string>& list) {
  Scenario s;
  // Each known step pushes its name, its result and the status read right after it, so the answer
  // shows the effect step by step. The script uses await and a variable named spec, so it must run
  // as an async body with spec in scope.
  s.body = "const out = []; const count = () => JSON.parse(window.quova.headers.status());\n";
  for (const auto& step : list) {
    if (step == "apply")
      s.body += "out.push(['apply', JSON.parse(await window.quova.headers.apply(spec)), count()]);\n";
    else if (step == "remove")
      s.body += "out.push(['remove', JSON.parse(await window.quova.headers.remove()), count()]);\n";
    else if (step == "undo")
      s.body += "window.quova.undo(); out.push(['undo', null, count()]);\n";
    else if (step == "redo")
      s.body += "window.quova.redo(); out.push(['redo', null, count()]);\n";
    else if (step == "save")
      s.body += "out.push(['save', await window.quova.save(), count()]);\n";
    else
      s.unknown.push_back(step);
  }
  s.body += "return JSON.stringify(out);";
  return s;
}

std::vector<std::string> answerLines(const std::optional<Json>& value) {
  std::vector<std::string> out;
  if (!value || !value->is_string()) return out;
  auto parsed = json::parse(value->get<std::string>());
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& element : *parsed) {
    // The try block is inside the loop, so one element that can't be written doesn't cost the
    // lines of the others.
    try {
      out.push_back("[headers] " + element.dump());
    } catch (const Json::exception&) {
      // An element with text that is not UTF-8 cannot be written; it is left out.
    }
  }
  return out;
}

}  // namespace quova::HeaderFooter
