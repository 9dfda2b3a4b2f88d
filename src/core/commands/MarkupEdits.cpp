/*
 * Sends markup edits to the engine, asks it for totals and brings markups into view by building
 * JavaScript calls on `window.quova`. An edit starts from the document's own record, strips it for
 * sending, lets the caller change that copy, and has the firm standard compare the two before the
 * copy joins the batch. Totals go the other way: one script carries the batches out, and the
 * answer is checked for shape before the caller sees it. Nothing here writes to the document's
 * records.
 */
#include "core/commands/MarkupEdits.hpp"

#include <cstdio>

#include "core/document/ModelRecords.hpp"
#include "core/standards/Standards.hpp"

namespace quova::MarkupEdits {

const std::vector<std::string>& displayKeys() {
  static const std::vector<std::string> keys = {"measureText", "columnText", "length3dText", "slopeText",
                                                "slopeSegments"};
  return keys;
}

Json sendable(const Json& record) {
  // Works on a copy, so the record passed in keeps its display texts. A value that is not an
  // object has no keys to remove and comes back unchanged.
  Json copy = record;
  if (!copy.is_object()) return copy;
  for (const auto& key : displayKeys()) copy.erase(key);
  ModelRecords::restoreGeometry(copy);
  return copy;
}

void edit(CommandDocument& doc, const std::vector<std::string>& ids, const Change& change) {
  Json operations = Json::array();
  for (const auto& id : ids) {
    const Json* record = doc.markup(id);
    if (!record) continue;
    Json copy = sendable(*record);
    if (change) change(copy);
    // Compares the untouched record with the changed copy. Since operations are only collected
    // during the loop and sent after it, returning here also drops the edits already accepted for
    // earlier ids.
    if (auto refused = Standards::refusal(*record, copy)) {
      std::fprintf(stderr, "[standards] edit refused: %s\n", refused->c_str());
      if (doc.showsSheet())
        doc.beep();
      else
        doc.alert("Not on the firm's list", *refused);
      return;
    }
    operations.push_back({{"op", "put"}, {"markup", std::move(copy)}});
  }
  // When no id had a record there is nothing to put, and the engine is not called.
  if (operations.empty()) return;
  doc.engine().call("window.quova.applyEdits(" + json::containerText(operations) + ")");
}

void editSelection(CommandDocument& doc, const Change& change) {
  // The ids are held in a local list, so the loop in edit does not walk a list that `change` could
  // alter through the document.
  std::vector<std::string> ids = doc.selection();
  edit(doc, ids, change);
}

std::string totalsScript(const Batches& batches) {
  Json list = Json::array();
  for (const auto& batch : batches) list.push_back(batch);
  // For the batches {a, b} and {c} the script maps over [["a","b"],["c"]]. `totals` returns JSON
  // text, so each result is parsed first; otherwise the outer stringify would wrap strings instead
  // of arrays.
  return "JSON.stringify(" + json::containerText(list) + ".map(ids => JSON.parse(window.quova.totals(ids))))";
}

Json totalsAnswer(const std::optional<std::string>& text, std::size_t batches) {
  Json fallback = Json::array();
  for (std::size_t i = 0; i < batches; ++i) fallback.push_back(Json::array());
  if (!text) return fallback;
  auto parsed = json::parse(*text);
  // The size must match because callers pair answers with batches by position. One entry or row of
  // the wrong kind rejects the whole answer: for 3 batches the result is then [[], [], []].
  if (!parsed || !parsed->is_array() || parsed->size() != batches) return fallback;
  for (const auto& entry : *parsed) {
    if (!entry.is_array()) return fallback;
    for (const auto& row : entry)
      if (!row.is_object()) return fallback;
  }
  return std::move(*parsed);
}

void totals(CommandDocument& doc, const Batches& batches, TotalsDone done) {
  if (batches.empty() || !doc.ready()) {
    done(totalsAnswer(std::nullopt, batches.size()));
    return;
  }
  // The answer can arrive after the caller's `batches` is gone, so the callback keeps just the
  // count, which is all the check needs.
  const std::size_t count = batches.size();
  doc.engine().evaluateText(totalsScript(batches), [count, done = std::move(done)](std::optional<std::string> text) {
    done(totalsAnswer(text, count));
  });
}

void showAndSelect(CommandDocument& doc, std::int64_t page, const std::vector<std::string>& ids) {
  const std::string list = json::containerText(Json(ids));
  // On another sheet the reveal is chained with `then`, so it runs after `goTo` has finished and
  // not while the old sheet is still shown.
  if (page == doc.pageIndex())
    doc.engine().call("window.quova.reveal(" + list + ")");
  else
    doc.engine().call("window.quova.goTo(" + std::to_string(page) + ").then(() => window.quova.reveal(" + list + "))");
}

}  // namespace quova::MarkupEdits
