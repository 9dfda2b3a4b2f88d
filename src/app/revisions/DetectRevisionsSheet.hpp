#pragma once
// The Detect Revisions sheet: the revisions read in the title blocks of the document's sheets (or of
// every file of the window's set), proposed as schedule rows in an editable table (Use, No.,
// Description, Date, Sheets, Note), with the summary above and each sheet's latest revision below.
// Apply hands the ticked rows, as edited, to the engine; an edit still open is taken first.
//
// Main thread. One per document window, made and kept by the window's revisions while shown; the
// engine's answer holds it weakly and is dropped once it has gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sheetindex/DetectRevisions.hpp"

namespace quova {

class Sheet;

class DetectRevisionsSheet : public std::enable_shared_from_this<DetectRevisionsSheet> {
 public:
  using Answer = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  struct Host {
    // Reads the title blocks (of the document, or of the set's files) and answers once.
    std::function<void(Answer done)> read;
    // Applies the proposal's arguments (the sheet has closed by then).
    std::function<void(const Json& args)> apply;
    // A line for the standard error stream.
    std::function<void(const std::string& line)> log;
  };
  enum class Column { use, number, description, date, sheets, note };

  DetectRevisionsSheet(Gtk::Window& parent, Host host, bool set, std::size_t files);
  ~DetectRevisionsSheet();
  DetectRevisionsSheet(const DetectRevisionsSheet&) = delete;
  DetectRevisionsSheet& operator=(const DetectRevisionsSheet&) = delete;

  // Shows the sheet and starts the reading.
  void start();
  // Called once when the sheet has ended.
  std::function<void()> onEnded;
  // Called after each refresh (for tests).
  std::function<void()> onRefreshed;

  const DetectRevisions::Proposal& proposal() const { return proposal_; }
  bool running() const { return running_; }
  Sheet& window() { return *sheet_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& summary() { return *summary_; }
  Gtk::Label& sheetsLine() { return *sheetsLine_; }
  Gtk::Button& applyButton() { return *apply_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  // The widgets of a row's cells shown now; none for a row not shown.
  Gtk::CheckButton* useBox(std::size_t row);
  Gtk::EditableLabel* cellLabel(std::size_t row, Column column);
  Gtk::Label* textCell(std::size_t row, Column column);

  void applyAction();
  void cancelAction();

  struct Cell {
    Column column;
    Gtk::CheckButton* check = nullptr;
    Gtk::EditableLabel* edit = nullptr;
    Gtk::Label* label = nullptr;
    std::optional<std::size_t> row;
    bool filling = false;
  };

 private:
  void build(Gtk::Window& parent);
  void take(std::optional<Json> value, std::optional<std::string> error);
  void refresh();
  void fill(Cell& cell);
  void editingChanged(Cell& cell);
  void close(int response);
  // The cell being edited now, if any.
  Gtk::EditableLabel* openEdit();
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(Column column);

  Host host_;
  bool set_ = false;
  std::size_t files_ = 0;
  bool running_ = false;
  bool closed_ = false;
  std::optional<std::string> error_;
  DetectRevisions::Proposal proposal_;
  Glib::RefPtr<Gtk::StringList> rows_;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::Label* sheetsLine_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* apply_ = nullptr;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
