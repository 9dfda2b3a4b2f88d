/*
 * Turns the chest into a tree of plain items and applies the removals those items stand for.
 * items() groups the chest once and walks the groups twice, first for lines that arm an entry and
 * then for lines that remove one. Items for chest entries carry the reference made by refer(), and
 * resolve() checks it against the chest as it is at the time of the choice. The functions keep no
 * state and return new lists, so the chest passed in stays unchanged.
 */
#include "core/layout/ToolChestMenu.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"

namespace quova::ToolChestMenu {

namespace {

// Grouping and removal both read set names through this helper, so they agree on which entries
// belong together. An empty result means the entry is loose.
std::string setName(const Json& entry) {
  auto set = json::str(entry, "set");
  return set ? std::string(unicode::trimmed(*set, false)) : std::string();
}

Item entryItem(const Indexed& e, Action action, bool swatch) {
  Item item;
  item.title = title(e.second);
  item.action = action;
  item.swatch = swatch;
  item.ref = refer(e);
  item.entry = e.second;
  return item;
}

Item separator() {
  Item item;
  item.separator = true;
  return item;
}

Item submenu(std::string title, std::vector<Item> children) {
  Item item;
  item.title = std::move(title);
  item.submenu = std::move(children);
  return item;
}

Item command(std::string title, Action action, bool enabled = true) {
  Item item;
  item.title = std::move(title);
  item.action = action;
  item.enabled = enabled;
  return item;
}

}  // namespace

// Each entry is stored with its place in the whole chest, not its place within the group, because
// refer() and resolve() index the chest. A chest of loose A, B in set X and loose C gives loose
// places 0 and 2, and X holds place 1.
Grouped grouped(const std::vector<Json>& chest) {
  Grouped out;
  for (std::size_t i = 0; i < chest.size(); ++i) {
    const std::string name = setName(chest[i]);
    if (name.empty()) {
      out.loose.emplace_back(i, chest[i]);
      continue;
    }
    // A linear search over a vector keeps the sets in first-seen order, which a sorted map would
    // lose.
    auto it = std::find_if(out.sets.begin(), out.sets.end(), [&](const auto& s) { return s.first == name; });
    if (it == out.sets.end()) {
      out.sets.emplace_back(name, std::vector<Indexed>{});
      // Adding to the vector can move its storage and invalidates the end iterator, so the
      // iterator is taken again before it is used below.
      it = std::prev(out.sets.end());
    }
    it->second.emplace_back(i, chest[i]);
  }
  return out;
}

std::string title(const Json& entry) { return json::str(entry, "name").value_or("Tool"); }

// With set "Doors" and name "Single" this gives both joined; with one of them it gives that text
// with no arrow. With neither the title is empty, as there is no "Tool" fallback here.
std::string projectTitle(const Json& entry) {
  std::vector<std::string> parts;
  for (const char* key : {"set", "name"})
    if (auto text = json::str(entry, key)) parts.push_back(*text);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " \u25B8 " : "") + parts[i];
  return out;
}

// The identity is the text of the whole entry, so a change to any of its fields makes older
// references stale.
EntryRef refer(const Indexed& entry) { return {entry.first, entry.second.dump()}; }

std::optional<Json> resolve(const std::vector<Json>& chest, const EntryRef& ref) {
  // The bounds test must come first, since the second test indexes the chest. If A is removed from
  // A, B, C, a reference to B at place 1 finds C there, the texts differ and the result is none.
  // An exact duplicate of B at that place would still match.
  if (ref.index >= chest.size() || chest[ref.index].dump() != ref.identity) return std::nullopt;
  return chest[ref.index];
}

std::optional<std::vector<Json>> withoutEntry(const std::vector<Json>& chest, const EntryRef& ref) {
  // Besides rejecting stale references, this guarantees that the index is in range for the erase
  // below.
  if (!resolve(chest, ref)) return std::nullopt;
  auto out = chest;
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(ref.index));
  return out;
}

std::vector<Json> withoutSet(const std::vector<Json>& chest, const std::string& set) {
  const std::string wanted(unicode::trimmed(set, false));
  std::vector<Json> out;
  // Loose entries have an empty set name, so a blank wanted name would match all of them. The test
  // for empty keeps the whole chest instead.
  for (const auto& entry : chest)
    if (wanted.empty() || setName(entry) != wanted) out.push_back(entry);
  return out;
}

std::vector<Item> items(const Inputs& in) {
  std::vector<Item> out;
  if (in.chest.empty()) out.push_back(command("No saved tools yet", Action::none, false));
  const Grouped groups = grouped(in.chest);
  for (const auto& e : groups.loose) out.push_back(entryItem(e, Action::usePreset, true));
  for (const auto& [name, entries] : groups.sets) {
    std::vector<Item> children;
    for (const auto& e : entries) children.push_back(entryItem(e, Action::usePreset, true));
    out.push_back(submenu(name, std::move(children)));
  }
  if (in.hasDocument && !in.projectTools.empty()) {
    std::vector<Item> children;
    for (const auto& tool : in.projectTools) {
      // No reference is set, since a project tool has no place in the chest; the item carries the
      // tool itself.
      Item item;
      item.title = projectTitle(tool);
      item.action = Action::useProject;
      item.swatch = true;
      item.entry = tool;
      children.push_back(std::move(item));
    }
    out.push_back(submenu("Project Tools", std::move(children)));
  }
  out.push_back(separator());
  out.push_back(command("Add Selected Markup to Tool Chest\u2026", Action::addSelection,
                        in.hasDocument && in.hasSelection));
  out.push_back(command("Create Stamp\u2026", Action::createStamp));
  out.push_back(command("Import Bluebeam Tool Set\u2026", Action::importSet));
  out.push_back(command("Manage Tool Chest\u2026", Action::manage));
  if (!in.chest.empty()) {
    std::vector<Item> remove;
    for (const auto& e : groups.loose) remove.push_back(entryItem(e, Action::removeEntry, false));
    // The separator is added between two non-empty parts, so the submenu neither starts nor ends
    // with one.
    if (!groups.loose.empty() && !groups.sets.empty()) remove.push_back(separator());
    for (const auto& [name, entries] : groups.sets) {
      std::vector<Item> children;
      Item all = command("Remove All in \u201C" + name + "\u201D", Action::removeSet);
      // The name travels apart from the title, which wraps it in quotation marks. It is already
      // trimmed by grouped(), the form withoutSet() compares.
      all.set = name;
      children.push_back(std::move(all));
      children.push_back(separator());
      for (const auto& e : entries) children.push_back(entryItem(e, Action::removeEntry, false));
      remove.push_back(submenu(name, std::move(children)));
    }
    out.push_back(submenu("Remove", std::move(remove)));
  }
  return out;
}

std::vector<Item> noDocumentItems() { return {command("Open a document to use the Tool Chest", Action::none, false)}; }

// Each level calls itself on the item's children, and an empty submenu ends the recursion. A child
// at depth 1 is indented by two spaces.
std::string listing(const std::vector<Item>& items, int depth) {
  std::string out;
  for (const auto& item : items) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += item.separator ? "----" : item.title;
    if (!item.submenu.empty()) out += " >";
    if (!item.enabled) out += " (off)";
    out += "\n";
    out += listing(item.submenu, depth + 1);
  }
  return out;
}

}  // namespace quova::ToolChestMenu
