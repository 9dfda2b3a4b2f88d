// The Tool Chest's model: grouping and storing the saved tools, the edits on selected sets and tools, the
// drop reorders, outside changes and the Type text.
#include <gtest/gtest.h>

#include "core/chest/ToolChestModel.hpp"
#include "core/foundation/SettingsValue.hpp"

using namespace quova;

namespace {

using ChestSel = ToolChestModel::Selection;
using ChestEntries = std::vector<Json>;

// Drives ToolChestModel through ChestRig, which plays the settings store. load groups a flat list
// of entries into sets, edits act on the selected nodes, and store flattens the sets back into the
// list. The tests compare the outline, the stored names and the number of writes. The rig's writer
// calls changedElsewhere from inside the write, as real settings would, so the model must
// recognise its own change and keep its nodes.
Json chestTool(const std::string& name, const Json& set = nullptr) {
  Json entry{{"name", name}, {"type", "rect"}, {"style", {{"stroke", "#E00000"}}}};
  if (!set.is_null()) entry["set"] = set;
  return entry;
}

// A model over a fake settings store: `stored` is what the store holds, `writes` counts the writes.
struct ChestRig {
  // Comes before the model, which receives callbacks that read and write this list through the
  // rig's address.
  std::vector<Json> stored;
  int writes = 0;
  ToolChestModel model;
  // With persist false the model is a demo that edits in memory only.
  explicit ChestRig(std::vector<Json> entries, bool persist = true)
      : stored(std::move(entries)),
        model(persist, [this] { return stored; },
              [this](const std::vector<Json>& list) {
                // Counting here lets a test tell an edit that stored nothing from one that wrote
                // an equal list.
                ++writes;
                stored = list;
                // The settings setter tells every observer before it returns, the model's own included.
                model.changedElsewhere();
              }) {
    model.load(stored);
  }
  // "name" of every tool per set, as "Set: a, b".
  std::vector<std::string> outline() const {
    std::vector<std::string> out;
    for (const auto& set : model.sets()) {
      std::string line = ToolChestModel::title(*set) + ":";
      for (const auto& tool : set->tools) line += " " + ToolChestModel::title(*tool);
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> storedNames() const {
    std::vector<std::string> out;
    // The set is printed as JSON, so a named set appears in quotes, as B/"Takeoff", and a bare
    // dash means the entry has no "set" member at all.
    for (const auto& e : stored) out.push_back(e.value("name", "?") + "/" + (e.contains("set") ? e["set"].dump() : "-"));
    return out;
  }
  ToolChestModel::SetRef set(std::size_t i) const { return model.sets().at(i); }
  // Returns the nodes themselves and not their indices, so a selection taken before an edit still
  // means the same tool afterwards. An index out of range throws.
  ChestSel tool(std::size_t s, std::size_t t) const { return {set(s), set(s)->tools.at(t)}; }
};

TEST(ToolChestModel, LoadingGroupsAndStoringNormalisesSetNames) {
  // B and C name the same set once blanks and tabs are trimmed, and D's empty name means My Tools.
  ChestRig rig(ChestEntries{chestTool("A"), chestTool("B", "Takeoff"), chestTool("C", "  Takeoff\t"), chestTool("D", "")});
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: A D", "Takeoff: B C"}));
  ASSERT_TRUE(rig.model.store());
  // Storing writes set by set, so D moves up beside A. Its empty "set" is removed rather than
  // kept, and C gets the trimmed name.
  EXPECT_EQ(rig.storedNames(), (std::vector<std::string>{"A/-", "D/-", "B/\"Takeoff\"", "C/\"Takeoff\""}));
  // Nothing else in an entry changes.
  EXPECT_EQ(rig.stored[2]["style"], (Json{{"stroke", "#E00000"}}));
}

TEST(ToolChestModel, EmptyOrOddSetValuesLoadIntoMyTools) {
  // A set value of 7 can't name a set and counts as none. A line break is not trimmed while
  // loading, so "\nX" stays a set of its own. My Tools is present even with no entries.
  struct Case {
    const char* what;
    std::vector<Json> entries;
    std::vector<std::string> outline;
  } cases[] = {
      {"empty", {}, {"My Tools:"}},
      {"set not text", {chestTool("A", 7)}, {"My Tools: A"}},
      {"line break is no blank", {chestTool("A", "\nX")}, {"My Tools:", "\nX: A"}},
      {"unnamed tool", {Json{{"type", "rect"}}}, {"My Tools: Tool"}},
  };
  for (const auto& c : cases) {
    ChestRig rig(c.entries);
    EXPECT_EQ(rig.outline(), c.outline) << c.what;
  }
}

TEST(ToolChestModel, JsonNullInAnEntryTravelsUnchanged) {
  Json odd = chestTool("A", "S");
  odd["preset"] = {{"contents", nullptr}};
  ChestRig rig(ChestEntries{odd});
  // Null is a value of its own here: dropping it would change the entry on the way through the
  // model.
  EXPECT_EQ(rig.model.flattened().front()["preset"]["contents"], nullptr);
  EXPECT_FALSE(rig.model.changedElsewhere());
}

TEST(ToolChestModel, ApplyingFieldsToATool) {
  ChestRig rig(ChestEntries{chestTool("Cloud")});
  // The fields are name, subject and comment. The name loses its outer blanks and line break,
  // while the subject keeps its blanks and an empty comment is stored as "" instead of being left
  // out.
  auto out = rig.model.applyFields(rig.tool(0, 0), {"  Big cloud \n", " Issue ", ""});
  EXPECT_TRUE(out.stored);
  EXPECT_EQ(rig.stored[0]["name"], "Big cloud");
  EXPECT_EQ(rig.stored[0]["preset"], (Json{{"subject", " Issue "}, {"contents", ""}}));
  // An empty name keeps the name; the preset's other keys stay.
  rig.stored[0]["preset"]["parts"] = Json::array();
  // The list was changed behind the model's back, so it must be loaded again before the next edit;
  // otherwise that edit would store the old preset without "parts".
  rig.model.load(rig.stored);
  rig.model.applyFields(rig.tool(0, 0), {" ", "S", "C"});
  EXPECT_EQ(rig.stored[0]["name"], "Big cloud");
  EXPECT_EQ(rig.stored[0]["preset"], (Json{{"subject", "S"}, {"contents", "C"}, {"parts", Json::array()}}));
}

TEST(ToolChestModel, RenamingSets) {
  struct Case {
    // Renaming to a name already in use merges: B goes to the end of Punch and its old set
    // disappears. The last three cases leave the outline as it was and must not write either,
    // which the count checks.
    const char* what;
    std::size_t set;
    const char* name;
    std::vector<std::string> outline;
    bool stored;
  } cases[] = {
      {"rename", 1, " Survey ", {"My Tools: A", "Survey: B", "Punch: C"}, true},
      {"merge into another set", 1, "Punch", {"My Tools: A", "Punch: C B"}, true},
      {"own name", 1, "Takeoff", {"My Tools: A", "Takeoff: B", "Punch: C"}, false},
      {"blank", 1, " \n", {"My Tools: A", "Takeoff: B", "Punch: C"}, false},
      {"My Tools is fixed", 0, "Mine", {"My Tools: A", "Takeoff: B", "Punch: C"}, false},
  };
  for (const auto& c : cases) {
    ChestRig rig(ChestEntries{chestTool("A"), chestTool("B", "Takeoff"), chestTool("C", "Punch")});
    auto out = rig.model.applyFields(ToolChestModel::ofSet(rig.set(c.set)), {c.name, "", ""});
    EXPECT_EQ(rig.outline(), c.outline) << c.what;
    EXPECT_EQ(out.stored, c.stored) << c.what;
    EXPECT_EQ(rig.writes, c.stored ? 1 : 0) << c.what;
  }
  // A merge selects the set merged into.
  ChestRig rig(ChestEntries{chestTool("B", "Takeoff"), chestTool("C", "Punch")});
  // Held before the merge, because indices shift: with Takeoff gone, Punch moves from 2 to 1.
  auto punch = rig.set(2);
  auto out = rig.model.applyFields(ToolChestModel::ofSet(rig.set(1)), {"Punch", "", ""});
  EXPECT_EQ(out.select, ToolChestModel::ofSet(punch));
}

TEST(ToolChestModel, DuplicatingNamesCopies) {
  ChestRig rig(ChestEntries{chestTool("Cloud"), chestTool("B", "Takeoff")});
  // The copy goes right after its original. Duplicating the same tool twice gives two tools named
  // "Cloud copy", since tool names need not be unique.
  rig.model.duplicate(rig.tool(0, 0));
  rig.model.duplicate(rig.tool(0, 0));
  auto takeoff = rig.set(1);
  // Set names must differ, so the copies become "Takeoff copy", "copy 2" and "copy 3". Each goes
  // right after the original, which leaves the newest one nearest to it.
  for (int i = 0; i < 3; ++i) rig.model.duplicate(ToolChestModel::ofSet(takeoff));
  auto out = rig.model.duplicate(ToolChestModel::ofSet(rig.set(0)));
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: Cloud Cloud copy Cloud copy", "My Tools copy: Cloud Cloud copy Cloud copy",
                                                     "Takeoff: B", "Takeoff copy 3: B", "Takeoff copy 2: B", "Takeoff copy: B"}));
  // A copy of My Tools is an ordinary named set at index 1, and the selection moves to it.
  EXPECT_EQ(out.select, ToolChestModel::ofSet(rig.set(1)));
  // Two tool copies, three copies of Takeoff and one of My Tools: one write for each call.
  EXPECT_EQ(rig.writes, 6);
  // Duplicating with nothing selected still stores.
  rig.model.duplicate({});
  EXPECT_EQ(rig.writes, 7);
}

TEST(ToolChestModel, DeletingToolsAndSets) {
  ChestRig rig(ChestEntries{chestTool("A"), chestTool("B", "Takeoff"), chestTool("C", "Takeoff"), chestTool("D", "Punch")});
  rig.model.deleteSelected(rig.tool(1, 0));
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: A", "Takeoff: C", "Punch: D"}));
  rig.model.deleteSelected(ToolChestModel::ofSet(rig.set(2)));
  // My Tools can be emptied but not removed: its tool A goes and the set stays as the first row.
  rig.model.deleteSelected(ToolChestModel::ofSet(rig.set(0)));
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools:", "Takeoff: C"}));
  EXPECT_EQ(rig.storedNames(), (std::vector<std::string>{"C/\"Takeoff\""}));
  // An empty selection deletes nothing and reports no change.
  EXPECT_FALSE(rig.model.deleteSelected({}).changed);
}

TEST(ToolChestModel, MovingAToolToASet) {
  struct Case {
    const char* what;
    // A null pointer selects moveTo with the Punch node; any text goes to moveToNewSet. A name
    // that already exists joins that set instead of making a second one. "My Tools" typed as a
    // name does make a separate named set, because the fixed one has an empty name. A blank name
    // changes nothing and asks for a beep.
    const char* newSet;  // none: the existing set Punch
    std::vector<std::string> outline;
    bool beep;
  } cases[] = {
      {"existing set", nullptr, {"My Tools:", "Takeoff: C", "Punch: D B"}, false},
      {"new set", " Survey ", {"My Tools:", "Takeoff: C", "Punch: D", "Survey: B"}, false},
      {"new set named like one", "Punch", {"My Tools:", "Takeoff: C", "Punch: D B"}, false},
      {"its own set", "Takeoff", {"My Tools:", "Takeoff: B C", "Punch: D"}, false},
      {"named My Tools", "My Tools", {"My Tools:", "Takeoff: C", "Punch: D", "My Tools: B"}, false},
      {"blank", " ", {"My Tools:", "Takeoff: B C", "Punch: D"}, true},
  };
  for (const auto& c : cases) {
    ChestRig rig(ChestEntries{chestTool("B", "Takeoff"), chestTool("C", "Takeoff"), chestTool("D", "Punch")});
    // Taken before the move, since B's indices change with it.
    auto b = rig.tool(1, 0).tool;
    auto out = c.newSet ? rig.model.moveToNewSet(b, c.newSet) : rig.model.moveTo(b, rig.set(2));
    EXPECT_EQ(rig.outline(), c.outline) << c.what;
    EXPECT_EQ(out.beep, c.beep) << c.what;
    if (out.changed) {
      // The node must be the same one and not a copy, so the selection can follow the tool to its
      // new set.
      EXPECT_EQ(out.select->tool, b) << c.what;
    }
  }
  // Moving to its own set stores nothing.
  ChestRig rig(ChestEntries{chestTool("B", "Takeoff")});
  EXPECT_FALSE(rig.model.moveTo(rig.tool(1, 0).tool, rig.set(1)).stored);
  EXPECT_EQ(rig.writes, 0);
}

TEST(ToolChestModel, DroppingSetsAmongSets) {
  // Three sets: My Tools (M), S1 and S2.
  struct Case {
    // The child is a gap counted before the set is taken out; -1 or anything past the end means
    // last. For {0, 2}, M leaves place 0 and the gap before S2 becomes 1, giving S1 M S2. From 5
    // there is no set to move.
    int from, child;
    std::vector<std::string> order;
  } cases[] = {
      {0, 2, {"S1", "M", "S2"}}, {0, -1, {"S1", "S2", "M"}}, {2, 0, {"S2", "M", "S1"}},
      {1, 1, {"M", "S1", "S2"}}, {0, 3, {"S1", "S2", "M"}},  {0, 9, {"S1", "S2", "M"}},
      {5, 0, {"M", "S1", "S2"}},
  };
  for (const auto& c : cases) {
    ChestRig rig(ChestEntries{chestTool("a"), chestTool("b", "S1"), chestTool("c", "S2")});
    auto out = rig.model.dropSet(c.from, c.child);
    std::vector<std::string> order;
    // My Tools is the set with the empty name, shown here as M.
    for (const auto& s : rig.model.sets()) order.push_back(s->name.empty() ? "M" : s->name);
    EXPECT_EQ(order, c.order) << c.from << " to " << c.child;
    // A valid drop stores even when the order stays the same, as {1, 1} does. Just the index out
    // of range stores nothing.
    EXPECT_EQ(out.stored, c.from < 3) << c.from << " to " << c.child;
  }
  // The stored list follows the order; the next load puts My Tools first again.
  ChestRig rig(ChestEntries{chestTool("a"), chestTool("b", "S1")});
  rig.model.dropSet(0, -1);
  EXPECT_EQ(rig.storedNames(), (std::vector<std::string>{"b/\"S1\"", "a/-"}));
  rig.model.load(rig.stored);
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: a", "S1: b"}));
}

TEST(ToolChestModel, DroppingToolsIntoSets) {
  struct Case {
    const char* what;
    // Children count as in dropSet. Tool a of T dropped at 2 goes before c, so the result is b a c
    // and not b c a. With -1 the tool goes last, also in its own set. Taking the only tool out of
    // P leaves P as an empty row.
    int set, tool;
    std::size_t target;
    int child;
    std::vector<std::string> outline;
  } cases[] = {
      {"later place of its own set", 1, 0, 1, 2, {"My Tools:", "T: b a c", "P: d"}},
      {"on its own set's row", 1, 0, 1, -1, {"My Tools:", "T: b c a", "P: d"}},
      {"before a tool of another set", 1, 2, 2, 0, {"My Tools:", "T: a b", "P: c d"}},
      {"onto another set's row", 1, 1, 2, -1, {"My Tools:", "T: a c", "P: d b"}},
      {"into My Tools", 2, 0, 0, -1, {"My Tools: d", "T: a b c", "P:"}},
  };
  for (const auto& c : cases) {
    ChestRig rig(ChestEntries{chestTool("a", "T"), chestTool("b", "T"), chestTool("c", "T"), chestTool("d", "P")});
    // The node is kept to show that the drop moves it and selects that same node, not a rebuilt
    // one.
    auto moved = rig.tool(static_cast<std::size_t>(c.set), static_cast<std::size_t>(c.tool)).tool;
    auto out = rig.model.dropTool(c.set, c.tool, rig.set(c.target), c.child);
    EXPECT_EQ(rig.outline(), c.outline) << c.what;
    EXPECT_EQ(out.select->tool, moved) << c.what;
    EXPECT_EQ(rig.writes, 1) << c.what;
  }
  ChestRig rig(ChestEntries{chestTool("a", "T")});
  // T has one tool, so tool 5 does not exist; the next line asks for set 4 of two. Both are
  // refused before anything is written.
  EXPECT_FALSE(rig.model.dropTool(1, 5, rig.set(1), 0).changed);
  EXPECT_FALSE(rig.model.dropTool(4, 0, rig.set(1), 0).changed);
  EXPECT_EQ(rig.writes, 0);
}

TEST(ToolChestModel, OutsideChangesReloadOnlyWhenTheListDiffers) {
  ChestRig rig(ChestEntries{chestTool("A"), chestTool("B", "Takeoff")});
  // Its own store step: the observer runs inside the write and does not reload.
  const auto before = rig.set(1);
  rig.model.applyFields(rig.tool(1, 0), {"B2", "", ""});
  // The same node after the edit means nothing was reloaded. A reload would build new nodes and
  // the window would lose its selection.
  EXPECT_EQ(rig.set(1), before);
  // An equal list written elsewhere: nothing reloads.
  EXPECT_FALSE(rig.model.changedElsewhere());
  EXPECT_EQ(rig.set(1), before);
  // Another window adds a tool.
  rig.stored.push_back(chestTool("C", "Takeoff"));
  EXPECT_TRUE(rig.model.changedElsewhere());
  // The reload takes the store's list as it now stands, and B2 shows that the earlier edit was in
  // it.
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: A", "Takeoff: B2 C"}));
}

TEST(ToolChestModel, AnEntryHoldingANullIsNotChangedElsewhereWhenTheStoreDropsTheNull) {
  Json withNull = chestTool("A");
  withNull["preset"] = {{"contents", nullptr}, {"subject", "Door"}};
  ChestRig rig(ChestEntries{withNull, chestTool("B")});
  const auto before = rig.tool(0, 0);
  // The store keeps what it can: the entry without its null.
  rig.stored = {*SettingsValue::plistSafe(withNull), chestTool("B")};
  EXPECT_FALSE(rig.model.changedElsewhere());
  EXPECT_EQ(rig.tool(0, 0), before) << "the same node: the window keeps its selection";
  // A real change still reloads.
  rig.stored[1]["name"] = "B2";
  EXPECT_TRUE(rig.model.changedElsewhere());
}

TEST(ToolChestModel, ADemoModelNeverWritesNorReloads) {
  ChestRig rig(ChestEntries{chestTool("A")}, false);
  // The copy is made in memory but not stored.
  EXPECT_FALSE(rig.model.duplicate(rig.tool(0, 0)).stored);
  rig.model.dropSet(0, -1);
  rig.model.applyFields(rig.tool(0, 0), {"Z", "", ""});
  EXPECT_EQ(rig.writes, 0);
  // A wholly different list in the store is ignored too, so the demo's content can't be replaced
  // from outside.
  rig.stored = {chestTool("Q", "Elsewhere")};
  EXPECT_FALSE(rig.model.changedElsewhere());
  // The copy took its name before the tool became Z, so it remains "A copy".
  EXPECT_EQ(rig.outline(), (std::vector<std::string>{"My Tools: Z A copy"}));
}

TEST(ToolChestModel, TypeText) {
  auto place = [](int parts) {
    Json entry{{"type", "place"}, {"preset", {{"parts", Json::array()}}}};
    // The parts are empty objects, because the text depends on how many there are and not on what
    // they hold.
    for (int i = 0; i < parts; ++i) entry["preset"]["parts"].push_back(Json::object());
    return entry;
  };
  // One part is a drawing and any other number a group, so an entry without parts reads as a group
  // of 0. A type without a text of its own, like snapshot, is shown as stored, and a type that
  // isn't text gives an empty string.
  struct Case {
    Json entry;
    std::string text;
  } cases[] = {
      {place(1), "Placed drawing"},
      {place(3), "Placed group of 3"},
      {Json{{"type", "place"}}, "Placed group of 0"},
      {Json{{"type", "rect"}}, "Rectangle"},
      {Json{{"type", "snapshot"}}, "snapshot"},
      {Json{{"type", 4}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolChestModel::typeName(c.entry), c.text) << c.entry.dump();
}

TEST(ToolChestModel, RowTextAndFirstTool) {
  ChestRig rig(ChestEntries{chestTool("a", "T"), chestTool("b", "T"), chestTool("c", "T")});
  // The row is the title, a middle dot with two spaces on either side, and the number of tools,
  // which is shown for an empty set as well.
  EXPECT_EQ(ToolChestModel::rowText(*rig.set(1)), "T  \u00B7  3");
  EXPECT_EQ(ToolChestModel::rowText(*rig.set(0)), "My Tools  \u00B7  0");
  // My Tools is empty here and is passed over, so the first tool is found in set 1.
  EXPECT_EQ(rig.model.firstTool(), rig.tool(1, 0));
  EXPECT_EQ(rig.model.toolNamed("b"), rig.tool(1, 1));
  // Names are matched with their case, so "B" does not find b.
  EXPECT_FALSE(rig.model.toolNamed("B"));
  ChestRig empty(ChestEntries{});
  // With no tool anywhere the first row, My Tools, is selected, so the caller still gets a
  // selection.
  EXPECT_EQ(empty.model.firstTool(), ToolChestModel::ofSet(empty.set(0)));
}

}  // namespace
