#pragma once
// The accessibility audits on our windows: the walk over a widget tree (GTK 4.8 has no getters for an
// accessible name, so names come from what the Accessibility helpers kept on each widget, else from
// the widget's own text), the audit and report of a document window, the keyboard audit of a dialog,
// the menu audit over the menu model, and the "--axdump" run.
//
// Main thread. The audits only read, apart from showing hidden panes for their walk (hidden again
// before they return); "--axdump" also fits the window to the screen and selects one markup.
#include <gtkmm.h>

#include <set>
#include <string>
#include <vector>

#include "core/devtools/AXAudit.hpp"

namespace quova {

class AppDelegate;
class Doc;
class MainMenuBar;
struct MenuNode;

namespace AXAudit {

// Walks a widget and its subtree (hidden subtrees skipped; a web view's page not descended into).
void walkWidget(Gtk::Widget& widget, Result& result, int depth, std::set<const void*>& seen, const std::string& path);
// The class name of a view without its namespace, a space and its text in double quotes (its kept
// label, else its own text); "-" for none.
std::string displayName(Gtk::Widget* view);

// The document window, its hidden panes, detached toolbar controls and the tool palette.
Result audit(Doc& doc);
// Writes the audit's report to standard error; answers it.
Result report(Doc& doc);

// The "[dialog-ax] <name> …" lines of a dialog (or of the part `root` of a larger window): written to
// standard error, and answered.
std::vector<std::string> dialog(const std::string& name, Gtk::Window& window, Gtk::Widget* root = nullptr);
// The "[dialog-ax] <name> …" lines of a menu of the bar, each item enabled as its action is and with a tip
// when the bar gives it a tooltip: written to standard error, and answered.
std::vector<std::string> menu(const std::string& name, const MainMenuBar& bar, const MenuNode& menu);
// The entries of a menu of the bar as the menu audit and the gating walk read them.
std::vector<MenuItemFacts> menuFacts(const MainMenuBar& bar, const MenuNode& menu);

// With "--axdump": fits the focused document window to the screen, audits it 4.5 s after its document
// has loaded, runs the keyboard probe and ends the run: status 1 without a document window or when the
// report has an unlabeled control or a tool key that went the wrong way, else 0. Answers false (the
// launch goes on).
bool afterLaunch(AppDelegate& app);

}  // namespace AXAudit
}  // namespace quova
