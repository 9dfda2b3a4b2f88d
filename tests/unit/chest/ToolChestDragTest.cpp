// Dragging rows in the Tool Chest outline: the reference a row carries, which drops are taken and where
// they land, and refused drops that change nothing.
#include <gtest/gtest.h>

#include "core/chest/ToolChestDrag.hpp"

using namespace quova;

namespace {

namespace Drag = ToolChestDrag;
using DragOn = ToolChestDrag::Proposal::On;

// Follows a drag from the row's text to the reordered store. Drag::write turns a row into a
// reference, read parses it, proposalAt turns a pointer place into a proposal, judge accepts,
// redirects or refuses that proposal, cue says what to draw, and accept applies it to the model.
// The reference holds indices plus the dragged content, so a row that has moved or changed since
// the drag began can be recognised. DragRig supplies one chest of three sets, and its short
// outline lines make the resulting order easy to compare.
Json dragTool(const std::string& name, const std::string& set = "") {
  Json entry{{"name", name}, {"type", "rect"}};
  if (!set.empty()) entry["set"] = set;
  return entry;
}

// My Tools (m), T (a b c d) and P (p).
struct DragRig {
  // Declared before the model, whose callbacks read and write it. Both callbacks hold this rig's
  // address, so a copied rig would still work on the first one's list.
  std::vector<Json> stored{dragTool("m"), dragTool("a", "T"), dragTool("b", "T"), dragTool("c", "T"),
                           dragTool("d", "T"), dragTool("p", "P")};
  ToolChestModel model{true, [this] { return stored; }, [this](const std::vector<Json>& l) { stored = l; }};
  DragRig() { model.load(stored); }
  ToolChestModel::Selection setRow(std::size_t s) const { return ToolChestModel::ofSet(model.sets().at(s)); }
  ToolChestModel::Selection toolRow(std::size_t s, std::size_t t) const {
    return {model.sets().at(s), model.sets().at(s)->tools.at(t)};
  }
  // A row that can't be written becomes empty text, which does not read back as a reference.
  std::string carried(const ToolChestModel::Selection& row) const { return Drag::write(model, row).value_or(""); }
  // Gives one line a set, such as "T: a b c d", so a wrong order shows at once in a failure.
  std::vector<std::string> outline() const {
    std::vector<std::string> out;
    for (const auto& set : model.sets()) {
      std::string line = ToolChestModel::title(*set) + ":";
      for (const auto& tool : set->tools) line += " " + ToolChestModel::title(*tool);
      out.push_back(line);
    }
    return out;
  }
};

TEST(ToolChestDrag, RowsCarryTheirPlaceAndContent) {
  DragRig rig;
  // The first line is the place, set 1 and tool 3, both counted from 0. After the line break comes
  // the whole entry as JSON, the identity that a drop is checked against.
  EXPECT_EQ(rig.carried(rig.toolRow(1, 3)), "tool:1:3\n" + dragTool("d", "T").dump());
  EXPECT_TRUE(rig.carried(rig.setRow(2)).starts_with("set:2\n{"));
  // A node in no set carries nothing.
  auto stray = std::make_shared<ToolChestModel::ToolNode>(ToolChestModel::ToolNode{dragTool("x")});
  // The tool node exists but the model doesn't hold it, so there is no index to write.
  EXPECT_FALSE(Drag::write(rig.model, {nullptr, stray}));
  EXPECT_FALSE(Drag::write(rig.model, {}));
}

// Splitting on colons is lenient and number reading strict. Empty pieces are skipped, so
// "tool::0::3:" still gives 0 and 3, but a piece must be one optional sign and digits to its end.
// A negative index such as -1 does read, since whether a row exists is a question for the model
// and not the parser. The last case has 20 digits, too many for a 64-bit number, and is refused
// rather than wrapped.
TEST(ToolChestDrag, ReadingReferences) {
  struct Case {
    const char* text;
    std::optional<std::vector<long long>> indices;
  } cases[] = {
      {"set:2", std::vector<long long>{2}},
      {"tool:0:3", std::vector<long long>{0, 3}},
      {"tool::0::3:", std::vector<long long>{0, 3}},
      {"set:+1", std::vector<long long>{1}},
      {"set:-1", std::vector<long long>{-1}},
      {"set:1x", std::nullopt},
      {"set: 1", std::nullopt},
      {"set:+-1", std::nullopt},
      {"set:1.0", std::nullopt},
      {"tool:3", std::nullopt},
      {"tool:1:2:3", std::nullopt},
      {"set:1:2", std::nullopt},
      {"row:1", std::nullopt},
      {"", std::nullopt},
      {"set:99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    auto ref = Drag::read(c.text);
    EXPECT_EQ(ref ? std::optional(ref->indices) : std::nullopt, c.indices) << c.text;
  }
  // Everything after the first line break is the identity, taken as raw text.
  EXPECT_EQ(Drag::read("tool:1:0\n{\"a\":1}")->identity, "{\"a\":1}");
}

TEST(ToolChestDrag, ValidationRedirectsOrRefuses) {
  DragRig rig;
  // Set 2 is P and the tool is a, the first of T.
  const auto set2 = rig.carried(rig.setRow(2));
  const auto tool0 = rig.carried(rig.toolRow(1, 0));
  const auto T = rig.model.sets()[1];
  const auto P = rig.model.sets()[2];
  struct Case {
    const char* what;
    std::string dragged;
    Drag::Proposal proposal;
    // A child of -1 means on the target itself, not between its children. A set dropped on T's row
    // lands in the root at 1, T's own index, because sets don't nest. Tool a dropped on c lands in
    // T at 2, the place of c. The stale case names an existing place, 1:0, but carries another
    // entry's content, so the identity alone refuses it.
    std::optional<std::pair<ToolChestModel::SetRef, int>> lands;  // target set (none: root) and child index
  } cases[] = {
      {"set to the root at 1", set2, {DragOn::root, nullptr, nullptr, 1}, std::pair{nullptr, 1}},
      {"set on the root itself", set2, {DragOn::root, nullptr, nullptr, -1}, std::nullopt},
      {"set onto a set row", set2, {DragOn::setRow, T, nullptr, -1}, std::pair{nullptr, 1}},
      {"set onto a tool row", set2, {DragOn::toolRow, T, T->tools[2], -1}, std::nullopt},
      {"tool onto a set row", tool0, {DragOn::setRow, P, nullptr, -1}, std::pair{P, -1}},
      {"tool into a set at 1", tool0, {DragOn::setRow, P, nullptr, 1}, std::pair{P, 1}},
      {"tool onto a tool row", tool0, {DragOn::toolRow, T, T->tools[2], -1}, std::pair{T, 2}},
      {"tool onto the root", tool0, {DragOn::root, nullptr, nullptr, 1}, std::nullopt},
      {"nothing readable", "tool:1", {DragOn::setRow, P, nullptr, -1}, std::nullopt},
      {"tool out of range", "tool:1:9\n{}", {DragOn::setRow, P, nullptr, -1}, std::nullopt},
      {"set out of range", "set:7\n{}", {DragOn::root, nullptr, nullptr, 0}, std::nullopt},
      {"stale content", "tool:1:0\n" + dragTool("zz", "T").dump(), {DragOn::setRow, P, nullptr, -1}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto drop = Drag::judge(rig.model, c.dragged, c.proposal);
    // Stops the test on a mismatch, so past the next line both the drop and the expected landing
    // are present.
    ASSERT_EQ(drop.has_value(), c.lands.has_value()) << c.what;
    if (!drop) continue;
    EXPECT_EQ(drop->target, c.lands->first) << c.what;
    EXPECT_EQ(drop->child, c.lands->second) << c.what;
  }
  // A tool row no longer in any set refuses.
  auto stray = std::make_shared<ToolChestModel::ToolNode>();
  // The row under the pointer can outlive its set, for example when the chest reloads during a
  // drag. With no set there is no place to land.
  EXPECT_FALSE(Drag::judge(rig.model, tool0, {DragOn::toolRow, nullptr, stray, -1}));
}

TEST(ToolChestDrag, PointerPlaceInARow) {
  DragRig rig;
  // The fraction is the pointer's height within the row, 0 being the top. Near the top the
  // proposal is a gap in the row's parent: at 0.1 on tool 2 of set 1 it is that set with child 2.
  // Farther down it is the row itself with child -1. Below the rows it is the root with child 3,
  // the number of sets.
  struct Case {
    const char* what;
    ToolChestModel::Selection row;
    double fraction;
    DragOn on;
    int child;
  } cases[] = {
      {"top of a set row: before it", rig.setRow(2), 0.1, DragOn::root, 2},
      {"middle of a set row: on it", rig.setRow(2), 0.5, DragOn::setRow, -1},
      {"top of a tool row: before it in its set", rig.toolRow(1, 2), 0.1, DragOn::setRow, 2},
      {"middle of a tool row: on it", rig.toolRow(1, 2), 0.6, DragOn::toolRow, -1},
      {"below the rows: the end of the root", {}, 0.5, DragOn::root, 3},
  };
  for (const auto& c : cases) {
    auto p = Drag::proposalAt(rig.model, c.row, c.fraction);
    EXPECT_EQ(p.on, c.on) << c.what;
    EXPECT_EQ(p.child, c.child) << c.what;
  }
}

TEST(ToolChestDrag, TheOutlineShowsWhereADropLands) {
  DragRig rig;
  const auto set2 = rig.carried(rig.setRow(2));
  const auto tool0 = rig.carried(rig.toolRow(1, 0));
  using Place = Drag::Cue::Place;
  struct Case {
    const char* what;
    std::string dragged;
    ToolChestModel::Selection over;
    double fraction;
    Place place;
    ToolChestModel::Selection row;
  } cases[] = {
      {"set over a set row: before it", set2, rig.setRow(0), 0.5, Place::before, rig.setRow(0)},
      {"set below the rows: after the last", set2, {}, 0.5, Place::afterLast, {}},
      {"tool over a set row: on it", tool0, rig.setRow(2), 0.5, Place::on, rig.setRow(2)},
      {"tool over a tool row: before it", tool0, rig.toolRow(1, 2), 0.5, Place::before, rig.toolRow(1, 2)},
      {"tool over the top of a tool row: before it", tool0, rig.toolRow(1, 3), 0.1, Place::before, rig.toolRow(1, 3)},
  };
  for (const auto& c : cases) {
    // The cue is made from the judged drop and not from the pointer. That is why a set held over
    // the middle of a set row shows a line before it: judge has already redirected it to the root.
    auto drop = Drag::judge(rig.model, c.dragged, Drag::proposalAt(rig.model, c.over, c.fraction));
    ASSERT_TRUE(drop) << c.what;
    auto cue = Drag::cue(rig.model, *drop);
    EXPECT_EQ(cue.place, c.place) << c.what;
    // The cue's row must be a selection equal to the model's own row; after the last row it is
    // empty.
    EXPECT_EQ(cue.row, c.row) << c.what;
  }
}

TEST(ToolChestDrag, AcceptedDropsReorderAndStore) {
  // The rows are given as functions because every case runs on a fresh rig, and a row taken from
  // another rig would hold nodes this model doesn't know.
  struct Case {
    const char* what;
    std::function<std::string(DragRig&)> dragged;
    std::function<ToolChestModel::Selection(DragRig&)> over;
    double fraction;
    std::vector<std::string> outline;
  } cases[] = {
      {"first tool dropped on the third of its set",
       [](DragRig& r) { return r.carried(r.toolRow(1, 0)); }, [](DragRig& r) { return r.toolRow(1, 2); }, 0.5,
       {"My Tools: m", "T: b a c d", "P: p"}},
      {"tool onto its own set's row goes last",
       [](DragRig& r) { return r.carried(r.toolRow(1, 0)); }, [](DragRig& r) { return r.setRow(1); }, 0.5,
       {"My Tools: m", "T: b c d a", "P: p"}},
      {"tool onto another set's row", [](DragRig& r) { return r.carried(r.toolRow(1, 1)); },
       [](DragRig& r) { return r.setRow(2); }, 0.5, {"My Tools: m", "T: a c d", "P: p b"}},
      {"set onto another set's row goes before it", [](DragRig& r) { return r.carried(r.setRow(2)); },
       [](DragRig& r) { return r.setRow(0); }, 0.5, {"P: p", "My Tools: m", "T: a b c d"}},
      {"set below the rows goes last", [](DragRig& r) { return r.carried(r.setRow(0)); },
       [](DragRig&) { return ToolChestModel::Selection{}; }, 0.5, {"T: a b c d", "P: p", "My Tools: m"}},
  };
  for (const auto& c : cases) {
    DragRig rig;
    const auto dragged = c.dragged(rig);
    // The child counts places before the dragged row is taken out. Tool a at 0 dropped on c at 2
    // must end before c: once a is gone c stands at 1, so a goes in there and the result is b a c
    // d.
    auto out = Drag::accept(rig.model, dragged, Drag::proposalAt(rig.model, c.over(rig), c.fraction));
    EXPECT_TRUE(out.changed && out.stored) << c.what;
    EXPECT_EQ(rig.outline(), c.outline) << c.what;
  }
}

TEST(ToolChestDrag, RefusedDropsChangeNothing) {
  DragRig rig;
  const auto before = rig.outline();
  // One text for each way to fail: an unreadable number, too few numbers, a tool index past the
  // end, and a good reference to a set, which a tool row does not take.
  const std::string texts[] = {"set:x", "tool:1", "tool:1:9\n{}", rig.carried(rig.setRow(2))};
  for (const auto& text : texts) {
    // Onto a tool row: refused for a set, and for every unreadable or out-of-range reference.
    auto out = Drag::accept(rig.model, text, Drag::proposalAt(rig.model, rig.toolRow(1, 1), 0.5));
    EXPECT_FALSE(out.changed) << text;
  }
  // A tool onto the root, and a drag begun before the chest reloaded with other content.
  EXPECT_FALSE(Drag::accept(rig.model, rig.carried(rig.toolRow(1, 0)), {DragOn::root, nullptr, nullptr, 0}).changed);
  const auto old = rig.carried(rig.toolRow(1, 0));
  // Removes a, the second entry after m, from the store. Place 1:0 then belongs to b while the old
  // reference still carries a, so going by the index alone would move the wrong tool.
  rig.stored.erase(rig.stored.begin() + 1);
  // This call also does the reload, so it has to come before the outline is taken.
  ASSERT_TRUE(rig.model.changedElsewhere());
  const auto reloaded = rig.outline();
  EXPECT_FALSE(Drag::accept(rig.model, old, Drag::proposalAt(rig.model, rig.setRow(2), 0.5)).changed);
  EXPECT_EQ(rig.outline(), reloaded);
  // Proves that the reload really changed the outline; otherwise the refusal above would show
  // nothing about stale references.
  EXPECT_NE(reloaded, before);
}

}  // namespace
