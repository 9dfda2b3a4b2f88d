#pragma once
// The Rename Files from Sheets sheet: a name pattern and, redone on every keystroke, the plan it makes
// of the set's files (current name, new name, what happens), the summary under it, and Cancel and
// Rename. Nothing moves here: Rename closes the sheet and hands the plan shown, with its pattern, to
// the host on a later turn. Rows that would collide are red; files that keep their names are muted.
//
// Main thread. The sheet on screen is kept by the class itself until it ends.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sets/RenameFiles.hpp"

namespace quova {

class Sheet;

class RenameFilesSheet : public std::enable_shared_from_this<RenameFilesSheet> {
 public:
  using Apply = std::function<void(std::vector<RenameRow> rows, std::string pattern)>;
  enum class Column { from, to, status };

  // `folder`: the set folder the names are shown relative to (none: file names only).
  RenameFilesSheet(Gtk::Window& parent, std::optional<std::filesystem::path> folder, std::vector<RenameSource> sources,
                   Apply apply);
  ~RenameFilesSheet();
  RenameFilesSheet(const RenameFilesSheet&) = delete;
  RenameFilesSheet& operator=(const RenameFilesSheet&) = delete;

  // Shows `sheet` on its window and keeps it until it ends (an earlier one is released).
  static void begin(std::shared_ptr<RenameFilesSheet> sheet);
  // The sheet on screen, if any.
  static std::shared_ptr<RenameFilesSheet> shown();

  // The pattern in force: the field's text, or the default pattern when it is blank.
  std::string patternText() const;
  const std::vector<RenameRow>& rows() const { return rows_; }
  Sheet& window() { return *sheet_; }
  Gtk::Entry& patternField() { return *pattern_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& summary() { return *summary_; }
  Gtk::Button& applyButton() { return *apply_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  // The label of a row's cell shown now; none for a row not shown.
  Gtk::Label* cell(std::size_t row, Column column);
  // The text a cell shows.
  std::string cellText(const RenameRow& row, Column column) const;

  void applyAction();
  void cancelAction();

  struct Cell {
    Column column;
    Gtk::Label* label = nullptr;
    std::optional<std::size_t> row;
  };

 private:
  void build(Gtk::Window& parent);
  void refresh();
  void fill(Cell& cell);
  void close();
  Glib::RefPtr<Gtk::ListItemFactory> cellFactory(Column column);

  std::optional<std::filesystem::path> folder_;
  std::vector<RenameSource> sources_;
  Apply applyHost_;
  std::vector<RenameRow> rows_;
  bool closed_ = false;
  Glib::RefPtr<Gtk::StringList> list_;
  Gtk::Entry* pattern_ = nullptr;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* apply_ = nullptr;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
