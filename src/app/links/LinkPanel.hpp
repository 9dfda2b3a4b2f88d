#pragma once
// The link rows of the Properties pane: the selected link's destination, a note about where it came
// from, its border and colour, and Edit Link…, Follow and Remove. It shows whatever record it is given and
// acts on the engine's selected link; its own controls change only when it is shown a record again.
//
// Main thread only. Made by the window's links with the pane; it reaches the document only through
// functions that hold it weakly.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class FormGrid;
class WrapLabel;

class LinkPanel {
 public:
  struct Actions {
    std::function<void(const Json& partialSpec)> setSelected;
    std::function<void()> edit;
    std::function<void()> follow;
    std::function<void()> remove;
  };
  // The border choices (key, title).
  static const std::vector<std::pair<std::string, std::string>>& borders();

  explicit LinkPanel(Actions actions);
  ~LinkPanel();
  LinkPanel(const LinkPanel&) = delete;
  LinkPanel& operator=(const LinkPanel&) = delete;
  Gtk::Box& view() { return *view_; }
  void show(const Json& link);

  // What the panel shows, for tests.
  std::string targetText() const;
  std::string noteText() const;
  bool noteShown() const;
  int borderIndex() const;
  // The colour well's colour as "#" and six upper-case hexadecimal digits.
  std::string colourHex() const;
  Gtk::Button& editButton() { return *edit_; }
  Gtk::Button& followButton() { return *follow_; }
  Gtk::Button& removeButton() { return *remove_; }
  Gtk::ComboBoxText& borderChoice() { return *border_; }
  Gtk::ColorButton& colourButton() { return *colour_; }

 private:
  void borderChanged();
  void colourChanged();
  std::string borderKey() const;

  Actions actions_;
  std::unique_ptr<FormGrid> grid_;
  Gtk::Box* view_ = nullptr;
  WrapLabel* target_ = nullptr;
  WrapLabel* note_ = nullptr;
  Gtk::ComboBoxText* border_ = nullptr;
  Gtk::ColorButton* colour_ = nullptr;
  Gtk::Button* edit_ = nullptr;
  Gtk::Button* follow_ = nullptr;
  Gtk::Button* remove_ = nullptr;
  bool updating_ = false;
};

}  // namespace quova
