#pragma once
// The screenshot run of a developer launch ("--screenshot <out>"): the window takes the appearance,
// size and sheet the environment asks for; once its first sheet is drawn the capture aids start (their
// delays count from then, so that a slow machine never captures an empty window), and about 4 s later
// the window is captured to <out> once the sheet asked for is drawn (or the document failed to open),
// and the application quits.
#include <gtkmm.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quova {

class AppDelegate;
class Doc;

namespace ScreenshotRun {

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out);

// What the capture waits for, as the engine tells it: a sheet drawn (or found not drawable), or the
// document failed to open.
void sheetDrawn(const Doc& doc, long long index);
void openFailed(const Doc& doc);

// Renders what the window shows into a PNG file (QAShots::capture prints the line of it); the
// picture's size in pixels, or why there is none. With `frame`, the picture is of the window's whole
// surface: its frame and shadow too.
enum class CaptureFailure { Capture, Write };
std::expected<std::pair<int, int>, CaptureFailure> capture(Gtk::Window& window, const std::string& path,
                                                            bool frame = false);
// Whether the run's window captures include the frame and shadow ("QUOVA_SCREENSHOT_FRAME").
bool withFrame();

// The capture aid of "QUOVA_SCREENSHOT_JS": a developer's script file, run in the drawing 2.6 s after
// the aids start, once the document's sheets and markups are in (selecting markups for the capture,
// for example). False, scheduling nothing, without the variable or when the file cannot be read.
bool scriptAid(const std::shared_ptr<Doc>& doc);

// Keeps the run from ending after its capture while `busy` answers true (an aid still at work).
void holdQuitWhile(std::function<bool()> busy);
// Keeps the run from ending after its capture until the answered function is called (an aid's picture
// written, or the aid found it has nothing to picture); with `owner`, also no longer than the owner
// lives (a window gone before its aid could picture it holds nothing). Calling it again does nothing.
std::function<void()> holdQuitUntilDone(std::optional<std::weak_ptr<const void>> owner = std::nullopt);

}  // namespace ScreenshotRun
}  // namespace quova
