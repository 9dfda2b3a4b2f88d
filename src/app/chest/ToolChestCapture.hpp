#pragma once
// The developer capture of the Tool Chest: a screenshot run with the capture id "toolchest" or with
// QUOVA_SCREENSHOT_CHEST opens the window in demo mode on the drawing's window (filled from its markups
// when the tool chest is empty, never writing the settings), selects the tool QUOVA_SCREENSHOT_CHEST
// names, prints "[toolchest] sets <sets> selected <title>" and writes the window's picture beside the
// capture ("-toolchest.png"). With the capture id "toolchestproject" the window stands for a document of a
// sample sync project sharing two tools, and its Project Tools pull-down is opened, audited as a menu is ("[dialog-ax]") and
// written beside the capture ("-toolchestproject.png"). With "toolsetimport" the tool set that
// QUOVA_TOOLSET_FILE names is imported as a chosen file is, and the time to its question printed
// ("[toolset] question after <ms> ms: <question>"), for the benchmark. Main thread only.
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace ToolChestCapture {

// Whether the run asks for this capture; when it does, the capture is under way and the run waits for it.
bool dialogAid(std::weak_ptr<Doc> doc, const std::string& id, const std::string& out);

}  // namespace ToolChestCapture
}  // namespace quova
