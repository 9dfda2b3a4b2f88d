#pragma once
// What the menu commands do in the running application: most act on the focused document, as an
// engine script through Doc::call or as a call of the document; a few ask first (Go to Sheet, Flatten
// All) or show a panel. A command that needs a document does nothing without one.
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class AppDelegate;
class Doc;

namespace MenuCommands {

void perform(AppDelegate& app, const std::string& command, const std::optional<std::string>& parameter);

// "window.quova.setTool(["<tool>"][0], {"sticky":false})": the tool id arrives intact whatever it holds.
std::string chooseToolScript(std::string_view tool);
// Arms a tool in the document's engine; the engine answers with its "tool" message.
void chooseTool(Doc& doc, const std::string& tool);

}  // namespace MenuCommands
}  // namespace quova
