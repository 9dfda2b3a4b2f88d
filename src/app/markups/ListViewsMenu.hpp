#pragma once
// The Views submenu of the Markups List's actions menu and its commands: apply a view on offer (the
// one the list shows is ticked), Save View…, Update, Reset of a changed built-in, Rename View…,
// Delete View, and the Manage Views sheet. The submenu is filled anew each time the actions menu opens.
// The views are kept in the settings store (core/markups/ListViews); the last applied view's name is
// kept beside them.
//
// Owned by its list for the list's life; main thread. Dialogs that follow another one are posted to
// the main loop, so that they open once the first has closed; posted work does nothing once the menu
// is gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/markups/ListAlert.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class MarkupsListController;

class ListViewsMenu {
 public:
  static constexpr const char* title = "Views";
  static constexpr const char* tip = "Saved arrangements of the list: columns, grouping, sort and filters";

  explicit ListViewsMenu(MarkupsListController& list);
  ~ListViewsMenu();
  ListViewsMenu(const ListViewsMenu&) = delete;
  ListViewsMenu& operator=(const ListViewsMenu&) = delete;

  // The submenu's model, and its actions (group "views") to insert on a widget above the menu.
  Glib::RefPtr<Gio::Menu> submenu() { return submenu_; }
  Glib::RefPtr<Gio::SimpleActionGroup> actions() { return actions_; }
  // Fills the submenu from the stored views, the last applied name and the list's arrangement.
  void refill();

  // Stores the view's name as the last applied one and has the list apply it.
  void apply(const Json& view);
  // The view on offer of that name applied; nothing when there is none.
  void applyNamed(const std::string& name);
  // Saves the list's arrangement under a name and makes it the last applied view.
  void save(const std::string& name);
  // Save View…: asks for a name; confirms before replacing another view.
  void saveAs();
  void rename(const std::string& name, std::function<void()> then = nullptr);
  void deleteView(const std::string& name, std::function<void()> then = nullptr);
  // Resets a changed built-in; re-applies it when it was the last applied view.
  void reset(const std::string& name);
  // Manage Views…: the sheet with the view the list shows selected, else the last applied one.
  void manage();

  // The alert shown now, if any (for checks and tests).
  ListAlert* alert() { return alert_.get(); }
  Gtk::Entry* nameField() { return nameField_; }
  Gtk::DropDown* managePopup() { return managePopup_; }
  Gtk::Label* manageDetail() { return manageDetail_; }
  // The name of the view the list shows, if one matches.
  std::optional<std::string> currentName() const;

 private:
  void showManage(const std::optional<std::string>& select);
  void manageChose();
  void ask(const std::string& title, const std::string& message, const std::string& initial, const std::string& ok,
           std::function<void(std::string)> done);
  void confirm(const std::string& title, const std::string& message, const std::string& ok, std::function<void()> done);
  void tell(const std::string& title, const std::string& message);
  void show(std::unique_ptr<ListAlert> alert, std::function<void(int)> ended);
  void later(std::function<void()> work);
  Gtk::Window* window() const;

  MarkupsListController& list_;
  Glib::RefPtr<Gio::Menu> submenu_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Glib::RefPtr<Gio::SimpleAction> applyAction_;
  Glib::RefPtr<Gio::SimpleAction> updateAction_;
  std::unique_ptr<ListAlert> alert_;
  Gtk::Entry* nameField_ = nullptr;
  Gtk::DropDown* managePopup_ = nullptr;
  Gtk::Label* manageDetail_ = nullptr;
  std::vector<std::string> manageNames_;
  Lifetime lifetime_;
};

}  // namespace quova
