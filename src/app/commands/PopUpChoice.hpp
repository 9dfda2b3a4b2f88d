#pragma once
// A pop-up button over a list of titled choices, each with the value it stands for and its own enabled
// state (the button never enables an item by itself); it shows the selected choice's title.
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

 private:
  void rebuild();
  void showSelection();

  std::vector<Item> items_;
  std::optional<std::size_t> selected_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Gtk::Label title_;
};

}  // namespace quova
