#pragma once
// What the document window does with the sidebar's choices: go to a sheet, open a file of the set,
// rename a sheet, move sheets by dragging them and run the sheet commands (SheetCommands, with their
// questions and file panels here), and read the sheet numbers; and the engine's "pages" message, which
// the sheet commands apply. Installed once when the window is built; every callback holds the document
// weakly. Main thread.
namespace quova {

class Doc;

namespace SidebarWiring {
void install(Doc& doc);
}  // namespace SidebarWiring

}  // namespace quova
