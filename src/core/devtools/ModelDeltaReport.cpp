/*
 * Compares the mirror with the engine's model and judges the figures gathered by a self-test run.
 * Both sides first pass through mdrComparable, so geometry kept as text on one side and as an
 * object on the other does not count as a difference. compare supplies the "same" verdict and the
 * details for the report, while the pen functions and editsIn look for marks with fixed ids or
 * contents.
 */
#include "core/devtools/ModelDeltaReport.hpp"

#include <set>

#include "core/document/ModelRecords.hpp"

namespace quova::ModelDeltaReport {

namespace {

constexpr std::size_t kMdrMismatchedShown = 5;
constexpr std::size_t kMdrDifferingShown = 8;

// A record with its geometry in object form, as the engine takes it back.
Json mdrComparable(const Json& record) {
  Json copy = record;
  ModelRecords::restoreGeometry(copy);
  return copy;
}

std::string mdrId(const Json& record, const char* missing) {
  auto id = json::str(record, "id");
  return id ? *id : missing;
}

// "nil" marks an absent key, so it reads differently from a JSON null, which dumps as "null".
std::string mdrValueText(const Json* value) {
  if (!value) return "nil";
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

const Json* mdrPen(const std::vector<Json>& mirror) {
  for (const auto& m : mirror)
    if (json::str(m, "id") == "DELTA-PEN") return &m;
  return nullptr;
}

}  // namespace

Comparison compare(const std::vector<Json>& mirror, const std::optional<std::string>& engineModel) {
  std::vector<Json> engine;
  if (engineModel)
    if (auto model = json::parse(*engineModel))
      if (const Json* list = json::array(*model, "markups"))
        for (const auto& m : *list) engine.push_back(mdrComparable(m));

  // Different sizes already settle the order as different, and the loop then does not run, which
  // keeps both indexes in range.
  bool sameOrder = mirror.size() == engine.size();
  for (std::size_t i = 0; sameOrder && i < mirror.size(); ++i)
    sameOrder = mdrId(mirror[i], "") == mdrId(engine[i], "");

  Json mismatched = Json::array();
  Json differing = Json::array();
  const std::size_t n = std::min(mirror.size(), engine.size());
  // Records are paired by position, not by id. For a mirror of A, B, C against B, C, the pairs are
  // A with B and B with C, so A and B are both listed as mismatched.
  for (std::size_t i = 0; i < n; ++i) {
    const Json ours = mdrComparable(mirror[i]);
    const Json& theirs = engine[i];
    if (ours == theirs) continue;
    const std::string id = mdrId(mirror[i], "?");
    if (mismatched.size() < kMdrMismatchedShown) mismatched.push_back(id);
    // The union of both key sets finds keys that only one side has, and the ordered set lists them
    // alphabetically.
    std::set<std::string> keys;
    if (ours.is_object())
      for (const auto& [k, v] : ours.items()) keys.insert(k);
    if (theirs.is_object())
      for (const auto& [k, v] : theirs.items()) keys.insert(k);
    for (const auto& key : keys) {
      const Json* a = ours.is_object() ? json::member(ours, key) : nullptr;
      const Json* b = theirs.is_object() ? json::member(theirs, key) : nullptr;
      // Skips a key that both sides hold with equal values; a key on one side only fails the first
      // test.
      if ((a == nullptr) == (b == nullptr) && (!a || *a == *b)) continue;
      if (differing.size() < kMdrDifferingShown)
        differing.push_back(id + "." + key + ": " + mdrValueText(a) + " | " + mdrValueText(b));
    }
  }
  Comparison c;
  // The cap on mismatched does not weaken the verdict, since the first mismatch is always
  // recorded.
  c.same = sameOrder && mirror.size() == engine.size() && mismatched.empty();
  c.keys = {{"markups", mirror.size()},
            {"pageMarkups", engine.size()},
            {"sameOrder", sameOrder},
            {"mismatched", mismatched},
            {"differing", differing}};
  return c;
}

std::int64_t penPoints(const std::vector<Json>& mirror) {
  const Json* pen = mdrPen(mirror);
  if (!pen) return 0;
  // This local keeps the geometry alive while paths points into it.
  const Json geometry = ModelRecords::geometry(*pen);
  const Json* paths = json::array(geometry, "paths");
  if (!paths || paths->empty() || !paths->front().is_array()) return 0;
  return static_cast<std::int64_t>(paths->front().size());
}

bool penAsText(const std::vector<Json>& mirror) {
  const Json* pen = mdrPen(mirror);
  return pen && json::text(*pen, "geometryText") != nullptr;
}

bool stepsPassed(const StepFigures& f) {
  // The pen must have exactly the 120 points that the "pen" step draws. The strict bounds mean at
  // least 6 applied deltas and 8 rows in place, and a run with no refused delta fails.
  return f.same && f.applied > 5 && f.refused > 0 && f.penPoints == 120 && f.penAsText && f.listProblems == 0 &&
         f.rowsInPlace > 7;
}

bool reloadPassed(const ReloadFigures& f) {
  return f.parts >= 2 && f.same && f.settled && f.panelsWhileLoading >= 1 && f.editedWhileLoading && f.editsIn &&
         f.problems == 0;
}

bool editsIn(const std::vector<Json>& mirror) {
  // The two edits may sit in different records, so the whole mirror is scanned before the flags
  // are combined.
  bool edited = false, added = false;
  for (const auto& m : mirror) {
    if (json::str(m, "contents") == "edited while loading") edited = true;
    if (json::str(m, "id") == "DELTA-LOAD-ADD") added = true;
  }
  return edited && added;
}

}  // namespace quova::ModelDeltaReport
