#pragma once
// The Tool Chest window: the saved tools in their sets in an outline on the left (Duplicate, Delete and
// Move to Set under it, rows dragged to reorder them or onto another set), the selected tool's or set's
// details on the right, and Done. It is a sheet on a document window; at most one is open in the process.
// A normal window writes every edit to the settings and reloads when another window writes them; a demo
// window (for captures) fills itself from the document's markups and never writes. The bottom row
// imports and exports tools (Revu tool sets, the Tool Chest file) and shares them with a sync project.
//
// Main thread only. The window is owned by the process-wide slot `open()`, which it leaves when it ends.
#include <gtkmm.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/chest/ToolChestDrag.hpp"
#include "core/chest/ToolChestModel.hpp"
#include "core/chest/ToolSetExport.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {

class Doc;
class ToolPreviewView;

class ToolChestWindow {
 public:
  using Selection = ToolChestModel::Selection;

  // Opens the window on the document's window; when one is open anywhere, brings it forward instead.
  static void show(Doc& doc, bool demo);
  // The open window, if any.
  static ToolChestWindow* open();

  ~ToolChestWindow();
  ToolChestWindow(const ToolChestWindow&) = delete;
  ToolChestWindow& operator=(const ToolChestWindow&) = delete;

  Sheet& sheet() { return *sheet_; }
  ToolChestModel& model() { return model_; }
  Gtk::ListView& outline() { return list_; }
  Gtk::Entry& nameField() { return name_; }
  Gtk::Entry& subjectField() { return subject_; }
  Gtk::TextView& commentField() { return comment_; }
  Gtk::Label& detailTitle() { return *title_; }
  Gtk::Label& typeLabel() { return type_; }
  Gtk::Label& setLabel() { return setName_; }
  Gtk::Button& duplicateButton() { return *duplicate_; }
  Gtk::Button& deleteButton() { return *delete_; }
  Gtk::MenuButton& moveButton() { return move_; }
  Gtk::Button& exportSetButton() { return *exportSet_; }
  Gtk::Button& importButton() { return *import_; }
  Gtk::Button& exportAllButton() { return *exportAll_; }
  Gtk::Button& exportChestButton() { return *exportChest_; }
  Gtk::MenuButton& projectButton() { return project_; }
  // The pull-down's rows as it shows them now, one button (or label) each.
  Gtk::Box& projectMenu() { return projectBox_; }
  Gtk::Button& doneButton() { return *done_; }
  ToolPreviewView& preview() { return *preview_; }

  // The node of the selected row.
  Selection selected() const;
  // Selects the node's row alone and refreshes the details.
  void select(const Selection& node);
  // The row widget that shows the node now, if any.
  Gtk::Widget* rowWidget(const Selection& node) const;
  // Whether the node's row shows the mark of where a dragged row would land ("chest-drop-on",
  // "chest-drop-before", "chest-drop-after").
  bool showsCue(const std::string& mark, const Selection& node) const;
  // The text of every row in order, set rows as "Name  ·  N", tool rows indented by two spaces.
  std::vector<std::string> rows() const;

  // The commands.
  void duplicate();
  void deleteSelected();
  void moveTo(const ToolChestModel::SetRef& set);
  void newSet();
  void close();

  // Exchange: the selected set as a Revu tool set, every set into a folder, the whole chest as one
  // file, and tools brought in from chest files and Revu tool sets (merged, never twice).
  void exportSet();
  void exportAllSets();
  void exportChestFile();
  void importChest();
  // Merges the entries into the outline, stores the chest (a persisting window) and reports.
  void mergeIncoming(const std::vector<Json>& incoming, const std::vector<std::string>& failures);

  // A sample sync project for a document that is not connected (the capture aid): the project's name and
  // the tools shared in it. A connected document's own link and project tools come first.
  void showProject(std::optional<std::string> projectName, std::vector<Json> tools);
  void shareWithProject();
  void removeFromProject(const Json& keys);

  // Each alert the window shows (the new set's name, the delete confirmation), once it is up.
  std::function<void(Gtk::MessageDialog&)> alertShown;
  // A demo window has filled itself from the document's markups.
  std::function<void()> onDemoFilled;

 private:
  class Item;
  class Cell;
  ToolChestWindow(Doc& doc, bool persist);

  void build();
  void reloadOutline();
  void showOutcome(const ToolChestModel::Outcome& outcome);
  void updateDetail();
  void relabel();
  void applyFields();
  void applyIfEdited();
  ToolChestModel::Fields fields() const;
  void fillMoveMenu();
  void fillProjectMenu();
  // The project the Project Tools pull-down speaks of: its name (none when the document is not
  // connected) and the tools shared in it, read from the document each time.
  struct Project {
    std::optional<std::string> name;
    std::vector<Json> tools;
  };
  Project project() const;
  void sendProject(const std::string& operation, const Json& arg);
  // Writes the entries as a Revu tool set to `file`; `done` gets what was written, once.
  void writeBTX(const std::vector<Json>& entries, const std::string& title, const std::filesystem::path& file,
                std::function<void(ToolSetExport::Written)> done);
  // A report on the window with only its default button.
  void inform(const std::string& title, const std::string& detail);
  void demoFill(Doc& doc);
  Selection nodeAt(guint position) const;
  std::optional<guint> positionOf(const Selection& node) const;
  // The row under `y` (list coordinates) and the share of its height above `y`.
  std::pair<Selection, double> rowAt(double y) const;
  void finishDrop(const Glib::RefPtr<Gdk::Drop>& drop, const ToolChestDrag::Proposal& proposal, std::string text);
  void beep() const;
  // Marks the row where the drop would land (none: clears every mark).
  void showCue(const std::optional<ToolChestDrag::Cue>& cue);

  std::weak_ptr<Doc> doc_;
  ToolChestModel model_;
  std::unique_ptr<Sheet> sheet_;
  Gtk::Box content_{Gtk::Orientation::VERTICAL};
  Gtk::ListView list_;
  Glib::RefPtr<Gtk::SingleSelection> selection_;
  Glib::RefPtr<Gtk::TreeListModel> tree_;
  Gtk::ScrolledWindow scroller_;
  std::set<Cell*> cells_;
  Gtk::Label* title_ = nullptr;
  ToolPreviewView* preview_ = nullptr;
  Gtk::Entry name_, subject_;
  Gtk::TextView comment_;
  Gtk::ScrolledWindow commentScroller_;
  Gtk::Label type_, setName_;
  std::unique_ptr<FormGrid> grid_;
  std::vector<Gtk::Widget*> toolRows_;  // the Subject, Comment, Type and Set rows' cells
  Gtk::Button* duplicate_ = nullptr;
  Gtk::Button* delete_ = nullptr;
  Gtk::MenuButton move_;
  Gtk::Button* exportSet_ = nullptr;
  Gtk::Button* import_ = nullptr;
  Gtk::Button* exportAll_ = nullptr;
  Gtk::Button* exportChest_ = nullptr;
  Gtk::MenuButton project_;
  Gtk::Popover projectPopover_;
  Gtk::Box projectBox_{Gtk::Orientation::VERTICAL, 0};
  std::optional<std::string> projectName_;  // the capture aid's sample project
  std::vector<Json> projectTools_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  Gtk::Button* done_ = nullptr;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  std::vector<ToolChestModel::SetRef> moveTargets_;
  Selection shown_;        // what the detail pane shows
  bool updating_ = false;  // the pane is being filled, not edited
  bool edited_ = false;    // a detail field changed since the pane was filled
  bool reloading_ = false;
  bool closed_ = false;    // the sheet ended, or went with its document's window
  std::uint64_t serial_ = 0;  // which of the process's Tool Chest windows this is
  std::string dragText_;   // what the row being dragged carries
  Glib::RefPtr<Gdk::Drag> drag_;
  NotificationCenter::Observation settings_;
  sigc::connection parentHidden_;
  sigc::connection sheetDestroyed_;
  Lifetime lifetime_;
};

}  // namespace quova
