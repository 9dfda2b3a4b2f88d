#pragma once
// What the Tool Chest window's detail pane and buttons show for the selected row: titles, field texts and
// placeholders, which rows show, which buttons act, and the tooltip that says why a control does not.
#include <optional>
#include <string>

#include "core/chest/ToolChestModel.hpp"

namespace quova::ToolChestDetail {

struct Control {
  bool enabled = false;
  std::string tip;  // empty: no tooltip
  bool operator==(const Control&) const = default;
};

struct View {
  std::string title;
  std::string name;         // the Name field's text
  std::string placeholder;  // the Name field's placeholder
  Control nameField;
  bool toolRows = false;    // Subject, Comment, Type and Set rows and the preview
  std::string subject, comment, type, set;
  Control duplicate, remove, move, exportSet;
  std::string exportTitle;
};

// The pane for a selection (`set` is the selected set, or the set of the selected tool).
View of(const ToolChestModel::Selection& selected);

// The tooltip of the export of one set when it can act.
inline constexpr const char* exportSetTip = "Write the set as a Revu tool set (.btx)";

}  // namespace quova::ToolChestDetail
