#pragma once
// The bookkeeping of the open document windows, as decisions over snapshots of them: where a new
// window goes, which document a command acts on, how a list of files is opened, what a quit does.
// Documents are referred to by their index in the delegate's list (opening order).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Session.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova::DocumentWindows {

// The working area when no screen is known.
inline constexpr WindowFrame fallbackArea{0, 0, 1440, 900};

// The frame of a new window: 24 points right of and 24 points below the most recently made window
// that is still open, with its size; the first window is the working area less 40 points each way,
// at most 1360 x 900, centred. The caller then fits the window to its screen.
WindowFrame newWindowFrame(const std::optional<WindowFrame>& lastWindow, const std::optional<WindowFrame>& workingArea);

// The path two opening requests are compared by: absolute, with ".", ".." and symbolic links resolved
// as far as the path exists.
std::string comparablePath(std::string_view path);
bool sameFile(std::string_view a, std::string_view b);

// The focused document: the key window's, else the main window's, else the document of the
// frontmost visible window that belongs to one, else the oldest document.
struct WindowFocus {
  bool key = false;
  bool main = false;
};
struct StackedWindow {
  std::optional<size_t> doc;  // the document whose window it is; none for panels and other windows
  bool visible = false;
};
std::optional<size_t> focusedDoc(const std::vector<WindowFocus>& docs, const std::vector<StackedWindow>& frontToBack);

// Opening a list of files. openingPaths holds, per open document, the file it shows or is about to
// show (none for an empty window).
struct OpenStep {
  enum class Kind {
    BringToFront,    // the file is already open in `doc`
    UseEmptyWindow,  // the only window is empty: open the file in it
    NewWindow,       // open the file in a new window (it becomes document `doc`)
  };
  Kind kind;
  size_t doc;
  std::string path;    // as given
  bool asSet = false;  // a folder opens as a set
  bool operator==(const OpenStep&) const = default;
};
std::vector<OpenStep> planOpen(const std::vector<std::string>& paths, std::vector<std::optional<std::string>> openingPaths,
                               const std::function<bool(const std::string&)>& isFolder = {});

// Quitting. A developer run ends at once and saves nothing. Otherwise the session of every document
// with a loaded file is saved first; then the first dirty document, when there is one, is asked
// about its changes and the quit is cancelled whatever the answer.
struct QuitSnapshot {
  std::optional<std::string> loadedPath;
  WindowFrame frame;
  bool dirty = false;
};
struct QuitDecision {
  bool terminateNow = true;
  std::optional<std::vector<SessionEntry>> session;  // to save, when set
  std::optional<size_t> ask;                         // the document to bring forward and ask
};
QuitDecision decideQuit(bool devMode, const std::vector<QuitSnapshot>& docs);
// The session written as the application ends, whichever way it ends (Quit, the last window closed, a
// run that ends itself): every document with a loaded file, in window order; none in a developer run.
std::optional<std::vector<SessionEntry>> sessionAtEnd(bool devMode, const std::vector<QuitSnapshot>& docs);


}  // namespace quova::DocumentWindows
