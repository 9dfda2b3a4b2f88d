#pragma once
// Document windows grouped as tabs: every document window is a tab group of its own until a document
// joins it. New documents join the front document window while "openInTabs" is on (absent counts as
// on); the tab commands of the Window and View menus, the tab bar's new-tab button and the developer
// capture of several tabs live here. The decisions are TabGroups'; this file moves the tabs.
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/CommandTarget.hpp"

namespace quova {

class AppDelegate;
class Doc;
class DocWindow;
class TabHost;

namespace Tabs {

// The setting "openInTabs" in the standard settings; writing it applies it to every open window.
bool openInTabs();
void setOpenInTabs(bool on, const std::vector<std::shared_ptr<Doc>>& docs);

// Gives a new document window its tabbing mode from the setting.
void configure(DocWindow& window);
// The setting changed: every open window takes the new mode; groups are not split or merged.
void settingChanged(const std::vector<std::shared_ptr<Doc>>& docs);

// A new document joins the front document window as a tab (nothing while the setting is off).
void adopt(AppDelegate& app, Doc& doc);
// The window a new tab joins: the active window, else the first visible window front to back, among
// the windows of the documents other than `excluding`.
DocWindow* frontDocumentWindow(AppDelegate& app, const DocWindow* excluding);
// Moves the document's tab into `other`, after its selected tab, and brings it to the front; nothing
// when the document is already there.
void attach(Doc& doc, DocWindow& other);

// A tab of `from` was dropped outside every window: a new document window of the same size, shown,
// whose tabs take it.
TabHost* detachedWindow(AppDelegate& app, DocWindow& from);

// The tab commands, on the focused document's window.
void perform(AppDelegate& app, TabAction action);
// The tab bar's new-tab button: the open panel, several PDFs; an open file comes to the front, each
// other file opens in a new tab of `anchor`.
void newWindowForTab(AppDelegate& app, DocWindow* anchor);

// "[A.pdf*, B.pdf] [C.pdf*]": the tab groups of the documents, for developer output.
std::string describe(const std::vector<std::shared_ptr<Doc>>& docs);

// QUOVA_SCREENSHOT_TABS=n (n >= 2): opens n - 1 more tabs beside the first document, turns each to a
// sheet of its own, captures the window to "<out>-tab<n>.png" and prints the "[tabs]" lines.
std::optional<int> screenshotTabs();
void screenshotAid(AppDelegate& app, std::shared_ptr<Doc> first, int tabs, const std::string& out);

}  // namespace Tabs
}  // namespace quova
