#pragma once
// The firm-standards capture aid: puts the Standards section of the Profiles window into a known state
// on a demo profile ("Veltrane Standard", carrying the demo firm standard), so that a screenshot run
// can picture and audit it: the section itself ("standards"), the editor on the Text tool's style
// ("standardsedit") or on the status values ("standardslist").
//
// It never touches the user's profile library: a run that names no library folder
// (QUOVA_PROFILES_DIR) first makes a private one under the temporary folder (mode 0700) and points
// this process's library at it in process, leaving the environment alone. Main thread.
#include <string>
#include <string_view>

namespace quova::StandardsQA {

// Writes the demo profile into the library, shows the Profiles window on it and, for the editor ids,
// opens the editor on its row 0.4 s later. Returns at once.
void show(const std::string& id);
// Pictures what `show` left open ("<path>-sheet.png": the editor's sheet, else the window), prints the
// "[dialog-ax] <audit> …" lines, then ends the sheet and hides the window; "[screenshot] standards: no
// Profiles window" when there is none. What is not laid out yet is waited for (2 s at most, the run
// kept alive meanwhile).
void capture(const std::string& path, const std::string& audit = "standards");

}  // namespace quova::StandardsQA
