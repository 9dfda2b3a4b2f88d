/*
 * Builds the entries of the Open Recent and window lists and routes a chosen entry to handlers
 * held in one shared static. Each entry carries its URL or list position as the command's
 * parameter, which perform passes on to the matching handler. Until setHandlers has run, choosing
 * an entry or clearing does nothing and clearEnabled is false.
 */
#include "core/shell/RecentMenu.hpp"

#include <map>

#include "core/shell/Commands.hpp"

namespace quova::RecentMenu {

namespace {
// Created on first use, so it does not depend on the order in which static objects are
// initialised.
Handlers& recentMenuHandlers() {
  static Handlers handlers;
  return handlers;
}
}  // namespace

const Command openRecent = [] {
  Command c{.id = "openRecent", .title = "Open Recent", .listed = false};
  c.perform = [](CommandContext& context) {
    if (context.parameter && recentMenuHandlers().open) recentMenuHandlers().open(*context.parameter);
  };
  return c;
}();

const Command showWindow = [] {
  Command c{.id = "showWindow", .title = "Window", .listed = false, .choice = true};
  c.perform = [](CommandContext& context) {
    if (context.parameter && recentMenuHandlers().showWindow) recentMenuHandlers().showWindow(*context.parameter);
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&openRecent, &showWindow};
  return all;
}

void setHandlers(Handlers handlers) { recentMenuHandlers() = std::move(handlers); }

bool clearEnabled() { return recentMenuHandlers().count && recentMenuHandlers().count() > 0; }

void clear() {
  if (recentMenuHandlers().clear) recentMenuHandlers().clear();
}

std::vector<MenuNode> items(const RecentsList::List& list) {
  std::vector<MenuNode> out;
  const std::size_t shown = std::min(list.size(), kMaxItems);
  // Names are counted among the shown entries only: a name shared with an eleventh entry gets no
  // folder.
  std::map<std::string, int> names;
  for (std::size_t i = 0; i < shown; ++i) ++names[list[i].name()];
  for (std::size_t i = 0; i < shown; ++i) {
    const RecentItem& item = list[i];
    std::string title = item.name();
    if (names[title] > 1) title += " \u2014 " + item.folder();
    MenuNode node = MenuNode::item(title, openRecent.id);
    node.parameter = item.url();
    out.push_back(std::move(node));
  }
  // An empty list yields Clear Menu alone, without a separator above it.
  if (!out.empty()) out.push_back(MenuNode::separator());
  out.push_back(MenuNode::item(Commands::clearRecentDocuments.title, Commands::clearRecentDocuments.id));
  return out;
}

std::vector<MenuNode> windowItems(const std::vector<OpenWindow>& windows) {
  std::vector<MenuNode> out;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    MenuNode node = MenuNode::item(windows[i].title.empty() ? "Untitled" : windows[i].title, showWindow.id);
    // The position is counted as in focusedChoice, so both must be given the same list for the
    // mark to land on the focused window.
    node.parameter = std::to_string(i);
    out.push_back(std::move(node));
  }
  return out;
}

std::string focusedChoice(const std::vector<OpenWindow>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i].focused) return std::to_string(i);
  return {};
}

void addWindowList(MenuNode& window) {
  window.children.push_back(MenuNode::separator());
  // Added without children; the role is what identifies the section to fill later.
  window.children.push_back(MenuNode::submenu("", {}, windowsRole));
}

}  // namespace quova::RecentMenu
