/*
 * Works out, from the selection alone, what the detail pane shows and which buttons act. The
 * selection falls into one of four cases: nothing, a tool, the unnamed set shown as My Tools, or a
 * named set. That case fills the texts first and then decides each control together with its
 * tooltip.
 */
#include "core/chest/ToolChestDetail.hpp"

namespace quova::ToolChestDetail {

View of(const ToolChestModel::Selection& selected) {
  View v;
  const bool tool = static_cast<bool>(selected.tool);
  const bool any = !selected.empty();
  // True only when the unnamed set itself is selected; a tool inside it counts as a tool and can
  // be renamed and deleted.
  const bool mine = !tool && selected.set && selected.set->name.empty();
  v.placeholder = "Tool name";
  if (!any) {
    v.title = "No tools yet";
    v.nameField = {false, "Nothing is selected"};
  } else if (tool) {
    const auto& entry = selected.tool->entry;
    v.title = ToolChestModel::title(*selected.tool);
    v.name = json::str(entry, "name").value_or("");
    v.nameField = {true, ""};
    v.toolRows = true;
    if (const Json* preset = json::object(entry, "preset")) {
      v.subject = json::str(*preset, "subject").value_or("");
      v.comment = json::str(*preset, "contents").value_or("");
    }
    v.type = ToolChestModel::typeName(entry);
    v.set = selected.set ? ToolChestModel::title(*selected.set) : "My Tools";
  } else if (mine) {
    v.title = "My Tools";
    v.placeholder = "My Tools (tools saved by hand)";
    v.nameField = {false, "My Tools can't be renamed"};
  } else {
    // The set is used without a test here: a selection that is not empty and has no tool must hold
    // a set.
    v.title = selected.set->name;
    v.name = selected.set->name;
    v.placeholder = "Set name";
    v.nameField = {true, ""};
  }

  v.duplicate = any ? Control{true, "Make a copy of the selected tool or set"}
                    : Control{false, "Select a tool or a set to duplicate"};
  // The tool is tested first, so tools in My Tools can be deleted although the set cannot.
  v.remove = tool || (any && !mine) ? Control{true, "Delete the selected tool or set"}
             : mine                ? Control{false, "My Tools is a fixed set: select a tool to delete it"}
                                   : Control{false, "Select a tool or a set to delete"};
  v.move = tool ? Control{true, "Move the selected tool to another set"}
                : Control{false, "Select a tool to move it to another set"};
  // Export follows the set, not the row: with a tool selected, the tool's whole set is exported.
  if (!selected.set) {
    v.exportTitle = "Export Tool Set\u2026";
    v.exportSet = {false, "Select a set or one of its tools to export the set"};
  } else {
    v.exportTitle = "Export \u201C" + ToolChestModel::title(*selected.set) + "\u201D as a Revu Tool Set\u2026";
    v.exportSet = selected.set->tools.empty() ? Control{false, "This set has no tools to export"}
                                              : Control{true, exportSetTip};
  }
  return v;
}

}  // namespace quova::ToolChestDetail
