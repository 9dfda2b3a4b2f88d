#pragma once
// The Standards section of the Profiles window: the firm standard carried by the profile selected in
// the window's list, one row per item (and per tool style) under six group headers, with a lock box on
// each, and the commands Edit…, Capture Current Defaults, Remove Standards, Apply to Document and Apply
// to This Computer. Every change is written to the profile file at once; a profile file that cannot be
// read is shown read-only, with the reader's error, and is never written. Only Apply to This Computer
// touches the standard installed here.
//
// Main thread.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/standards/StandardsEditor.hpp"

namespace quova {

class Doc;
class ListAlert;
class StandardItemEditor;

class StandardsSection {
 public:
  using Row = StandardsEditor::Row;
  using Button = StandardsEditor::Button;

  StandardsSection();
  ~StandardsSection();
  StandardsSection(const StandardsSection&) = delete;
  StandardsSection& operator=(const StandardsSection&) = delete;

  // The section kept with `window` by `keepIn`, if any.
  static StandardsSection* in(Gtk::Window& window);
  // Keeps the section alive with `window` (the window that places its view).
  static void keepIn(Gtk::Window& window, std::shared_ptr<StandardsSection> section);

  // Shows the profile stored in `file` (none: no profile selected), read afresh.
  void show(const std::optional<std::filesystem::path>& file);
  // Rebuilds the rows, the detail line and the buttons' states.
  void reloadRows();

  void edit();
  void capture();
  void removeAll();
  void applyToDocument();
  void applyToComputer();
  // The row's lock box was set to `on`.
  void lockToggled(std::size_t row, bool on);
  // Selects the row of the item (or of the tool's style) and runs Edit….
  void demoEdit(StandardItem item, const std::optional<std::string>& tool = std::nullopt);

  // The section's views, placed by the window (which owns them).
  Gtk::Box& view() { return *view_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& detail() { return *detail_; }
  Gtk::Button& button(Button which) { return *buttons_.at(static_cast<std::size_t>(which)); }
  const std::vector<Row>& rows() const { return rows_; }
  const Json& profile() const { return profile_; }
  std::optional<std::size_t> selected() const;
  void select(std::optional<std::size_t> row);
  // The lock box of a row shown now; none for a row not shown or without one.
  Gtk::CheckButton* lockBox(std::size_t row);
  // The label of a row's title cell shown now.
  Gtk::Label* titleLabel(std::size_t row);
  StandardItemEditor* editor() { return editor_.get(); }
  ListAlert* shownAlert() { return alert_.get(); }
  int beeps() const { return beeps_; }

  // The document in front, which Capture reads the subjects of and Apply to Document writes to: the
  // application's focused document unless set otherwise.
  std::function<std::shared_ptr<Doc>()> frontDocument;

 private:
  struct Cell;
  enum class Column { item, value, locked };
  Glib::RefPtr<Gtk::ListItemFactory> factory(Column column);
  void fill(Cell& cell);
  void save();
  void beep();
  Gtk::Window* window();
  StandardsEditor::Shown shown() const;
  void alert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
             std::optional<std::size_t> cancel, std::function<void()> confirmed);

  Gtk::Box* view_ = nullptr;
  Gtk::ColumnView* table_ = nullptr;
  Glib::RefPtr<Gtk::SingleSelection> selection_;
  Glib::RefPtr<Gtk::StringList> model_;
  Gtk::Label* detail_ = nullptr;
  std::vector<Gtk::Button*> buttons_;
  std::optional<std::filesystem::path> url_;
  std::optional<std::string> readError_;
  Json profile_ = Json::object();
  std::vector<Row> rows_;
  std::vector<std::shared_ptr<Cell>> cells_;
  std::unique_ptr<StandardItemEditor> editor_;
  std::unique_ptr<ListAlert> alert_;
  guint lastSelected_ = GTK_INVALID_LIST_POSITION;
  bool filling_ = false;
  int beeps_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quova
