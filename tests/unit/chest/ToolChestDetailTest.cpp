// What the Tool Chest window's detail pane and buttons show for each kind of selected row.
#include <gtest/gtest.h>

#include "core/chest/ToolChestDetail.hpp"

using namespace quova;

namespace {

// Checks ToolChestDetail::of, which turns a selection into the texts and enabled states the window
// shows. A small model supplies a tool in My Tools and an unnamed one in Takeoff, and the case
// table walks from no selection through sets to a tool. Each control is compared together with its
// tip, so a disabled button must also give its reason.
TEST(ToolChestDetail, PaneAndButtonsFollowTheSelection) {
  // Built not to persist and with empty load and store functions, so the list handed to load is
  // its only content.
  ToolChestModel model(false, {}, {});
  // The first entry has no set and lands in My Tools at index 0, which puts Takeoff at index 1.
  // The second has no name, which the "unnamed tool" case needs.
  model.load({Json{{"name", "Cloud"}, {"type", "cloud"}, {"preset", {{"subject", "RFI"}, {"contents", "See"}}}},
              Json{{"type", "rect"}, {"set", "Takeoff"}}});
  // Made by hand and never added to the model. The detail is worked out from the selected nodes
  // alone.
  auto empty = std::make_shared<ToolChestModel::SetNode>();
  empty->name = "Empty";
  const auto mine = model.sets()[0], takeoff = model.sets()[1];
  using Sel = ToolChestModel::Selection;
  using C = ToolChestDetail::Control;
  struct Case {
    const char* what;
    Sel selected;
    std::string title, name, placeholder;
    C nameField, remove, exportSet;
    bool toolRows;
    std::string exportTitle;
  } cases[] = {
      {"nothing", {}, "No tools yet", "", "Tool name", {false, "Nothing is selected"},
       {false, "Select a tool or a set to delete"}, {false, "Select a set or one of its tools to export the set"}, false,
       "Export Tool Set\u2026"},
      {"My Tools", ToolChestModel::ofSet(mine), "My Tools", "", "My Tools (tools saved by hand)",
       {false, "My Tools can't be renamed"}, {false, "My Tools is a fixed set: select a tool to delete it"},
       {true, ToolChestDetail::exportSetTip}, false, "Export \u201CMy Tools\u201D as a Revu Tool Set\u2026"},
      {"named set", ToolChestModel::ofSet(takeoff), "Takeoff", "Takeoff", "Set name", {true, ""},
       {true, "Delete the selected tool or set"}, {true, ToolChestDetail::exportSetTip}, false,
       "Export \u201CTakeoff\u201D as a Revu Tool Set\u2026"},
      {"set without tools", ToolChestModel::ofSet(empty), "Empty", "Empty", "Set name", {true, ""},
       {true, "Delete the selected tool or set"}, {false, "This set has no tools to export"}, false,
       "Export \u201CEmpty\u201D as a Revu Tool Set\u2026"},
      {"unnamed tool", {takeoff, takeoff->tools[0]}, "Tool", "", "Tool name", {true, ""},
       {true, "Delete the selected tool or set"}, {true, ToolChestDetail::exportSetTip}, true,
       "Export \u201CTakeoff\u201D as a Revu Tool Set\u2026"},
  };
  for (const auto& c : cases) {
    auto v = ToolChestDetail::of(c.selected);
    EXPECT_EQ(v.title, c.title) << c.what;
    EXPECT_EQ(v.name, c.name) << c.what;
    EXPECT_EQ(v.placeholder, c.placeholder) << c.what;
    EXPECT_EQ(v.nameField, c.nameField) << c.what;
    EXPECT_EQ(v.remove, c.remove) << c.what;
    EXPECT_EQ(v.exportSet, c.exportSet) << c.what;
    EXPECT_EQ(v.toolRows, c.toolRows) << c.what;
    EXPECT_EQ(v.exportTitle, c.exportTitle) << c.what;
    EXPECT_EQ(v.duplicate.enabled, !c.selected.empty()) << c.what;
    // Duplicate needs some selection, set or tool, while move needs a tool; a selected set
    // therefore enables the first and not the second.
    EXPECT_EQ(v.move.enabled, bool(c.selected.tool)) << c.what;
  }
  // A tool's rows.
  auto cloud = ToolChestDetail::of({mine, mine->tools[0]});
  // Subject and comment come from the preset's "subject" and "contents".
  EXPECT_EQ(cloud.subject, "RFI");
  EXPECT_EQ(cloud.comment, "See");
  EXPECT_EQ(cloud.type, "Cloud");
  EXPECT_EQ(cloud.set, "My Tools");
  EXPECT_EQ(cloud.move, (ToolChestDetail::Control{true, "Move the selected tool to another set"}));
  EXPECT_EQ(ToolChestDetail::of({}).move, (ToolChestDetail::Control{false, "Select a tool to move it to another set"}));
}

}  // namespace
