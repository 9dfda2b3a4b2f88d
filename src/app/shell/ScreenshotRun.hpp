#pragma once
// The screenshot run of a developer launch ("--screenshot <out>"): the window takes the appearance,
// size and sheet the environment asks for, is captured to <out> once that sheet is drawn (or the
// document failed to open), and the application quits.
#include <gtkmm.h>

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

// Renders what the window shows into a PNG file; the picture's size in pixels, none when the
// window could not be captured or the file not written.
std::optional<std::pair<int, int>> capture(Gtk::Window& window, const std::string& path);

// Keeps the run from ending after its capture while `busy` answers true (an aid still at work).
void holdQuitWhile(std::function<bool()> busy);

}  // namespace ScreenshotRun
}  // namespace quova
