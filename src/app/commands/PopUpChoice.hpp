#pragma once
// A pop-up button over a list of titled choices, each with the value it stands for, its own enabled
// state (the button never enables an item by itself) and, when given, a small picture shown before its
// title (a colour's swatch); the button shows the selected choice's picture and title.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class PopUpChoice : public Gtk::MenuButton {
 public:
  struct Item {
    std::string title;
    std::string value;
    bool enabled = true;
    Glib::RefPtr<Gdk::Paintable> picture;  // none: the title alone
    bool separatorBefore = false;          // a line above the item in the menu
  };
  explicit PopUpChoice(std::vector<Item> items = {}, std::optional<std::size_t> selected = 0);

  void setItems(std::vector<Item> items, std::optional<std::size_t> selected = 0);
  const std::vector<Item>& items() const { return items_; }
  std::optional<std::size_t> selectedIndex() const { return selected_; }
  // The selected item's title and value; empty when nothing is selected.
  std::string selectedTitle() const;
  std::string selectedValue() const;
  // Selects an enabled item, as the user would; false for a disabled or missing one.
  bool choose(std::size_t index);
  bool isItemEnabled(std::size_t index) const;
  // The accessible name of the button.
  void setAccessibleLabel(const std::string& label);
  // Called after an item was chosen (by the user or through choose()).
  std::function<void()> onChoose;
  // The menu's row of an item with a picture (its picture and title), once the menu is built.
  Gtk::Button* pictureRow(std::size_t index) const;

 private:
  void rebuild();
  void showSelection();

  std::vector<Item> items_;
  std::optional<std::size_t> selected_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Gtk::Box face_;
  Gtk::Image picture_;
  Gtk::Label title_;
  std::vector<Gtk::Button*> pictureRows_;
};

}  // namespace quova
