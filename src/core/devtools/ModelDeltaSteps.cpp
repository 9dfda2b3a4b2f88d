/*
 * Supplies the scripted edits of the model-delta self-test, one Step per index from 0 to count() -
 * 1. Each step is built from the markups passed in at that moment and carries a page script, a
 * sort, a filter or a shell edit. The steps build on each other: early ones create marks with
 * DELTA ids that later ones look up, delete or change, so they have to run in order with current
 * markups. The helpers at the top write the engine calls.
 */
#include "core/devtools/ModelDeltaSteps.hpp"

#include <cmath>
#include <functional>

#include "core/commands/MarkupEdits.hpp"

namespace quova::ModelDeltaSteps {

namespace {

// A name's position is its case number in step(): "edit" is 0 and "afterResync" is 25. Inserting a
// name means renumbering the cases after it.
const char* const kNames[] = {"edit",          "add",         "addThree",  "delete",         "reorder",
                              "undo",          "redo",        "bySubject", "addNewGroup",    "addToGroup",
                              "deleteGroup",   "moveToFirstGroup", "bySheet", "addOnLastSheet", "deleteTwo",
                              "undoDeleteTwo", "filtered",    "addFiltered", "deleteFiltered", "unfiltered",
                              "inOrder",       "pen",         "penFromShell", "columns",       "missed",
                              "afterResync"};

// Leaves out records with no type, of type "unknown" or inside a group, so these do not become the
// source of copies.
bool plain(const Json& m) {
  auto type = json::str(m, "type");
  return type && *type != "unknown" && !json::member(m, "group");
}

const Json* firstPlain(const std::vector<Json>& markups) {
  for (const auto& m : markups)
    if (plain(m)) return &m;
  return nullptr;
}

const Json* lastPlain(const std::vector<Json>& markups) {
  for (auto it = markups.rbegin(); it != markups.rend(); ++it)
    if (plain(*it)) return &*it;
  return nullptr;
}

const Json* byId(const std::vector<Json>& markups, const std::string& id) {
  for (const auto& m : markups)
    if (json::str(m, "id") == id) return &m;
  return nullptr;
}

// Puts of copies of `from`, each changed by its function.
std::string puts(const Json* from, const std::vector<std::function<void(Json&)>>& changes) {
  // Without a source the script stays empty, for example when byId finds no mark because an
  // earlier step did not take effect.
  if (!from) return "";
  Json ops = Json::array();
  for (const auto& change : changes) {
    // Each change gets a fresh copy, so three changes give three separate marks and not one mark
    // changed three times.
    Json copy = MarkupEdits::sendable(*from);
    change(copy);
    ops.push_back({{"op", "put"}, {"markup", std::move(copy)}});
  }
  return "window.quova.applyEdits(" + json::containerText(ops) + ")";
}

std::string deletes(const std::vector<std::string>& ids) {
  Json ops = Json::array();
  for (const auto& id : ids)
    if (!id.empty()) ops.push_back({{"op", "delete"}, {"id", id}});
  return "window.quova.applyEdits(" + json::containerText(ops) + ")";
}

auto withId(const std::string& id, std::optional<std::string> contents = std::nullopt) {
  // Captures by value, because puts calls the function after withId has returned and its contents
  // parameter is gone.
  return [id, contents](Json& m) {
    m["id"] = id;
    if (contents) m["contents"] = *contents;
  };
}

}  // namespace

std::size_t count() { return std::size(kNames); }

Step step(std::size_t index, const std::vector<Json>& markups, std::size_t pageCount) {
  Step s;
  // An index past the last name gives a default Step and keeps the kNames lookup in range.
  if (index >= count()) return s;
  s.name = kNames[index];
  const Json* first = firstPlain(markups);
  auto appendContents = [](const std::string& text) {
    return [text](Json& m) { m["contents"] = json::str(m, "contents").value_or("") + text; };
  };
  switch (index) {
    case 0: s.script = puts(first, {appendContents(" \u0394")}); break;
    case 1: s.script = puts(first, {withId("DELTA-ADD-1", "added")}); break;
    case 2: s.script = puts(first, {withId("DELTA-ADD-2"), withId("DELTA-ADD-3"), withId("DELTA-ADD-4")}); break;
    case 3: {
      std::string original;
      for (const auto& m : markups)
        if (plain(m) && !json::str(m, "id").value_or("DELTA").starts_with("DELTA")) {
          original = *json::str(m, "id");
          break;
        }
      s.script = deletes({"DELTA-ADD-3", original});
      break;
    }
    case 4: s.script = "window.quova.arrange('back', ['DELTA-ADD-4'])"; break;
    case 5: s.script = "window.quova.undo()"; break;
    case 6: s.script = "window.quova.redo()"; break;
    case 7: s.sort = std::make_pair(std::string("subject"), true); break;
    case 8: s.script = puts(first, {[](Json& m) {
                                m["id"] = "DELTA-GRP-1";
                                m["subject"] = "Zz Delta Subject";
                              }});
      break;
    // The copy keeps its source's subject. When the last plain mark is DELTA-GRP-1 from the step
    // before, both share "Zz Delta Subject".
    case 9: s.script = puts(lastPlain(markups), {withId("DELTA-GRP-2")}); break;
    // DELTA-GRP-2 is selected first, so the deletion of the other mark happens while a selection
    // stands.
    case 10: s.script = "window.quova.select(['DELTA-GRP-2']); " + deletes({"DELTA-GRP-1"}); break;
    // The id is unchanged, so this put edits the mark in place. The leading "0" comes before
    // letters in character order.
    case 11: s.script = puts(byId(markups, "DELTA-GRP-2"), {[](Json& m) { m["subject"] = "0 Delta First"; }}); break;
    case 12: s.sort = std::make_pair(std::string("page"), true); break;
    case 13: {
      // Pages count from 0, so 5 pages give 4. The test for zero keeps the unsigned subtraction
      // from wrapping.
      const auto last = static_cast<std::int64_t>(pageCount > 0 ? pageCount - 1 : 0);
      s.script = puts(byId(markups, "DELTA-GRP-2"), {[last](Json& m) {
                        m["id"] = "DELTA-GRP-3";
                        m["page"] = last;
                      }});
      break;
    }
    case 14: s.script = deletes({"DELTA-GRP-2", "DELTA-GRP-3"}); break;
    case 15: s.script = "window.quova.undo()"; break;
    case 16: s.filter = "filtered in"; break;
    case 17:
      s.script = puts(byId(markups, "DELTA-GRP-2"),
                      {withId("DELTA-FLT-1", "filtered in"), withId("DELTA-FLT-2", "left out")});
      break;
    case 18: s.script = deletes({"DELTA-FLT-2"}); break;
    case 19: s.filter = ""; break;
    case 20: s.sort = std::make_pair(std::string("order"), false); break;
    case 21: {
      // A freehand mark of 120 points, whose geometry the engine sends back as text.
      Json points = Json::array();
      // x runs from 100 to 248.75 in steps of 1.25, and y swings up to 30 around 200. The count
      // must stay 120, since stepsPassed tests for that number.
      for (int i = 0; i < 120; ++i)
        points.push_back(Json::array({100 + i * 1.25, 200 + std::sin(i / 7.0) * 30}));
      Json pen = {{"id", "DELTA-PEN"},
                  {"type", "pen"},
                  {"page", 0},
                  {"subject", "Pen"},
                  {"contents", ""},
                  {"style", {{"stroke", "#E00000"}, {"width", 2}}},
                  {"geometry", {{"paths", Json::array({points})}}}};
      Json put = Json::object();
      put["op"] = "put";
      put["markup"] = std::move(pen);
      Json ops = Json::array();
      ops.push_back(std::move(put));
      s.script = "window.quova.applyEdits(" + json::containerText(ops) + ")";
      break;
    }
    case 22: s.shellEdit = std::make_pair(std::string("DELTA-PEN"), std::string("edited from the shell")); break;
    case 23: s.script = "window.quova.setColumns([{ key: 'col0', name: 'Delta Check' }])"; break;
    case 24:
      // The flag and the edit belong to the same step, so the caller gets both together. The
      // edited mark comes from "addThree".
      s.lowerRevision = true;
      s.script = puts(byId(markups, "DELTA-ADD-2"), {[](Json& m) { m["contents"] = "missed one"; }});
      break;
    case 25: s.script = puts(byId(markups, "DELTA-ADD-1"), {[](Json& m) { m["contents"] = "after resync"; }}); break;
    default: break;
  }
  return s;
}

}  // namespace quova::ModelDeltaSteps
