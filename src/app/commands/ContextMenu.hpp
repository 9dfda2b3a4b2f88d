#pragma once
// The drawing's context menu as a popover over the web view: its items, in sections between the
// separators, each bound to an action of its own whose enabled state is the item's.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/commands/ContextMenuModel.hpp"

namespace quova {

class ContextMenu {
 public:
  using Perform = std::function<void(const Command& command, const std::string& value)>;

  ContextMenu(Gtk::Widget& over, std::vector<ContextMenuModel::Entry> entries, Perform perform);
  ~ContextMenu();
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;

  // Opens the menu at a point of the view, origin at the top left, with no item preselected.
  void popup(double x, double y);
  Gtk::PopoverMenu& popover() { return *popover_; }
  const std::vector<ContextMenuModel::Entry>& entries() const { return entries_; }
  Glib::RefPtr<Gio::MenuModel> model() const { return menu_; }
  Glib::RefPtr<Gio::SimpleActionGroup> actions() const { return actions_; }
  // The action of the item with this title (inside submenus too), as the menu would run it; false when
  // there is no such item or it is disabled.
  bool activate(const std::string& title);
  bool isEnabled(const std::string& title) const;
  // Where the menu points, in the view's coordinates.
  Gdk::Rectangle pointingTo() const;

 private:
  void detach();
  Glib::RefPtr<Gio::Menu> build(const std::vector<ContextMenuModel::Entry>& entries);

  Gtk::Widget* over_;
  std::vector<ContextMenuModel::Entry> entries_;
  Perform perform_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Glib::RefPtr<Gio::Menu> menu_;
  std::vector<std::pair<std::string, std::string>> titles_;  // item title -> action name
  std::unique_ptr<Gtk::PopoverMenu> popover_;
  sigc::connection overDestroyed_;
  int next_ = 0;
};

}  // namespace quova
