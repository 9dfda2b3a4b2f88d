#pragma once
// The Sheet Index sheet: the rows of the drawing index read from the file on screen, each matched to a
// sheet of the document or of the window's set, in an editable table (Use, Sheet No., Title, Rev,
// Matches) with the summary above, what has no match below, two options and Read Revisions…, Cancel
// and Apply. Every edit and tick matches the whole table again. Apply ends an open edit, closes the
// sheet and applies on the next turn of the main loop, then reports the outcome in an alert (a
// "[sheetindex] …" line when the launch asked for a screenshot).
//
// Main thread. One per document window, kept by the window's entry in a table of this file while shown;
// a sheet in another window stays alive and answers its buttons until it is closed.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sheetindex/SheetIndex.hpp"

namespace quova {

class Doc;
class Sheet;

class SheetIndexSheet : public std::enable_shared_from_this<SheetIndexSheet> {
 public:
  enum class Column { use, number, title, rev, match };

  // Shows a new sheet on the document's window, replacing the one the window shows.
  static void begin(Doc& doc, SheetIndexUI::Detected detected, std::vector<Json> sheets);
  // The sheet the document's window shows, if any.
  static SheetIndexSheet* shownFor(const Doc& doc);
  // The Sheet Index capture of a developer run: with QUOVA_SCREENSHOT_INDEX set, the command runs 1.8 s
  // after the call and at 3.6 s the sheet on the window (the Sheet Index, or the alert shown instead) is
  // written to `out` with ".png" made "-sheet.png"; "[screenshot] <path> <w>x<h>" goes to standard error.
  static void screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out);

  SheetIndexSheet(Doc& doc, SheetIndexUI::Detected detected, std::vector<Json> sheets);
  ~SheetIndexSheet();
  SheetIndexSheet(const SheetIndexSheet&) = delete;
  SheetIndexSheet& operator=(const SheetIndexSheet&) = delete;

  const std::vector<SheetIndexUI::IndexRow>& rows() const { return rows_; }
  Sheet& window() { return *sheet_; }
  Gtk::Label& summary() { return *summary_; }
  Gtk::Label& missing() { return *missing_; }
  Gtk::CheckButton& titlesBox() { return *titlesBox_; }
  Gtk::CheckButton& reorderBox() { return *reorderBox_; }
  Gtk::Button& applyButton() { return *apply_; }
  Gtk::Button& readRevisionsButton() { return *revisions_; }
  // The widgets of a row's cells shown now; none for a row not shown.
  Gtk::CheckButton* useBox(std::size_t row);
  Gtk::EditableLabel* cellLabel(std::size_t row, Column column);
  Gtk::Label* matchLabel(std::size_t row);
  // Called after each refresh (for tests).
  std::function<void()> onRefreshed;

  void applyAction();
  void cancelAction();
  void readRevisionsAction();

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
  void refresh();
  void fill(Cell& cell);
  void editingChanged(Cell& cell);
  void close();
  Gtk::EditableLabel* openEdit();
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(Column column);
  bool isSet() const;

  std::weak_ptr<Doc> doc_;
  std::vector<SheetIndexUI::IndexRow> rows_;
  std::vector<Json> sheets_;
  std::optional<std::int64_t> page_;
  bool closed_ = false;
  Glib::RefPtr<Gtk::StringList> list_;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::Label* missing_ = nullptr;
  Gtk::CheckButton* titlesBox_ = nullptr;
  Gtk::CheckButton* reorderBox_ = nullptr;
  Gtk::Button* apply_ = nullptr;
  Gtk::Button* revisions_ = nullptr;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
