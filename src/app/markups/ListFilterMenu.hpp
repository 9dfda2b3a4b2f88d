#pragma once
// The Filter pull-down of the Markups List: Status, Author and Sheet submenus, Measurements Only,
// Changed Since and Clear Filters, rebuilt each time it opens from the list's applied view. Its icon
// fills, and its tooltip and accessible value give the count, while filters are on.
//
// Owned by its list for the list's life; main thread. It changes the filter only through the list.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class MarkupsListController;

class ListFilterMenu {
 public:
  explicit ListFilterMenu(MarkupsListController& list);
  ~ListFilterMenu();
  ListFilterMenu(const ListFilterMenu&) = delete;
  ListFilterMenu& operator=(const ListFilterMenu&) = delete;

  Gtk::MenuButton& button() { return button_; }
  // The icon, tooltip and accessible value from the list's filters.
  void update();
  // Fills the menu from the list's applied view and its markups.
  void refill();
  Glib::RefPtr<Gio::Menu> menu() { return menu_; }
  // What the button shows now: the count of filters on, and its accessible value.
  int count() const { return count_; }
  std::string accessibleValue() const;

  void toggleStatus(const std::string& status);
  void toggleAuthor(const std::string& author);
  void toggleSheet(const std::string& sheet);
  void thisSheet();
  void allSheets();
  void toggleMeasures();
  void changedSince();
  void clear();

 private:
  void change(const std::string& key, const std::function<std::vector<std::string>(std::vector<std::string>)>& edit);

  MarkupsListController& list_;
  Gtk::MenuButton button_;
  Gtk::Image icon_;
  Glib::RefPtr<Gio::Menu> menu_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  int count_ = 0;
  Lifetime lifetime_;
};

}  // namespace quova
