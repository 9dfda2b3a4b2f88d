#pragma once
// The find pane's developer run: launched with "--search <steps>" on a document or a set, the window's
// pane runs each step (a search of the file or the set, a replacement in the markups, a visual search
// with counts placed), writes a "[search] {…}" line after each, and ends the application once the index
// files it reported are written: status 1 when a step failed, else 0. Main thread.
namespace quova {

class Doc;

namespace SearchLaunch {

// Starts the run on the window the launch opened; false without "--search" and its steps, or when the
// find pane's capture aid has the launch.
bool devLaunch(Doc& doc);

}  // namespace SearchLaunch
}  // namespace quova
