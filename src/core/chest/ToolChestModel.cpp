/*
 * Holds the chest as an ordered list of shared set nodes that own shared tool nodes, and converts
 * it to and from the flat stored list. load builds the nodes; flattened writes them out, taking
 * each entry's "set" from the node that holds it, so the tree and not the entry decides where a
 * tool belongs. Edits look nodes up by pointer or row index, change the tree in place and, when
 * they go through, end in stored, which writes the list and completes the Outcome. Outside changes
 * come in through changedElsewhere, which may rebuild all nodes.
 */
#include "core/chest/ToolChestModel.hpp"

#include <algorithm>
#include <set>

#include "core/foundation/SettingsValue.hpp"
#include "core/foundation/Tool.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/layout/ToolChestMenu.hpp"

namespace quova {

namespace {

ToolChestModel::ToolRef chestModelTool(Json entry) {
  return std::make_shared<ToolChestModel::ToolNode>(ToolChestModel::ToolNode{std::move(entry)});
}

ToolChestModel::SetRef chestModelSet(std::string name) {
  auto set = std::make_shared<ToolChestModel::SetNode>();
  set->name = std::move(name);
  return set;
}

bool chestModelValid(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// Brings an insertion place into 0..count, where count means after the last element: with 3
// elements, 7 becomes 3 and -2 becomes 0. begin() plus the result is then a legal insert position.
std::ptrdiff_t chestModelClamped(int target, std::size_t count) {
  return static_cast<std::ptrdiff_t>(std::clamp<long long>(target, 0, static_cast<long long>(count)));
}

}  // namespace

ToolChestModel::ToolChestModel(bool persist, Read read, Write write)
    : persist_(persist), read_(std::move(read)), write_(std::move(write)) {
  sets_.push_back(chestModelSet(""));
}

void ToolChestModel::load(const std::vector<Json>& entries) {
  const auto groups = ToolChestMenu::grouped(entries);
  sets_.clear();
  auto mine = chestModelSet("");
  // The entry is copied into its node, so the nodes do not depend on `entries` after the load.
  for (const auto& [index, entry] : groups.loose) mine->tools.push_back(chestModelTool(entry));
  // Pushed even when no entry is loose, so the unnamed set is present after every load.
  sets_.push_back(std::move(mine));
  for (const auto& [name, members] : groups.sets) {
    auto set = chestModelSet(name);
    for (const auto& [index, entry] : members) set->tools.push_back(chestModelTool(entry));
    sets_.push_back(std::move(set));
  }
}

std::vector<Json> ToolChestModel::flattened() const {
  std::vector<Json> out;
  // A set without tools adds nothing here, so an empty named set lives in memory only and is gone
  // after the next load.
  for (const auto& set : sets_)
    for (const auto& tool : set->tools) {
      Json entry = tool->entry;
      // Members cannot be erased from or set on a JSON string or number without an exception, so
      // such an entry is stored as an empty object. The node keeps its original value.
      if (!entry.is_object()) entry = Json::object();
      if (set->name.empty())
        entry.erase("set");
      else
        entry["set"] = set->name;
      out.push_back(std::move(entry));
    }
  return out;
}

ToolChestModel::Merged ToolChestModel::merge(const std::vector<Json>& incoming) {
  // Entries are compared as the store keeps them: the set as the chest names it, and no nulls (which
  // the store drops, so that an entry read back from it has none while the file's copy still does).
  auto canonical = [](const Json& entry) {
    // An incoming entry named "A" with "set" " Pens " and a chest tool "A" in the set "Pens" both
    // come out with "set" "Pens", and so count as the same tool.
    Json stored = entry;
    if (stored.is_object()) {
      const std::string set(unicode::trimmed(json::str(entry, "set").value_or(""), false));
      if (set.empty()) stored.erase("set");
      else stored["set"] = set;
    }
    // The replace handler puts U+FFFD where text is not valid UTF-8; the default handler would
    // throw and end the merge halfway.
    return SettingsValue::plistSafe(stored).value_or(Json()).dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  std::set<std::string> present;
  for (const auto& entry : flattened()) present.insert(canonical(entry));
  Merged merged;
  for (const auto& entry : incoming) {
    if (present.contains(canonical(entry))) {
      ++merged.already;
      continue;
    }
    ++merged.fresh;
    const std::string name(unicode::trimmed(json::str(entry, "set").value_or(""), false));
    // An empty name finds the unnamed set, which is in the list from construction on, so no second
    // one is made.
    auto it = std::find_if(sets_.begin(), sets_.end(), [&](const SetRef& s) { return s->name == name; });
    SetRef target;
    if (it != sets_.end()) {
      target = *it;
    } else {
      target = chestModelSet(name);
      sets_.push_back(target);
    }
    target->tools.push_back(chestModelTool(entry));
  }
  return merged;
}

bool ToolChestModel::store() {
  // Without persistence or a write callback an edit still stands in memory, and its Outcome
  // reports stored as false.
  if (!persist_ || !write_) return false;
  // Raised only around the callback: an observer that calls changedElsewhere from inside write_
  // gets false before read_ is called, and the nodes an edit is about to select stay in sets_.
  writing_ = true;
  write_(flattened());
  writing_ = false;
  return true;
}

bool ToolChestModel::changedElsewhere() {
  if (writing_ || !persist_ || !read_) return false;
  auto stored = read_();
  // The store keeps no nulls, which the model's entries may hold: the two are compared as stored.
  auto asStored = [](const std::vector<Json>& entries) { return SettingsValue::plistSafe(Json(entries)); };
  // Order counts. A stored list A1, B1, A2 differs from the flattened A1, A2, B1 and is loaded
  // again.
  if (asStored(stored) == asStored(flattened())) return false;
  // Replaces every node, so a SetRef or ToolRef taken earlier is no longer found by indexOf or
  // setOf.
  load(stored);
  return true;
}

ToolChestModel::SetRef ToolChestModel::setOf(const ToolRef& tool) const {
  if (!tool) return nullptr;
  for (const auto& set : sets_)
    if (std::find(set->tools.begin(), set->tools.end(), tool) != set->tools.end()) return set;
  return nullptr;
}

int ToolChestModel::indexOf(const SetRef& set) const {
  auto it = std::find(sets_.begin(), sets_.end(), set);
  return it == sets_.end() ? -1 : static_cast<int>(it - sets_.begin());
}

int ToolChestModel::indexOf(const SetNode& set, const ToolRef& tool) {
  auto it = std::find(set.tools.begin(), set.tools.end(), tool);
  return it == set.tools.end() ? -1 : static_cast<int>(it - set.tools.begin());
}

ToolChestModel::Selection ToolChestModel::firstTool() const {
  for (const auto& set : sets_)
    if (!set->tools.empty()) return {set, set->tools.front()};
  if (!sets_.empty()) return ofSet(sets_.front());
  return {};
}

std::optional<ToolChestModel::Selection> ToolChestModel::toolNamed(const std::string& name) const {
  for (const auto& set : sets_)
    for (const auto& tool : set->tools)
      if (json::str(tool->entry, "name") == name) return Selection{set, tool};
  return std::nullopt;
}

ToolChestModel::Outcome ToolChestModel::stored(Outcome outcome) {
  outcome.stored = store();
  return outcome;
}

ToolChestModel::Outcome ToolChestModel::applyFields(const Selection& selected, const Fields& fields) {
  if (selected.tool) {
    auto& entry = selected.tool->entry;
    if (!entry.is_object()) entry = Json::object();
    const std::string name(unicode::trimmed(fields.name, true));
    // A name that is blank after trimming keeps the old one; subject and comment are still
    // applied.
    if (!name.empty()) entry["name"] = name;
    // Starts from the existing preset so that its other members, such as "parts", survive the
    // edit.
    Json preset = entry.contains("preset") && entry["preset"].is_object() ? entry["preset"] : Json::object();
    preset["subject"] = fields.subject;
    preset["contents"] = fields.comment;
    entry["preset"] = std::move(preset);
    Outcome out;
    out.relabel = true;
    return stored(out);
  }
  // The unnamed set cannot be renamed: its empty name is what marks it and makes flattened leave
  // "set" out.
  if (!selected.set || selected.set->name.empty()) return {};
  const std::string name(unicode::trimmed(fields.name, true));
  if (name.empty() || name == selected.set->name) return {};
  auto other = std::find_if(sets_.begin(), sets_.end(),
                            [&](const SetRef& s) { return s != selected.set && s->name == name; });
  // Set names must stay unique, because the stored list knows sets only by name and would come
  // back with both as one. Renaming "Pens" to an existing "Inks" therefore appends the tools of
  // Pens to Inks and removes Pens.
  if (other != sets_.end()) {
    // Copied out of the iterator before the erase below, which may invalidate it.
    const SetRef target = *other;
    const SetRef merged = selected.set;
    for (auto& tool : merged->tools) target->tools.push_back(tool);
    std::erase(sets_, merged);
    Outcome out;
    out.changed = true;
    out.select = ofSet(target);
    return stored(out);
  }
  selected.set->name = name;
  Outcome out;
  out.relabel = true;
  return stored(out);
}

ToolChestModel::Outcome ToolChestModel::duplicate(const Selection& selected) {
  Outcome out;
  if (selected.tool) {
    auto set = setOf(selected.tool);
    if (set) {
      Json copy = selected.tool->entry;
      if (!copy.is_object()) copy = Json::object();
      copy["name"] = title(*selected.tool) + " copy";
      auto node = chestModelTool(std::move(copy));
      set->tools.insert(set->tools.begin() + indexOf(*set, selected.tool) + 1, node);
      out.changed = true;
      out.select = Selection{set, node};
    }
  } else if (selected.set && indexOf(selected.set) >= 0) {
    const std::string base = title(*selected.set);
    auto taken = [&](const std::string& candidate) {
      return std::any_of(sets_.begin(), sets_.end(), [&](const SetRef& s) { return s->name == candidate; });
    };
    std::string name = base + " copy";
    // Unlike tool names, set names must not repeat. With "Pens copy" and "Pens copy 2" present,
    // the new set becomes "Pens copy 3".
    for (int n = 2; taken(name); ++n) name = base + " copy " + std::to_string(n);
    auto copy = chestModelSet(name);
    // New nodes, not shared ones: a node in two sets would change in both when edited, and setOf
    // would find only the first.
    for (const auto& tool : selected.set->tools) copy->tools.push_back(chestModelTool(tool->entry));
    sets_.insert(sets_.begin() + indexOf(selected.set) + 1, copy);
    out.changed = true;
    out.select = ofSet(copy);
  }
  return stored(out);
}

ToolChestModel::Outcome ToolChestModel::deleteSelected(const Selection& selected) {
  Outcome out;
  if (selected.tool) {
    auto set = setOf(selected.tool);
    if (!set) return {};
    std::erase(set->tools, selected.tool);
  } else if (selected.set && indexOf(selected.set) >= 0) {
    // The unnamed set is emptied but stays in the list; a named set goes together with its tools.
    if (selected.set->name.empty())
      selected.set->tools.clear();
    else
      std::erase(sets_, selected.set);
  } else {
    return {};
  }
  out.changed = true;
  return stored(out);
}

ToolChestModel::Outcome ToolChestModel::moveTo(const ToolRef& tool, const SetRef& target) {
  auto source = setOf(tool);
  if (!source || !target || target == source || indexOf(target) < 0) return {};
  std::erase(source->tools, tool);
  target->tools.push_back(tool);
  Outcome out;
  out.changed = true;
  out.select = Selection{target, tool};
  return stored(out);
}

ToolChestModel::Outcome ToolChestModel::moveToNewSet(const ToolRef& tool, const std::string& text) {
  // Checked before a set is made; otherwise a tool that is gone would leave an empty new set
  // behind when moveTo refuses it.
  if (!setOf(tool)) return {};
  const std::string name(unicode::trimmed(text, true));
  if (name.empty()) {
    Outcome out;
    out.beep = true;
    return out;
  }
  auto it = std::find_if(sets_.begin(), sets_.end(), [&](const SetRef& s) { return s->name == name; });
  SetRef target;
  if (it != sets_.end()) {
    target = *it;
  } else {
    target = chestModelSet(name);
    sets_.push_back(target);
  }
  return moveTo(tool, target);
}

ToolChestModel::Outcome ToolChestModel::dropSet(int from, int child) {
  if (!chestModelValid(from, sets_.size())) return {};
  auto set = sets_[static_cast<std::size_t>(from)];
  sets_.erase(sets_.begin() + from);
  int target = child == -1 ? static_cast<int>(sets_.size()) : child;
  // `child` counts rows as they were before the removal, so a move down shifts by one. Dragging
  // set 0 to child 3 of four sets inserts at 2, just before the former set 3.
  if (from < child) --target;
  sets_.insert(sets_.begin() + chestModelClamped(target, sets_.size()), set);
  Outcome out;
  out.changed = true;
  return stored(out);
}

ToolChestModel::Outcome ToolChestModel::dropTool(int set, int tool, const SetRef& target, int child) {
  if (!chestModelValid(set, sets_.size()) || !target || indexOf(target) < 0) return {};
  auto source = sets_[static_cast<std::size_t>(set)];
  if (!chestModelValid(tool, source->tools.size())) return {};
  auto node = source->tools[static_cast<std::size_t>(tool)];
  source->tools.erase(source->tools.begin() + tool);
  // Only a move further down within the same set needs the shift: tool 0 dropped at child 2 lands
  // at 1, between the former tools 1 and 2. For -1 the size is read after the removal, so it is
  // the true end in either case.
  int place = child;
  if (child == -1)
    place = static_cast<int>(target->tools.size());
  else if (target == source && tool < child)
    --place;
  target->tools.insert(target->tools.begin() + chestModelClamped(place, target->tools.size()), node);
  Outcome out;
  out.changed = true;
  out.select = Selection{target, node};
  return stored(out);
}

std::string ToolChestModel::typeName(const Json& entry) {
  const std::string type = json::str(entry, "type").value_or("");
  if (type == "place") {
    std::size_t count = 0;
    if (const Json* preset = json::object(entry, "preset"))
      if (const Json* parts = json::array(*preset, "parts")) count = parts->size();
    // Missing parts count as none, which reads "Placed group of 0".
    return count == 1 ? std::string("Placed drawing") : "Placed group of " + std::to_string(count);
  }
  if (auto tool = Tool::by(type)) return tool->title;
  return type;
}

std::string ToolChestModel::title(const SetNode& set) { return set.name.empty() ? "My Tools" : set.name; }

std::string ToolChestModel::title(const ToolNode& tool) { return ToolChestMenu::title(tool.entry); }

std::string ToolChestModel::rowText(const SetNode& set) {
  return title(set) + "  \u00B7  " + std::to_string(set.tools.size());
}

std::string ToolChestModel::identity(const SetNode& set) {
  Json tools = Json::array();
  // Uses the nodes' own entries, not flattened, so a "set" member left over from an earlier place
  // is part of the text.
  for (const auto& tool : set.tools) tools.push_back(tool->entry);
  return Json{{"name", set.name}, {"tools", std::move(tools)}}.dump();
}

}  // namespace quova
