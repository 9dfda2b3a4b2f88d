#pragma once
// The developer capture of the detached panels: the line "[chrome] panels …" on standard error and,
// while a panel is on screen, a picture of the document window with its panels where they stand beside
// it ("<out>-panels.png"). Main thread only.
#include <string>

namespace quova {

class Doc;

namespace PanelCapture {

// Called after the window's own capture to `out`.
void afterWindowCapture(Doc& doc, const std::string& out);

}  // namespace PanelCapture
}  // namespace quova
