#pragma once
// What the document window does with the sidebar's choices: go to a sheet, open a file of the set,
// rename a sheet, move sheets (the engine moves the pages of the file), run a sheet command, read the
// sheet numbers, and the refusals of what this version cannot do yet. Installed once when the window
// is built; every callback holds the document weakly. Main thread.
namespace quova {

class Doc;

namespace SidebarWiring {
void install(Doc& doc);
}  // namespace SidebarWiring

}  // namespace quova
