#pragma once
// File ▸ Profiles ▸ Manage Profiles…: the window "Profiles" that lists the library folder's profiles
// (✓, Profile, Firm, Modified) and works on them: New from Current…, Duplicate, Rename…, Delete,
// Set Active (also a double click on a row) and Show in Folder, with the active profile, the followed
// firm profile and the library folder in the status line. Failures on the list sound the beep.
//
// There is at most one window; it is made on first use and kept for the process. Main thread.
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/NotificationCenter.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova {

class ListAlert;

class ManageProfilesWindow {
 public:
  enum class Column { active, name, firm, modified };
  enum class Command { newFromCurrent, duplicate, rename, remove, setActive, reveal };

  // Makes the window when there is none, fills it again and presents it.
  static void show();
  // The window made by `show`, if any.
  static ManageProfilesWindow* current();

  ManageProfilesWindow();
  ~ManageProfilesWindow();
  ManageProfilesWindow(const ManageProfilesWindow&) = delete;
  ManageProfilesWindow& operator=(const ManageProfilesWindow&) = delete;

  // Fills the list from the library, selects the active profile's row and writes the status line.
  void reload();

  void newFromCurrent();
  void duplicate();
  void rename();
  void remove();
  void setActive();
  void reveal();

  Gtk::Window& window() { return window_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& status() { return *status_; }
  Gtk::Button& button(Command command) { return *buttons_.at(static_cast<std::size_t>(command)); }
  const std::vector<Profiles::Entry>& entries() const { return entries_; }
  std::optional<std::size_t> selected() const;
  void select(std::optional<std::size_t> row);
  // The text a cell shows.
  std::string cellText(std::size_t row, Column column) const;
  // The label of a row's cell shown now; none for a row not shown.
  Gtk::Label* cellLabel(std::size_t row, Column column);
  // The name prompt or the delete question shown now, if any.
  ListAlert* shownAlert() { return alert_.get(); }
  // How often the window has sounded the beep.
  int beeps() const { return beeps_; }

 private:
  struct Cell;
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(Column column);
  void fill(Cell& cell) const;
  void refreshCells();
  void beep();
  void ask(const std::string& title, const std::string& initial, std::function<void(const std::string&)> done);
  void question(const std::string& title, const std::string& text, const std::string& confirm,
                std::function<void()> done);
  std::optional<Profiles::Entry> selectedEntry() const;

  Gtk::Window window_;
  Gtk::ColumnView* table_ = nullptr;
  Glib::RefPtr<Gtk::SingleSelection> selection_;
  Glib::RefPtr<Gtk::StringList> rows_;
  Gtk::Label* status_ = nullptr;
  std::vector<Gtk::Button*> buttons_;
  std::vector<Profiles::Entry> entries_;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<ListAlert> alert_;
  NotificationCenter::Observation changed_;
  int beeps_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quova
