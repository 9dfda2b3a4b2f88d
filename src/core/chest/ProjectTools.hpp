#pragma once
// Tools shared with a sync project, as the Tool Chest window offers them: the items of its Project
// Tools pull-down for the selected row, the entries a share sends, the keys a removal sends, the
// question before sharing, and the check every project tool passes before it is armed. The list of
// project tools and its keeping belong to the engine and the sync subsystem.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chest/ToolChestModel.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ProjectTools {

// The engine's call for an operation ("share" or "remove"), with the argument "arg".
std::string call(std::string_view operation);
// What a failed call says: "The tools weren't shared" for "share", else "Project Tools weren't changed".
std::string failureTitle(std::string_view operation);

// The selected row's name between curly quotation marks: a tool's "name" (or "Tool"), a set's name
// (or "My Tools"); none without a selection.
std::optional<std::string> subject(const ToolChestModel::Selection& selected);

// One item of the pull-down.
struct Item {
  enum class Kind { share, note, remove, removeAll };
  Kind kind = Kind::share;
  std::string title;
  bool enabled = false;
  std::string tooltip;
  Json key;  // what a removal sends
  bool operator==(const Item&) const = default;
};
// The pull-down: the share item; when not linked the note that says how to connect; when the project
// has tools, one removal per tool ("Set ▸ Name") and "Remove All Project Tools" (after separators).
std::vector<Item> menu(const std::optional<std::string>& subject, bool linked, const std::vector<Json>& projectTools);

// The entries a share sends for the selection: a tool's entry with its set's name as "set", or without
// "set" in My Tools; for a set, each of its tools so. Empty when there is nothing to share.
std::vector<Json> sharedEntries(const ToolChestModel::Selection& selected);

// The question before sharing; `project` is the link's project name, none when there is no link.
struct Question {
  std::string title;
  std::string detail;
};
Question shareQuestion(const std::vector<Json>& shared, const std::optional<std::string>& project);

// Whether an entry that came from outside may be armed: its "type" names a drawing tool of the
// catalogue, or is "stamp", "snapshot" or "place".
bool armable(const Json& entry);
// Why an entry cannot be armed, in a sentence for its disabled row; none when it can.
std::optional<std::string> unarmableReason(const Json& entry);

}  // namespace quova::ProjectTools
