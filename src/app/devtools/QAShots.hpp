#pragma once
// The quality-assurance capture aid of a screenshot run, and pictures of single windows (dialogs,
// sheets, panels) that capture aids write beside the main capture, with the paths they write them to.
//
// The aid reads the environment once: QUOVA_QA_GRID prints the form styles at once;
// QUOVA_SCREENSHOT_DIALOG=<id> opens that dialog 2.4 s after the aid starts and captures and audits it
// 3.6 s after ("<out>-sheet.png" and the "[dialog-ax] <id>" lines), or prints "[screenshot] no dialog
// <id>" for an id this build cannot open (the menus "viewsmenu", "filtermenu" and "moremenu" picture
// themselves to "<out>-<id>.png"; "visualsearch" and "title" are only audited); QUOVA_QA_GATING walks the menu bar at 3.0 s ("[gating]" lines);
// QUOVA_SCREENSHOT_TOOL chooses a tool at 2.4 s; QUOVA_SCREENSHOT_TOOLPALETTE shows the tool palette,
// sends "r" from the drawing (without a chosen tool) and pictures and audits the palette
// ("<out>-toolpalette.png"); QUOVA_SCREENSHOT_SETTINGS does so for Settings ("<out>-settings.png");
// QUOVA_SCREENSHOT_DETACH=list,properties detaches those sections at 2.2 s and pictures their panels at
// 3.7 s; QUOVA_QA_WIDTHS prints the Properties rows' widths; at 3.7 s the five chrome lines follow in any
// case. Delays count from the first drawn sheet.
//
// Main thread; the capture and the file write are synchronous.
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

namespace quova {

class AppDelegate;
class Doc;

namespace QAShots {

// Starts the aid's steps on the launch's document; `out` is the run's picture path. Answers whether a
// dialog aid took the run.
bool screenshotAid(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out);
// The open step of a dialog id 2.4 s later and its capture step 3.6 s later.
void dialogAid(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out);
// "[chrome] tool …", "[options] row … drawing top N pt", "[band] …", "[band] right-hand group cells: …"
// and "[strip] …".
std::vector<std::string> chromeLines(Doc& doc);

// Writes a PNG picture of the window to `path` and prints "[screenshot] <path> <w>x<h>" (pixels), or
// "[screenshot] <path> capture failed" without a window or a picture, or "[screenshot] <path> write
// failed" when the file cannot be written.
void capture(Gtk::Window* window, const std::string& path);

// The path of an aid's picture beside the capture `out`: every ".png" becomes "-<suffix>.png" (a path
// without one gets "-<suffix>.png" at its end).
std::string picturePath(const std::string& out, const std::string& suffix);

}  // namespace QAShots
}  // namespace quova
