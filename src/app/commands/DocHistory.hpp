#pragma once
// The changes of a document window since a time: the time kept for each window while it is open (in
// memory only, never written), the engine's marks on the changed markups, and the Markups List filtered
// to them. Also the history screenshot aid (QUOVA_SCREENSHOT_HISTORY).
//
// Main thread.
#include <functional>
#include <optional>
#include <string>

namespace quova {

class Doc;

namespace DocHistory {

// The Changed Since sheet (ChangedSinceSheet) on the document's window: a date and time (starting at
// `initial`, else the last revision tag's time, else the start of today) or "Since the last revision
// tag"; `done` gets the chosen time on "Show", nothing on "Cancel". Nothing happens while the window
// shows another sheet.
void askSince(Doc& doc, const std::string& title, std::optional<double> initial, std::function<void(Doc&, double)> done);

// The window's since-time (milliseconds since 1970, UTC), or none when no changes are shown.
std::optional<double> changesSince(const Doc& doc);
// Shows (a time) or clears (none) the document's changes: keeps the time for the window, asks the
// engine to mark the markups changed since then and, without waiting, filters the Markups List to them.
// The time goes when the engine says it cleared the marks, whoever asked it to.
// When the engine answers a time's count: "[history] showing N changes since ISO" on standard error.
void showChanges(Doc& doc, std::optional<double> since);

// With QUOVA_SCREENSHOT_HISTORY in a "--screenshot" run: 2 s later a sample cloud is changed by three
// people and selected, and the changes of the last minute are shown; at 3 s the Properties form
// scrolls to the history panel.
void screenshotAid(Doc& doc);

}  // namespace DocHistory
}  // namespace quova
