/*
 * Carries a dragged outline row as text and turns a drop of that text into a move in the model.
 * write makes the text when the drag begins; proposalAt turns the pointer's place into a proposal;
 * judge checks text and proposal against the model as it is now. cue and accept build on the Drop
 * that judge gives, one to show the landing place and the other to move the row. Indices alone are
 * not trusted, because the model may change during a drag, so the content is compared too.
 */
#include "core/chest/ToolChestDrag.hpp"

#include <charconv>

namespace quova::ToolChestDrag {

namespace {

// A decimal integer with an optional sign and nothing else.
std::optional<long long> chestDragInteger(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so one plus is removed by hand. The
  // second test keeps "+-3" from being read as -3.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so the end is compared too: "12x" is
  // refused, and so is a number too large for long long.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> chestDragPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // The start may equal the size after a closing colon; that last round finds nothing to add and
  // ends the loop. "tool::0:3" gives "tool", "0" and "3".
  while (start <= text.size()) {
    const auto colon = text.find(':', start);
    const auto end = colon == std::string_view::npos ? text.size() : colon;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return pieces;
}

}  // namespace

std::optional<std::string> write(const ToolChestModel& model, const ToolChestModel::Selection& row) {
  if (row.tool) {
    auto set = model.setOf(row.tool);
    if (!set) return std::nullopt;
    // Tool 3 of set 0 gives "tool:0:3", a line break and the entry's JSON. read splits at the
    // first line break only, so the content may hold more of them.
    return "tool:" + std::to_string(model.indexOf(set)) + ":" + std::to_string(ToolChestModel::indexOf(*set, row.tool)) +
           "\n" + row.tool->entry.dump();
  }
  if (row.set) {
    const int index = model.indexOf(row.set);
    if (index < 0) return std::nullopt;
    return "set:" + std::to_string(index) + "\n" + ToolChestModel::identity(*row.set);
  }
  return std::nullopt;
}

std::optional<Reference> read(std::string_view text) {
  const auto lineEnd = text.find('\n');
  const auto head = text.substr(0, lineEnd);
  const auto pieces = chestDragPieces(head);
  Reference out;
  if (lineEnd != std::string_view::npos) out.identity = std::string(text.substr(lineEnd + 1));
  // The count includes the leading word: 2 pieces for "set:2", 3 for "tool:0:3". Zero marks an
  // unknown word or an empty line.
  const std::size_t wanted = pieces.empty() ? 0 : pieces[0] == "set" ? 2 : pieces[0] == "tool" ? 3 : 0;
  if (wanted == 0 || pieces.size() != wanted) return std::nullopt;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    auto value = chestDragInteger(pieces[i]);
    if (!value) return std::nullopt;
    out.indices.push_back(*value);
  }
  return out;
}

Proposal proposalAt(const ToolChestModel& model, const ToolChestModel::Selection& row, double fraction) {
  Proposal p;
  const bool before = fraction < 0.25;
  if (row.tool) {
    auto set = row.set ? row.set : model.setOf(row.tool);
    // Over the tool at index 2, a fraction of 0.1 proposes its set with child 2, and 0.6 proposes
    // the tool row with child -1. Without a known set, the upper quarter also falls back to the
    // tool row.
    if (before && set) {
      p.on = Proposal::On::setRow;
      p.set = set;
      p.child = ToolChestModel::indexOf(*set, row.tool);
    } else {
      p.on = Proposal::On::toolRow;
      p.set = set;
      p.tool = row.tool;
    }
    return p;
  }
  if (row.set) {
    if (before) {
      p.on = Proposal::On::root;
      p.child = model.indexOf(row.set);
    } else {
      p.on = Proposal::On::setRow;
      p.set = row.set;
    }
    return p;
  }
  p.on = Proposal::On::root;
  p.child = static_cast<int>(model.sets().size());
  return p;
}

std::optional<Drop> judge(const ToolChestModel& model, std::string_view dragged, const Proposal& proposal) {
  auto ref = read(dragged);
  if (!ref) return std::nullopt;
  const auto& sets = model.sets();
  auto setAt = [&](long long i) -> ToolChestModel::SetRef {
    // The range is checked before the index is narrowed, so a negative or too large number from
    // the text gives no set.
    return i >= 0 && static_cast<std::size_t>(i) < sets.size() ? sets[static_cast<std::size_t>(i)] : nullptr;
  };
  Drop drop;
  // read lets through one index for a set or two for a tool, so the count tells them apart.
  if (ref->indices.size() == 1) {
    // A set goes among the sets: onto the root at a place, or before the set row it is over.
    drop.set = true;
    if (proposal.on == Proposal::On::root) {
      if (proposal.child < 0) return std::nullopt;
      drop.child = proposal.child;
    } else if (proposal.on == Proposal::On::setRow) {
      // A set cannot go inside another, so a drop on a set row becomes a place on the root before
      // that set; the proposal's own child is ignored.
      const int index = model.indexOf(proposal.set);
      if (index < 0) return std::nullopt;
      drop.child = index;
    } else {
      return std::nullopt;
    }
    auto source = setAt(ref->indices[0]);
    if (!source || ToolChestModel::identity(*source) != ref->identity) return std::nullopt;
    drop.from = static_cast<int>(ref->indices[0]);
    return drop;
  }
  // A tool goes into a set: onto its row at any place, or before the tool row it is over.
  if (proposal.on == Proposal::On::setRow) {
    if (!proposal.set || model.indexOf(proposal.set) < 0) return std::nullopt;
    drop.target = proposal.set;
    drop.child = proposal.child;
  } else if (proposal.on == Proposal::On::toolRow) {
    // A drop on a tool row lands before that tool, in the set that holds it now. The upper quarter
    // and the rest of the row therefore give the same place.
    auto holder = model.setOf(proposal.tool);
    if (!holder) return std::nullopt;
    drop.target = holder;
    drop.child = ToolChestModel::indexOf(*holder, proposal.tool);
  } else {
    return std::nullopt;
  }
  auto source = setAt(ref->indices[0]);
  const long long t = ref->indices[1];
  if (!source || t < 0 || static_cast<std::size_t>(t) >= source->tools.size()) return std::nullopt;
  // The text was made by the same dump call when the drag began, so an unchanged entry matches it
  // exactly and an edited or shifted one is refused.
  if (source->tools[static_cast<std::size_t>(t)]->entry.dump() != ref->identity) return std::nullopt;
  drop.from = static_cast<int>(ref->indices[0]);
  drop.tool = static_cast<int>(t);
  return drop;
}

Cue cue(const ToolChestModel& model, const Drop& drop) {
  const auto& sets = model.sets();
  if (drop.set) {
    if (drop.child >= 0 && static_cast<std::size_t>(drop.child) < sets.size())
      return {Cue::Place::before, ToolChestModel::ofSet(sets[static_cast<std::size_t>(drop.child)])};
    return {Cue::Place::afterLast, {}};
  }
  const auto& tools = drop.target->tools;
  // A child of -1 or one past the last tool has no row to stand before, so the cue marks the set
  // row itself.
  if (drop.child >= 0 && static_cast<std::size_t>(drop.child) < tools.size())
    return {Cue::Place::before, {drop.target, tools[static_cast<std::size_t>(drop.child)]}};
  return {Cue::Place::on, ToolChestModel::ofSet(drop.target)};
}

ToolChestModel::Outcome accept(ToolChestModel& model, std::string_view dragged, const Proposal& proposal) {
  // The drop is judged again here instead of taking an earlier Drop, since the model may have
  // changed after the cue was shown. The indices it yields count the lists as they are before the
  // move, with the dragged row still in place.
  auto drop = judge(model, dragged, proposal);
  if (!drop) return {};
  if (drop->set) return model.dropSet(drop->from, drop->child);
  return model.dropTool(drop->from, drop->tool, drop->target, drop->child);
}

}  // namespace quova::ToolChestDrag
