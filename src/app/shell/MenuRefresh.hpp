#pragma once
// The menu bar and how it follows the application: its enabled states, check marks, titles and Layers
// menu are computed again from a snapshot of the focused document window whenever something they read
// may have changed (a window made or closed, its focus, an engine message), once per idle turn.
#include <map>
#include <memory>

#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/layout/ToolChestMenu.hpp"
#include "core/foundation/Subscription.hpp"

namespace quova {

class AppDelegate;
class Doc;
class DocWindow;

class MenuRefresh {
 public:
  explicit MenuRefresh(AppDelegate& app) : app_(app) {}

  // Builds the bar from the command table and installs it on the application; its actions run
  // `perform`.
  void build(MainMenuBar::Perform perform);
  MainMenuBar* bar() const { return bar_.get(); }

  // Validation of every menu command, now or on the next idle turn.
  void refresh();
  void schedule();

  // The menus follow this document's engine messages until it closes.
  void watch(Doc& doc);
  // The menus follow this window's focus and its tabs.
  void watchWindow(DocWindow& window);
  void forget(const Doc& doc) { messageWatches_.erase(&doc); }

 private:
  // Set Status lists the statuses the context menu offers; Tool Chest the focused window's chest.
  static std::vector<MenuNode> statusItems();
  void fillChest(const std::shared_ptr<Doc>& doc);
  void runChest(const std::string& parameter);
  // File ▸ Open Recent from the recents store, and the Window menu's list of the open windows and tabs
  // (MenuRecent.cpp).
  void installRecentMenus();
  void fillRecentMenus(const std::shared_ptr<Doc>& focused);

  AppDelegate& app_;
  std::unique_ptr<MainMenuBar> bar_;
  std::map<const Doc*, Subscription> messageWatches_;
  bool pending_ = false;
  // The Tool Chest menu's items that act, by their place, and the window they act on.
  std::vector<ToolChestMenu::Item> chestItems_;
  std::weak_ptr<Doc> chestDoc_;
  // The documents of the Window menu's list, by their place.
  std::vector<std::weak_ptr<Doc>> listedWindows_;
  NotificationCenter::Observation recentsObserver_;
  NotificationCenter::Observation settingsObserver_;
  NotificationCenter::Observation searchHitsObserver_;
  Lifetime lifetime_;
};

}  // namespace quova
