#pragma once
// The document tools' command-line runs and their captures:
// - "--combine A.pdf B.pdf … --out C.pdf" and "--reduce FILE|FOLDER --out OUT [--report]" take over the
//   launch: an empty window of their own (presented), the run once its engine is ready, a line per
//   result on the standard error stream, then the application ends (600 s at most);
// - "COPY.pdf --headers SPEC.json [--headers-steps 'apply; undo; redo; save']" replays the steps on the
//   document opened, writing "[headers] <JSON>" per step (120 s at most);
// - "--screenshot OUT.png" with QUOVA_SCREENSHOT_COMBINE, _REDUCE or _HEADERS opens that dialog on the
//   document once the engine shows it, and captures it as OUT-sheet.png 2.5 s after it is shown.
//
// Main thread.
namespace quova {

class AppDelegate;
class Doc;

namespace DocToolsRuns {

// True when "--combine" or "--reduce" decides the launch (they then own it).
bool launch(AppDelegate& app);
// The capture aid, then the headers run, on the document the launch opened; true when either ran.
bool devLaunch(Doc& doc);

}  // namespace DocToolsRuns
}  // namespace quova
