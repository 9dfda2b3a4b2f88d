#pragma once
// What the Tool Chest window shows and edits: the saved tools as sets of tools, the fixed set "My Tools"
// first. Sets and tools are nodes compared by identity, never by name or place, in every edit; the stored
// list comes back from them grouped, set by set. The model writes the settings through the `write` it is
// given (only when it persists) and re-reads them through `read` when someone else changed them.
//
// Main thread only. The settings setter tells its observers synchronously, so the model's own store step
// reaches its own observer: `writing()` says so for the length of that step.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class ToolChestModel {
 public:
  struct ToolNode {
    Json entry;
  };
  struct SetNode {
    std::string name;  // empty for My Tools
    std::vector<std::shared_ptr<ToolNode>> tools;
  };
  using ToolRef = std::shared_ptr<ToolNode>;
  using SetRef = std::shared_ptr<SetNode>;

  // A row of the outline: a tool (its set given too), a set alone, or nothing.
  struct Selection {
    SetRef set;
    ToolRef tool;
    bool empty() const { return !set && !tool; }
    bool operator==(const Selection&) const = default;
  };
  static Selection ofSet(SetRef set) { return {std::move(set), nullptr}; }

  // What an edit did and how the window shows it: whether anything changed (the outline reloads and
  // every set expands), the node to select afterwards (none: the selection is left to the outline),
  // whether the list was stored, and whether the edit was refused with the system beep. An edit that
  // only renamed the selected node asks for its rows' texts again (`relabel`) rather than a reload.
  struct Outcome {
    bool changed = false;
    bool relabel = false;
    std::optional<Selection> select;
    bool stored = false;
    bool beep = false;
  };

  // What the detail fields hold when they are applied.
  struct Fields {
    std::string name;
    std::string subject;
    std::string comment;
  };

  using Read = std::function<std::vector<Json>()>;
  using Write = std::function<void(const std::vector<Json>&)>;
  ToolChestModel(bool persist, Read read, Write write);

  bool persist() const { return persist_; }
  bool writing() const { return writing_; }
  const std::vector<SetRef>& sets() const { return sets_; }

  // Replaces the sets with the grouping of `entries`: My Tools (the loose entries) first, then the named
  // sets in the order their names first occur; tools keep their order.
  void load(const std::vector<Json>& entries);
  // The sets back as one list: named sets' entries carry the set's name, My Tools' entries no "set".
  std::vector<Json> flattened() const;
  // Writes `flattened()` when the model persists; whether it wrote.
  bool store();
  // A settings change: reloads from `read` unless the write was the model's own, the model does not
  // persist, or the stored list equals `flattened()`. Whether it reloaded.
  bool changedElsewhere();

  // Adds the incoming entries that the chest does not hold already, compared whole by their canonical
  // JSON (keys in order) with the chest as it was before: each, unchanged, at the end of the set its
  // "set" names once trimmed of spaces and tabs (empty or absent: My Tools), a set made at the end when
  // none has that name. Identical incoming entries are all added. Nothing is stored.
  struct Merged {
    std::size_t fresh = 0;
    std::size_t already = 0;
  };
  Merged merge(const std::vector<Json>& incoming);

  // The set that holds `tool`, by identity; none when no set does.
  SetRef setOf(const ToolRef& tool) const;
  // Index of a set in `sets()` and of a tool in its set, by identity; -1 when absent.
  int indexOf(const SetRef& set) const;
  static int indexOf(const SetNode& set, const ToolRef& tool);
  // The first tool in display order, its set with it; else the first set; else nothing.
  Selection firstTool() const;
  // The first tool in display order whose "name" is exactly `name`.
  std::optional<Selection> toolNamed(const std::string& name) const;

  // The edits, each on the selected node.
  Outcome applyFields(const Selection& selected, const Fields& fields);
  Outcome duplicate(const Selection& selected);
  Outcome deleteSelected(const Selection& selected);
  Outcome moveTo(const ToolRef& tool, const SetRef& target);
  // Moves the tool to the set named `name` (trimmed), made at the end when no set has that name.
  Outcome moveToNewSet(const ToolRef& tool, const std::string& name);
  // The drop reorders: a set from index `from` to child index `child` of the root (-1: on the root,
  // placed last); a tool from set `set`, index `tool` into `target` at `child` (-1: at its end).
  Outcome dropSet(int from, int child);
  Outcome dropTool(int set, int tool, const SetRef& target, int child);

  // The Type text of an entry: "Placed drawing" / "Placed group of N" for placed groups, the catalogue
  // tool's title, else the type text itself.
  static std::string typeName(const Json& entry);
  // A set's title in the outline and the detail pane ("My Tools" for the fixed set).
  static std::string title(const SetNode& set);
  // A tool's title: its "name" when text, else "Tool".
  static std::string title(const ToolNode& tool);
  // The text of a set's row: its title, two spaces, a middle dot, two spaces and its number of tools.
  static std::string rowText(const SetNode& set);
  // The canonical text of a set's content, which a drag names it by: its name and its entries.
  static std::string identity(const SetNode& set);

 private:
  Outcome stored(Outcome outcome);

  bool persist_;
  bool writing_ = false;
  Read read_;
  Write write_;
  std::vector<SetRef> sets_;
};

}  // namespace quova
