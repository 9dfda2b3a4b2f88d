#pragma once
// The Revision Schedule sheet: the document's revisions in a table (the current mark, number, date,
// description and cloud count; then the numbers clouds are tagged with that the schedule lacks, muted),
// with Add…, Remove, Set Current (also a double click on a row) and Insert Table, and Done. A number,
// date or description is edited in place: the edit is taken when it ends (Return, or the keyboard
// leaving the cell), and Done takes an edit still open first. The engine owns the schedule: every
// change is an engine call, after which the table is read again.
//
// Main thread. Made and kept by the window's revisions while shown; the engine's answers hold it weakly
// and do nothing once it has gone.
#include <gtkmm.h>

#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"
#include "core/sheetindex/RevisionSchedule.hpp"

namespace quova {

class RevisionDialog;
class Sheet;

class RevisionScheduleSheet : public std::enable_shared_from_this<RevisionScheduleSheet> {
 public:
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  // What the sheet asks of its document. Every function may be empty.
  struct Host {
    // Reads the schedule object (an empty object when it can't be read).
    std::function<void(std::function<void(Json)> done)> load;
    std::function<void(const std::string& body, const Json& arguments, AsyncDone done)> pageAsync;
    std::function<void(const std::string& js)> call;
    std::function<void()> beep;
  };

  RevisionScheduleSheet(Gtk::Window& parent, Host host);
  ~RevisionScheduleSheet();
  RevisionScheduleSheet(const RevisionScheduleSheet&) = delete;
  RevisionScheduleSheet& operator=(const RevisionScheduleSheet&) = delete;

  // Fills the table and shows the sheet.
  void show();
  // Reads the schedule again, then selects the row of `number` (else of the number selected before).
  void reload(std::optional<std::string> number = std::nullopt);
  // Called once when the sheet has ended.
  std::function<void()> onEnded;
  // Called after each reload has filled the table (for tests).
  std::function<void()> onReloaded;

  Sheet& window() { return *sheet_; }
  Gtk::ColumnView& table() { return *table_; }
  const RevisionSchedule& schedule() const { return schedule_; }
  std::optional<std::size_t> selectedRow() const;
  std::optional<std::string> selectedNumber() const;
  void select(std::size_t row);
  Gtk::Button& addButton() { return *add_; }
  Gtk::Button& removeButton() { return *remove_; }
  Gtk::Button& setCurrentButton() { return *setCurrent_; }
  Gtk::Button& insertButton() { return *insert_; }
  Gtk::Button& doneButton() { return *done_; }
  // The Add Revision dialog while it is shown.
  RevisionDialog* adding() { return adding_.get(); }
  // The label of an editable cell shown now; none for other cells.
  Gtk::EditableLabel* cellLabel(std::size_t row, RevisionSchedule::Column column);

  void addAction();
  void removeAction();
  void setCurrentAction();
  void insertAction();
  void doneAction();

 private:
  void build(Gtk::Window& parent);
 public:
  // One cell of the table: made once with its row widget and filled again in place whenever the
  // schedule is read, so that a reload never takes away a widget the pointer has just used.
  struct Cell {
    RevisionSchedule::Column column;
    Gtk::EditableLabel* edit = nullptr;
    Gtk::Label* label = nullptr;
    std::optional<std::size_t> row;  // the row it shows, none while unbound
    std::string number;              // that row's number when it was filled
  };

 private:
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(RevisionSchedule::Column column);
  void fill(Cell& cell);
  void editingChanged(Cell& cell);
  void cellEdited(std::size_t row, RevisionSchedule::Column column, const std::string& number, const std::string& typed);
  void updateButtons();
  // Runs an engine call; `then` gets the answer while the sheet is still there.
  void run(const std::string& body, const Json& arguments, std::function<void(RevisionScheduleSheet&, std::optional<Json>)> then);

  Host host_;
  RevisionSchedule schedule_;
  Glib::RefPtr<Gtk::StringList> rows_;
  Glib::RefPtr<Gtk::SingleSelection> selection_;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::Button* add_ = nullptr;
  Gtk::Button* remove_ = nullptr;
  Gtk::Button* setCurrent_ = nullptr;
  Gtk::Button* insert_ = nullptr;
  Gtk::Button* done_ = nullptr;
  // The cells of the row widgets there are now.
  std::vector<std::shared_ptr<Cell>> cells_;
  // The cell being edited, if any.
  Gtk::EditableLabel* editing_ = nullptr;
  std::unique_ptr<RevisionDialog> adding_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
