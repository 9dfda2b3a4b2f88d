#pragma once
// The folder run ("--corpus FOLDER [--out FOLDER] [--reuse-window] [--leakcheck]"): takes over the
// launch and opens every PDF file of the folder in turn in a document window, has the engine read it
// whole, save it into the output folder and open the saved copy again, and writes a line per file
// and a summary. Each file has 180 s, the whole run 900 s ("[corpus] hard timeout", status 2). The
// run ends with status 1 when any file failed, else 0; an output folder that is the folder itself is
// refused with status 2 before anything opens.
//
// Main thread.
namespace quova {

class AppDelegate;

namespace FolderRunner {

// The launch entry: false, doing nothing, without "--corpus FOLDER"; else the run has started.
bool launch(AppDelegate& app);

}  // namespace FolderRunner
}  // namespace quova
