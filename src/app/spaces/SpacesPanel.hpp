#pragma once
// The Properties pane's list of the current sheet's spaces, shown while the space tool is chosen and
// nothing is selected: a row per space (its colour, its name to edit, a delete button), a hint while the
// sheet has none, and "Copy to All Sheets". Read-only documents list their spaces without the edits.
//
// Main thread only. One per Properties pane, made the first time it is shown; the actions hold the
// document weakly and do nothing once it is gone.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class SpacesPanel {
 public:
  struct Actions {
    std::function<void(const std::string& id, const std::string& name)> rename;
    std::function<void(const std::string& id)> remove;
    std::function<void()> copy;
  };

  explicit SpacesPanel(Actions actions);
  ~SpacesPanel();
  SpacesPanel(const SpacesPanel&) = delete;
  SpacesPanel& operator=(const SpacesPanel&) = delete;

  Gtk::Box& view() { return *view_; }
  // Rebuilds the rows from the space records ({"id", "name", "colour"}), in their order.
  void show(const std::vector<Json>& spaces, bool readOnly);

  // The parts, for tests.
  Gtk::Box& rows() { return *rows_; }
  Gtk::Label& empty() { return *empty_; }
  Gtk::Button& copyButton() { return *copy_; }
  std::vector<Gtk::Entry*> nameFields() const;
  std::vector<Gtk::Button*> deleteButtons() const;

 private:
  void nameEdited(Gtk::Entry& field);

  Actions actions_;
  Gtk::Box* view_ = nullptr;
  Gtk::Box* rows_ = nullptr;
  Gtk::Label* empty_ = nullptr;
  Gtk::Button* copy_ = nullptr;
  // Each row's name field and the id and name of its space, rebuilt on every show.
  std::map<Gtk::Entry*, std::pair<std::string, std::string>> ids_;
  std::vector<Gtk::Button*> deletes_;
};

}  // namespace quova
