#pragma once
// The keyboard probe that ends the "--axdump" run: a plain "r" is handed to the application's tool-key
// handler with each of the sheet filter, the markups filter, the first control of the Properties pane
// and the drawing focused in turn (GTK 4 cannot post key events), and only the drawing may turn it
// into a tool; then the pane keys are cycled once round the panes from the drawing. Writes the "[keys]"
// lines and leaves the drawing focused with the select tool.
//
// Main thread.
#include <string>
#include <vector>

#include "core/devtools/AXAudit.hpp"

namespace quova {

class AppDelegate;
class Doc;

namespace KeyboardProbe {

// `atOpen`: which pane had the keyboard when the window settled. Answers each target's outcome.
std::vector<AXAudit::ProbeOutcome> run(AppDelegate& app, Doc& doc, const std::string& atOpen);

}  // namespace KeyboardProbe
}  // namespace quova
