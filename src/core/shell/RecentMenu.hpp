#pragma once
// File ▸ Open Recent and the window list at the foot of the Window menu: both menus are filled while the
// application runs, from the recents store (the welcome window's list, newest first) and from the open
// document windows and their tabs. Choosing an entry opens it or brings it forward; Clear Menu empties
// the list. What the items do is handed in, once, by the application.
#include <functional>
#include <string>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"
#include "core/welcome/RecentsList.hpp"

namespace quova::RecentMenu {

// The role of the Window menu's section that lists the windows.
inline constexpr const char* windowsRole = "windowList";
// At most this many recent entries are listed.
inline constexpr std::size_t kMaxItems = 10;

extern const Command openRecent;  // parameter: the entry's URL ("file://…", a set's ending in "/")
extern const Command showWindow;  // parameter: the place of the window in the list last filled
const std::vector<const Command*>& commands();

struct Handlers {
  std::function<void(const std::string& url)> open;
  std::function<void()> clear;
  // How many entries the menu lists now (Clear Menu acts on a list that has some).
  std::function<std::size_t()> count;
  std::function<void(const std::string& index)> showWindow;
};
void setHandlers(Handlers handlers);
bool clearEnabled();
void clear();

// The Open Recent menu: one item per entry, newest first (a name that two entries share is followed by
// its folder), then Clear Menu.
std::vector<MenuNode> items(const RecentsList::List& list);

// One open document window or tab, as its window list item shows it.
struct OpenWindow {
  std::string title;
  bool focused = false;
};
// The window list: an item per window or tab in the order given; the focused one is the menu's choice.
std::vector<MenuNode> windowItems(const std::vector<OpenWindow>& windows);
// The place of the focused window in the list, as showWindow's parameter; empty without one.
std::string focusedChoice(const std::vector<OpenWindow>& windows);

// The Window menu's seam: the section its list is filled into.
void addWindowList(MenuNode& window);

}  // namespace quova::RecentMenu
