#pragma once
// The leak check of the folder run ("--leakcheck"): every document controller, its window and its
// drawing web view are registered weakly as the controller is made; a count waits briefly for closed
// documents to be released and writes how many of each are alive beside how many documents are open.
//
// Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/devtools/LeakCount.hpp"

namespace quova {

class AppServices;
class Doc;

namespace LeakCheck {

// "--leakcheck" was given to this process (read once).
bool isOn(const AppServices& app);
// Registers the document, its window and its web view when the check is on; else nothing.
void track(const std::shared_ptr<Doc>& doc);
LeakCount::Counts counts();
// Waits until no more documents are alive than open, or 3 s, writes the count (with "label: " when
// given) and calls `then`. The final count (no label) with QUOVA_LEAKCHECK_HOLD set writes a line per
// live document instead and never calls `then`.
void settle(AppServices& app, std::optional<std::string> label, std::function<void()> then);

}  // namespace LeakCheck
}  // namespace quova
