#pragma once
// The Create Spaces from Rooms sheet: the rooms the engine finds on the sheet on screen or on every
// sheet, proposed as spaces in a table (tick, colour and name, area, sheet, note) under a summary that
// follows the search. Create hands the ticked rooms, as named, back to the engine in one call, which
// makes them one undo step; an edit still open is taken first.
//
// Main thread. One per document window, kept by the window's spaces while it is shown; the engine's
// answers hold it weakly and are dropped once it has gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/spaces/RoomProposals.hpp"

namespace quova {

class Sheet;

class SpacesFromRoomsSheet : public std::enable_shared_from_this<SpacesFromRoomsSheet> {
 public:
  using Answer = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  struct Host {
    // Searches the sheets `pages` ("all" or [index]) and answers once.
    std::function<void(const Json& pages, Answer done)> search;
    // Makes the ticked rooms spaces (the sheet has closed by then).
    std::function<void(const Json& list)> create;
    // A line for the standard error stream.
    std::function<void(const std::string& line)> log;
    // The document's sheets, the sheet shown and the spaces already on it.
    std::function<long long()> pageCount;
    std::function<long long()> pageIndex;
    std::function<long long()> spacesOnSheet;
  };
  enum class Column { use, name, area, sheet, note };

  SpacesFromRoomsSheet(Gtk::Window& parent, Host host);
  ~SpacesFromRoomsSheet();
  SpacesFromRoomsSheet(const SpacesFromRoomsSheet&) = delete;
  SpacesFromRoomsSheet& operator=(const SpacesFromRoomsSheet&) = delete;

  // Shows the sheet and starts a search.
  void start();
  // A "spacesFromRoomsProgress" message of the document.
  void progress(const Json& message);
  // Called once when the sheet has ended.
  std::function<void()> onEnded;
  // Called after each refresh (for tests).
  std::function<void()> onRefreshed;

  const std::vector<RoomProposals::Proposal>& rows() const { return rows_; }
  bool running() const { return running_; }
  Sheet& window() { return *sheet_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& summary() { return *summary_; }
  Gtk::DropDown& scope() { return *scope_; }
  Gtk::Button& createButton() { return *create_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  // The widgets of a row's cells shown now; none for a row not shown.
  Gtk::CheckButton* useBox(std::size_t row);
  Gtk::EditableLabel* nameLabel(std::size_t row);
  Gtk::Label* textCell(std::size_t row, Column column);

  void createAction();
  void cancelAction();

  struct Cell {
    Column column;
    Gtk::CheckButton* check = nullptr;
    Gtk::EditableLabel* edit = nullptr;
    Gtk::DrawingArea* swatch = nullptr;
    Gtk::Label* label = nullptr;
    std::optional<std::size_t> row;
    bool filling = false;
  };

 private:
  void build(Gtk::Window& parent);
  void find();
  void take(std::optional<Json> value, std::optional<std::string> error);
  void refresh();
  void fill(Cell& cell);
  void editingChanged(Cell& cell);
  void close(int response);
  void enableScope();
  bool allSheets() const;
  Gtk::EditableLabel* openEdit();
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(Column column);

  Host host_;
  bool running_ = false;
  bool closed_ = false;
  long long found_ = 0;
  std::optional<std::string> error_;
  std::vector<RoomProposals::Proposal> rows_;
  Glib::RefPtr<Gtk::StringList> items_;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::DropDown* scope_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* create_ = nullptr;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
