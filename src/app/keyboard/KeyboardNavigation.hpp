#pragma once
// Keyboard navigation of the document windows: one capture-phase key controller and one click gesture
// that never claims, on every document window and detached panel, installed before the tool-key
// monitor's controller so they see a press first. Tab turns the focus rings on, a click turns them off,
// Ctrl+Tab and F6 (with Shift: backwards) move the keyboard between panes, Escape goes to a shown
// shortcut card. Everything else goes on untouched. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <memory>

namespace quova {

class AppDelegate;
class Doc;

namespace KeyboardNavigation {

// The document a window serves: its selected tab's, or for a detached panel the document the panels
// show; none for any other window.
using DocFor = std::function<std::shared_ptr<Doc>(Gtk::Window&)>;

// The name of the key controller this installs (so a test can find it among the window's controllers).
inline constexpr const char* controllerName = "quova-keyboard-navigation";

void install(Gtk::Window& window, DocFor docFor);
// Whether `install` has already run on the window.
bool installed(Gtk::Window& window);

// At launch, after the menu is built: with "--shortcuts-md", writes the shortcut appendix with a line
// feed to standard output and answers true (the launch then ends with status 0, before any window).
bool launch(AppDelegate& app);

// Developer aids for captures, started with the other capture aids once the window has drawn its first
// sheet (by then the keyboard is in the drawing): after 2.6 s QUOVA_SCREENSHOT_SHORTCUTS shows the card
// (a value other than "1" is typed into its filter); after 2.8 s QUOVA_SCREENSHOT_FOCUS ("cycle:N", N
// from 1) moves the keyboard N panes on and writes "[screenshot] focus: <pane>" to standard error.
void captureAid(const std::shared_ptr<Doc>& doc);

// Shows or hides the shortcut card on the focused document; beeps with none.
void toggleShortcutsCard(AppDelegate& app);

}  // namespace KeyboardNavigation
}  // namespace quova
