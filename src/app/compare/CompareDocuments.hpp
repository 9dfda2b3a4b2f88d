#pragma once
// Compare Documents in a document window: the other issue chosen with the open panel, the options
// dialog, one engine comparison at a time per document under its progress panel, the result alert with
// the clouds shown in the Markups list and the move to the first changed sheet, Remove Compare Clouds,
// and the developer runs ("--compare", its "--overlay" probe and "--out", and the capture aid under
// "--screenshot" with QUOVA_SCREENSHOT_COMPARE).
//
// Main thread only. The running comparison of a window is its entry in a registry kept here, made when
// the run starts and dropped when the engine answers (also after the window has gone); the window's
// "compareProgress" and "overlayProgress" messages are routed here while it lives. Nothing here keeps a
// document alive.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class CompareProgress;
class Doc;
class OverlayProgress;

namespace CompareDocuments {

using Done = std::function<void(std::optional<Json> result, std::optional<std::string> error)>;

// The open panel for the other issue; on a choice, the options dialog. Nothing without a file.
void choose(Doc& doc);
// The options dialog on `other`; Compare stores the options (not in a developer run) and runs.
void showOptions(Doc& doc, const std::filesystem::path& other);
// Compares the document with `other`. Without `done`, the progress panel shows after a quarter of a
// second and the result or failure ends in an alert; with it, `done` gets the answer (a dictionary or
// none) and the error text instead. A document whose comparison runs starts nothing (and `done` never
// runs).
void run(Doc& doc, const std::filesystem::path& other, const Json& options, Done done = {});
// The result alert of an answer, with the clouds shown in the list and the move to the changed sheet.
void showResult(Doc& doc, const Json& result, bool clouded, const std::string& otherName);
// Whether the document's comparison runs now, and its panel.
bool running(const Doc& doc);
std::shared_ptr<CompareProgress> panel(const Doc& doc);
// The overlay render's panel of the document: entered by the run that renders, fed by "overlayProgress".
void startOverlay(Doc& doc, std::shared_ptr<OverlayProgress> panel);
void endOverlay(Doc& doc);
std::shared_ptr<OverlayProgress> overlayPanel(const Doc& doc);
// Remove Compare Clouds.
void removeClouds(Doc& doc);
// The alert shown last by a run of this process while it is up, for tests and the capture aid.
Gtk::Window* shownAlert();

// "--compare <path>" with "--overlay" or "--out": answers whether the flag was there and it ran.
bool runDevCheck(Doc& doc);
// The capture aid: does something only with QUOVA_SCREENSHOT_COMPARE set.
void screenshotAid(Doc& doc, const std::string& out);

}  // namespace CompareDocuments
}  // namespace quova
