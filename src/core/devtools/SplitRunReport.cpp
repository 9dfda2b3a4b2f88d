/*
 * Turns the answers gathered from two panes into report members, then judges the finished report.
 * The small builders shape single members such as the view comparison, the sheet names and the
 * save result, and absorb merges whole answers in. failures reads the report back by key, handing
 * the sequence and sheet-data members to two helpers that add to the same list, and verdictLine
 * prints that list. Absent answers travel as null, and the checks are written so that null does
 * not pass for agreement. Nothing is kept between calls.
 */
#include "core/devtools/SplitRunReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace quova::SplitRunReport {

namespace {

double splitReportNumber(const Json& view, std::string_view key, double fallback) {
  return json::num(view, key).value_or(fallback);
}

// A missing member gives false even when `wanted` is null or false, so an expectation of false
// needs an explicit false in the report.
bool splitReportIs(const Json& report, std::string_view key, const Json& wanted) {
  const Json* value = json::member(report, key);
  return value && *value == wanted;
}

// False covers both a list without the text and no list at all, so a caller that negates this must
// check separately that the list exists.
bool splitReportHolds(const Json& report, std::string_view key, std::string_view text) {
  const Json* list = json::member(report, key);
  return list && list->is_array() && std::any_of(list->begin(), list->end(), [&](const Json& v) { return v == std::string(text); });
}

// The label of value `n` of the run's sequence.
std::string splitSequenceLabel(std::int64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return std::string(kSplitSequencePrefix) + digits;
}

// `before` is the anchor of all three checks; without an integer there, each fails before it is
// dereferenced. With `before` at 7, the second pane must know 7 and place "D-07", and the first
// pane must then go on with 8.
void splitJudgeSequences(const Json& seq, const std::function<void(bool, const char*)>& expect) {
  const auto before = json::integer(seq, "before");
  expect(before && splitReportIs(seq, "pane2Knew", *before), "the second pane knows the first pane's sequence");
  expect(before && splitReportIs(seq, "placedLabel", splitSequenceLabel(*before)), "the second pane places the sequence's next label");
  expect(before && splitReportIs(seq, "next", *before + 1) && splitReportIs(seq, "has", true),
         "the first pane's sequence goes on after the second pane's label");
}

void splitJudgeSheetData(const Json& data, const std::function<void(bool, const char*)>& expect) {
  const Json pane2 = memberOf(data, "pane2"), pane1 = memberOf(data, "pane1"), after = memberOf(data, "pane2After");
  const Json page = memberOf(data, "page"), last = memberOf(data, "last");
  // `page` must not be null, or a null "linkPage" would match a null page and pass.
  expect(!page.is_null() && splitReportIs(pane2, "linkPage", page) && splitReportIs(pane2, "linkTo", last),
         "the second pane has the first pane's link");
  expect(splitReportIs(pane2, "scale", std::string(kSplitScaleName)), "the second pane has the first pane's scale");
  expect(splitReportHolds(pane2, "words", kSplitWord), "the second pane has the first pane's recognised words");
  expect(splitReportIs(pane1, "rect", movedLinkRect()), "the first pane has the link as the second pane moved it");
  expect(splitReportHolds(pane1, "spaces", kSplitSpaceName), "the first pane has the second pane's space");
  const auto regions = json::integer(pane1, "vp");
  expect(regions && *regions >= 1, "the first pane has the second pane's scale region");
  expect(json::member(pane1, "total1") && !memberOf(pane1, "total1").is_null(), "the first pane has the second pane's measurement");
  // After the clearing, "words" and "vp" are compared as counts, unlike the list of words read
  // earlier. "spaces" must be present, because the negated lookup would also hold for a missing
  // list.
  expect(splitReportIs(pane1, "linkRemoved", true) && splitReportIs(after, "link", false) && splitReportIs(after, "measure", false) &&
             splitReportIs(after, "words", 0) && splitReportIs(after, "vp", 0) && json::member(after, "spaces") &&
             !splitReportHolds(after, "spaces", kSplitSpaceName),
         "what the first pane cleared is gone from the second");
  const Json syncIn = memberOf(data, "syncIn");
  expect(splitReportIs(syncIn, "url2", std::string(kSplitSyncURL)), "a link arriving by sync reaches the second pane");
  expect(splitReportIs(syncIn, "goneFrom2", true), "a link taken away by sync goes from the second pane");
  const Json standard2 = memberOf(data, "standard2");
  expect(splitReportIs(standard2, "name", std::string(kSplitStandardName)), "the second pane holds the standard sent to the window");
  const Json back1 = memberOf(data, "standardBack1");
  // The presence test keeps two missing answers, both null, from counting as equal. The value must
  // also differ from the test standard, which shows that the push replaced it.
  expect(json::member(data, "standardBack1") && back1 == memberOf(data, "standardBack2") && back1 != standard2,
         "both panes hold the application's standard once it is pushed");
}

}  // namespace

// The judge compares the first pane's "rect" with this array exactly, so the move and the check
// have to use the same value.
Json movedLinkRect() { return Json::array({300, 300, 420, 340}); }

long long replaySequence(const Json& sent) {
  if (!sent.is_number()) return 1;
  // A float with a whole value such as 3.0 is accepted as 3, while 2.5 gives 1. The finiteness
  // test is needed because an infinity equals its own truncation.
  if (sent.is_number_float()) {
    const double d = sent.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return 1;
  }
  return json::asInteger(sent).value_or(1);
}

Json viewComparison(const Json& first, const Json& second) {
  const Json d1 = first.is_object() ? first : Json::object();
  const Json d2 = second.is_object() ? second : Json::object();
  // The differing defaults keep two missing zooms from agreeing: -1 divided by the floor of 1e-9
  // lands far beyond any limit.
  const double zoom1 = splitReportNumber(d1, "zoom", 0), zoom2 = splitReportNumber(d2, "zoom", -1);
  // The floor of 1 keeps a zero or negative size from upsetting the division below.
  const double width = std::max(splitReportNumber(d1, "w", 1), 1.0);
  const double height = std::max(splitReportNumber(d1, "h", 1), 1.0);
  // Differences are relative to the first pane: zooms 2 and 2.01 give 0.005, and centres 500 and
  // 530 across a width of 1000 give 0.03. The pages are carried along for the reader and take no
  // part in viewsAgree.
  return Json{
      {"zoom1", zoom1},
      {"zoom2", zoom2},
      {"zoomDiff", std::abs(zoom2 / std::max(zoom1, 1e-9) - 1)},
      {"centreDiffX", std::abs(splitReportNumber(d1, "cx", 0) - splitReportNumber(d2, "cx", 1e9)) / width},
      {"centreDiffY", std::abs(splitReportNumber(d1, "cy", 0) - splitReportNumber(d2, "cy", 1e9)) / height},
      {"page1", memberOf(d1, "page")},
      {"page2", memberOf(d2, "page")},
  };
}

// The limits are strict, and a missing difference counts as disagreement. failures tests "sync"
// against the same numbers on its own, so a changed limit has to be changed there too.
bool viewsAgree(const Json& comparison) {
  const auto below = [&](const char* key, double limit) {
    const auto value = json::num(comparison, key);
    return value && *value < limit;
  };
  return below("zoomDiff", 0.01) && below("centreDiffX", 0.05) && below("centreDiffY", 0.05);
}

// Returns a copy, and a member that holds null looks the same as a missing one. Where that
// difference matters, the checks ask json::member directly.
Json memberOf(const Json& answer, std::string_view key) {
  const Json* value = json::member(answer, key);
  return value ? *value : Json(nullptr);
}

void absorb(Json& report, const Json& answer) {
  if (!answer.is_object()) return;
  // A report that is not yet an object is replaced by an empty one, losing what it held. The merge
  // is shallow: a nested object under an existing key is replaced whole.
  if (!report.is_object()) report = Json::object();
  for (const auto& [key, value] : answer.items()) report[key] = value;
}

Json sheetOf(const std::vector<Json>& pages, const Json& index) {
  const auto i = index.is_number() ? json::asInteger(index) : std::nullopt;
  // The bounds are tested on the signed value before the cast, so a negative index cannot wrap
  // into a huge one.
  if (!i || *i < 0 || *i >= static_cast<std::int64_t>(pages.size())) return nullptr;
  // An empty label counts as none: index 2 without a label is named "3".
  if (auto label = json::str(pages[static_cast<std::size_t>(*i)], "label"); label && !label->empty()) return *label;
  return std::to_string(*i + 1);
}

Json sheetOrder(const std::vector<Json>& pages) {
  Json order = Json::array();
  for (std::size_t i = 0; i < pages.size(); ++i) order.push_back(sheetOf(pages, Json(i)));
  return order;
}

Json syncInReport(const Json& url2, const Json& stillThere) {
  // An answer that is no boolean becomes false, so a failed script is reported as the link not
  // having gone and fails its check.
  return Json{{"url2", url2}, {"goneFrom2", stillThere.is_boolean() ? !stillThere.get<bool>() : false}};
}

Json pane2Save(const std::optional<Json>& answer, const std::optional<std::string>& error) {
  // The error wins even if an answer is given too. failures expects this refusal, so an ordinary
  // answer without "refused" set to true is a failure.
  if (error) return Json{{"refused", true}, {"error", *error}};
  return answer ? *answer : Json(nullptr);
}

std::vector<std::string> failures(const Json& report) {
  std::vector<std::string> failed;
  // The phrases state what should hold, so a phrase in the result names something that did not.
  // Checking goes on after a failure, and the phrases keep the order of the checks.
  const auto expect = [&](bool holds, const char* what) {
    if (!holds) failed.emplace_back(what);
  };
  const Json mirror = memberOf(report, "mirror");
  expect(splitReportIs(mirror, "has", true), "the first pane has the second pane's markup");
  expect(splitReportIs(report, "back", std::string(kSplitEditedText)), "the first pane's edit is back in the second");
  expect(splitReportIs(report, "pane2Count", 1), "the second pane holds the markup once");
  expect(splitReportIs(memberOf(report, "dedupe"), "ghost", false), "a relayed edit handed again under its number is dropped");
  const auto zoomDiff = json::num(memberOf(report, "sync"), "zoomDiff");
  expect(zoomDiff && *zoomDiff < 0.01, "the second pane follows the first pane's zoom");
  const Json sync = memberOf(report, "sync");
  const auto centreX = json::num(sync, "centreDiffX"), centreY = json::num(sync, "centreDiffY");
  expect(centreX && *centreX < 0.05 && centreY && *centreY < 0.05, "the second pane follows the first pane's pan");
  const Json sheets = memberOf(report, "sheets");
  const auto page2 = json::integer(sheets, "page2"), last = json::integer(sheets, "last");
  expect(page2 && last && *page2 == *last, "the second pane shows the same sheet");
  expect(splitReportIs(memberOf(report, "reload"), "has", true), "the second pane keeps the markup after it reloads");
  // A second pane gone before the sheets were moved leaves nothing to judge there.
  const Json stale = memberOf(report, "stale");
  // Just an empty object skips this block. A missing "stale" is null, enters it, and fails the
  // checks inside.
  if (!stale.is_object() || !stale.empty()) {
    // Moving the last sheet to the front of a document of one sheet moves nothing: nothing is held, and
    // the second pane's edit is taken as any other.
    const Json* order = json::member(stale, "order");
    // A missing or malformed "order" takes the other branch and is judged as a document of several
    // sheets.
    if (order && order->is_array() && order->size() == 1) {
      expect(splitReportIs(stale, "held", false) && splitReportIs(stale, "pane1HasStale", true) &&
                 splitReportIs(stale, "pane2HasStale", true),
             "with one sheet, nothing is moved and the second pane's edit reaches the first");
    } else {
      expect(splitReportIs(stale, "held", true), "the second pane is held while its sheets are reloaded");
      expect(splitReportIs(stale, "pane2ReadOnly", true), "an edit in the held second pane is refused");
      expect(splitReportIs(stale, "pane2HasStale", false), "the edit refused in the held second pane is not there after its reload");
    }
    expect(splitReportIs(stale, "pane2ReadOnlyAfter", false), "the second pane takes edits again after its reload");
    expect(!memberOf(stale, "freshSheet1").is_null(), "a markup drawn after the reload reaches the first pane");
    // Two missing layouts would be equal as nulls, hence the test on the first.
    expect(!memberOf(stale, "layout1").is_null() && memberOf(stale, "layout1") == memberOf(stale, "layout2"),
           "the panes agree on the sheets' layout after the reload");
  }
  splitJudgeSequences(memberOf(report, "sequences"), expect);
  splitJudgeSheetData(memberOf(report, "sheetData"), expect);
  expect(splitReportIs(memberOf(report, "pane2Save"), "refused", true), "the second pane's save is refused");
  expect(splitReportIs(report, "saved", true), "the document is saved");
  return failed;
}

std::string verdictLine(const std::vector<std::string>& failed) {
  if (failed.empty()) return "[split] pass";
  std::string line = "[split] failed:";
  // Each phrase is closed by a semicolon, the last one included: "[split] failed: the document is
  // saved;".
  for (const auto& what : failed) line += " " + what + ";";
  return line;
}

}  // namespace quova::SplitRunReport
